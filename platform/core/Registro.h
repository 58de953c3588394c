#pragma once
#include "platform/core/DateTime.h"

#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>

// What a payment file may carry, applied to every record a payment layout
// writes: upper case, then anything outside printable ASCII becomes its plain
// letter (Á, Ü, Ç, º, ª) or a blank (dashes, symbols, control characters).
// A blank keeps every later field where the layout puts it.
char16_t CaractereBancarioForaAscii(char16_t c);
inline char16_t CaractereBancario(char16_t c) {
    if (c >= u'a' && c <= u'z') return char16_t(c - 0x20);
    if (c >= 0x20 && c < 0x7F) return c;
    return CaractereBancarioForaAscii(c);
}
QString TextoBancario(QStringView S);
// The same, one byte a position, into S.size() bytes at Destino.
void TextoBancarioEm(QStringView S, char *Destino);
// The letters a bank spells as two or three (ß → SS, Æ → AE, Œ → OE and
// the ligatures such as ﬁ → FI) spelt out in capitals, every other character
// as it stands: a field's text goes through it before it is cut, so that
// nothing done after the cut makes the field longer.
QString SoletraLetras(QStringView S);

// One fixed-length record built field by field, left to right. N fills with
// "0" on the left, A with blanks on the right; neither cuts, so a source that
// the layout does not cut first makes the record longer (the file check tells).
// A control character of a source (NUL, TAB, CR, LF, ...) becomes a blank:
// it would break the line or the bank's parser, and keeping its place keeps
// every later field where the layout puts it.
class Registro {
public:
    Registro();
    // A record of a bank's file: every position takes the bank's character
    // rule (TextoBancario) as its field is written, so that its bytes
    // (BytesBancarios) need no second pass.
    struct RegraBancaria {};
    explicit Registro(RegraBancaria) : m_bancario(true) {}
    // Positions (from 1) of an identifier the bank matches as written: a
    // PIX key, a QR code, an e-mail address. Their printable ASCII stays as
    // the layout writes it, case kept; any other character takes the rule.
    struct Identificador {
        int inicio;
        int largura;
    };
    Registro(RegraBancaria, std::span<const Identificador> Identificadores);
    Registro(const Registro &Outro);
    Registro &operator=(const Registro &Outro);
    Registro &N(QStringView S, int Width) {
        preenche(Width - S.size(), u'0');
        acrescenta(S);
        return *this;
    }
    Registro &N(qint64 Value, int Width);   // its digits, as QString::number writes them
    // The first Width digits of S, its other characters skipped, as N.
    Registro &Digitos(QStringView S, int Width);
    Registro &A(QStringView S, int Width) {
        acrescenta(S);
        preenche(Width - S.size(), u' ');
        return *this;
    }
    Registro &B(int Width) {   // blanks
        preenche(Width, u' ');
        return *this;
    }
    Registro &L(QStringView Literal) {   // as it stands
        acrescenta(Literal);
        return *this;
    }
    Registro &Zeros(int Width) {
        preenche(Width, u'0');
        return *this;
    }
    // Value times 100 through a mask of Width zeros (nearest whole cent).
    Registro &Centavos(double Value, int Width);
    Registro &Data(kavra::DateTime Value);   // "DDMMYYYY"
    // Width positions: the first Width characters of S each as Converte
    // gives it, then blanks, as A writes them. Converte returns 0 to refuse
    // a character: nothing is then written and false comes back. Where
    // Converte gives printable ASCII its capital (AsciiEmMaiusculas), the
    // text's first blocks of such characters are written without asking it.
    template <typename F>
    bool Converte(QStringView S, int Width, F Converte, bool AsciiEmMaiusculas = false) {
        if (Width < 0) return false;
        const qsizetype inicio = m_tamanho;
        char16_t *out = cresce(Width);
        const qsizetype n = qMin(S.size(), qsizetype(Width));
        const char16_t *origem = S.utf16();
        // Over an identifier the rule is worked out position by position
        // once the field's characters are in.
        const bool porPosicao = m_bancario && TocaIdentificador(inicio, inicio + n);
        const qsizetype feitos = AsciiEmMaiusculas ? MaiusculasAscii(origem, n, out) : 0;
        const bool convertidos =
            m_bancario && !porPosicao
                ? ConverteEm(origem, feitos, n, out, Converte, [](char16_t c) { return CaractereBancario(c); })
                : ConverteEm(origem, feitos, n, out, Converte, [](char16_t c) { return controle(c) ? u' ' : c; });
        if (!convertidos) {
            m_tamanho = inicio;
            return false;
        }
        if (porPosicao) RegraPorPosicao(inicio, inicio + n);
        enche(out + n, Width - n, u' ');
        return true;
    }
    // Keeps the first Tamanho positions.
    Registro &Trunca(int Tamanho) {
        if (Tamanho >= 0 && Tamanho < m_tamanho) {
            m_tamanho = Tamanho;
            m_text.clear();
        }
        return *this;
    }
    const QString &texto() const;
    int tamanho() const { return int(m_tamanho); }
    // Its tamanho() positions by the bank's rule, one byte each, at Destino.
    void BytesBancarios(char *Destino) const;

private:
    static bool controle(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
    // De[Inicio, Fim) each through Converte, then Regra, into Para; false at
    // the first character Converte refuses.
    template <typename F, typename G>
    static bool ConverteEm(const char16_t *De, qsizetype Inicio, qsizetype Fim, char16_t *Para, F &Converte, G Regra) {
        for (qsizetype i = Inicio; i < Fim; ++i) {
            const char16_t c = Converte(De[i]);
            if (!c) return false;
            Para[i] = Regra(c);
        }
        return true;
    }
    // The capitals of De's first blocks of printable ASCII into Para, up to
    // Quantos; how many were written.
    static qsizetype MaiusculasAscii(const char16_t *De, qsizetype Quantos, char16_t *Para);
    // Quantos copies of Com from Destino, eight positions at a time: in
    // whole blocks where the record has room past them (a position past the
    // record's end is never read, and the next field writes over it).
    void enche(char16_t *Destino, qsizetype Quantos, char16_t Com) {
        const quint64 quatro = Com * Q_UINT64_C(0x0001000100010001);
        if ((Destino - m_posicoes) + ((Quantos + 7) & ~qsizetype(7)) <= m_capacidade) {
            for (; Quantos > 0; Quantos -= 8, Destino += 8) {
                std::memcpy(Destino, &quatro, sizeof quatro);
                std::memcpy(Destino + 4, &quatro, sizeof quatro);
            }
            return;
        }
        for (; Quantos >= 4; Quantos -= 4, Destino += 4) std::memcpy(Destino, &quatro, sizeof quatro);
        for (; Quantos > 0; --Quantos) *Destino++ = Com;
    }
    void acrescenta(QStringView S) {
        // Most fields are short (codes, digits, a letter): by the bank's rule
        // they go in place, a position at a time, where the record has room.
        // A view into the record reads positions before the ones written.
        const qsizetype n = S.size();
        if (n == 0) return;
        if (m_bancario && n <= 8 && m_tamanho + n <= m_capacidade && !TocaIdentificador(m_tamanho, m_tamanho + n)) {
            const char16_t *c = S.utf16();
            char16_t *out = m_posicoes + m_tamanho;
            for (qsizetype i = 0; i < n; ++i) out[i] = CaractereBancario(c[i]);
            m_tamanho += n;
            return;
        }
        acrescentaLongo(S);
    }
    void acrescentaLongo(QStringView S);
    // Whether positions [Inicio, Fim) (from 0) reach an identifier.
    bool TocaIdentificador(qsizetype Inicio, qsizetype Fim) const {
        return Inicio < m_fimIdentificadores && m_inicioIdentificadores < Fim && TocaIdentificadorEm(Inicio, Fim);
    }
    bool TocaIdentificadorEm(qsizetype Inicio, qsizetype Fim) const;
    // Positions [Inicio, Fim), written as they came, by the rule: an
    // identifier's printable ASCII as it stands.
    void RegraPorPosicao(qsizetype Inicio, qsizetype Fim);
    void preenche(qsizetype Quantos, char16_t Com) {
        if (Quantos > 0) enche(cresce(Quantos), Quantos, Com);
    }
    // Room for Quantos more positions, returned to be written.
    char16_t *cresce(qsizetype Quantos) {
        if (m_tamanho + Quantos > m_capacidade) amplia(m_tamanho + Quantos);
        char16_t *livre = m_posicoes + m_tamanho;
        m_tamanho += Quantos;
        return livre;
    }
    void amplia(qsizetype Minimo);
    // Built in place (every layout's record fits without a heap block) and
    // copied once into the text when it is asked for.
    static constexpr qsizetype kInterno = 512;
    char16_t m_interno[kInterno];
    std::unique_ptr<char16_t[]> m_externo;
    char16_t *m_posicoes = m_interno;
    qsizetype m_tamanho = 0;
    qsizetype m_capacidade = kInterno;
    mutable QString m_text;
    bool m_bancario = false;
    QVarLengthArray<Identificador, 4> m_identificadores;
    // The positions (from 0) from the first identifier's start to the last's
    // end: a field outside them is written without asking each.
    qsizetype m_inicioIdentificadores = 0, m_fimIdentificadores = 0;
};

// A whole number's digits as QString::number writes them, sign included,
// written backwards so they end just before Fim (room for 20 is enough);
// returns where they start.
char16_t *DigitosInteiro(qint64 Valor, char16_t *Fim);

// Filled to Width; neither ever shortens a longer text.
QString CompletaZerosEsquerda(const QString &S, int Width);
QString CompletaEspacosDireita(const QString &S, int Width);

// One field of a record layout as the bank's table gives it: where it starts
// (1-based), its width and how it is filled (N: "0" on the left; A: blanks on
// the right; L: a block already built to its width, written as it stands).
struct CampoLeiaute {
    int posicao;
    int tamanho;
    char tipo;
};

// A record's fields, left to right, checked as the program is compiled: a
// gap or an overlap would shift every later field of every record.
template <std::size_t K>
struct LeiauteRegistro {
    CampoLeiaute campos[K];
    consteval LeiauteRegistro(const CampoLeiaute (&Campos)[K]) : campos{} {
        for (std::size_t i = 0; i < K; ++i) {
            if (i > 0 && Campos[i].posicao != Campos[i - 1].posicao + Campos[i - 1].tamanho)
                throw "layout table: a field does not start where the one before ends";
            if (Campos[i].tamanho < 0 || (Campos[i].tipo != 'N' && Campos[i].tipo != 'A' && Campos[i].tipo != 'L'))
                throw "layout table: a field's width or kind is wrong";
            campos[i] = Campos[i];
        }
    }
};

// A field with nothing to hold: its fill alone (blanks or zeros).
struct SemValor {};
// An amount in cents through a mask of the field's width, as Registro::Centavos.
struct EmCentavos {
    double valor;
};

// The first digits of a text, its other characters skipped, to the width of
// an N field (Registro::Digitos).
struct SoDigitos {
    QStringView texto;
};
// The first N characters of a text, as a view of it.
inline QStringView Corta(QStringView S, qsizetype N) { return S.left(N); }

// How a value fills its field. A text is filled by the field's kind and never
// cut: a longer one makes the record longer (the file check tells). A whole
// number is written as its digits. Values of other kinds come with their own
// overload, found beside their type.
inline void EscreveCampo(Registro &R, const CampoLeiaute &C, QStringView Texto) {
    switch (C.tipo) {
    case 'N': R.N(Texto, C.tamanho); break;
    case 'A': R.A(Texto, C.tamanho); break;
    default: R.L(Texto); break;
    }
}
void EscreveCampo(Registro &R, const CampoLeiaute &C, qint64 Numero);
inline void EscreveCampo(Registro &R, const CampoLeiaute &C, int Numero) { EscreveCampo(R, C, qint64(Numero)); }
void EscreveCampo(Registro &R, const CampoLeiaute &C, double) = delete;   // an amount says how: EmCentavos
inline void EscreveCampo(Registro &R, const CampoLeiaute &C, SemValor) {
    if (C.tipo == 'N') R.Zeros(C.tamanho);
    else if (C.tipo == 'A') R.B(C.tamanho);
}
inline void EscreveCampo(Registro &R, const CampoLeiaute &C, EmCentavos V) { R.Centavos(V.valor, C.tamanho); }
inline void EscreveCampo(Registro &R, const CampoLeiaute &C, SoDigitos V) { R.Digitos(V.texto, C.tamanho); }
// A date as "DDMMYYYY" (Registro::Data).
inline void EscreveCampo(Registro &R, const CampoLeiaute &, kavra::DateTime V) { R.Data(V); }
// A value the record may not have: without one, the field's fill.
template <typename T>
void EscreveCampo(Registro &R, const CampoLeiaute &C, const std::optional<T> &V) {
    if (V) EscreveCampo(R, C, *V);
    else EscreveCampo(R, C, SemValor{});
}

// The record's fields of a table from their values, one per field, written
// straight into the record. A value may also be a function called as
// F(Registro &, width) to write its field in place (a block of its own table).
template <std::size_t K, typename... V>
Registro &EscreveCampos(Registro &R, const LeiauteRegistro<K> &Leiaute, const V &...Valores) {
    static_assert(sizeof...(V) == K, "one value for each field of the table");
    const CampoLeiaute *c = Leiaute.campos;
    const auto escreve = [&R](const CampoLeiaute &Campo, const auto &Valor) {
        if constexpr (std::is_invocable_v<decltype(Valor), Registro &, int>) Valor(R, Campo.tamanho);
        else EscreveCampo(R, Campo, Valor);
    };
    (escreve(*c++, Valores), ...);
    return R;
}
template <std::size_t K, typename... V>
QString MontaRegistro(const LeiauteRegistro<K> &Leiaute, const V &...Valores) {
    Registro r;
    return EscreveCampos(r, Leiaute, Valores...).texto();
}
// The same as a record of a bank's file (Registro::RegraBancaria).
template <std::size_t K, typename... V>
Registro MontaRegistroBancario(const LeiauteRegistro<K> &Leiaute, const V &...Valores) {
    Registro r{Registro::RegraBancaria{}};
    EscreveCampos(r, Leiaute, Valores...);
    return r;
}

// Value times 100 written with a mask of Width zeros, half away from zero; a
// negative value keeps its sign in front.
QString MascaraCentavos(double Value, int Width);
// The Width-zero mask of a whole number already scaled.
QString MascaraZeros(qint64 Value, int Width);

// Text helpers of the layouts.
QString Primeiros(const QString &S, int N);                 // the first N characters
QString Caractere(const QString &S, int K);                 // the K-th (1-based), '' past the end
QString SomenteAlfanumericos(const QString &S);             // "0"-"9", "A"-"Z", "a"-"z"
// Whether a code is one of the list's.
bool UmDe(QStringView Codigo, std::initializer_list<const char16_t *> Lista);
// A title number without its first "-" and then its first "/".
QString SemTracoEBarra(const QString &S);

// Windows-style stored directories read as local paths: backslashes become
// the local separator, and the directory always ends with one.
QString DiretorioLocal(const QString &Stored);
