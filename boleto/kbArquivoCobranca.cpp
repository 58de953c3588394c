/*
 * Builds the fixed-width records of bank collection files from field tables, and reads return
 * files back into titles. For writing, a record is composed by walking a table in order: each
 * field's source takes a value from the batch or title, which is then padded to the field's width
 * and appended. Shared CNAB 400 blocks are joined with a bank's own fields to make whole tables.
 * For reading, the lines are fed to a reader, header first; the CNAB 400 reader keeps the payee's
 * name from the header, fills one title per detail line and hands it to the batch. Malformed data
 * raises an exception.
 */
#include "boleto/kbArquivoCobranca.h"

#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Registro.h"
#include "platform/core/Rounding.h"

#include <cassert>

namespace kavra::boleto {

namespace {

// Pads or cuts a value to the field's width: "1050" as a Numero of 13 becomes "0000000001050".
// Fixo and Brancos have no value to format and are handled by MontarRegistro before it gets here.
QString formatar(const TkbCampoArquivo &c, const QString &valor) {
    switch (c.formato) {
    case TkbFormato::Numero: return FormatarCampo(valor, c.tamanho, false, u'0');
    case TkbFormato::Texto: return FormatarCampo(valor, c.tamanho, true, u' ');
    case TkbFormato::TextoDireita: return FormatarCampo(valor, c.tamanho, false, u' ');
    case TkbFormato::TextoZeros: return FormatarCampo(valor, c.tamanho, true, u'0');
    case TkbFormato::Fixo:
    case TkbFormato::Brancos: break;
    }
    return {};
}

// Calls the field's source, which must not be null. The check for an empty identifier happens
// before formatting, because a zero-filled field would no longer show that the value was missing.
QString valorCampo(const TkbCampoArquivo &c, const TkbContextoRegistro &contexto) {
    const QString valor = c.fonte(contexto);
    if (c.obrigatorio && valor.trimmed().isEmpty())
        throw kavra::Exception(QStringLiteral("Remessa do banco %1 sem %2: o campo é obrigatório - Nosso número: %3 / Seu número: %4")
                                   .arg(CodigoBancoTitulo(contexto.titulo), QString::fromUtf8(c.obrigatorio),
                                        contexto.titulo.NossoNumero, contexto.titulo.SeuNumero));
    return valor;
}

} // namespace

QString MontarRegistro(TkbLeiaute Leiaute, const TkbContextoRegistro &Contexto) {
    Registro r;
    for (const TkbCampoArquivo &c : Leiaute) {
        // Fields are appended one after another and inicio places nothing; it is only compared
        // here, in builds with asserts on. Without them a gap or a wrong width would shift every
        // later field, which is what ConferirLeiaute detects.
        assert(c.inicio == r.tamanho() + 1);
        if (c.formato == TkbFormato::Brancos)
            r.B(c.tamanho);
        else if (c.formato == TkbFormato::Fixo)
            r.L(QString::fromLatin1(c.fixo));
        else
            r.L(formatar(c, valorCampo(c, Contexto)));
    }
    return r.texto();
}

// Walks the table with the next free position and reports the first mismatch.
QString ConferirLeiaute(TkbLeiaute Leiaute, int Tamanho) {
    int proxima = 1;
    for (const TkbCampoArquivo &c : Leiaute) {
        if (c.inicio != proxima)
            return QStringLiteral("campo em %1, esperado em %2").arg(c.inicio).arg(proxima);
        if (c.formato == TkbFormato::Fixo && int(qstrlen(c.fixo)) != c.tamanho)
            return QStringLiteral("literal de %1 com tamanho errado").arg(c.inicio);
        // Fixo and Brancos must have no source and every other format must have one, so both a
        // missing source and a superfluous one are refused.
        if ((c.formato == TkbFormato::Fixo || c.formato == TkbFormato::Brancos) != (c.fonte == nullptr))
            return QStringLiteral("campo de %1 sem fonte").arg(c.inicio);
        proxima += c.tamanho;
    }
    // The next free position must end one past the record. For the trailer: 1 + 1 = 2, 2 + 393 =
    // 395, 395 + 6 = 401, which is 400 + 1.
    return proxima == Tamanho + 1 ? QString()
                                  : QStringLiteral("registro de %1 posições").arg(proxima - 1);
}

// Copies the fields without sorting them, so blocks must come in position order. A TkbLeiaute
// taken over the result is valid only while the vector lives.
std::vector<TkbCampoArquivo> JuntarLeiaute(std::initializer_list<TkbLeiaute> Blocos) {
    std::vector<TkbCampoArquivo> campos;
    for (TkbLeiaute b : Blocos) campos.insert(campos.end(), b.begin(), b.end());
    return campos;
}

namespace {

using enum TkbFormato;
using C = const TkbContextoRegistro &;

const TkbPessoa &sacado(C c) { return c.titulo.Sacado; }

// The sources are lambdas without captures, so they convert to plain function pointers and the
// table can be constexpr. The block ends at 147 and the charges start at 150; 148 and 149 are left
// to the joining layout.
constexpr TkbCampoArquivo kTitulo400[] = {
    {121, 6, Numero, [](C c) { return DataDDMMAA(c.titulo.DataVencimento); }, nullptr},
    {127, 13, Numero, [](C c) { return Centavos(c.titulo.ValorDocumento); }, nullptr},
    {140, 3, Numero, [](C c) { return CodigoBancoTitulo(c.titulo); }, nullptr},
    {143, 5, Fixo, nullptr, "00000"},
};

// An unset discount date is written as zeros, while the document date goes through DataDDMMAA with
// no such test. Any acceptance other than adSim is written as "N".
constexpr TkbCampoArquivo kEncargos400[] = {
    {150, 1, Texto, [](C c) { return QString(c.titulo.AceiteDocumento == adSim ? u'A' : u'N'); }, nullptr},
    {151, 6, Numero, [](C c) { return DataDDMMAA(c.titulo.DataDocumento); }, nullptr},
    {157, 4, Brancos, nullptr, nullptr},
    {161, 13, Numero, [](C c) { return Centavos(c.titulo.ValorMoraJuros); }, nullptr},
    {174, 6, Numero, [](C c) { return DataOuZeros(c.titulo.DataDesconto, 6); }, nullptr},
    {180, 13, Numero, [](C c) { return Centavos(c.titulo.ValorDesconto); }, nullptr},
    {193, 13, Numero, [](C c) { return Centavos(c.titulo.ValorIOF); }, nullptr},
    {206, 13, Numero, [](C c) { return Centavos(c.titulo.ValorAbatimento); }, nullptr},
};

// Ends at 234; positions 235 to 274, before the address, belong to the joining layout.
constexpr TkbCampoArquivo kInscricaoSacado400[] = {
    {219, 2, Numero, [](C c) { return CodigoInscricao2(sacado(c).TipoInscricao); }, nullptr},
    {221, 14, Numero, [](C c) { return sacado(c).NumeroCPFCGC; }, nullptr},
};

// The postal code is filled on the right, so a five-digit "01310" becomes "01310000" and keeps its
// meaning; zeros on the left would change it.
constexpr TkbCampoArquivo kEnderecoSacado400[] = {
    {275, 40, Texto, [](C c) { return EnderecoSacado(c.titulo); }, nullptr},
    {315, 12, Texto, [](C c) { return sacado(c).Endereco.Bairro; }, nullptr},
    {327, 8, TextoZeros, [](C c) { return sacado(c).Endereco.CEP.texto(); }, nullptr},
    {335, 15, Texto, [](C c) { return sacado(c).Endereco.Cidade; }, nullptr},
    {350, 2, TextoDireita, [](C c) { return sacado(c).Endereco.Estado.texto(); }, nullptr},
};

constexpr TkbCampoArquivo kTrailer400[] = {
    {1, 1, Fixo, nullptr, "9"},
    {2, 393, Brancos, nullptr, nullptr},
    {395, 6, Numero, [](C c) { return QString::number(c.numero); }, nullptr},
};

} // namespace

// These spans view static tables, so they stay valid for the whole run.
TkbLeiaute Cnab400Titulo() { return kTitulo400; }
TkbLeiaute Cnab400Encargos() { return kEncargos400; }
TkbLeiaute Cnab400InscricaoSacado() { return kInscricaoSacado400; }
TkbLeiaute Cnab400EnderecoSacado() { return kEnderecoSacado400; }
TkbLeiaute Cnab400Trailer() { return kTrailer400; }

// Gives the amount with no decimal separator: 10.5 becomes "1050".
QString Centavos(double Valor) { return QString::number(kavra::toCents(Valor)); }

QString DataDDMMAA(kavra::DateTime Data) {
    return kavra::ptbr::formatDateTime(QStringLiteral("ddmmyy"), Data);
}

QString DataDDMMAAAA(kavra::DateTime Data) {
    return kavra::ptbr::formatDateTime(QStringLiteral("ddmmyyyy"), Data);
}

// A day count of zero stands for "not set". Any width other than 6 formats the year with four
// digits, so only 6 and 8 match the zeros and the date alike.
QString DataOuZeros(kavra::DateTime Data, int Tamanho) {
    if (Data.days() == 0) return QString(Tamanho, u'0');
    return Tamanho == 6 ? DataDDMMAA(Data) : DataDDMMAAAA(Data);
}

// The blanks are added even when a part is empty. The address field keeps the first 40 characters,
// so a long address loses its complement first.
QString EnderecoSacado(const TkbTitulo &T) {
    const TkbEndereco &e = T.Sacado.Endereco;
    return e.Rua + u' ' + e.Numero + u' ' + e.Complemento;
}

QString CodigoInscricao2(TTipoInscricao Tipo) {
    switch (Tipo) {
    case tiPessoaFisica: return QStringLiteral("01");
    case tiPessoaJuridica: return QStringLiteral("02");
    case tiOutro: break;
    }
    return QStringLiteral("03");
}

// Padding makes codes comparable: "1" becomes "001".
QString CodigoBancoTitulo(const TkbTitulo &T) {
    return FormatarCampo(T.Cedente.ContaBancaria.Banco.Codigo(), 3, false, u'0');
}

// Codigo must be given with its three digits, because it is compared with the padded code: "1"
// would not match "001".
void ConferirBancoTitulo(const TkbTitulo &T, const QString &Codigo, const QString &Nome) {
    if (CodigoBancoTitulo(T) != Codigo)
        throw kavra::Exception(
            QStringLiteral("Titulo não pertence ao banco %1 - %2").arg(Codigo, Nome));
}

void ErroOcorrenciaRemessa(const TkbTitulo &T) {
    throw kavra::Exception(
        QStringLiteral("Ocorrência inválida em remessa - Nosso número: %1 / Seu número: %2")
            .arg(T.NossoNumero, T.SeuNumero));
}

// ---------------------------------------------------------------------------

void TkbLinhaRetorno::erro(int De, int Ate, const char *Falta) const {
    // The message quotes the field untrimmed, so blanks and shifted columns can be seen in it.
    throw kavra::Exception(QStringLiteral("Linha %1, posições %2 a %3: %4 \"%5\"")
                               .arg(m_numero)
                               .arg(De)
                               .arg(Ate)
                               .arg(QString::fromUtf8(Falta), Texto(De, Ate)));
}

// Surrounding blanks are accepted, but a field of blanks alone is an error, not zero.
int TkbLinhaRetorno::Inteiro(int De, int Ate) const {
    bool ok = false;
    const int v = Aparado(De, Ate).toInt(&ok);
    if (!ok) erro(De, Ate, "número inválido");
    return v;
}

// Only digits pass, so a sign, a separator or a blank field is refused. The last two digits are
// cents: "0000000012345" gives 123.45.
double TkbLinhaRetorno::Valor(int De, int Ate) const {
    const QString texto = Aparado(De, Ate);
    bool ok = !texto.isEmpty();
    for (QChar c : texto) ok = ok && c >= u'0' && c <= u'9';
    if (!ok) erro(De, Ate, "valor inválido");
    return double(texto.toLongLong()) / 100.0;
}

// A line too short for the field fails the width test, and the digit test stops signs that toInt
// would accept. With two-digit years, 150370 is 1970 and 150369 is 2069. Impossible days such as
// 31/02 fail in QDate. erro does not return, so no value is needed after it.
kavra::DateTime TkbLinhaRetorno::Data(int De, int Ate) const {
    const QString texto = Texto(De, Ate);
    const int largura = Ate - De + 1;
    bool ok = texto.size() == largura;
    for (QChar c : texto) ok = ok && c >= u'0' && c <= u'9';
    if (ok) {
        const int dia = texto.left(2).toInt(), mes = texto.mid(2, 2).toInt();
        int ano = texto.mid(4).toInt();
        if (largura == 6) ano += ano > 69 ? 1900 : 2000;
        const QDate d(ano, mes, dia);
        if (d.isValid()) return kavra::DateTime::fromDate(d);
    }
    erro(De, Ate, "data inválida");
}

// A field past the end of the line also reads as empty and gives no date. Anything other than
// blanks or zeros must be a valid date, or Data raises.
kavra::DateTime TkbLinhaRetorno::DataOpcional(int De, int Ate) const {
    const QString texto = Aparado(De, Ate);
    if (texto.isEmpty() || texto == QString(Ate - De + 1, u'0')) return {};
    return Data(De, Ate);
}

void TkbLinhaRetorno::ConferirTamanho(int Esperado) const {
    if (Tamanho() != Esperado)
        throw kavra::Exception(QStringLiteral("Linha %1 com %2 posições; o registro tem %3")
                                   .arg(m_numero)
                                   .arg(Tamanho())
                                   .arg(Esperado));
}

// Texts are taken with their padding, untrimmed. Amounts go through Valor, so a blank one raises
// instead of counting as zero.
void LerCamposCnab400(const TkbLinhaRetorno &L, TkbTitulo &T) {
    const QString tipo = L.Texto(2, 3);
    T.Cedente.TipoInscricao = tipo == QLatin1String("01")   ? tiPessoaFisica
                              : tipo == QLatin1String("02") ? tiPessoaJuridica
                                                            : tiOutro;
    T.Cedente.NumeroCPFCGC = L.Texto(4, 17);
    T.Cedente.ContaBancaria.CodigoAgencia = L.Texto(18, 21);
    T.SeuNumero = L.Texto(38, 62);
    T.ValorDocumento = L.Valor(153, 165);
    T.ValorDespesaCobranca = L.Valor(176, 188);
    T.ValorIOF = L.Valor(215, 227);
    T.ValorAbatimento = L.Valor(228, 240);
    T.ValorDesconto = L.Valor(241, 253);
    T.ValorMoraJuros = L.Valor(267, 279);
    T.ValorOutrosCreditos = L.Valor(280, 292);
    T.Sacado.Nome = L.Texto(325, 354);
}

// The titles are cleared first, so even an empty return leaves the batch without the old ones.
bool LerRetornoLinhas(TkbCobranca &Lote, TkbLeitorRetorno &Leitor, const QStringList &Retorno) {
    Lote.Titulos.Clear();
    if (Retorno.isEmpty()) throw kavra::Exception(QStringLiteral("O retorno está vazio. Não há dados para processar"));
    Leitor.Linha(TkbLinhaRetorno(Retorno.first(), 1));
    const qsizetype fim = Retorno.size() - Leitor.Trailers();
    for (qsizetype i = 1; i < fim; ++i) Leitor.Linha(TkbLinhaRetorno(Retorno[i], int(i + 1)));
    Leitor.Fim();
    return true;
}

namespace {

// Holds the batch by reference, so the batch must outlive the reader. The bank's description is
// copied, but its naoRetorno text is still only pointed to.
class LeitorCnab400 final : public TkbLeitorRetorno {
public:
    LeitorCnab400(TkbCobranca &Lote, const TkbRetornoCnab400 &Banco) : m_lote(Lote), m_banco(Banco) {}
    int Trailers() const override { return 1; }

    void Linha(const TkbLinhaRetorno &L) override {
        if (L.Numero() == 1) return Header(L);
        // Other record types are skipped before the length check, so only details must have 400
        // positions.
        if (L.Posicao(1) != u'1') return;
        L.ConferirTamanho(400);
        TkbTitulo titulo;
        titulo.Cedente.ContaBancaria.Banco.setCodigo(m_banco.codigo);
        titulo.Cedente.Nome = m_cedente;
        LerCamposCnab400(L, titulo);
        // Runs after the common fields, so a bank can replace any of them. The title goes to the
        // batch only after both reads succeed.
        m_banco.lerDetalhe(L, titulo);
        m_lote.TituloLido(titulo, L.Numero());
    }

private:
    void Header(const TkbLinhaRetorno &L) {
        // Record type and bank are checked before the length, so a file of another kind gets an
        // error saying so and not one about its size.
        if (L.Texto(1, 19) != QLatin1String("02RETORNO01COBRANCA"))
            throw kavra::Exception(m_lote.NomeArquivo + QString::fromUtf8(m_banco.naoRetorno));
        if (L.Texto(77, 79) != m_banco.codigo)
            throw kavra::Exception(QStringLiteral("Este não é um retorno de cobrança do banco %1 - %2")
                                       .arg(m_banco.codigo, m_banco.nome));
        L.ConferirTamanho(400);
        // Kept for the details that follow, which receive it as the payee's name.
        m_cedente = L.Aparado(47, 76);
        m_lote.DataArquivo = L.Data(95, 100);
        m_lote.NumeroArquivo = L.Inteiro(m_banco.posicaoNumeroArquivo, m_banco.posicaoNumeroArquivo + 4);
    }

    TkbCobranca &m_lote;
    TkbRetornoCnab400 m_banco;
    QString m_cedente;
};

} // namespace

std::unique_ptr<TkbLeitorRetorno> LeitorRetornoCnab400(TkbCobranca &Lote, const TkbRetornoCnab400 &Banco) {
    return std::make_unique<LeitorCnab400>(Lote, Banco);
}

// The first matching row wins. An unknown code is not an error: it becomes
// toRetornoOutrasOcorrencias, so the title is still read.
TTipoOcorrencia OcorrenciaRetorno(std::span<const TkbOcorrenciaCodigo> Tabela, int Codigo) {
    for (const TkbOcorrenciaCodigo &o : Tabela)
        if (o.codigo == Codigo) return o.ocorrencia;
    return toRetornoOutrasOcorrencias;
}

// Searches the table the other way round; if several codes share an occurrence the first row
// decides. Code 2 gives "02".
QString CodigoOcorrenciaRemessa(std::span<const TkbOcorrenciaCodigo> Tabela, TTipoOcorrencia T) {
    for (const TkbOcorrenciaCodigo &o : Tabela)
        if (o.ocorrencia == T) return QStringLiteral("%1").arg(o.codigo, 2, 10, QChar(u'0'));
    return {};
}

} // namespace kavra::boleto
