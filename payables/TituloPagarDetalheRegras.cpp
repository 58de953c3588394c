/*
 * Computes what the payable detail shows and allows, from values alone and without writing to the
 * row. ValorLiquidoDoTitulo copies the amounts and dates out of the dataset so that
 * Calcula_Valor_Liquido can work on them with a given day. The origin functions share one ordered
 * table, and the indexes they return are positions in the filtered list, which shift when the
 * academic choice is left out.
 */
#include "payables/TituloPagarDetalheRegras.h"

#include "platform/core/Format.h"
#include "platform/db/DataSet.h"

namespace TituloPagarDetalheRegras {
namespace {

// A null column becomes an empty optional, which the calculation reads as "no such date"; the time
// of day is dropped.
std::optional<QDate> dataDe(kavra::db::DataSet &t, const char *coluna) {
    kavra::db::Field &f = t.fieldByName(QString::fromLatin1(coluna));
    if (f.isNull()) return std::nullopt;
    return f.asDateTime().date();
}

double valorDe(kavra::db::DataSet &t, const char *coluna) { return t.fieldByName(QString::fromLatin1(coluna)).asFloat(); }

// Character replacements of the title number, as (from, to) runs.
struct Troca {
    const char *de;
    char16_t para;
};
// None of the replacement characters occurs in a run, so the order of the runs does not matter and
// normalizing twice gives the same text.
const Troca kTrocas[] = {
    {"$@^`~ª´º", u'.'}, {"ÀÁÂÃÄ", u'A'}, {"ÈÉÊË", u'E'}, {"ÌÍÎÏ", u'I'}, {"ÒÓÔÕÖ", u'O'}, {"ÙÚÛÜ", u'U'},
    {"àáâãä", u'a'},   {"èéêë", u'e'},  {"ìíîï", u'i'}, {"òóôõö", u'o'}, {"ùúûü", u'u'},
};

const Origem kOrigens[] = {
    {"M", "Notas de Entradas"}, {"T", "Contratos"}, {"A", "Adiantamento"}, {"D", "Outras Despesas"},
    {"P", "Previsões"},         {"C", "Acadêmico"}, {"O", "Conversão"},    {"L", "Folha Pagamento"},
};

} // namespace

ValorLiquido ValorLiquidoDoTitulo(kavra::db::DataSet &t) {
    ValorLiquido v;
    v.valor = valorDe(t, "VALOR");
    v.abatimento = valorDe(t, "ABATIMENTO");
    v.multa = valorDe(t, "MULTA");
    v.moraDiaria = valorDe(t, "MORA_DIARIA");
    v.valorJuros = valorDe(t, "VALOR_JUROS");
    v.desconto = valorDe(t, "DESCONTO");
    v.descontoDiario = valorDe(t, "DESCONTO_DIARIO");
    v.taxaBoleto = valorDe(t, "TAXA_BOLETO");
    // Anything other than "%" is read as a discount in money.
    v.descontoPercentual = t.fieldByName(QStringLiteral("DESC_TIPO_DESCONTO")).asString() == u"%";
    v.dataDesconto = dataDe(t, "DATA_DESCONTO");
    v.vencimentoOriginal = dataDe(t, "DATA_VENCIMENTO_ORIGINAL");
    v.liquidado = !t.fieldByName(QStringLiteral("DATA_BAIXA")).isNull();
    return v;
}

double Calcula_Valor_Liquido(const ValorLiquido &t, QDate hoje) {
    if (t.liquidado) return 0;
    // A negative abatement is ignored, not added to the value.
    const double base = t.valor - (t.abatimento > 0 ? t.abatimento : 0);
    double multa = 0, mora = 0;
    if (t.vencimentoOriginal) {
        QDate referencia = *t.vencimentoOriginal;
        // On a Monday, a due date that fell on the weekend is paid in time.
        if (hoje.dayOfWeek() == Qt::Monday) {
            if (referencia.dayOfWeek() == Qt::Saturday) referencia = referencia.addDays(2);
            else if (referencia.dayOfWeek() == Qt::Sunday) referencia = referencia.addDays(1);
        }
        const qint64 atraso = referencia.daysTo(hoje);
        if (atraso > 0 && t.multa > 0) multa = t.multa;
        // The fine is charged once, the interest per day: 3 days late with a fine of 20 and 2 a
        // day adds 26.
        if (atraso > 0 && t.moraDiaria > 0) mora = double(atraso) * t.moraDiaria;
    }
    const double juros = t.valorJuros > 0 ? t.valorJuros : 0;
    const double bruto = base + multa + mora + juros;
    double desconto = 0;
    // The discount still holds on its limit date. A percentage is taken of the full value, not of
    // the value less abatement: 10% of 1000 is 100 even with an abatement of 200.
    if (t.dataDesconto && *t.dataDesconto >= hoje && t.desconto > 0)
        desconto = t.descontoPercentual ? t.desconto / 100 * t.valor : t.desconto;
    double diario = 0;
    // Days early are counted to the original due date as stored, with no weekend shift: 5 days
    // early at 2 a day gives 10.
    if (t.vencimentoOriginal && *t.vencimentoOriginal > hoje && t.descontoDiario > 0)
        diario = t.descontoDiario * double(hoje.daysTo(*t.vencimentoOriginal));
    double liquido;
    // Without an abatement both discounts are deducted; with one, a valid discount displaces the
    // daily discount.
    if (t.abatimento <= 0) liquido = bruto - desconto - diario;
    else liquido = desconto > 0 ? bruto - desconto : bruto - diario;
    return liquido + t.taxaBoleto;
}

QString NormalizaNumeroTitulo(const QString &Numero) {
    QString out = Numero;
    for (QChar &c : out)
        for (const Troca &t : kTrocas)
            if (QString::fromUtf8(t.de).contains(c)) c = QChar(t.para);
    return out;
}

QList<Origem> Origens(bool UtilizaAcademico) {
    QList<Origem> out;
    for (const Origem &o : kOrigens)
        if (UtilizaAcademico || QLatin1String(o.codigo) != u"C") out.append(o);
    return out;
}

// "O" is at index 6 when the academic choice is offered and at 5 when it is not, so an index holds
// only for the same UtilizaAcademico.
int IndiceOrigem(const QString &Codigo, bool UtilizaAcademico) {
    const QList<Origem> origens = Origens(UtilizaAcademico);
    for (int i = 0; i < origens.size(); ++i)
        if (Codigo == QLatin1String(origens[i].codigo)) return i;
    return -1;
}

EstadoOrigem OrigensHabilitadas(const QString &OrigemAtual, bool UtilizaAcademico, bool Editando, bool ListaVisivel) {
    const QList<Origem> origens = Origens(UtilizaAcademico);
    EstadoOrigem e;
    e.habilitadas = QList<bool>(origens.size(), true);
    auto desliga = [&](const char *codigo) {
        // An origin that is not offered has index -1 and is skipped.
        const int i = IndiceOrigem(QString::fromLatin1(codigo), UtilizaAcademico);
        if (i >= 0) e.habilitadas[i] = false;
    };
    if (OrigemAtual == u"O") e.grupoHabilitado = false;
    desliga("O");
    desliga("A");
    if (Editando) desliga("L");
    if (ListaVisivel && (OrigemAtual == u"D" || OrigemAtual == u"P")) {
        const int avulso = IndiceOrigem(QStringLiteral("D"), UtilizaAcademico);
        // Overrides the choices switched off above for positions 0 to 6. Without the academic
        // choice that is the whole list; with it, "L" sits at 7 and keeps the state it already
        // had.
        for (int i = 0; i < e.habilitadas.size() && i <= 6; ++i) e.habilitadas[i] = i == avulso;
    }
    return e;
}

QString FormataRateio(double Valor) { return kavra::ptbr::formatFloat(QStringLiteral("##,###,###,##0.00"), Valor); }

// Differences below what two decimals show do not count: 100.001 and 100.004 match.
bool RateioConfere(double Valor, double TotalDistribuido) { return FormataRateio(Valor) == FormataRateio(TotalDistribuido); }

} // namespace TituloPagarDetalheRegras
