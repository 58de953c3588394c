#include "platform/core/Registro.h"

#include "platform/core/Format.h"
#include "platform/core/Rounding.h"

#include <QDate>

#include <cmath>
#include <stdexcept>
#include <string>

Registro::Registro() { m_text.reserve(256); }   // most records are 240 positions

void Registro::acrescenta(const QString &S) {
    const qsizetype inicio = m_text.size();
    m_text += S;
    QChar *texto = m_text.data();
    for (qsizetype i = inicio; i < m_text.size(); ++i) {
        const char16_t c = texto[i].unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) texto[i] = u' ';
    }
}

void Registro::preenche(qsizetype Quantos, QChar Com) {
    if (Quantos > 0) m_text.resize(m_text.size() + Quantos, Com);
}

Registro &Registro::N(const QString &S, int Width) {
    preenche(Width - S.size(), u'0');
    acrescenta(S);
    return *this;
}

Registro &Registro::A(const QString &S, int Width) {
    acrescenta(S);
    preenche(Width - S.size(), u' ');
    return *this;
}

Registro &Registro::B(int Width) {
    preenche(Width, u' ');
    return *this;
}

Registro &Registro::L(const QString &Literal) {
    acrescenta(Literal);
    return *this;
}

Registro &Registro::Centavos(double Value, int Width) {
    m_text += CompletaZerosEsquerda(MascaraCentavos(Value, Width), Width);
    return *this;
}

Registro &Registro::Data(kavra::DateTime Value) {
    const QDate d = Value.date();
    if (!d.isValid() || d.year() < 1 || d.year() > 9999) {
        m_text += kavra::ptbr::formatDateTime(QStringLiteral("ddmmyyyy"), Value);
        return *this;
    }
    const int digitos[] = {d.day() / 10, d.day() % 10, d.month() / 10, d.month() % 10,
                           d.year() / 1000, d.year() / 100 % 10, d.year() / 10 % 10, d.year() % 10};
    for (const int digito : digitos) m_text += QChar(u'0' + digito);
    return *this;
}

QString CompletaZerosEsquerda(const QString &S, int Width) {
    return S.size() >= Width ? S : QString(Width - S.size(), u'0') + S;
}

QString CompletaEspacosDireita(const QString &S, int Width) {
    return S.size() >= Width ? S : S + QString(Width - S.size(), u' ');
}

QString MontaRegistro(std::initializer_list<Campo> Campos) {
    Registro r;
    int proxima = Campos.size() ? Campos.begin()->posicao : 1;
    for (const Campo &c : Campos) {
        // A gap or overlap would shift every later field of every record.
        if (c.posicao != proxima)
            throw std::logic_error("layout table: field at " + std::to_string(c.posicao) + " should start at " +
                                   std::to_string(proxima));
        proxima = c.posicao + c.tamanho;
        const QString fonte = c.fonte ? c.fonte() : QString();
        switch (c.tipo) {
        case 'N': r.N(fonte, c.tamanho); break;
        case 'A': r.A(fonte, c.tamanho); break;
        default: r.L(fonte); break;
        }
    }
    return r.texto();
}

QString MascaraZeros(qint64 Value, int Width) {
    const QString digits = QString::number(Value < 0 ? -Value : Value);
    const QString filled = digits.size() >= Width ? digits : QString(Width - digits.size(), u'0') + digits;
    return Value < 0 ? u'-' + filled : filled;
}

QString MascaraCentavos(double Value, int Width) { return MascaraZeros(kavra::toCents(Value), Width); }

QString Primeiros(const QString &S, int N) { return S.left(N); }

QString Caractere(const QString &S, int K) { return K >= 1 && K <= S.size() ? S.mid(K - 1, 1) : QString(); }

bool UmDe(const QString &Codigo, std::initializer_list<const char16_t *> Lista) {
    for (const char16_t *c : Lista)
        if (Codigo == QStringView(c)) return true;
    return false;
}

QString SemTracoEBarra(const QString &S) {
    QString out = S;
    if (const qsizetype traco = out.indexOf(u'-'); traco >= 0) out.remove(traco, 1);
    if (const qsizetype barra = out.indexOf(u'/'); barra >= 0) out.remove(barra, 1);
    return out;
}


QString SomenteAlfanumericos(const QString &S) {
    QString out;
    out.reserve(S.size());
    for (QChar c : S)
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) out += c;
    return out;
}

QString DiretorioLocal(const QString &Stored) {
    QString dir = Stored.trimmed();
    dir.replace(u'\\', u'/');
    if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
    return dir;
}
