/*
 * Prints payment receipts and cheque requests for the payables selected in a list. Both actions
 * first write the selected keys to key list 0 of KAVRA.CLAUSULA_IN, and the later queries and the
 * final UPDATE find their rows through it, so the list has to be filled first and stay unchanged
 * until the action ends. For receipts, EmiteRecibo settles the layout and, where needed, a payment
 * date, MontaRecibos turns the rows into Recibo values, and DocumentoRecibos lays each one out as
 * a page for the preview. SolicitacaoCheque builds its pages itself and leaves the printing to a
 * callback, whose result decides whether the payables are marked.
 */
#include "payables/ReciboTituloPagar.h"

#include "frame/Extenso.h"
#include "frame/Rotinas.h"
#include "frame/U_KAVRA.h"
#include "frame/U_Relatorio_Default.h"
#include "payables/Mensagens.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"

#include <QPrintDialog>
#include <QPrinter>

#include <QLocale>
#include <QMap>

using kavra::DateTime;
using kavra::ui::MessageKind;

namespace ReciboTituloPagar {
namespace {

// A fixed locale keeps amounts in Brazilian form whatever the workstation is set to: 1234.5 prints
// as 1.234,50.
const QLocale kBr(QLocale::Portuguese, QLocale::Brazil);
QString dinheiro(double v) { return kBr.toString(v, 'f', 2); }

// Settlement kinds that pay a payable.
const char *const kPagamentos =
    "  FROM KAVRA_FIN.PAGAMENTO_TITULO P, KAVRA_FIN.TIPO_BAIXA B\n"
    " WHERE B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA AND B.TIPO IN ('B', 'C', 'D') AND B.PAGAR = 1\n";

// The punctuation is applied only when person type and digit count agree: type J with
// 12345678000195 gives 12.345.678/0001-95, another type with 12345678909 gives 123.456.789-09. Any
// other combination returns the text as stored, with whatever punctuation it already had.
QString formataDocumento(const QString &doc, const QString &tipo) {
    const QString d = SomenteNumeros(doc);
    if (tipo == u"J" && d.size() == 14)
        return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.mid(12);
    if (tipo != u"J" && d.size() == 11) return d.left(3) + u'.' + d.mid(3, 3) + u'.' + d.mid(6, 3) + u'-' + d.mid(9);
    return doc;
}

// Ties a layout to the configuration value that selects it (chave) and to the heading it prints
// (titulo).
struct LayoutInfo {
    Layout layout;
    const char *chave;
    const char *titulo;
};
// Each Layout value needs a row here, because DocumentoRecibos uses the row it finds without
// testing for the end of the table. Layout A has an empty key since it is the fallback and is not
// selected by name.
const LayoutInfo kLayouts[] = {
    {Layout::A, "", "RECIBO"},
    {Layout::B, "LAYOUT_B", "RECIBO DE PAGAMENTO"},
    {Layout::C, "LAYOUT_C", "RECIBO DE PAGAMENTO"},
    {Layout::D, "LAYOUT_D", "RECIBO"},
    {Layout::E, "LAYOUT_E", "RECIBO DE QUITAÇÃO"},
    {Layout::F, "LAYOUT_F", "RECIBO"},
};

// Adds one text item at height y with a margin of 40 on both sides, hence the width less 80.
// Wrapped text gets a box 42 high instead of 16, and the caller must leave that much room before
// the next item.
void texto(kavra::report::Page &p, const QString &nome, double y, const QString &t, bool negrito = false, bool quebra = false) {
    kavra::report::PageItem item;
    item.name = nome;
    item.rect = QRectF(40, y, p.size.width() - 80, quebra ? 42 : 16);
    item.text = t;
    item.font.bold = negrito;
    item.wordWrap = quebra;
    p.items.push_back(item);
}

} // namespace

// Surrounding blanks in the setting are ignored, but the comparison is case-sensitive, so
// "layout_b" gives A. The test of *l.chave skips A's own empty key; a blank setting reaches A
// through the final return.
Layout LayoutConfigurado() {
    const QString chave = LeConfiguracao(QStringLiteral("IMPRIME_RECIBO_PAGAR")).toString().trimmed();
    for (const LayoutInfo &l : kLayouts)
        if (*l.chave && chave == QLatin1String(l.chave)) return l.layout;
    return Layout::A;
}

bool PorDataPagamento(Layout L) { return L == Layout::C || L == Layout::D; }

// Only the days are compared, not the times. A payable settled on 10 March gives "parcial" for a
// payment of 5 March; for a payment of 10 March it gives "final" with two settlements and "total"
// with one. An open payable comes in with day 0, which matches no real payment day, so it also
// reads "parcial".
QString Cabecalho(DateTime DataBaixa, DateTime DataPagamento, int QtdBaixas) {
    if (DataBaixa.dateOnly() != DataPagamento.dateOnly()) return QStringLiteral("referente ao pagamento parcial do(s):");
    return QtdBaixas > 1 ? QStringLiteral("referente ao pagamento final do(s):")
                         : QStringLiteral("referente ao pagamento total do(s):");
}

// Only a settled payable gets the sentence granting full discharge with nothing more to receive;
// while a balance may remain, the text merely confirms this payment.
QString Fechamento(bool Liquidado) {
    return Liquidado ? u"Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber. "_qs
                     : u"Por ser verdade, firmo o presente recibo. "_qs;
}

QString DataPorExtenso(DateTime Data) {
    const QDate d = Data.date();
    return QString::number(d.day()) + u" de "_qs + NomeMes(d.month()).toLower() + u" de "_qs + QString::number(d.year());
}

std::optional<DateTime> UltimoPagamento(double SequencialTitulo) {
    // kPagamentos ends inside its WHERE clause, so whatever is appended has to start with AND.
    // TRUNC drops the time of day, which makes the result a plain day that can be compared with
    // the filter in MontaRecibos.
    auto q = AbreConsulta(u"SELECT MAX(TRUNC(P.DATA)) ULTIMA\n"_qs + QString::fromLatin1(kPagamentos)
                              + u"   AND P.SEQUENCIAL_TITULO_PAGAR = :titulo"_qs,
                          {{QStringLiteral("titulo"), SequencialTitulo}});
    const QVariant v = q->fieldByName(QStringLiteral("ULTIMA")).value();
    // MAX without GROUP BY returns one row even when nothing matches, so a payable without
    // payments shows up as a null value and not as an empty result.
    if (v.isNull()) return std::nullopt;
    return DateTime(q->fieldByName(QStringLiteral("ULTIMA")).asFloat());
}

// Works in two levels: an outer query yields one row per receipt, and for each of them an inner
// query reads the payments behind it. With PorTitulo the outer grouping also includes the
// payable's key, returned as TITULO; otherwise TITULO is the constant (0 + 0), written as an
// expression because a bare integer in ORDER BY would be taken as a column position. Receipts come
// out by payee name, open payables before settled ones.
QList<Recibo> MontaRecibos(std::optional<DateTime> Data, bool PorTitulo) {
    // The :data placeholder is in the SQL only when a date was given, so the parameter is added
    // under the same condition. Both sides are cut to whole days; otherwise a payment stored with
    // a time would not match.
    const QString filtroData = Data ? u"   AND TRUNC(P.DATA) = :data\n"_qs : QString();
    QList<std::pair<QString, QVariant>> params;
    if (Data) params << std::pair{QStringLiteral("data"), QVariant::fromValue(Data->dateOnly())};
    // One receipt per payee (a title's client when it has one, else its
    // supplier) and settled state.
    auto favorecidos = AbreConsulta(
        u"SELECT T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR, CASE WHEN T.DATA_BAIXA IS NULL THEN 0 ELSE 1 END BAIXA_LIQUIDADA,\n"
        "       NVL(C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) RAZAO_SOCIAL, NVL(C.CGC, F.CGC) CGC, NVL(C.TIPO_PESSOA, F.TIPO_PESSOA) TIPO_PESSOA,\n"
        "       NVL(C.ENDERECO, F.ENDERECO) ENDERECO, F.CIDADE, F.UF, E.RAZAO_SOCIAL EMPRESA, E.CIDADE CIDADE_EMPRESA,\n"
        "       %1 TITULO, SUM(T.VALOR) VALOR_TITULO\n"
        "  FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_MAT.FORNECEDOR F, KAVRA_FIN.CLIENTE C, KAVRA_FIS.EMPRESA E\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 0)\n"
        "   AND F.CODIGO_FORNECEDOR (+) = T.CODIGO_FORNECEDOR\n"
        "   AND C.CODIGO_CLIENTE (+) = T.CODIGO_CLIENTE\n"
        "   AND E.CODIGO_EMPRESA (+) = T.CODIGO_EMPRESA\n"
        " GROUP BY T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR, CASE WHEN T.DATA_BAIXA IS NULL THEN 0 ELSE 1 END,\n"
        "       NVL(C.RAZAO_SOCIAL, F.RAZAO_SOCIAL), NVL(C.CGC, F.CGC), NVL(C.TIPO_PESSOA, F.TIPO_PESSOA),\n"
        "       NVL(C.ENDERECO, F.ENDERECO), F.CIDADE, F.UF, E.RAZAO_SOCIAL, E.CIDADE, %1\n"
        " ORDER BY 4, 3, %1"_qs.arg(PorTitulo ? u"T.SEQUENCIAL_TITULO_PAGAR"_qs : u"(0 + 0)"_qs));
    QList<Recibo> recibos;
    TExtenso extenso;
    for (favorecidos->first(); !favorecidos->eof(); favorecidos->next()) {
        auto c = [&](const char *n) { return favorecidos->fieldByName(QString::fromLatin1(n)); };
        Recibo r;
        r.favorecido = c("RAZAO_SOCIAL").asString();
        r.documento = formataDocumento(c("CGC").asString(), c("TIPO_PESSOA").asString());
        r.endereco = c("ENDERECO").asString();
        r.cidade = c("CIDADE").asString() + (c("UF").isNull() ? QString() : u" - "_qs + c("UF").asString());
        r.empresa = c("EMPRESA").asString();
        r.cidadeEmpresa = c("CIDADE_EMPRESA").asString();
        r.liquidado = c("BAIXA_LIQUIDADA").asFloat() == 1;
        // The receipt bears the chosen payment day, or the current date from DataServidor when
        // there is no filter.
        r.data = DataPorExtenso(Data ? *Data : DataServidor());
        r.fechamento = Fechamento(r.liquidado);
        // A fresh copy for each receipt, so the keys of one payee do not pile up on those of the
        // next; only the optional date is shared.
        QList<std::pair<QString, QVariant>> p = params;
        p << std::pair{QStringLiteral("cliente"), c("CODIGO_CLIENTE").value()}
          << std::pair{QStringLiteral("fornecedor"), c("CODIGO_FORNECEDOR").value()}
          << std::pair{QStringLiteral("liquidada"), c("BAIXA_LIQUIDADA").value()}
          << std::pair{QStringLiteral("titulo"), c("TITULO").value()};
        // Reads the payments of exactly the payables grouped in the outer row. Client and supplier
        // codes are compared through NVL with -1 because null never equals null in SQL, and a
        // payee with a missing code would otherwise lose its payments. A :titulo of 0 switches the
        // per-payable condition off. QTD_BAIXAS deliberately has no date condition: it counts all
        // settlements of the payable, so a payment listed alone can still be recognised as one of
        // several.
        auto historico = AbreConsulta(
            u"SELECT T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_BAIXA, T.OBSERVACAO, P.DATA, P.VALOR, P.DOCUMENTO,\n"
            "       P.CODIGO_TIPO_BAIXA, B.DESCRICAO, P.CODIGO_BANCO, K.NOME NOME_BANCO, I.CIFRA,\n"
            "       (SELECT COUNT(*) FROM KAVRA_FIN.PAGAMENTO_TITULO P2, KAVRA_FIN.TIPO_BAIXA B2\n"
            "         WHERE P2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND B2.CODIGO_TIPO_BAIXA = P2.CODIGO_TIPO_BAIXA\n"
            "           AND B2.TIPO IN ('B', 'C', 'D') AND B2.PAGAR = 1) QTD_BAIXAS\n"
            "  FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.PAGAMENTO_TITULO P, KAVRA_FIN.TIPO_BAIXA B, KAVRA_FIN.BANCO K,\n"
            "       KAVRA_FIN.INDICE I\n"
            " WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 0)\n"
            "   AND NVL(T.CODIGO_CLIENTE, -1) = NVL(:cliente, -1) AND NVL(T.CODIGO_FORNECEDOR, -1) = NVL(:fornecedor, -1)\n"
            "   AND CASE WHEN T.DATA_BAIXA IS NULL THEN 0 ELSE 1 END = :liquidada\n"
            "   AND (:titulo = 0 OR T.SEQUENCIAL_TITULO_PAGAR = :titulo)\n"
            "   AND P.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
            "   AND B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA AND B.TIPO IN ('B', 'C', 'D') AND B.PAGAR = 1\n"_qs
                + filtroData
                + u"   AND K.CODIGO_BANCO (+) = P.CODIGO_BANCO\n"
                  "   AND I.CODIGO_INDICE (+) = P.MOEDA_PAGAMENTO\n"
                  " ORDER BY T.SEQUENCIAL_TITULO_PAGAR, P.DATA, P.SEQUENCIAL_PAGAMENTO_TITULO"_qs,
            p);
        // The rows are sorted by payable, so a change of key marks the first payment of the next
        // one. The start value -1 makes the very first row count as such a change.
        double anterior = -1;
        for (historico->first(); !historico->eof(); historico->next()) {
            auto h = [&](const char *n) { return historico->fieldByName(QString::fromLatin1(n)); };
            const bool primeiroDoTitulo = h("SEQUENCIAL_TITULO_PAGAR").asFloat() != anterior;
            anterior = h("SEQUENCIAL_TITULO_PAGAR").asFloat();
            const int qtd = int(h("QTD_BAIXAS").asFloat());
            // Cabecalho never returns an empty text, so only the first row sets the heading: the
            // lowest payable key and its earliest payment within the filter.
            if (r.cabecalho.isEmpty())
                r.cabecalho = Cabecalho(DateTime(h("DATA_BAIXA").asFloat()), DateTime(h("DATA").asFloat()), qtd);
            // The sum takes in every payment row, including those beyond the fourth that get no
            // line of their own below.
            r.valor += h("VALOR").asFloat();
            QString descricao = h("DESCRICAO").asString();
            if (h("CODIGO_TIPO_BAIXA").asFloat() != 29) descricao += u" Nº "_qs + h("DOCUMENTO").asString();
            descricao += u" do Banco "_qs + h("CODIGO_BANCO").asString() + u" - "_qs + h("NOME_BANCO").asString();
            // The amount is shown per payment when the payable has several settlements in total,
            // even if the date filter leaves only one of them on this receipt.
            if (qtd > 1) descricao += u" no valor de "_qs + h("CIFRA").asString() + dinheiro(h("VALOR").asFloat());
            const QString numero = u"Título No. "_qs + h("NUMERO_TITULO").asString() + u": "_qs;
            // The payable's number is put only before its first payment; further payments of the
            // same payable follow without it. A payable whose first payment comes after four lines
            // are filled is not listed, though it still counts in the total.
            if (r.pagamentos.size() < 4) r.pagamentos << (primeiroDoTitulo ? numero : QString()) + descricao;
            // The join repeats OBSERVACAO on every payment row of a payable, so it is taken from
            // the first row only.
            if (primeiroDoTitulo && r.observacoes.size() < 4 && !h("OBSERVACAO").asString().isEmpty())
                r.observacoes << numero + h("OBSERVACAO").asString();
        }
        // A receipt of a payable as it stands acknowledges its value.
        if (PorTitulo) r.valor = c("VALOR_TITULO").asFloat();
        // Has to come after the PorTitulo override so that words and figures agree: a payable of
        // 1.000,00 with 400,00 paid is written out as 1.000,00.
        r.extenso = u'(' + extenso.GetExtenso(r.valor) + u')';
        recibos << r;
    }
    return recibos;
}

kavra::report::Document DocumentoRecibos(const QList<Recibo> &Recibos, Layout L) {
    kavra::report::Document doc;
    doc.title = QStringLiteral("Recibo");
    const auto info = std::find_if(std::begin(kLayouts), std::end(kLayouts), [&](const LayoutInfo &i) { return i.layout == L; });
    for (const Recibo &r : Recibos) {
        kavra::report::Page p;
        p.size = kavra::report::a4Portrait();
        double y = 40;
        // Writes a line and moves y down by the box height plus a gap of 4, that is 20, or 46 when
        // wrapped. An empty text takes no space: with an address the "Recebemos" line starts at
        // 100, without one at 80.
        auto linha = [&](const QString &nome, const QString &t, bool negrito = false, bool quebra = false) {
            if (t.isEmpty()) return;
            texto(p, nome, y, t, negrito, quebra);
            y += quebra ? 46 : 20;
        };
        linha(QStringLiteral("Titulo"), QString::fromUtf8(info->titulo) + u"   "_qs + kBr.toString(r.valor, 'f', 2), true);
        linha(QStringLiteral("Favorecido"), r.favorecido + u"  "_qs + r.documento);
        linha(QStringLiteral("Endereco"), r.endereco + (r.cidade.isEmpty() ? QString() : u", "_qs + r.cidade));
        linha(QStringLiteral("Recebemos"), (L == Layout::A ? u"Recebemos de "_qs + r.empresa.toUpper() : u"Recebi(emos) de "_qs + r.empresa) + u" a importância de "_qs + dinheiro(r.valor) + u' '
                                               + r.extenso, false, true);
        // Empty when the receipt has no payment rows, which layout A allows; the line then drops
        // out and the rest moves up.
        linha(QStringLiteral("Cabecalho"), r.cabecalho);
        for (int i = 0; i < r.pagamentos.size(); ++i) linha(u"Pagamento"_qs + QString::number(i + 1), r.pagamentos.at(i));
        for (int i = 0; i < r.observacoes.size(); ++i) linha(u"Observacao"_qs + QString::number(i + 1), r.observacoes.at(i));
        linha(QStringLiteral("Fechamento"), r.fechamento, false, true);
        linha(QStringLiteral("Local"), r.cidadeEmpresa + u", "_qs + r.data);
        // Extra space above the line for the handwritten signature.
        y += 40;
        linha(QStringLiteral("Assinatura"), u"______________________________  "_qs + r.favorecido);
        doc.pages.push_back(std::move(p));
    }
    return doc;
}

// Stops without a preview when the selection is unusable, the current payable was never paid
// (layouts C and D), the date dialog is cancelled, or there is nothing to acknowledge.
void EmiteRecibo(const QList<double> &Selecionados, double Atual, const QString &NumeroAtual,
                 const std::function<std::optional<DateTime>(DateTime)> &PedeData) {
    // The current row must be part of the selection because its last payment supplies the proposed
    // date and its number appears in the warning below.
    if (Selecionados.isEmpty() || !Selecionados.contains(Atual)) {
        Mensagens::Mostra(MessageKind::Information, u"ATENÇÃO: É necessário selecionar o(s) Título(s) !"_qs);
        return;
    }
    // Clearing comes first, or keys left by an earlier action would be printed along with this
    // selection.
    LimpaClausulaIn(0);
    for (double chave : Selecionados) InsereClausulaIn(0, chave);
    const Layout layout = LayoutConfigurado();
    std::optional<DateTime> data;
    if (PorDataPagamento(layout)) {
        // The proposal comes from the current payable alone, while the date finally chosen filters
        // the payments of all the selected ones.
        const std::optional<DateTime> ultimo = UltimoPagamento(Atual);
        if (!ultimo) {
            Mensagens::Mostra(MessageKind::Warning, u"Não existe Pagamento nesta data!"_qs);
            return;
        }
        data = PedeData(*ultimo);
        if (!data) return;
        // A date the dialog let through but no payment can have is no filter.
        if (*data < DateTime::fromDate(QDate(1970, 1, 1)) || *data > DataServidor().dateOnly().addDays(3650)) data.reset();
    }
    // If the date was dropped above, data is unset here and layouts C and D cover all payments,
    // dated with the current day.
    const QList<Recibo> recibos = MontaRecibos(data, layout == Layout::A);
    // Layout A acknowledges the payable's own value, so it may be printed without any payment. The
    // other layouts need a paid amount, which is tested on the first receipt.
    if (layout != Layout::A && (recibos.isEmpty() || recibos.first().valor <= 0)) {
        Mensagens::Mostra(MessageKind::Warning, u"Não existe pagamento para o título "_qs + NumeroAtual + u'!');
        return;
    }
    TRelatorioVisualizacao documento(DocumentoRecibos(recibos, layout));
    kavra::ui::Application::instance().dialogs().preview(documento);
}

// Returns true only after the pages were printed and the payables marked; an empty selection, no
// rows found or a failed Imprime gives false and changes no payable.
bool SolicitacaoCheque(const QList<double> &Selecionados, const std::function<bool(const kavra::report::Document &)> &Imprime) {
    if (Selecionados.isEmpty()) return false;
    LimpaClausulaIn(0);
    for (double chave : Selecionados) InsereClausulaIn(0, chave);
    // Late interest is the daily amount times the days overdue, and GREATEST holds it at 0 before
    // the due date: 1,50 a day at 10 days late gives 15,00. DESCONTO is a percentage, so 2 on a
    // value of 1.000,00 gives 20,00. Both are printed beside the value and not netted against it.
    auto q = AbreConsulta(QStringLiteral(
        "SELECT T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, F.RAZAO_SOCIAL, T.DATA_VENCIMENTO, T.VALOR,\n"
        "       NVL(T.MORA_DIARIA, 0) * GREATEST(TRUNC(SYSDATE) - TRUNC(T.DATA_VENCIMENTO), 0) VALOR_MORA,\n"
        "       NVL(T.VALOR, 0) * NVL(T.DESCONTO, 0) / 100 VALOR_DESCONTO\n"
        "  FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_MAT.FORNECEDOR F\n"
        " WHERE T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 0)\n"
        "   AND F.CODIGO_FORNECEDOR (+) = T.CODIGO_FORNECEDOR\n"
        " ORDER BY T.SEQUENCIAL_TITULO_PAGAR"));
    kavra::report::Document doc;
    doc.title = QStringLiteral("Solicitação de Cheque");
    for (q->first(); !q->eof(); q->next()) {
        auto c = [&](const char *n) { return q->fieldByName(QString::fromLatin1(n)); };
        kavra::report::Page p;
        p.size = kavra::report::a4Portrait();
        texto(p, QStringLiteral("Titulo"), 40, QStringLiteral("SOLICITAÇÃO DE CHEQUE"), true);
        texto(p, QStringLiteral("Favorecido"), 70, u"Favorecido: "_qs + c("RAZAO_SOCIAL").asString());
        texto(p, QStringLiteral("Numero"), 90, u"Título: "_qs + c("NUMERO_TITULO").asString() + u"   Vencimento: "_qs
                                                   + DateTime(c("DATA_VENCIMENTO").asFloat()).date().toString(u"dd/MM/yyyy"_qs));
        texto(p, QStringLiteral("Valor"), 110, u"Valor: "_qs + dinheiro(c("VALOR").asFloat()) + u"   Mora: "_qs
                                                  + dinheiro(c("VALOR_MORA").asFloat()) + u"   Desconto: "_qs
                                                  + dinheiro(c("VALOR_DESCONTO").asFloat()));
        doc.pages.push_back(std::move(p));
    }
    // The order of the tests matters: with no pages Imprime is not called, so no printer dialog
    // opens for an empty document.
    if (doc.pages.empty() || !Imprime(doc)) return false;
    // Marked only once the request reached the printer.
    kavra::db::Query marca;
    // The rows are picked through the same key list as the printed pages, so Imprime must not
    // refill list 0, or other payables would be marked.
    marca.sql().setText(QStringLiteral("UPDATE KAVRA_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 1\n"
                                       " WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 0)"));
    marca.execSql();
    return true;
}

// Has the signature SolicitacaoCheque expects of its Imprime callback, where a false result leaves
// the payables unmarked.
bool ImprimeNaImpressora(const kavra::report::Document &Documento) {
    QPrinter impressora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impressora, kavra::ui::Application::instance().activeWindow());
    // The dialog works on the same QPrinter object through its pointer, so the user's choices are
    // already in place when printing starts.
    if (dialogo.exec() != QDialog::Accepted) return false;
    kavra::report::printDocument(Documento, impressora);
    return impressora.printerState() != QPrinter::Error;
}

} // namespace ReciboTituloPagar
