#pragma once
// Barcode parts built digit by digit in a fixed buffer. A bank rule lays its
// fields into the buffer (checked and zero-filled in place) and sums its check
// digits over it, so a barcode costs no text building and no allocation.

#include <QString>

#include <cstdint>

namespace kavra::boleto {

class TkbTitulo;

// The fields a bank rule writes, as its errors name them.
enum class TkbCampo : std::uint8_t {
    NossoNumero, Agencia, Conta, CodigoCedente, Convenio, CodigoEmpresa,
    DigitoAgencia, DigitoConta, DigitoCedente, DigitoNossoNumero, Carteira, Posto,
    AgenciaCorrespondente, TipoContrato, NumeroContrato, DigitoContrato, Parcela, DataJuliana,
    DataVencimento,
};

// The refusal of a boleto whose identifier (a field name such as "agência")
// is empty: it is never zero-filled into a number the bank did not give.
[[noreturn]] void RecusarIdentificadorVazio(const QString &Banco, const QString &Campo);

// A text's UTF-16 code units.
inline const char16_t *Utf16(const QString &s) { return reinterpret_cast<const char16_t *>(s.constData()); }

// The conversion error of a character that should have been a digit.
[[noreturn]] void ErroConversaoDigito(char16_t c);

template <class Ch>
inline int ValorDigito(Ch c) {
    if (c < Ch('0') || c > Ch('9')) ErroConversaoDigito(char16_t(c));
    return int(c - Ch('0'));
}

// Weights 2, 1, 2, ... from the right; the digits of every product added;
// 10 - sum mod 10, and 0 for 10.
template <class Ch>
int DigitoModulo10(const Ch *s, qsizetype n) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = n - 1; i >= 0; --i) {
        const int produto = ValorDigito(s[i]) * peso;
        soma += produto / 10 + produto % 10;
        peso ^= 3;
    }
    const int d = 10 - soma % 10;
    return d == 10 ? 0 : d;
}

// Weights 2 .. Base from the right, cycling; the remainder of the sum by 11.
template <class Ch>
int RestoModulo11(const Ch *s, qsizetype n, int Base) {
    int soma = 0;
    int peso = 2;
    for (qsizetype i = n - 1; i >= 0; --i) {
        soma += ValorDigito(s[i]) * peso;
        if (++peso > Base) peso = 2;
    }
    return soma % 11;
}

// The same two sums over characters already known to be digits.
inline int Modulo10Digitos(const char *s, int n) {
    static constexpr int dobro[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};   // digits of 2d added
    int soma = 0;
    for (int i = n - 1, k = 0; i >= 0; --i, ++k) {
        const int d = s[i] - '0';
        soma += (k & 1) ? d : dobro[d];
    }
    return (10 - soma % 10) % 10;
}

inline int Resto11Digitos(const char *s, int n, int Base) {
    int soma = 0;
    int peso = 2;
    for (int i = n - 1; i >= 0; --i) {
        soma += (s[i] - '0') * peso;
        peso = peso == Base ? 2 : peso + 1;
    }
    return soma % 11;
}

// 11 - remainder, and 0 for remainders 0 and 1.
inline int DigitoDoResto11(int r) { return r < 2 ? 0 : 11 - r; }

// Modulo11Safra's digit: "1" for remainder 0, "0" for 1, else 11 - remainder.
inline int DigitoSafra(int r) { return r == 0 ? 1 : r == 1 ? 0 : 11 - r; }

// Digit i from the left times digit i of 019731973197319731973, sum mod 10.
template <class Ch>
int SomaModulo10Pesos(const Ch *s, qsizetype n) {
    static const char pesos[] = "019731973197319731973";
    int soma = 0;
    for (qsizetype i = 0; i < n; ++i) soma += ValorDigito(s[i]) * (pesos[i] - '0');
    return soma % 10;
}

class TkbDigitos {
public:
    static constexpr int kCapacidade = 64;

    // Conferir: the barcode's own fields, where a payee or title number that
    // does not fit the bank's width is refused instead of cut, and an empty
    // identifier (nosso número, agency, account, payee code, carteira) is
    // refused instead of zero-filled.
    explicit TkbDigitos(const TkbTitulo &Titulo, bool Conferir = false)
        : m_titulo(Titulo), m_conferir(Conferir) {}

    // X:n, right-aligned and zero-filled, keeping the last n characters.
    // Parte: X is a slice of the field, which may well be empty.
    TkbDigitos &Z(const QString &X, int n, TkbCampo Campo, bool Parte = false);
    // Lays nothing; on a barcode refuses X when empty, as Z would.
    TkbDigitos &Exigir(const QString &X, TkbCampo Campo);
    // first(X, n):n.
    TkbDigitos &Primeiros(const QString &X, int n, TkbCampo Campo);
    // X as it stands, every character a digit.
    TkbDigitos &Bruto(const QString &X, TkbCampo Campo);
    // Fixed digits of the layout.
    TkbDigitos &Fixo(const char *Digitos);
    TkbDigitos &Digito(int d);
    TkbDigitos &Parte(const TkbDigitos &Outro, int Inicio, int n);
    // Drops the digits from position n on.
    void Cortar(int n) { m_n = n; }

    bool Conferir() const { return m_conferir; }
    int Tamanho() const { return m_n; }
    const char *Dados() const { return m_d; }
    char operator[](int i) const { return m_d[i]; }
    bool SoZeros(int Inicio, int n) const;

    // Everything laid in is a digit, so the sums need no check.
    int Modulo10() const { return Modulo10Digitos(m_d, m_n); }
    int Resto11(int Base) const { return Resto11Digitos(m_d, m_n, Base); }
    int Modulo11(int Base) const { return DigitoDoResto11(Resto11(Base)); }
    int Modulo10Pesos() const;

    QString Texto() const { return QString::fromLatin1(m_d, m_n); }

private:
    char *reservar(int n);
    void campo(const char16_t *p, qsizetype tamanho, int n, TkbCampo Campo, const QString &Original,
               bool Parte = false);
    [[noreturn]] void erroNaoNumerico(TkbCampo Campo, const QString &Valor) const;
    [[noreturn]] void erroVazio(TkbCampo Campo) const;
    [[noreturn]] void erroNaoCabe(TkbCampo Campo, const QString &Valor, int n) const;

    const TkbTitulo &m_titulo;
    bool m_conferir;
    int m_n = 0;
    char m_d[kCapacidade];
};

// One check digit as text.
inline QString TextoDigito(int d) { return QString(QChar(char16_t(u'0' + d))); }

} // namespace kavra::boleto
