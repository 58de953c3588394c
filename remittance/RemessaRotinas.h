#pragma once
#include "platform/core/Registro.h"   // CompletaZerosEsquerda, CompletaEspacosDireita

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QStringList>

#include <memory>

class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;

// The remittance file being written: fixed-length lines ended by CR LF, in
// the bank's code page (Windows-1252). It is written under a temporary name
// beside its final one and only gets that name, never replacing a file, once
// it is complete, synced and checked; until then nothing under the final name
// can be mistaken for a file to send. The temporary file stays locked while
// its writer lives, so a later run can tell a live send from a dead one.
class TArquivoRemessa {
public:
    TArquivoRemessa() = default;
    ~TArquivoRemessa();
    TArquivoRemessa(const TArquivoRemessa &) = delete;
    TArquivoRemessa &operator=(const TArquivoRemessa &) = delete;

    // The final path; also draws the temporary name beside it.
    void AssignFile(const QString &path);
    const QString &FileName() const { return m_path; }
    const QString &NomeTemporario() const { return m_temporario; }
    // Creates the temporary file (never an existing one) and locks it.
    void Rewrite();
    void WriteLine(const QString &line);
    // Writes out what is buffered and syncs the content to disk; the file
    // keeps its temporary name and lock.
    void CloseFile();
    bool IsOpen() const { return m_aberto; }
    // The file's lines as written (CR LF, CR or LF end a line), decoded.
    QStringList ReadLines() const;
    // SHA-256 (hex) of every byte written since Rewrite.
    QString Resumo() const;
    // Gives the written file its final name without ever replacing a file;
    // false, with nothing changed, when that name exists.
    bool Publica();
    // Removes the temporary name of a published file.
    void RemoveTemporario();
    // Drops an unpublished file and the lock.
    void Descarta();
    // Ends the run's hold on the file (the lock); the file stays.
    void Libera();

private:
    void flush();
    QString m_path;
    QString m_temporario;
    int m_fd = -1;
    bool m_aberto = false;
    bool m_publicado = false;
    QByteArray m_buffer;
    std::unique_ptr<QCryptographicHash> m_resumo;
};

// SHA-256 (hex) of a file's content; empty when it cannot be read.
QString ResumoDoArquivo(const QString &path);
// Whether a live process holds the lock a writer takes on its temporary
// file. False when the file does not exist.
bool ArquivoEmUso(const QString &path);

// State shared by every remittance job and the file check, one job at a time.
extern TArquivoRemessa ArquivoRemessa;
extern double QtdeRegistrosDetalhe;   // detail records written
extern int ErroArquivoRemessa;        // 1: rejections logged or a fault in the file

// One row in the rejection log, under the run that logs it. Commits it
// unless the caller has a transaction open, which then decides.
void GravaLogRemessaPagfor(TF_Enviar_Pagamento_Banco_Senha &Senha, const QString &Mensagem, double Sequencial,
                           double Codigo, double Execucao);
// Rereads ArquivoRemessa against the bank and layout of the batch on Envio and
// the counters of Senha; tells the user every fault and sets ErroArquivoRemessa.
void VerificaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha &Senha, TF_Enviar_Pagamento_Banco &Envio);
// The same check on explicit values (bank code, layout).
void VerificaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha &Senha, int Banco, const QString &Leiaute);

// A name or address the way the layouts write it, filled to N with blanks:
// cut to N, upper-cased, filled, then accents removed ("first n, up, A, acc")
QString NomeCampo(const QString &S, int N);
// or accents removed first, then cut, upper-cased and filled ("acc, first n, up, A").
QString NomeCampoAcc(const QString &S, int N);
