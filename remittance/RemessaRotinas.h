#pragma once
#include "platform/core/Registro.h"   // CompletaZerosEsquerda, CompletaEspacosDireita
#include "platform/core/BlockQueue.h"
#include "platform/core/Sha256.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <thread>

class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;

// What the file check needs of the lines that reached the disk, gathered as
// the bytes are written instead of reading the file back: how many lines,
// the first two and the last, and the first line of each shape (length and
// first three bytes). CR LF, CR or LF end a line; bytes after the last end
// are a line of their own. Memory stays the same whatever the file's size.
class LinhasGravadas {
public:
    struct Formato {
        qsizetype tamanho = 0;   // in bytes, one character each in the code page
        QByteArray inicio;       // the first three bytes
        qint64 primeira = 0;     // index of the first line of this shape
    };

    void Reinicia();
    void Acrescenta(const char *Dados, qsizetype Tamanho);
    qint64 Quantidade() const { return m_quantidade + (m_atual.isEmpty() ? 0 : 1); }
    // The lines as a text reader counts them: each LF ends one, and bytes
    // after the last LF are one more (a lone CR ends none).
    qint64 FinsDeLinha() const { return m_lfs + (m_algumByte && m_ultimoByte != '\n' ? 1 : 0); }
    // Lines 0, 1 and the last, decoded; empty for any other index.
    QString Linha(qint64 Indice) const;
    QList<Formato> Formatos() const;

private:
    void FechaLinha(const char *Linha, qsizetype Tamanho);
    qint64 m_quantidade = 0;   // lines ended so far
    QByteArray m_atual;        // the line being written, when a write ended inside it
    QByteArray m_primeira, m_segunda, m_ultima;
    bool m_crPendente = false;   // a CR ended the last chunk; an LF next belongs to it
    qint64 m_lfs = 0;
    bool m_algumByte = false;
    char m_ultimoByte = 0;
    // Shape (see chaveFormato) -> its first line; the last shape seen skips
    // the lookup, since files repeat one shape line after line.
    QHash<quint64, qint64> m_formatos;
    quint64 m_ultimoFormato = ~quint64(0);
};

// The remittance file being written: fixed-length lines ended by CR LF, in
// the bank's code page (Windows-1252). It is written under a temporary name
// beside its final one and only gets that name, never replacing a file, once
// it is complete, synced and checked; until then nothing under the final name
// can be mistaken for a file to send.
// The bytes reach the disk, the digest and the line check on a thread of
// their own, a few blocks behind the lines written; a failure there is
// thrown by the next line written past it and by CloseFile.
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
    // Creates the temporary file (never an existing one).
    void Rewrite();
    void WriteLine(const QString &line);
    // Room for the next line's Tamanho bytes, to be filled before the next
    // line is asked for; its end of line follows them.
    char *AcrescentaLinha(qsizetype Tamanho);
    // Room for Tamanho bytes of whole lines, their ends of line included.
    char *AcrescentaBytes(qsizetype Tamanho);
    // Writes out what is buffered and syncs the content to disk; the file
    // keeps its temporary name and stays open.
    void CloseFile();
    bool IsOpen() const { return m_aberto; }
    // The lines that reached the disk since Rewrite.
    const LinhasGravadas &Linhas() const { return m_linhas; }
    // SHA-256 (hex) of every byte written since Rewrite.
    QString Resumo() const;
    // Gives the written file its final name without ever replacing a file;
    // false, with nothing changed, when that name exists.
    bool Publica();
    // Removes the temporary name of a published file.
    void RemoveTemporario();
    // Drops an unpublished file and closes it.
    void Descarta();
    // Closes the file; it stays on disk.
    void Libera();

private:
    void flush();
    void GravaBloco(const std::string &Bloco);
    // Waits for every block handed over to be written (`Todos`) or drops
    // those not written yet; the writer's failure is thrown after waiting.
    void TerminaGravacao(bool Todos);
    QString m_path;
    QString m_temporario;
    int m_fd = -1;
    bool m_aberto = false;
    bool m_publicado = false;
    std::string m_buffer;
    // From Rewrite until the writer ends, the digest, the lines and the
    // file's descriptor are the writer thread's.
    std::optional<kavra::Sha256> m_resumo;
    LinhasGravadas m_linhas;
    std::optional<kavra::BlockQueue> m_blocos;
    std::thread m_gravador;
    std::exception_ptr m_falhaGravacao;   // the writer's, read once it has ended
};

// SHA-256 (hex) of a file's content; empty when it cannot be read.
QString ResumoDoArquivo(const QString &path);

// State shared by every remittance job and the file check, one job at a time.
extern TArquivoRemessa ArquivoRemessa;
extern double QtdeRegistrosDetalhe;   // detail records written
extern int ErroArquivoRemessa;        // 1: rejections logged or a fault in the file

// One row in the rejection log, under the run that logs it. Commits it
// unless the caller has a transaction open, which then decides.
void GravaLogRemessaPagfor(TF_Enviar_Pagamento_Banco_Senha &Senha, const QString &Mensagem, double Sequencial,
                           double Codigo, double Execucao);
// Checks the lines ArquivoRemessa wrote against the bank and layout of the batch on Envio and
// the counters of Senha; tells the user every fault and sets ErroArquivoRemessa.
void VerificaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha &Senha, TF_Enviar_Pagamento_Banco &Envio);
// The same check on explicit values (bank code, layout).
void VerificaArquivoRemessa(TF_Enviar_Pagamento_Banco_Senha &Senha, int Banco, const QString &Leiaute);

// A name or address the way the layouts write it, filled to N with blanks:
// upper case without accents, cut to N ("first n, up, A, acc"). A letter
// spelt as two (ß → SS, ﬁ → FI) is spelt out before the cut, so the field
// keeps its width.
QString NomeCampo(const QString &S, int N);
// The same where the layout removes the accents first ("acc, first n, up, A").
QString NomeCampoAcc(const QString &S, int N);
// The same written straight into a record (as L writes a text).
Registro &NomeCampo(Registro &R, const QString &S, int N);
Registro &NomeCampoAcc(Registro &R, const QString &S, int N);
// As values of a table's field, written to the field's width.
struct Nome {
    const QString &texto;
};
struct NomeAcc {
    const QString &texto;
};
inline void EscreveCampo(Registro &R, const CampoLeiaute &C, Nome V) { NomeCampo(R, V.texto, C.tamanho); }
inline void EscreveCampo(Registro &R, const CampoLeiaute &C, NomeAcc V) { NomeCampoAcc(R, V.texto, C.tamanho); }
