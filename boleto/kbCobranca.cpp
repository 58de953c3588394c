/*
 * Holds the common engine of the boletos: field formatting, check digits, the data model, the
 * barcode with its typed line and image, and the registry of bank rules. A title's bank code is
 * normalised, mapped to a rule code and looked up in the registry, whose factory makes a rule
 * object for the call. CodigoBarra lays out the common positions, lets that object fill the free
 * field and sets the general digit last, since it covers the rest. A rule that lacks an operation
 * throws TkbOperacaoAusente, which the callers here turn into a message or a false result.
 */
#include "boleto/kbCobranca.h"
#include "boleto/kbArquivoCobranca.h"
#include "platform/core/DueDateFactor.h"

#include "boleto/kbCob001.h"
#include "boleto/kbCob004.h"
#include "boleto/kbCob021.h"
#include "boleto/kbCob033.h"
#include "boleto/kbCob094.h"
#include "boleto/kbCob104.h"
#include "boleto/kbCob212.h"
#include "boleto/kbCob224.h"
#include "boleto/kbCob237.h"
#include "boleto/kbCob246.h"
#include "boleto/kbCob275.h"
#include "boleto/kbCob329.h"
#include "boleto/kbCob341.h"
#include "boleto/kbCob347.h"
#include "boleto/kbCob356.h"
#include "boleto/kbCob399.h"
#include "boleto/kbCob409.h"
#include "boleto/kbCob422.h"
#include "boleto/kbCob453.h"
#include "boleto/kbCob457.h"
#include "boleto/kbCob479.h"
#include "boleto/kbCob604.h"
#include "boleto/kbCob643.h"
#include "boleto/kbCob653.h"
#include "boleto/kbCob707.h"
#include "boleto/kbCob745.h"
#include "boleto/kbCob748.h"
#include "boleto/kbCob756.h"

#include "platform/core/Exception.h"
#include "platform/core/Rounding.h"

#include <QHash>
#include <QPainter>

#include <array>
#include <cmath>
#include <cstring>

namespace kavra::boleto {

namespace {

int restoModulo11(const QString &S, int Base) { return RestoModulo11(Utf16(S), S.size(), Base); }

// Plain ranges instead of QChar's own letter test, which would also accept accented letters.
bool letraOuDigitoAscii(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Each character gives exactly one, so a field keeps its width: known signs pass, accented
// capitals lose the accent and the rest becomes a blank. Lower-case accented letters are not in
// the tables; FormatarCampo converts to upper case first.
QChar caractereDeCampo(QChar c) {
    static const QString sinais = QStringLiteral("`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>");
    if (c == u' ' || letraOuDigitoAscii(c) || sinais.contains(c)) return c;
    static const QString deA = QStringLiteral("ÀÁÂÃÄ"), deE = QStringLiteral("ÈÉÊË"),
                         deI = QStringLiteral("ÌÍÎÏ"), deO = QStringLiteral("ÒÓÔÕÖ"),
                         deU = QStringLiteral("ÙÚÛÜ");
    if (deA.contains(c)) return u'A';
    if (c == u'Ç') return u'C';
    if (deE.contains(c)) return u'E';
    if (deI.contains(c)) return u'I';
    if (c == u'Ñ') return u'N';
    if (deO.contains(c)) return u'O';
    if (deU.contains(c)) return u'U';
    return u' ';
}

// Trim as the field routines always did: every control character and blank.
QString aparar(const QString &s) {
    // For text of blanks alone ini runs up to fim, the second loop does not start and the result
    // is empty.
    qsizetype ini = 0, fim = s.size();
    while (ini < fim && s[ini].unicode() <= 0x20) ++ini;
    while (fim > ini && s[fim - 1].unicode() <= 0x20) --fim;
    return s.mid(ini, fim - ini);
}

// The value field: ten digits of cents, 0,00 to 99.999.999,99.
void campoValor(double valor, char *d) {
    qint64 centavos = 0;
    // Order matters: infinite, NaN, negative and very large values are turned away before toCents
    // converts them to an integer. The second limit is the ten digits themselves: 100.000.000,00
    // would be 10000000000 cents, one digit too many.
    if (!std::isfinite(valor) || valor < 0 || valor >= 1e9 ||
        (centavos = kavra::toCents(valor)) > 9999999999LL)
        throw kavra::Exception(
            QStringLiteral("O valor do documento não cabe no código de barras: deve estar entre "
                           "0,00 e 99.999.999,99"));
    // Written from the right, so unused places become zeros: 123,45 is 12345 cents and gives
    // 0000012345.
    for (int i = 9; i >= 0; --i, centavos /= 10) d[i] = char('0' + centavos % 10);
}

// The four-digit factor; "0000" without a due date.
void campoFator(kavra::DateTime data, char *d) {
    int fator = data.days() == 0 ? 0 : kavra::dueDateFactor(data);
    for (int i = 3; i >= 0; --i, fator /= 10) d[i] = char('0' + fator % 10);
}

// The rule code of a bank code as the setter leaves it (three characters or
// empty): 229 is served by 237 and no code asks for 000.
void codigoRegra(const QString &codigo, char *d) {
    if (codigo.isEmpty()) {
        std::memcpy(d, "000", 3);
    } else if (codigo == QLatin1String("229")) {
        std::memcpy(d, "237", 3);
    } else {
        // Exactly three characters are read, which is why CodigoBarra comes here only with an
        // empty or three-character code. FormatarCampo has left them in ASCII, so the narrowing
        // loses nothing.
        for (int i = 0; i < 3; ++i) d[i] = char(codigo[i].unicode());
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Routines

QString FormatarCampo(const QString &S, int Tamanho, bool AlinharEsquerda, QChar Preenchimento) {
    // Makes a field of exactly Tamanho characters. Right alignment fills and cuts on the left: "7"
    // in three places with fill 0 gives 007, and "1234" gives 234. Left alignment does both on the
    // right, so "ABCDE" gives ABC. A fill character that is not an ASCII letter or digit counts as
    // a blank.
    const QChar preenche = letraOuDigitoAscii(Preenchimento) ? Preenchimento : QChar(u' ');
    const int tamanho = qMax(0, Tamanho);
    // Upper case must come before the character mapping, whose tables hold only capitals: "são"
    // becomes SÃO and then SAO.
    QString t = aparar(S.toUpper());
    for (QChar &c : t) c = caractereDeCampo(c);
    const qsizetype n = qMax<qsizetype>(0, tamanho - t.size());
    const QString r = AlinharEsquerda ? t.left(tamanho) + QString(n, preenche)
                                      : QString(n, preenche) + t.right(tamanho);
    return r.toUpper();
}

// Drops leading zeros only while the text is longer than Digitos: "00012345678901" with 11 gives
// 12345678901. A number that is too long without leading zeros is returned too long, not cut.
QString InscricaoSemZerosAMais(const QString &Numero, int Digitos) {
    QString n = Numero;
    while (n.size() > Digitos && n.startsWith(u'0')) n.remove(0, 1);
    return n;
}

// Puts Valor into the places marked # or 0. A leading ! fills from the right instead of the left:
// "###.###;0;_" makes 123.45_ of "12345", and "!###.###;0;_" makes _12.345.
QString FormatarMascara(const QString &Mascara, const QString &Valor) {
    // Picture, then ";<keep literals>;<blank>".
    struct Elemento { bool posicao; QChar literal; };
    QList<Elemento> elementos;
    bool daDireita = false;
    bool guardaLiterais = true;
    QChar branco = u'_';
    qsizetype i = 0;
    if (Mascara.startsWith(u'!')) { daDireita = true; i = 1; }
    for (; i < Mascara.size(); ++i) {
        const QChar c = Mascara[i];
        // A backslash makes the next character a literal, so that a #, 0 or ; can be printed. One
        // at the very end has nothing to protect and stands for itself.
        if (c == u'\\' && i + 1 < Mascara.size()) {
            elementos.append(Elemento{false, Mascara[++i]});
        } else if (c == u';') {
            break;
        } else if (c == u'#' || c == u'0') {
            elementos.append(Elemento{true, QChar()});
        } else {
            elementos.append(Elemento{false, c});
        }
    }
    if (i < Mascara.size()) {   // at the first ';'
        const QStringList partes = Mascara.mid(i + 1).split(u';');
        // Literals count as kept unless this part begins with 0, and an empty part leaves the
        // default.
        if (!partes.isEmpty() && !partes[0].isEmpty()) guardaLiterais = partes[0][0] != u'0';
        if (partes.size() > 1 && !partes[1].isEmpty()) branco = partes[1][0];
    }

    // With literals kept, the value carries a character at each literal too.
    auto consome = [&](const Elemento &e) { return e.posicao || guardaLiterais; };
    QString r(elementos.size(), u' ');
    if (!daDireita) {
        qsizetype v = 0;
        for (qsizetype k = 0; k < elementos.size(); ++k) {
            const Elemento &e = elementos[k];
            if (!e.posicao) {
                r[k] = e.literal;
                if (consome(e) && v < Valor.size()) ++v;
            } else {
                r[k] = v < Valor.size() ? Valor[v++] : branco;
            }
        }
        // Characters left over once the mask is full are appended, not dropped; filling from the
        // right puts them in front.
        return r + Valor.mid(v);
    }
    qsizetype v = Valor.size();
    for (qsizetype k = elementos.size() - 1; k >= 0; --k) {
        const Elemento &e = elementos[k];
        if (!e.posicao) {
            r[k] = e.literal;
            if (consome(e) && v > 0) --v;
        } else {
            r[k] = v > 0 ? Valor[--v] : branco;
        }
    }
    return Valor.left(v) + r;
}

// Returns the text from the first digit 1 to 9 or minus sign onward, so other characters before it
// go too: "00120" gives 120. Zeros alone give an empty text, not "0".
QString RemoverZerosEsquerda(const QString &S) {
    for (qsizetype i = 0; i < S.size(); ++i)
        if (S[i] == u'-' || (S[i] >= u'1' && S[i] <= u'9')) return S.mid(i);
    return {};
}

QString Modulo10(const QString &S) { return TextoDigito(DigitoModulo10(Utf16(S), S.size())); }

// Resto chooses between the plain remainder as a number and the digit derived from it.
QString Modulo11(const QString &S, int Base, bool Resto) {
    const int r = restoModulo11(S, Base);
    return Resto ? QString::number(r) : TextoDigito(DigitoDoResto11(r));
}

QString Modulo11Base9(const QString &S) { return Modulo11(S, 9, false); }

QString Modulo11Safra(const QString &S, int Base, bool Resto) {
    const int r = restoModulo11(S, Base);
    return Resto ? QString::number(r) : TextoDigito(DigitoSafra(r));
}

QString Modulo10Pesos(const QString &S) {
    // Bank 453, whose digit rests on this sum, uses exactly these 21 digits. The result is not yet
    // completed to ten; its rule does that afterwards.
    if (S.size() > 21)
        throw kavra::Exception(
            QStringLiteral("O cálculo do dígito aceita no máximo 21 dígitos: %1").arg(S));
    return TextoDigito(SomaModulo10Pesos(Utf16(S), S.size()));
}

QString CalcularFatorVencimento(kavra::DateTime Data) {
    char fator[4];
    campoFator(Data, fator);
    // The buffer has no terminating zero, so the length has to be given.
    return QString::fromLatin1(fator, 4);
}

// Turns a four-digit factor back into a date. Zero means no due date, and anything outside 0 to
// 9999 throws.
kavra::DateTime DataFatorVencimento(int Fator) {
    if (Fator == 0) return kavra::DateTime();
    if (Fator < 0 || Fator > 9999)
        throw kavra::Exception(QStringLiteral("Fator de vencimento inválido: %1").arg(Fator));
    // Factors repeat in a cycle of 9000 values, 1000 to 9999, so a smaller one is not ambiguous
    // and counts straight from the base day.
    if (Fator < 1000) return kavra::DateTime(kavra::kDueDateFactorBase + Fator);
    const qint64 inicio = qint64(kavra::DateTime::today().days()) - kavra::kDueDateFactorBase - 3000;
    qint64 d = Fator;
    // Lifts the factor by whole cycles until it is no more than 3000 days before today. If today
    // is day 10200 from the base, inicio is 7200: factor 1000 is moved to day 10000, while 8000
    // stays as it is.
    if (d < inicio) d += (inicio - d + 8999) / 9000 * 9000;
    return kavra::DateTime(double(kavra::kDueDateFactorBase + d));
}

// ---------------------------------------------------------------------------
// Model

TCEP &TCEP::operator=(const QString &s) {
    // Only ASCII digits are kept, the first eight at most, so "12345-678" is stored as 12345678.
    // Short input is stored short, without fill.
    QString digitos;
    for (QChar c : s)
        if (c >= u'0' && c <= u'9') digitos += c;
    m_texto = digitos.left(8);
    return *this;
}

// Copied member by member, so a field added to the address must be added here too or copies will
// lose it.
void TkbEndereco::Assign(const TkbEndereco &AEndereco) {
    Rua = AEndereco.Rua;
    Numero = AEndereco.Numero;
    Complemento = AEndereco.Complemento;
    Bairro = AEndereco.Bairro;
    Cidade = AEndereco.Cidade;
    EMail = AEndereco.EMail;
    Estado = AEndereco.Estado;
    CEP = AEndereco.CEP;
}

void TkbBanco::Assign(const TkbBanco &ABanco) { setCodigo(ABanco.Codigo()); }

// Leaves either three characters or nothing, the form codigoRegra relies on: "1" becomes 001,
// "1234" becomes 234, and blank text or zeros become empty.
void TkbBanco::setCodigo(const QString &valor) {
    QString codigo = FormatarCampo(valor, 3, false, u'0');
    if (codigo == QLatin1String("000")) codigo.clear();
    m_codigo = codigo;
}

QString TkbBanco::Digito() const {
    // Without a bank there is no digit to show, so the empty code is not sent through the
    // calculation.
    return m_codigo.isEmpty() ? QString() : Modulo11(m_codigo, 9, false);
}

QString TkbBanco::Nome() const {
    // The code passes through CodigoRegraBanco, so 229 gives the name of 237.
    return DespacharBanco(CodigoRegraBanco(m_codigo), kErrosNomeBanco,
                          [](TkbRegraBanco &regra) { return regra.GetNomeBanco(); });
}

void TkbContaBancaria::Assign(const TkbContaBancaria &AContaBancaria) {
    Banco.Assign(AContaBancaria.Banco);
    CodigoAgencia = AContaBancaria.CodigoAgencia;
    DigitoAgencia = AContaBancaria.DigitoAgencia;
    PostoAgencia = AContaBancaria.PostoAgencia;
    NumeroConta = AContaBancaria.NumeroConta;
    DigitoConta = AContaBancaria.DigitoConta;
    NomeCliente = AContaBancaria.NomeCliente;
    TipoConta = AContaBancaria.TipoConta;
    UsoBanco = AContaBancaria.UsoBanco;
    TipoContrato = AContaBancaria.TipoContrato;
    NumeroContrato = AContaBancaria.NumeroContrato;
    DigitoContrato = AContaBancaria.DigitoContrato;
}

void TkbPessoa::Assign(const TkbPessoa &APessoa) {
    TipoInscricao = APessoa.TipoInscricao;
    NumeroCPFCGC = APessoa.NumeroCPFCGC;
    Nome = APessoa.Nome;
    EnderecoCedente = APessoa.EnderecoCedente;
    RazaoSocial = APessoa.RazaoSocial;
    Endereco.Assign(APessoa.Endereco);
    ContaBancaria.Assign(APessoa.ContaBancaria);
}

void TkbCedente::Assign(const TkbPessoa &APessoa) {
    TkbPessoa::Assign(APessoa);
    // The parameter is the base type, so the payee's own fields can be copied only when the source
    // really is a TkbCedente. For any other person they keep the values they had.
    if (const auto *cedente = dynamic_cast<const TkbCedente *>(&APessoa)) {
        CodigoConvenio = cedente->CodigoConvenio;
        CodigoCedente = cedente->CodigoCedente;
        DigitoCodigoCedente = cedente->DigitoCodigoCedente;
        LinhaDigitavelRecibPagador = cedente->LinhaDigitavelRecibPagador;
        Cedente7posicoes = cedente->Cedente7posicoes;
    }
}

// The owner becomes the QObject parent, which deletes the title along with itself.
TkbTitulo::TkbTitulo(QObject *AOwner)
    : QObject(AOwner), LocalPagamento(QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO")) {}

void TkbTitulo::Assign(const TkbTitulo &ATitulo) {
    // Copies member by member because a QObject cannot be assigned; the parent stays that of the
    // target.
    if (&ATitulo == this) return;
    OcorrenciaOriginal = ATitulo.OcorrenciaOriginal;
    TipoOcorrencia = ATitulo.TipoOcorrencia;
    MotivoRejeicaoComando = ATitulo.MotivoRejeicaoComando;
    Cedente.Assign(ATitulo.Cedente);
    Sacado.Assign(ATitulo.Sacado);
    SacadoAvalista.Assign(ATitulo.SacadoAvalista);
    LocalPagamento = ATitulo.LocalPagamento;
    SeuNumero = ATitulo.SeuNumero;
    NossoNumero = ATitulo.NossoNumero;
    NumeroDocumento = ATitulo.NumeroDocumento;
    Carteira = ATitulo.Carteira;
    AceiteDocumento = ATitulo.AceiteDocumento;
    ImprimeComprovanteEntrega = ATitulo.ImprimeComprovanteEntrega;
    ImprimeFichaRegistro = ATitulo.ImprimeFichaRegistro;
    EspecieDocumento = ATitulo.EspecieDocumento;
    DataProcessamento = ATitulo.DataProcessamento;
    DataDocumento = ATitulo.DataDocumento;
    DataVencimento = ATitulo.DataVencimento;
    DataOcorrencia = ATitulo.DataOcorrencia;
    DataCredito = ATitulo.DataCredito;
    DataAbatimento = ATitulo.DataAbatimento;
    DataDesconto = ATitulo.DataDesconto;
    DataMoraJuros = ATitulo.DataMoraJuros;
    DataProtesto = ATitulo.DataProtesto;
    DataBaixa = ATitulo.DataBaixa;
    ValorDocumento = ATitulo.ValorDocumento;
    DescontoAbatimento = ATitulo.DescontoAbatimento;
    ValorCobrado = ATitulo.ValorCobrado;
    ValorDespesaCobranca = ATitulo.ValorDespesaCobranca;
    ValorAbatimento = ATitulo.ValorAbatimento;
    ValorDesconto = ATitulo.ValorDesconto;
    ValorMoraJuros = ATitulo.ValorMoraJuros;
    ValorIOF = ATitulo.ValorIOF;
    ValorOutrasDespesas = ATitulo.ValorOutrasDespesas;
    ValorOutrosCreditos = ATitulo.ValorOutrosCreditos;
    Instrucoes = ATitulo.Instrucoes;
    EmissaoBoleto = ATitulo.EmissaoBoleto;
    Parcela = ATitulo.Parcela;
    TipoIdentificadorBoleto = ATitulo.TipoIdentificadorBoleto;
    CobrancaRegistrada = ATitulo.CobrancaRegistrada;
    GeraObsevacaoPadraoVariaveis = ATitulo.GeraObsevacaoPadraoVariaveis;
}

QString TkbTitulo::CalcularDigitoNossoNumero() const {
    // The code goes through the same mapping as for the barcode, so a title of bank 229 gets the
    // digit of rule 237.
    return DespacharBanco(CodigoRegraBanco(Cedente.ContaBancaria.Banco.Codigo()),
                          kErrosDigitoNossoNumero, [this](TkbRegraBanco &regra) {
                              return regra.CalcularDigitoNossoNumero(*this);
                          });
}

// The 44 digits are laid out in place: bank, currency, the check digit's
// place, factor, value and the bank's free field, which one rule object lays
// into the same buffer.
TkbCobCodBar TkbTitulo::CodigoBarra() {
    // Positions from zero: 0 to 2 bank, 3 currency, 4 check digit, 5 to 8 factor, 9 to 18 value,
    // 19 to 43 free field. The first three hold the rule code, so a title of bank 229 carries 237.
    const QString &codigoBanco = Cedente.ContaBancaria.Banco.Codigo();
    char s[44];
    if (codigoBanco.isEmpty() || codigoBanco.size() == 3) {
        codigoRegra(codigoBanco, s);
    } else {
        const QString regra = CodigoRegraBanco(codigoBanco);
        for (int i = 0; i < 3; ++i) s[i] = char(regra[i].unicode());
    }
    s[3] = '9';
    campoFator(DataVencimento, s + 5);
    campoValor(ValorDocumento, s + 9);

    TkbDigitos livre(*this, true);
    {
        const auto banco = [&s] { return QString::fromLatin1(s, 3); };
        // The copy further down takes 25 characters without looking, so any other length has to
        // stop with an exception first.
        const auto conferirTamanho = [&](qsizetype n) {
            if (n != 25)
                throw kavra::Exception(
                    QStringLiteral("O campo livre do código de barras do banco %1 tem %2 caracteres em vez de 25")
                        .arg(banco())
                        .arg(n));
        };
        const TkbFabricaRegraBanco fabrica = FabricaRegraBanco(s);
        // LancarErroDespacho throws, so the factory is not called when no class is registered for
        // the code.
        if (!fabrica) LancarErroDespacho(kErrosCampoLivre.semClasse, banco());
        const std::unique_ptr<TkbRegraBanco> regra = fabrica();
        try {
            // False means the class lays no digits itself, so it is asked for text. The base
            // version of that method calls MontarCampoLivre again, gets false again and throws
            // TkbOperacaoAusente, which the catch below turns into a message naming the bank.
            // Other exceptions pass through unchanged.
            if (!regra->MontarCampoLivre(*this, livre)) {
                // A class that gives its field only as text.
                const QString texto = regra->GetCampoLivreCodigoBarra(*this);
                conferirTamanho(texto.size());
                for (qsizetype i = 24; i >= 0; --i) ValorDigito(Utf16(texto)[i]);
                livre.Bruto(texto, TkbCampo::NossoNumero);
            }
        } catch (const TkbOperacaoAusente &) {
            LancarErroDespacho(kErrosCampoLivre.semOperacao, banco());
        }
        conferirTamanho(livre.Tamanho());
    }
    std::memcpy(s + 19, livre.Dados(), 25);

    // General check digit: modulo 11 over the other 43, weights 2..9 from the
    // right. Only the bank code may hold something else than digits.
    for (int i = 2; i >= 0; --i) ValorDigito(s[i]);
    // Computed at compile time. Index 4 keeps weight 0 and does not advance the cycle: index 5 has
    // weight 8, index 3 has 9, and the bank code gets 4, 3 and 2.
    static constexpr auto pesos = [] {
        std::array<int, 44> p{};
        int peso = 2;
        for (int i = 43; i >= 0; --i) {
            if (i == 4) continue;
            p[size_t(i)] = peso;
            peso = peso == 9 ? 2 : peso + 1;
        }
        return p;
    }();
    int soma = 0;
    for (int i = 0; i < 44; ++i) soma += (s[i] - '0') * pesos[size_t(i)];
    const int r = soma % 11;
    // The digit is never 0: remainders 0 and 1, which would give 11 and 10, become 1. A remainder
    // of 4 gives 7.
    s[4] = char('0' + (r < 2 ? 1 : 11 - r));

    // The free field is kept on the title for bank 021 only. For another bank an earlier key is
    // cleared, so a title that changed banks does not keep the old one.
    if (codigoBanco == QLatin1String("021"))
        ChaveASBACE = livre.Texto();
    else if (!ChaveASBACE.isEmpty())
        ChaveASBACE.clear();
    TkbCobCodBar codigo;
    codigo.Codigo = QString::fromLatin1(s, 44);
    return codigo;
}

// ---------------------------------------------------------------------------
// Barcode

namespace {

// The line of any other text, cut by the same positions.
QString linhaDigitavelTexto(const QString &Codigo) {
    // QString::mid stops at the end of the text, so a short code gives short groups instead of
    // failing.
    QString g1 = Codigo.mid(0, 4) + Codigo.mid(19, 5);
    g1 += Modulo10(g1);
    QString g2 = Codigo.mid(24, 10);
    g2 += Modulo10(g2);
    QString g3 = Codigo.mid(34, 10);
    g3 += Modulo10(g3);
    auto ponto = [](const QString &g) { return g.left(5) + u'.' + g.mid(5); };
    return ponto(g1) + u' ' + ponto(g2) + u' ' + ponto(g3) + u' ' + Codigo.mid(4, 1) + u' ' +
           Codigo.mid(5, 14);
}

// One group of the line: five digits, a dot, the rest and the group's digit.
char *grupo(char *l, const char *g, int n) {
    // Returns the place after the group, which is n + 2 characters long: the n digits, the dot and
    // the check digit. A group of nine therefore fills 11 places and one of ten fills 12.
    std::memcpy(l, g, 5);
    l[5] = '.';
    std::memcpy(l + 6, g + 5, size_t(n - 5));
    l[6 + n - 5] = char('0' + Modulo10Digitos(g, n));
    return l + n + 2;
}

} // namespace

// The fixed buffers fit only 44 ASCII digits; any other text takes the slower string version,
// which cuts at the same positions.
QString TkbCobCodBar::LinhaDigitavel() const {
    if (Codigo.size() != 44) return linhaDigitavelTexto(Codigo);
    char c[44];
    const char16_t *p = Utf16(Codigo);
    for (int i = 0; i < 44; ++i) {
        if (p[i] < u'0' || p[i] > u'9') return linhaDigitavelTexto(Codigo);
        c[i] = char(p[i]);
    }
    // The first group joins two separate parts of the barcode: bank and currency from the front,
    // and the first five digits of the free field. The other two groups take its remaining twenty
    // digits.
    char g1[9];
    std::memcpy(g1, c, 4);
    std::memcpy(g1 + 4, c + 19, 5);
    // 11 + 1 + 12 + 1 + 12 + 1 + 1 + 1 + 14 = 54, with the general digit alone in the fourth group
    // and factor and value in the last.
    char l[54];
    char *e = grupo(l, g1, 9);
    *e++ = ' ';
    e = grupo(e, c + 24, 10);
    *e++ = ' ';
    e = grupo(e, c + 34, 10);
    *e++ = ' ';
    *e++ = c[4];
    *e++ = ' ';
    std::memcpy(e, c + 5, 14);
    return QString::fromLatin1(l, 54);
}

// Encodes digits as Interleaved 2 of 5, where 1 is a wide element and 0 a narrow one. A character
// that is not a digit gives the text "Erro", which Imagem tests for.
QString PadraoBarras(const QString &Codigo) {
    static const char *const padroes[10] = {"00110", "10001", "01001", "11000", "00101",
                                            "10100", "01100", "00011", "10010", "01010"};
    for (QChar c : Codigo)
        if (c < u'0' || c > u'9') return QStringLiteral("Erro");
    // Digits are encoded in pairs, so an odd count gets a leading zero.
    const QString digitos = Codigo.size() % 2 ? u'0' + Codigo : Codigo;
    QString barras = QStringLiteral("0000");
    for (qsizetype i = 0; i + 1 < digitos.size(); i += 2) {
        const char *p = padroes[digitos[i].unicode() - u'0'];
        const char *q = padroes[digitos[i + 1].unicode() - u'0'];
        // The first digit of a pair sets the bars and the second the spaces between them: 1
        // (10001) and 2 (01001) weave into 1001000011.
        for (int k = 0; k < 5; ++k) {
            barras += QLatin1Char(p[k]);
            barras += QLatin1Char(q[k]);
        }
    }
    return barras + QStringLiteral("100");
}

TkbImagemCodBar TkbCobCodBar::Imagem() const {
    const QString padrao = PadraoBarras(Codigo);
    if (padrao == QLatin1String("Erro")) {
        // The failure is reported through Texto, on an object without a drawn image.
        TkbImagemCodBar erro;
        erro.Texto = padrao;
        return erro;
    }
    // The width is summed before drawing, since the image needs its size first. Each digit takes
    // two wide and three narrow elements, 9 pixels, so 44 digits need 396, plus 4 for the start
    // and 5 for the stop: 405.
    int largura = 0;
    for (QChar c : padrao) largura += c == u'1' ? 3 : 1;
    QImage imagem(largura, 50, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    int x = 0;
    for (qsizetype i = 0; i < padrao.size(); ++i) {
        const int w = padrao[i] == u'1' ? 3 : 1;
        // Even positions are bars and odd ones spaces. The start has four elements and each pair
        // ten, so every part begins on a bar again.
        if (i % 2 == 0) pintor.fillRect(x, 0, w, 50, Qt::black);
        x += w;
    }
    return TkbImagemCodBar(std::move(imagem));
}

// ---------------------------------------------------------------------------
// Rule classes and dispatch

QString TkbRegraBanco::GetNomeBanco() { throw TkbOperacaoAusente{}; }
// The base methods throw TkbOperacaoAusente to say that a bank class has not supplied the
// operation.
QString TkbRegraBanco::CalcularDigitoNossoNumero(const TkbTitulo &) { throw TkbOperacaoAusente{}; }
// This and MontarCampoLivre complete each other: a class overrides the digit version and gets this
// text for free, or overrides this one alone and leaves the other returning false. With neither
// overridden it throws.
QString TkbRegraBanco::GetCampoLivreCodigoBarra(const TkbTitulo &ATitulo) {
    TkbDigitos campo(ATitulo, true);
    if (!MontarCampoLivre(ATitulo, campo)) throw TkbOperacaoAusente{};
    return campo.Texto();
}
bool TkbRegraBanco::MontarCampoLivre(const TkbTitulo &, TkbDigitos &) { return false; }
void TkbRegraBanco::FormatarBoleto(const TkbTitulo &, QString &, QString &, QString &, QString &,
                                   QString &) {
    throw TkbOperacaoAusente{};
}
bool TkbRegraBanco::GerarRemessa(TkbCobranca *, QStringList &) { throw TkbOperacaoAusente{}; }
bool TkbRegraBanco::LerRetorno(TkbCobranca *, const QStringList &) { throw TkbOperacaoAusente{}; }
// Null tells the caller that the bank has no reader of its own.
std::unique_ptr<TkbLeitorRetorno> TkbRegraBanco::LeitorRetorno(TkbCobranca &) { return nullptr; }

QString TkbRegraBanco::CodigoCedenteLargo(const QString &CED) {
    // Width is at least seven but grows with the code, so 123 becomes 0000123 and a nine-digit
    // code is not shortened.
    return Z(CED, qMax<int>(7, int(CED.size())));
}

QString TkbRegraBanco::DigitoModulo11P(const TkbDigitos &S) {
    const int r = S.Resto11(7);
    // Remainder 1 would give 10, which does not fit one position, so P takes its place. Remainder
    // 0 stays 0 and 4 gives 7.
    return r == 1 ? QStringLiteral("P") : TextoDigito(r == 0 ? 0 : 11 - r);
}

QString TkbRegraBanco::AnoAtual2() {
    // Two places with zero fill, so the year 2007 gives 07.
    return QStringLiteral("%1").arg(kavra::DateTime::today().year() % 100, 2, 10, QChar(u'0'));
}

void RecusarRemessa(const QString &Codigo, const QString &Nome) {
    // Throws on every call, which lets the banks' bool methods consist of this call alone.
    throw kavra::Exception(
        QStringLiteral("Geração de arquivo remessa não está disponível para o banco %1 - %2")
            .arg(Codigo, Nome));
}

void RecusarRetorno(const QString &Codigo, const QString &Nome) {
    throw kavra::Exception(
        QStringLiteral("Processamento de arquivo retorno não está disponível para o banco %1 - %2")
            .arg(Codigo, Nome));
}

// Each pair holds first the text for a bank without a registered class, then the one for a class
// that lacks the operation. %1 stands for the bank code.
const TkbErrosDespacho kErrosNomeBanco = {"O banco %1 não está disponível",
                                          "O nome do banco %1 não está disponível"};
const TkbErrosDespacho kErrosDigitoNossoNumero = {
    "Os boletos para o banco %1 não estão disponíveis",
    "O cálculo do dígito do nosso número para o banco %1 não está disponível"};
const TkbErrosDespacho kErrosCampoLivre = {
    "Os boletos para o banco %1 não estão disponíveis",
    "A geração de código de barras para títulos do banco %1 não está disponível"};
const TkbErrosDespacho kErrosGerarRemessa = {
    "Processamento de arquivos remessa / retorno para o banco %1 não está disponível",
    "A geração de arquivo remessa para o banco %1 não está disponível"};
const TkbErrosDespacho kErrosLerRetorno = {
    "Processamento de arquivos remessa / retorno para o banco %1 não está disponível",
    "O processamento de arquivo retorno do banco %1 não está disponível"};

void LancarErroDespacho(const char *Texto, const QString &Codigo) {
    // The texts are plain char strings with accents, so they are decoded as UTF-8 before the code
    // is filled in.
    throw kavra::Exception(QString::fromUtf8(Texto).arg(Codigo));
}

namespace {

// The three digits of a name "TkbBanco" + code, or -1.
int numeroDoCodigo(const char16_t *c) {
    // Codes may hold letters, since the setter lets them through; these give -1 and are looked up
    // by name.
    for (int i = 0; i < 3; ++i)
        if (c[i] < u'0' || c[i] > u'9') return -1;
    return (c[0] - u'0') * 100 + (c[1] - u'0') * 10 + (c[2] - u'0');
}

int numeroDaClasse(const QString &nome) {
    static const QString prefixo = QStringLiteral("TkbBanco");
    // Eleven characters are the eight of the prefix plus three of the code. Case is ignored here
    // because the name index ignores it too.
    if (nome.size() != 11 || !nome.startsWith(prefixo, Qt::CaseInsensitive)) return -1;
    return numeroDoCodigo(Utf16(nome) + 8);
}

// Keeps the same factories under two keys, by name and by number, so that numeric codes need no
// hashing. Both must be filled through adicionar or the lookups would disagree.
struct Registro {
    QStringList ordem;
    QHash<QString, TkbFabricaRegraBanco> porNome;         // key upper-cased
    std::array<TkbFabricaRegraBanco, 1000> porNumero{};   // the same, by numeric code

    void adicionar(const QString &nome, TkbFabricaRegraBanco fabrica) {
        const QString chave = nome.toUpper();
        // Registering a name again replaces its factory in both indexes but keeps its first place
        // in the order.
        if (!porNome.contains(chave)) ordem.append(nome);
        porNome.insert(chave, fabrica);
        if (const int n = numeroDaClasse(nome); n >= 0) porNumero[size_t(n)] = fabrica;
    }
};

// Gives each rule class a plain function with the same signature, so the registry can store it.
template <class T>
std::unique_ptr<TkbRegraBanco> fabricar() {
    return std::make_unique<T>();
}

// The engine's banks, in registration order.
void registrarBancos(Registro &r) {
    r.adicionar(QStringLiteral("TkbBanco707"), &fabricar<TkbBanco707>);
    r.adicionar(QStringLiteral("TkbBanco237"), &fabricar<TkbBanco237>);
    r.adicionar(QStringLiteral("TkbBanco001"), &fabricar<TkbBanco001>);
    r.adicionar(QStringLiteral("TkbBanco004"), &fabricar<TkbBanco004>);
    r.adicionar(QStringLiteral("TkbBanco275"), &fabricar<TkbBanco275>);
    r.adicionar(QStringLiteral("TkbBanco356"), &fabricar<TkbBanco356>);
    r.adicionar(QStringLiteral("TkbBanco033"), &fabricar<TkbBanco033>);
    r.adicionar(QStringLiteral("TkbBanco341"), &fabricar<TkbBanco341>);
    r.adicionar(QStringLiteral("TkbBanco453"), &fabricar<TkbBanco453>);
    r.adicionar(QStringLiteral("TkbBanco422"), &fabricar<TkbBanco422>);
    r.adicionar(QStringLiteral("TkbBanco399"), &fabricar<TkbBanco399>);
    r.adicionar(QStringLiteral("TkbBanco479"), &fabricar<TkbBanco479>);
    r.adicionar(QStringLiteral("TkbBanco409"), &fabricar<TkbBanco409>);
    r.adicionar(QStringLiteral("TkbBanco347"), &fabricar<TkbBanco347>);
    r.adicionar(QStringLiteral("TkbBanco653"), &fabricar<TkbBanco653>);
    r.adicionar(QStringLiteral("TkbBanco745"), &fabricar<TkbBanco745>);
    r.adicionar(QStringLiteral("TkbBanco748"), &fabricar<TkbBanco748>);
    r.adicionar(QStringLiteral("TkbBanco756"), &fabricar<TkbBanco756>);
    r.adicionar(QStringLiteral("TkbBanco104"), &fabricar<TkbBanco104>);
    r.adicionar(QStringLiteral("TkbBanco246"), &fabricar<TkbBanco246>);
    r.adicionar(QStringLiteral("TkbBanco212"), &fabricar<TkbBanco212>);
    r.adicionar(QStringLiteral("TkbBanco643"), &fabricar<TkbBanco643>);
    r.adicionar(QStringLiteral("TkbBanco224"), &fabricar<TkbBanco224>);
    r.adicionar(QStringLiteral("TkbBanco021"), &fabricar<TkbBanco021>);
    r.adicionar(QStringLiteral("TkbBanco604"), &fabricar<TkbBanco604>);
    r.adicionar(QStringLiteral("TkbBanco329"), &fabricar<TkbBanco329>);
    r.adicionar(QStringLiteral("TkbBanco457"), &fabricar<TkbBanco457>);
    r.adicionar(QStringLiteral("TkbBanco094"), &fabricar<TkbBanco094>);
}

Registro &registro() {
    // Built on first use, and C++ guarantees that this happens once even with several threads. It
    // is therefore ready for a registration made during another file's static initialisation.
    static Registro r = [] {
        Registro novo;
        registrarBancos(novo);
        return novo;
    }();
    return r;
}

} // namespace

void RegistrarClasseBanco(const QString &NomeClasse, TkbFabricaRegraBanco Fabrica) {
    registro().adicionar(NomeClasse, Fabrica);
}

std::unique_ptr<TkbRegraBanco> CriarRegraBanco(const QString &NomeClasse) {
    const int n = numeroDaClasse(NomeClasse);
    // A name in the numeric form goes straight to its slot; any other is sought by its upper-case
    // form. An unknown name yields an empty factory either way, and so a null rule.
    const auto fabrica = n >= 0 ? registro().porNumero[size_t(n)]
                                : registro().porNome.value(NomeClasse.toUpper());
    return fabrica ? fabrica() : nullptr;
}

TkbFabricaRegraBanco FabricaRegraBanco(const char *Codigo) {
    // The three characters need no terminator. The cast through uchar keeps codes above 127 from
    // turning negative and widening into a wrong character.
    char16_t c[3] = {char16_t(uchar(Codigo[0])), char16_t(uchar(Codigo[1])), char16_t(uchar(Codigo[2]))};
    const int n = numeroDoCodigo(c);
    if (n >= 0) return registro().porNumero[size_t(n)];
    return registro().porNome.value(
        (QStringLiteral("TkbBanco") + QString::fromLatin1(Codigo, 3)).toUpper());
}

QStringList ClassesBancoRegistradas() { return registro().ordem; }

QString CodigoRegraBanco(const QString &CodigoBanco) {
    // Bank 229 has no class registered here and uses that of 237. An empty code comes out as 000,
    // which has no class either, so the lookup that follows finds nothing.
    const QString codigo = CodigoBanco == QLatin1String("229") ? QStringLiteral("237") : CodigoBanco;
    return FormatarCampo(codigo, 3, false, u'0');
}

bool FormatarTextosBoleto(const TkbTitulo &ATitulo, QString &AAgenciaCodigoCedente,
                          QString &ANossoNumero, QString &ACarteira, QString &AEspecieDocumento,
                          QString &AUsoBanco) {
    const std::unique_ptr<TkbRegraBanco> regra = CriarRegraBanco(
        QStringLiteral("TkbBanco") + CodigoRegraBanco(ATitulo.Cedente.ContaBancaria.Banco.Codigo()));
    // No texts are touched when the bank has no class. False also covers a class that does not
    // format them, while other exceptions go on to the caller.
    if (!regra) return false;
    try {
        regra->FormatarBoleto(ATitulo, AAgenciaCodigoCedente, ANossoNumero, ACarteira,
                              AEspecieDocumento, AUsoBanco);
    } catch (const TkbOperacaoAusente &) {
        return false;
    }
    return true;
}

} // namespace kavra::boleto
