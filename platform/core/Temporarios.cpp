/*
 * Creates, lists and removes files in the temporary folder. pastaTemporaria works the folder out
 * from TMPDIR again for each new file. The paths of named files go into one Registro for the whole
 * process, which deletes those still listed when it is destroyed at exit; anonymous files have no
 * name to list. A mutex guards the list, so files may be listed and discarded from different
 * threads.
 */
#include "platform/core/Temporarios.h"

#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QTimer>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kavra::arquivo {
namespace {

constexpr const char *kPastaDoSistema = "/tmp";

// Why a folder cannot hold temporary files; empty when it can.
QString motivoInutilizavel(const QByteArray &pasta) {
    // A relative path would change meaning with the working directory.
    if (!pasta.startsWith('/')) return QStringLiteral("não é um caminho absoluto");
    struct stat st {};
    if (::stat(pasta.constData(), &st) != 0) return causa(errno);
    if (!S_ISDIR(st.st_mode)) return QStringLiteral("não é uma pasta");
    // Creating a file in a folder takes both write and search permission on it.
    if (::access(pasta.constData(), W_OK | X_OK) != 0) return causa(errno);
    return {};
}

// The files this program made and has not removed yet; removed at exit.
class Registro {
public:
    ~Registro() { removeTodos(); }
    void inclui(const QString &caminho) {
        QMutexLocker trava(&m_trava);
        m_caminhos.insert(caminho);
    }
    bool contem(const QString &caminho) {
        QMutexLocker trava(&m_trava);
        return m_caminhos.contains(caminho);
    }
    // Deletes the file even when the path was never listed; callers that must spare other files
    // ask contem first.
    void remove(const QString &caminho) {
        QMutexLocker trava(&m_trava);
        m_caminhos.remove(caminho);
        QFile::remove(caminho);
    }
    // Deletes the files directly instead of through remove, which would lock the same
    // non-recursive mutex again.
    void removeTodos() {
        QMutexLocker trava(&m_trava);
        for (const QString &c : std::as_const(m_caminhos)) QFile::remove(c);
        m_caminhos.clear();
    }

private:
    QMutex m_trava;
    QSet<QString> m_caminhos;
};

// Built on first use and destroyed on a normal exit, which is what triggers the final removal.
Registro &registro() {
    static Registro r;
    return r;
}

// With n = 2, "a.pdf" becomes "a_2.pdf". A leading dot does not count as an extension, so ".conf"
// becomes ".conf_2"; n below 2 keeps the name.
QString comNumero(const QString &nome, int n) {
    if (n < 2) return nome;
    const int ponto = int(nome.lastIndexOf(u'.'));
    const QString sufixo = u'_' + QString::number(n);
    return ponto > 0 ? nome.left(ponto) + sufixo + nome.mid(ponto) : nome + sufixo;
}

[[noreturn]] void falhaTemporario(const QString &pasta, int erro) {
    throw Exception(QStringLiteral("Não foi possível criar um arquivo temporário na pasta ") + pasta +
                    QStringLiteral(": ") + causa(erro));
}

} // namespace

QString pastaTemporaria() {
    const QByteArray pedida = qgetenv("TMPDIR");
    QByteArray pasta = pedida;
    if (!pedida.isEmpty()) {
        const QString motivo = motivoInutilizavel(pedida);
        if (!motivo.isEmpty()) {
            static QByteArray avisada;   // one log line for each value, not one per file
            static QMutex trava;
            QMutexLocker t(&trava);
            if (avisada != pedida) {
                avisada = pedida;
                qWarning("kavra: a pasta temporária TMPDIR=%s não pode ser usada (%s); usando %s", pedida.constData(),
                         motivo.toUtf8().constData(), kPastaDoSistema);
            }
            pasta = kPastaDoSistema;
            // The rest of the process (Qt's own folders, libraries) goes there too.
            qputenv("TMPDIR", pasta);
        }
    } else {
        pasta = kPastaDoSistema;
    }
    // cleanPath drops doubled and trailing separators, then one is put back because callers append
    // the file name directly: "/var/tmp//" gives "/var/tmp/".
    QString caminho = QDir::cleanPath(QFile::decodeName(pasta));
    if (!caminho.endsWith(u'/')) caminho += u'/';
    return caminho;
}

// The caller owns the returned descriptor and must close it.
int abreTemporarioAnonimo() {
    const QString pasta = pastaTemporaria();
    if (const int erro = falhaPlantada ? falhaPlantada(Etapa::Abrir, pasta) : 0) falhaTemporario(pasta, erro);
    const QByteArray nativa = QFile::encodeName(pasta);
    int fd = ::open(nativa.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Only the errors that mean O_TMPFILE is not supported lead to the named file; others, such as
    // a full disk, are reported as they are.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // No unnamed files on this file system: a name, removed at once.
        QByteArray modelo = nativa + "kavra-XXXXXX";
        // Writes the chosen name into modelo, which unlink then uses.
        fd = ::mkostemp(modelo.data(), O_CLOEXEC);
        if (fd >= 0) ::unlink(modelo.constData());
    }
    if (fd < 0) falhaTemporario(pasta, errno);
    return fd;
}

QString reservaTemporario(const QString &nome) {
    const QString pasta = pastaTemporaria();
    if (const int erro = falhaPlantada ? falhaPlantada(Etapa::Abrir, pasta) : 0) falhaTemporario(pasta, erro);
    for (int n = 1; n < 10000; ++n) {
        const QString caminho = pasta + comNumero(nome, n);
        // O_EXCL makes the check and the creation one step, so two processes cannot both get the
        // same name. EEXIST moves on to the next number, up to 9999.
        const int fd = ::open(QFile::encodeName(caminho).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            registro().inclui(caminho);
            return caminho;
        }
        if (errno != EEXIST) falhaTemporario(pasta, errno);
    }
    falhaTemporario(pasta, EEXIST);
}

QString gravaTemporario(const QString &nome, QByteArrayView bytes) {
    // Only the last part of nome is kept, so "x/a.pdf" is written as "a.pdf" in the temporary
    // folder.
    const QString caminho = pastaTemporaria() + QFileInfo(nome).fileName();
    // Listed before the write, so a file left by a failed write is still removed at exit.
    registro().inclui(caminho);
    gravaInteiro(caminho, bytes, Acesso::Privado);
    return caminho;
}

void removeAoSair(const QString &caminho) { registro().inclui(caminho); }

void descartaTemporario(const QString &caminho) { registro().remove(caminho); }

void descartaTemporarioDepois(const QString &caminho, int milissegundos) {
    if (!registro().contem(caminho)) return;
    // Without an application object there is no timer, and the file stays listed until exit.
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(milissegundos, app, [caminho] { descartaTemporario(caminho); });
}

void removeTemporarios() { registro().removeTodos(); }

} // namespace kavra::arquivo
