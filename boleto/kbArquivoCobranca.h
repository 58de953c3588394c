#pragma once
// Collection file records: a record layout is a table of fields (first
// position, width, format, source) laid out by the platform's record
// builder; return lines are read by position with errors that name the line.

#include "boleto/kbCobrancaLote.h"

#include <span>
#include <vector>

namespace kavra::boleto {

enum class TkbFormato : std::uint8_t {
    Numero,         // right-aligned, "0" on the left, keeps the last characters
    Texto,          // left-aligned, blanks on the right, keeps the first characters
    TextoDireita,   // right-aligned, blanks on the left
    TextoZeros,     // left-aligned, "0" on the right (postal codes)
    Fixo,           // the literal of the table, as it stands
    Brancos,
};

// What a field's source sees: the batch, the title of the record (the first
// title for headers) and the record's number in its sequence.
struct TkbContextoRegistro {
    const TkbCobranca &lote;
    const TkbTitulo &titulo;
    int numero;
};

using TkbFonteCampo = QString (*)(const TkbContextoRegistro &);

struct TkbCampoArquivo {
    int inicio;             // 1-based
    int tamanho;
    TkbFormato formato;
    TkbFonteCampo fonte;    // null for Fixo and Brancos
    const char *fixo;       // the literal of Fixo
    // An identifier the bank files the title under (agency, account, payee
    // code, nosso número, carteira): its name, and an empty value is refused
    // instead of zero-filled.
    const char *obrigatorio = nullptr;
};

using TkbLeiaute = std::span<const TkbCampoArquivo>;

// The record of a layout table. Every field goes through FormatarCampo, so
// it is cut to its width and carries no character outside the bank set; an
// empty identifier raises an error naming it.
QString MontarRegistro(TkbLeiaute Leiaute, const TkbContextoRegistro &Contexto);
// Empty when the table covers 1..Tamanho with no gap or overlap, else what is wrong.
QString ConferirLeiaute(TkbLeiaute Leiaute, int Tamanho);

// A layout joined from blocks, in order.
std::vector<TkbCampoArquivo> JuntarLeiaute(std::initializer_list<TkbLeiaute> Blocos);

// Blocks the CNAB 400 details of 341, 653 and 104 lay alike: the title
// (121-147), its charges (150-218), the payer's inscription (219-234) and
// address (275-351); and the CNAB 400 trailer.
TkbLeiaute Cnab400Titulo();
TkbLeiaute Cnab400Encargos();
TkbLeiaute Cnab400InscricaoSacado();
TkbLeiaute Cnab400EnderecoSacado();
TkbLeiaute Cnab400Trailer();

// The record tables of each bank's files, so that their coverage can be checked.
struct TkbLeiauteRegistro {
    const char *nome;
    TkbLeiaute campos;
    int tamanho;
};
std::span<const TkbLeiauteRegistro> LeiautesCnab400Itau();   // 341 and 653
std::span<const TkbLeiauteRegistro> LeiautesCaixa();         // 104, CNAB 240 and 400

// Source helpers.
QString Centavos(double Valor);                     // whole cents, half away from zero
QString DataDDMMAA(kavra::DateTime Data);
QString DataDDMMAAAA(kavra::DateTime Data);
QString DataOuZeros(kavra::DateTime Data, int Tamanho);   // zeros when not set
QString EnderecoSacado(const TkbTitulo &T);         // street, number and complement
QString CodigoInscricao2(TTipoInscricao Tipo);      // "01", "02", "03"
QString CodigoBancoTitulo(const TkbTitulo &T);      // the account's bank code, three digits

// Raises "Titulo não pertence ao banco %s - %s" unless the title is of that bank.
void ConferirBancoTitulo(const TkbTitulo &T, const QString &Codigo, const QString &Nome);
[[noreturn]] void ErroOcorrenciaRemessa(const TkbTitulo &T);

// One line of a return file, read by 1-based positions.
class TkbLinhaRetorno {
public:
    TkbLinhaRetorno(const QString &Linha, int Numero) : m_linha(Linha), m_numero(Numero) {}
    int Numero() const { return m_numero; }
    int Tamanho() const { return int(m_linha.size()); }
    QChar Posicao(int P) const { return P >= 1 && P <= Tamanho() ? m_linha[P - 1] : QChar(); }
    QString Texto(int De, int Ate) const { return m_linha.mid(De - 1, Ate - De + 1); }
    QString Aparado(int De, int Ate) const { return Texto(De, Ate).trimmed(); }
    int Inteiro(int De, int Ate) const;
    double Valor(int De, int Ate) const;           // cents
    kavra::DateTime Data(int De, int Ate) const;   // ddmmyy (70..99 are 19yy) or ddmmyyyy
    // The same, but zeros or blanks (a title not paid has no credit date) give no date.
    kavra::DateTime DataOpcional(int De, int Ate) const;
    // Refuses a line of another length.
    void ConferirTamanho(int Esperado) const;

private:
    [[noreturn]] void erro(int De, int Ate, const char *Falta) const;
    const QString &m_linha;
    int m_numero;
};

// An occurrence table: code read or written, and its occurrence.
struct TkbOcorrenciaCodigo {
    int codigo;
    TTipoOcorrencia ocorrencia;
};

// A return read line by line: the header first, then every line up to the
// trailers, in order; each title goes to the batch (TituloLido) once it is
// whole. The batch checks the file's frame before the first line comes.
class TkbLeitorRetorno {
public:
    virtual ~TkbLeitorRetorno() = default;
    virtual void Linha(const TkbLinhaRetorno &L) = 0;
    // How many lines at the end are trailers, not fed (known after the header).
    virtual int Trailers() const = 0;
    // After the last line fed.
    virtual void Fim() {}
};

// A bank's LerRetorno over lines in memory: empties the batch's titles,
// refuses an empty list and feeds the reader.
bool LerRetornoLinhas(TkbCobranca &Lote, TkbLeitorRetorno &Leitor, const QStringList &Retorno);

// A CNAB 400 collection return: the header checked and read, then every
// detail ("1" in position 1) read into a title of its own.
struct TkbRetornoCnab400 {
    QString codigo, nome;          // the bank the header must name
    const char *naoRetorno;        // what follows the file name when the header is not a return's
    int posicaoNumeroArquivo;      // five positions
    void (*lerDetalhe)(const TkbLinhaRetorno &, TkbTitulo &);
};
std::unique_ptr<TkbLeitorRetorno> LeitorRetornoCnab400(TkbCobranca &Lote, const TkbRetornoCnab400 &Banco);
// The detail fields both banks' CNAB 400 returns keep in the same places.
void LerCamposCnab400(const TkbLinhaRetorno &L, TkbTitulo &T);

TTipoOcorrencia OcorrenciaRetorno(std::span<const TkbOcorrenciaCodigo> Tabela, int Codigo);
// The two-digit code of a remittance order, or empty when the table has none.
QString CodigoOcorrenciaRemessa(std::span<const TkbOcorrenciaCodigo> Tabela, TTipoOcorrencia T);

} // namespace kavra::boleto
