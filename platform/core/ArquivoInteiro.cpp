/*
 * Writes a file so that the target name shows either its old content or the complete new one. The
 * bytes go to a temporary file in the same folder, through grava or through the QIODevice
 * interface, and conclui flushes it, closes it and renames it over the target. Until conclui
 * succeeds the target is untouched, and an object destroyed earlier removes its temporary file. A
 * descriptor of zero or more in m_fd means that the temporary file is still open and has to be
 * dealt with.
 */
#include "platform/core/ArquivoInteiro.h"

#include "platform/core/Exception.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace kavra::arquivo {

// When set, it is asked before each step and returns an errno value to make that step fail, or 0
// to let it run; null turns it off.
int (*falhaPlantada)(Etapa etapa, const QString &destino) = nullptr;

namespace {

int plantada(Etapa etapa, const QString &destino) { return falhaPlantada ? falhaPlantada(etapa, destino) : 0; }

QByteArray nativo(const QString &caminho) { return QFile::encodeName(caminho); }

// The folder's entries reach the disk, not only the file's bytes.
void sincronizaPasta(const QString &caminho) {
    // A rename is a change to the folder, so the folder is flushed too. Failures are ignored,
    // since the file already has its final name by then.
    const int fd = ::open(nativo(QFileInfo(caminho).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Beside the target, hidden, and unique to this writer.
QString nomeTemporario(const QString &destino) {
    // For "/dados/a.txt" this gives "/dados/.a.txt.", the process id, "-", a random hex number and
    // ".tmp". Staying in the same folder matters because rename does not work across file systems.
    const QString nome = QFileInfo(destino).fileName();
    return destino.left(destino.size() - nome.size()) + u'.' + nome + u'.' + QString::number(::getpid()) + u'-' +
           QString::number(QRandomGenerator::system()->generate64(), 16) + QStringLiteral(".tmp");
}

} // namespace

QString causa(int erro) {
    switch (erro) {
    case ENOENT: return QStringLiteral("a pasta não existe");
    case ENOTDIR: return QStringLiteral("o caminho da pasta passa por algo que não é uma pasta");
    case EISDIR: return QStringLiteral("já existe uma pasta com esse nome");
    case EACCES:
    case EPERM: return QStringLiteral("sem permissão para gravar na pasta");
    case EROFS: return QStringLiteral("a pasta só permite leitura");
    case ENOSPC:
    case EDQUOT: return QStringLiteral("não há espaço no disco");
    case EFBIG: return QStringLiteral("o arquivo ficou grande demais para o disco");
    case ENAMETOOLONG: return QStringLiteral("o nome do arquivo é longo demais");
    case EIO: return QStringLiteral("falha de leitura ou gravação no disco");
    case EEXIST: return QStringLiteral("já existe um arquivo com esse nome");
    case EMFILE:
    case ENFILE: return QStringLiteral("arquivos abertos demais no sistema");
    case EBUSY: return QStringLiteral("o arquivo está em uso");
    case EXDEV: return QStringLiteral("o arquivo temporário ficou em outro disco");
    default: return QStringLiteral("erro ") + QString::number(erro) + QStringLiteral(" do sistema");
    }
}

QString mensagemFalha(Etapa etapa, const QString &destino, int erro) {
    QString acao;
    switch (etapa) {
    case Etapa::Abrir: acao = QStringLiteral("Não foi possível criar o arquivo "); break;
    case Etapa::Gravar:
    case Etapa::Fechar: acao = QStringLiteral("Erro ao gravar o arquivo "); break;
    case Etapa::Renomear: acao = QStringLiteral("Não foi possível dar o nome final ao arquivo "); break;
    }
    return acao + destino + QStringLiteral(": ") + causa(erro);
}

ArquivoInteiro::ArquivoInteiro(const QString &destino, Acesso acesso)
    : m_destino(destino), m_temporario(nomeTemporario(destino)) {
    if (const int erro = plantada(Etapa::Abrir, m_destino)) falha(Etapa::Abrir, erro);
    // O_EXCL refuses a name that already exists instead of writing into someone else's file.
    // Privado limits access to the owner; otherwise the process's umask decides.
    m_fd = ::open(nativo(m_temporario).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  acesso == Acesso::Privado ? 0600 : 0666);
    if (m_fd < 0) falha(Etapa::Abrir, errno);
    // Unbuffered, so a write reaches writeData at once and its failure is not held back in a
    // buffer.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

ArquivoInteiro::~ArquivoInteiro() {
    if (m_fd < 0) return;
    ::close(m_fd);
    ::unlink(nativo(m_temporario).constData());
}

void ArquivoInteiro::falha(Etapa etapa, int erro) {
    const QString mensagem = mensagemFalha(etapa, m_destino, erro);
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // If opening failed, this object created no file, so there is nothing of its own to remove.
    if (etapa != Etapa::Abrir) ::unlink(nativo(m_temporario).constData());
    QIODevice::close();
    throw Exception(mensagem);
}

int gravaTudo(int fd, const char *dados, qint64 tamanho) {
    while (tamanho > 0) {
        // write may take only part of the bytes: if it takes 6 of 10, the loop goes on with the
        // other 4. An interrupted call is repeated, and a result of 0 is reported as a full disk
        // rather than retried forever.
        const ssize_t n = ::write(fd, dados, size_t(tamanho));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        dados += n;
        tamanho -= n;
    }
    return 0;
}

int ArquivoInteiro::gravaTudo(const char *dados, qint64 tamanho) {
    if (m_fd < 0) return EBADF;
    if (const int erro = plantada(Etapa::Gravar, m_destino)) return erro;
    return arquivo::gravaTudo(m_fd, dados, tamanho);
}

void ArquivoInteiro::grava(QByteArrayView bytes) {
    confereGravacoes();
    if (const int erro = gravaTudo(bytes.data(), bytes.size())) falha(Etapa::Gravar, erro);
}

qint64 ArquivoInteiro::writeData(const char *dados, qint64 tamanho) {
    // After one failure further writes are refused, so no later bytes land after a gap. The error
    // is kept and reported by return value, as QIODevice expects.
    if (m_erroPendente) return -1;
    if (const int erro = gravaTudo(dados, tamanho)) {
        m_erroPendente = erro;
        setErrorString(mensagemFalha(Etapa::Gravar, m_destino, erro));
        return -1;
    }
    return tamanho;
}

void ArquivoInteiro::conclui() {
    confereGravacoes();
    if (m_fd < 0) falha(Etapa::Fechar, EBADF);
    int erro = plantada(Etapa::Fechar, m_destino);
    // A full disk or a quota may show only here, never at the write.
    if (!erro && ::fsync(m_fd) != 0) erro = errno;
    // The descriptor is given up before close, so the destructor cannot close the same number
    // again, even when close reports an error. The first error found is the one reported.
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && !erro) erro = errno;
    if (erro) {
        ::unlink(nativo(m_temporario).constData());
        QIODevice::close();
        throw Exception(mensagemFalha(Etapa::Fechar, m_destino, erro));
    }
    erro = plantada(Etapa::Renomear, m_destino);
    // On one file system the rename replaces the target in a single step, so it comes only after
    // the flush and the close have succeeded.
    if (!erro && ::rename(nativo(m_temporario).constData(), nativo(m_destino).constData()) != 0) erro = errno;
    if (erro) {
        ::unlink(nativo(m_temporario).constData());
        QIODevice::close();
        throw Exception(mensagemFalha(Etapa::Renomear, m_destino, erro));
    }
    QIODevice::close();
    sincronizaPasta(m_destino);
}

void gravaInteiro(const QString &destino, QByteArrayView bytes, Acesso acesso) {
    // If grava or conclui throws, the temporary file is removed and the target keeps what it had.
    ArquivoInteiro arquivo(destino, acesso);
    arquivo.grava(bytes);
    arquivo.conclui();
}

} // namespace kavra::arquivo
