#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;

// The remittance file being written: fixed-length lines ended by CR LF, in
// the bank's code page (Windows-1252). Lines are buffered and written in
// blocks.
class TArquivoRemessa {
public:
    ~TArquivoRemessa();
    void AssignFile(const QString &path);
    const QString &FileName() const { return m_path; }
    // Creates the file, replacing one of that name.
    void Rewrite();
    void WriteLine(const QString &line);
    void CloseFile();
    bool IsOpen() const { return m_file.isOpen(); }
    // The file's lines as written (CR LF, CR or LF end a line), decoded.
    QStringList ReadLines() const;

private:
    void flush();
    QString m_path;
    QFile m_file;
    QByteArray m_buffer;
};

// State shared by every remittance job and the file check, one job at a time.
extern TArquivoRemessa ArquivoRemessa;
extern double QtdeRegistrosDetalhe;   // detail records written
extern int ErroArquivoRemessa;        // 1: rejections logged or a fault in the file

// One row in the rejection log. Commits it unless the caller has a
// transaction open, which then decides.
void GravaLogRemessaPagfor(TF_Enviar_Pagamento_Banco_Senha &Senha, const QString &Mensagem, double Sequencial,
                           double Codigo);
// Filled to Width; neither ever shortens a longer text.
QString CompletaZerosEsquerda(const QString &S, int Width);
QString CompletaEspacosDireita(const QString &S, int Width);
// Rereads ArquivoRemessa against the bank and layout of the batch on Envio and
// the counters of Senha; tells the user every fault and sets ErroArquivoRemessa.
void VerificaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha &Senha, TF_Enviar_Pagamento_Banco &Envio);
// The same check on explicit values (bank code, layout).
void VerificaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha &Senha, int Banco, const QString &Leiaute);
