#include "boleto/kbDigitos.h"
#include "boleto/kbCobranca.h"

#include "platform/core/Exception.h"

#include <cstring>

namespace kavra::boleto {

namespace {

struct DescricaoCampo {
    const char *nome;   // as the error sentence begins
    bool conferido;     // identifies the title or the payee: never cut
};

const DescricaoCampo kCampos[] = {
    {"O nosso número", true},
    {"A agência", true},
    {"A conta", true},
    {"O código do cedente", true},
    {"O convênio", true},
    {"O código da empresa no banco", true},
    {"O dígito da agência", false},
    {"O dígito da conta", false},
    {"O dígito do código do cedente", false},
    {"O dígito do nosso número", false},
    {"A carteira", false},
    {"O posto da agência", false},
    {"A agência correspondente", false},
    {"O tipo de contrato", false},
    {"O número do contrato", false},
    {"O dígito do contrato", false},
    {"A parcela", false},
    {"A data juliana", false},
    {"O vencimento", false},
};
static_assert(std::size(kCampos) == std::size_t(TkbCampo::DataVencimento) + 1);

const DescricaoCampo &descricao(TkbCampo c) { return kCampos[std::size_t(c)]; }

bool ehDigito(char16_t c) { return c >= u'0' && c <= u'9'; }

} // namespace

void ErroConversaoDigito(char16_t c) { throw kavra::ConvertError(QString(QChar(c))); }

void TkbDigitos::erroNaoNumerico(TkbCampo Campo, const QString &Valor) const {
    throw kavra::Exception(QStringLiteral("%1 \"%2\" do banco %3 deve ter apenas dígitos")
                               .arg(QString::fromUtf8(descricao(Campo).nome), Valor,
                                    CodigoRegraBanco(m_titulo.Cedente.ContaBancaria.Banco.Codigo())));
}

void TkbDigitos::erroNaoCabe(TkbCampo Campo, const QString &Valor, int n) const {
    throw kavra::Exception(QStringLiteral("%1 \"%2\" não cabe nos %3 dígitos do banco %4")
                               .arg(QString::fromUtf8(descricao(Campo).nome), Valor)
                               .arg(n)
                               .arg(CodigoRegraBanco(m_titulo.Cedente.ContaBancaria.Banco.Codigo())));
}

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
                       const QString &Original) {
    qsizetype ini = 0, fim = tamanho;
    while (ini < fim && p[ini] <= 0x20) ++ini;
    while (fim > ini && p[fim - 1] <= 0x20) --fim;
    const qsizetype fica = fim - ini < n ? fim - ini : n;
    const qsizetype de = fim - fica;
    for (qsizetype i = de; i < fim; ++i)
        if (!ehDigito(p[i])) erroNaoNumerico(Campo, Original);
    if (m_conferir && descricao(Campo).conferido) {
        // Leading zeros may go; any other digit would change the number.
        for (qsizetype i = ini; i < de; ++i) {
            if (!ehDigito(p[i])) erroNaoNumerico(Campo, Original);
            if (p[i] != u'0') erroNaoCabe(Campo, Original, n);
        }
    }
    char *d = reservar(n);
    std::memset(d, '0', size_t(n - fica));
    for (qsizetype i = 0; i < fica; ++i) d[n - fica + i] = char(p[de + i]);
}

TkbDigitos &TkbDigitos::Z(const QString &X, int n, TkbCampo Campo) {
    campo(Utf16(X), X.size(), n, Campo, X);
    return *this;
}

TkbDigitos &TkbDigitos::Primeiros(const QString &X, int n, TkbCampo Campo) {
    if (m_conferir && descricao(Campo).conferido) {
        qsizetype fim = X.size();
        while (fim > 0 && X[fim - 1].unicode() <= 0x20) --fim;
        if (fim > n) erroNaoCabe(Campo, X, n);
    }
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
    std::memcpy(reservar(n), Outro.m_d + Inicio, size_t(n));
    return *this;
}

bool TkbDigitos::SoZeros(int Inicio, int n) const {
    for (int i = Inicio; i < Inicio + n; ++i)
        if (m_d[i] != '0') return false;
    return true;
}

int TkbDigitos::Modulo10Pesos() const {
    if (m_n > 21)
        throw kavra::Exception(QStringLiteral("O cálculo do dígito aceita no máximo 21 dígitos: %1")
                                   .arg(Texto()));
    return SomaModulo10Pesos(m_d, m_n);
}

} // namespace kavra::boleto
