/*
 * Lays the fields of a barcode one after another in a fixed buffer and turns a value that cannot
 * be laid into an error naming the field and the bank. The laying methods take their room at the
 * end of the buffer from reservar, fill it and return the object, so calls chain in layout order.
 * The sums read the positions laid so far, so they belong after the fields they cover.
 */
#include "boleto/kbDigitos.h"
#include "boleto/kbCobranca.h"

#include "platform/core/Exception.h"

#include <cstring>

namespace kavra::boleto {

namespace {

struct DescricaoCampo {
    const char *nome;        // as the error sentence begins
    bool conferido;          // identifies the title or the payee: never cut
    const char *obrigatorio; // never left empty on a barcode: the field's name, else nullptr
};

// Indexed by the value of TkbCampo, so the rows keep the enum's order; the size check below
// notices a missing row but not two exchanged ones.
const DescricaoCampo kCampos[] = {
    {"O nosso número", true, "nosso número"},
    {"A agência", true, "agência"},
    {"A conta", true, "conta corrente"},
    {"O código do cedente", true, "código do beneficiário"},
    {"O convênio", true, "convênio"},
    {"O código da empresa no banco", true, "código da empresa no banco"},
    {"O dígito da agência", false, nullptr},
    {"O dígito da conta", false, nullptr},
    {"O dígito do código do cedente", false, nullptr},
    {"O dígito do nosso número", false, nullptr},
    {"A carteira", false, "carteira"},
    {"O posto da agência", false, nullptr},
    {"A agência correspondente", false, nullptr},
    {"O tipo de contrato", false, nullptr},
    {"O número do contrato", false, nullptr},
    {"O dígito do contrato", false, nullptr},
    {"A parcela", false, nullptr},
    {"A data juliana", false, nullptr},
    {"O vencimento", false, nullptr},
};
static_assert(std::size(kCampos) == std::size_t(TkbCampo::DataVencimento) + 1);

const DescricaoCampo &descricao(TkbCampo c) { return kCampos[std::size_t(c)]; }

bool ehDigito(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

void ErroConversaoDigito(char16_t c) { throw kavra::ConvertError(QString(QChar(c))); }

void TkbDigitos::erroNaoNumerico(TkbCampo Campo, const QString &Valor) const {
    // The three texts go in through one arg call, so a percent sign inside Valor is not taken for
    // a placeholder.
    throw kavra::Exception(QStringLiteral("%1 \"%2\" do banco %3 deve ter apenas dígitos")
                               .arg(QString::fromUtf8(descricao(Campo).nome), Valor,
                                    CodigoRegraBanco(m_titulo.Cedente.ContaBancaria.Banco.Codigo())));
}

void RecusarIdentificadorVazio(const QString &Banco, const QString &Campo) {
    throw kavra::Exception(QStringLiteral("Boleto do banco %1 sem %2: o campo é obrigatório").arg(Banco, Campo));
}

void TkbDigitos::erroVazio(TkbCampo Campo) const {
    RecusarIdentificadorVazio(CodigoRegraBanco(m_titulo.Cedente.ContaBancaria.Banco.Codigo()),
                              QString::fromUtf8(descricao(Campo).obrigatorio));
}

void TkbDigitos::erroNaoCabe(TkbCampo Campo, const QString &Valor, int n) const {
    throw kavra::Exception(QStringLiteral("%1 \"%2\" não cabe nos %3 dígitos do banco %4")
                               .arg(QString::fromUtf8(descricao(Campo).nome), Valor)
                               .arg(n)
                               .arg(CodigoRegraBanco(m_titulo.Cedente.ContaBancaria.Banco.Codigo())));
}

// The room returned is not filled yet but m_n already counts it, so the caller must write all n
// characters. With 60 laid, 4 more fit; 5 throw and leave m_n as it was.
char *TkbDigitos::reservar(int n) {
    if (n < 0 || m_n + n > kCapacidade)
        throw kavra::Exception(QStringLiteral("Campo do código de barras longo demais"));
    char *p = m_d + m_n;
    m_n += n;
    return p;
}

// The field routine's cut and fill (blanks trimmed, the last n characters
// kept, zeros in front), for texts that must be digits.
void TkbDigitos::campo(const char16_t *p, qsizetype tamanho, int n, TkbCampo Campo,
                       const QString &Original, bool Parte) {
    qsizetype ini = 0, fim = tamanho;
    while (ini < fim && p[ini] <= 0x20) ++ini;
    while (fim > ini && p[fim - 1] <= 0x20) --fim;
    // An empty identifier would be zero-filled into a number nobody issued.
    if (m_conferir && !Parte && ini == fim && descricao(Campo).obrigatorio) erroVazio(Campo);
    // For 0002345678 in 7 positions fica is 7 and de is 3: 2345678 stays and three zeros go. For
    // 123 fica is 3, and four zeros are put in front.
    const qsizetype fica = fim - ini < n ? fim - ini : n;
    const qsizetype de = fim - fica;
    for (qsizetype i = de; i < fim; ++i)
        if (!ehDigito(p[i])) erroNaoNumerico(Campo, Original);
    // Looks at the characters about to be dropped. Without m_conferir they are not examined, and
    // the number is simply cut.
    if (m_conferir && descricao(Campo).conferido) {
        // Leading zeros may go; any other digit would change the number.
        for (qsizetype i = ini; i < de; ++i) {
            if (!ehDigito(p[i])) erroNaoNumerico(Campo, Original);
            if (p[i] != u'0') erroNaoCabe(Campo, Original, n);
        }
    }
    // Room is taken after the checks, so a refused field leaves nothing in the buffer.
    char *d = reservar(n);
    std::memset(d, '0', size_t(n - fica));
    for (qsizetype i = 0; i < fica; ++i) d[n - fica + i] = char(p[de + i]);
}

TkbDigitos &TkbDigitos::Z(const QString &X, int n, TkbCampo Campo, bool Parte) {
    campo(Utf16(X), X.size(), n, Campo, X, Parte);
    return *this;
}

TkbDigitos &TkbDigitos::Exigir(const QString &X, TkbCampo Campo) {
    if (m_conferir && descricao(Campo).obrigatorio && X.trimmed().isEmpty()) erroVazio(Campo);
    return *this;
}

TkbDigitos &TkbDigitos::Primeiros(const QString &X, int n, TkbCampo Campo) {
    // The cut here falls on the end of the text, so zeros in front count towards the width:
    // 0012345678 is refused for n = 8, where Z would drop its two zeros.
    if (m_conferir && descricao(Campo).conferido) {
        qsizetype fim = X.size();
        while (fim > 0 && X[fim - 1].unicode() <= 0x20) --fim;
        if (fim > n) erroNaoCabe(Campo, X, n);
    }
    // The slice has at most n characters, so campo fills but never cuts; it gets the whole X for
    // its error text.
    campo(Utf16(X), X.size() < n ? X.size() : n, n, Campo, X);
    return *this;
}

TkbDigitos &TkbDigitos::Bruto(const QString &X, TkbCampo Campo) {
    const char16_t *p = Utf16(X);
    for (qsizetype i = 0; i < X.size(); ++i)
        if (!ehDigito(p[i])) erroNaoNumerico(Campo, X);
    char *d = reservar(int(X.size()));
    for (qsizetype i = 0; i < X.size(); ++i) d[i] = char(p[i]);
    return *this;
}

TkbDigitos &TkbDigitos::Fixo(const char *Digitos) {
    // The characters are not checked, and Modulo10 uses them as table indexes, so Digitos must
    // hold digits only.
    const size_t n = std::strlen(Digitos);
    std::memcpy(reservar(int(n)), Digitos, n);
    return *this;
}

TkbDigitos &TkbDigitos::Digito(int d) {
    Q_ASSERT(d >= 0 && d <= 9);
    *reservar(1) = char('0' + d);
    return *this;
}

TkbDigitos &TkbDigitos::Parte(const TkbDigitos &Outro, int Inicio, int n) {
    Q_ASSERT(Inicio >= 0 && Inicio + n <= Outro.m_n);
    // Outro may be this same object: the source ends before the newly reserved positions begin.
    std::memcpy(reservar(n), Outro.m_d + Inicio, size_t(n));
    return *this;
}

bool TkbDigitos::SoZeros(int Inicio, int n) const {
    for (int i = Inicio; i < Inicio + n; ++i)
        if (m_d[i] != '0') return false;
    return true;
}

int TkbDigitos::Modulo10Pesos() const {
    // The weight table has 21 entries, one per position from the left; a longer number would read
    // past its end.
    if (m_n > 21)
        throw kavra::Exception(QStringLiteral("O cálculo do dígito aceita no máximo 21 dígitos: %1")
                                   .arg(Texto()));
    return SomaModulo10Pesos(m_d, m_n);
}

} // namespace kavra::boleto
