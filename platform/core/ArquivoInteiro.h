#pragma once
// Every file the module writes goes through here: the bytes go to a
// temporary name beside the target, reach the disk, and only then take the
// target's name. A failure at any step says, in Portuguese, which file and
// why, and leaves the target as it was (no half file under its name).
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

namespace kavra::arquivo {

// The steps of a write, in order.
enum class Etapa { Abrir, Gravar, Fechar, Renomear };

// For tests: when set, asked before every step of every write (the
// temporary files of Temporarios.h included); a non-zero system error number
// makes that step fail as the system would have.
extern int (*falhaPlantada)(Etapa etapa, const QString &destino);

// The clerk's words for a system error number.
QString causa(int erro);

// The message of a failed step, naming the file and the cause.
QString mensagemFalha(Etapa etapa, const QString &destino, int erro);

// Every one of `tamanho` bytes to the open descriptor `fd`, across short and
// interrupted writes: 0, or the system error number that stopped it (a write
// that takes nothing reads as a full disk).
int gravaTudo(int fd, const char *dados, qint64 tamanho);

// Who may read the file: the user's umask decides (bank files, exports), or
// the owner alone (anything with personal data in a temporary folder).
enum class Acesso { Padrao, Privado };

// A QIODevice, so text streams and PDF painters write through it too; a
// write that fails is remembered and raised by conclui(). Destroyed before
// conclui() (a failure midway), the temporary name is removed.
class ArquivoInteiro : public QIODevice {
public:
    explicit ArquivoInteiro(const QString &destino, Acesso acesso = Acesso::Padrao);
    ~ArquivoInteiro() override;
    ArquivoInteiro(const ArquivoInteiro &) = delete;
    ArquivoInteiro &operator=(const ArquivoInteiro &) = delete;

    const QString &destino() const { return m_destino; }
    // Throws kavra::Exception at once when the disk refuses.
    void grava(QByteArrayView bytes);
    // Throws when a write through QIODevice failed.
    void confereGravacoes() {
        if (m_erroPendente) falha(Etapa::Gravar, m_erroPendente);
    }
    // Flushes, closes and renames; throws on the first step that fails.
    void conclui();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 tamanho) override;

private:
    [[noreturn]] void falha(Etapa etapa, int erro);
    int gravaTudo(const char *dados, qint64 tamanho);   // 0 or the error number

    QString m_destino, m_temporario;
    int m_fd = -1;
    int m_erroPendente = 0;   // a failed write through QIODevice, raised by conclui()
};

// The whole of `bytes` as the file `destino`.
void gravaInteiro(const QString &destino, QByteArrayView bytes, Acesso acesso = Acesso::Padrao);

} // namespace kavra::arquivo
