/*
 * Turns a message template into the lines sent with a boleto. PreencheMensagemBoleto swaps the
 * placeholders for values looked up by title or taken from the given data, and
 * LinhasMensagemBoleto then cuts the text at its full stops and sends each piece through
 * RemoveAcento. Filling has to come before cutting, because the filled-in values count towards the
 * length of a line.
 */
#include "receivables/RegistroBoletoMensagem.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Format.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"

#include <QHash>

#include <functional>

namespace {

// Look-alikes for what canonical decomposition does not reach.
const QHash<QChar, QString> &Semelhantes() {
    static const QHash<QChar, QString> tabela{
        {u'‘', u"'"_qs}, {u'’', u"'"_qs}, {u'‚', u"'"_qs}, {u'“', u"\""_qs}, {u'”', u"\""_qs}, {u'„', u"\""_qs},
        {u'–', u"-"_qs}, {u'—', u"-"_qs}, {u'\u00a0', u" "_qs}, {u'ª', u"a"_qs}, {u'º', u"o"_qs},
        {u'ø', u"o"_qs}, {u'Ø', u"O"_qs}, {u'ð', u"d"_qs}, {u'Đ', u"D"_qs}, {u'ł', u"l"_qs}, {u'Ł', u"L"_qs},
        {u'¹', u"1"_qs}, {u'²', u"2"_qs}, {u'³', u"3"_qs}, {u'•', u"."_qs},
    };
    return tabela;
}

// The first value of a one-column lookup by title, as text; empty when there is no row.
QString Busca(const QString &sql, double titulo) {
    auto q = AbreConsulta(sql, {{u"SEQUENCIAL_TITULO_RECEBER"_qs, titulo}});
    return q->isEmpty() ? QString() : q->field(0).asString();
}

// The value comes as a callback so that its query runs only when the template holds the marker. It
// is worked out once, before the text is touched, and replaces all occurrences; an exception
// thrown by it therefore leaves the text whole.
void Substitui(QString &texto, const QString &marcador, const std::function<QString()> &valor) {
    if (!texto.contains(marcador)) return;
    try {
        texto.replace(marcador, valor());
    } catch (const kavra::db::DatabaseError &) {
        // The message still goes out, with the placeholder as it was.
    }
}

} // namespace

QString RemoveAcento(const QString &texto) {
    QString out;
    out.reserve(texto.size());
    for (const QChar c : texto) {
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        // The table goes first because characters such as "ø" or "º" have no canonical
        // decomposition and would otherwise end as "?".
        if (const auto it = Semelhantes().constFind(c); it != Semelhantes().cend()) {
            out += *it;
            continue;
        }
        QString base;
        // "ã" decomposes into "a" and a combining tilde, and only the "a" is below 0x80, so the
        // mark drops out.
        for (const QChar d : QString(c).normalized(QString::NormalizationForm_D))
            if (d.unicode() < 0x80) base += d;
        out += base.isEmpty() ? u"?"_qs : base;
    }
    return out;
}

QString PreencheMensagemBoleto(QString modelo, const DadosMensagemBoleto &dados) {
    const double titulo = dados.sequencialTitulo;
    Substitui(modelo, u"<numero nota>"_qs, [&] {
        // A title may be related to several invoices; the ordering makes the relationship with the
        // lowest id win. No row gives an empty text, which removes the placeholder, whereas a
        // failed query keeps it.
        return Busca(u"SELECT NS.NOTA_SAIDA FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
                     u" INNER JOIN KAVRA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA\n"
                     u" WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER ORDER BY R.ID_RELACIONAMENTO_TITULO"_qs,
                     titulo);
    });
    Substitui(modelo, u"<numero pedido>"_qs, [&] {
        return Busca(u"SELECT /*PRG# 9070*/ P.NUMERO_PEDIDO FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
                     u" INNER JOIN KAVRA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO\n"
                     u" WHERE R.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER ORDER BY R.ID_RELACIONAMENTO_TITULO"_qs,
                     titulo);
    });
    Substitui(modelo, u"<codigo cliente>"_qs, [&] {
        return Busca(u"SELECT CODIGO_CLIENTE FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"_qs,
                     titulo);
    });
    Substitui(modelo, u"<codigo agente>"_qs, [&] {
        return Busca(u"SELECT CODIGO_REPRESENTANTE FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"_qs,
                     titulo);
    });
    Substitui(modelo, u"<valor abatimento>"_qs, [&] {
        return dados.descontoAbatimento > 0
                   ? u" Conceder Abatimento de R$"_qs + kavra::ptbr::formatFloat(u",0.00"_qs, dados.descontoAbatimento)
                         + u" sobre o Valor do Título"_qs
                   : QString();
    });
    Substitui(modelo, u"<valor_multa>"_qs, [&] { return kavra::ptbr::formatFloat(u"####0.00"_qs, dados.valorMulta); });
    // Whole days print without decimals, 5 as "5", while 2.5 prints as "2,5". With zero or fewer
    // days the placeholder simply disappears.
    Substitui(modelo, u"<dias protesto>"_qs, [&] {
        return dados.diasProtesto > 0 ? u"Sujeito a Protesto após "_qs
                                            + QString::number(dados.diasProtesto, 'g', 15).replace(u'.', u',')
                                            + u" dias do Vencimento"_qs
                                      : QString();
    });
    return modelo;
}

QStringList LinhasMensagemBoleto(const QString &mensagem) {
    QStringList linhas;
    QString resto = mensagem;
    resto.remove(u'\r').remove(u'\n');
    if (resto.trimmed().isEmpty()) resto.clear();
    for (int k = 0; k < 8; ++k) {
        const qsizetype ponto = resto.indexOf(u'.');
        // Nothing is taken from the rest here, so the remaining passes end here too and fill the
        // list up to eight.
        if (ponto < 0) {
            linhas << QString();
            continue;
        }
        // The cut counts the full stop, so a sentence longer than 70 characters loses it. Accents
        // go only after the split: a "•" becomes "." here without starting another line.
        linhas << RemoveAcento(resto.left(ponto + 1).trimmed().left(70));
        resto.remove(0, ponto + 1);
    }
    return linhas;
}
