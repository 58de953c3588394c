/*
 * Builds a one-band receipt report and the query that feeds it. The constructor fixes the layout
 * and ties the band to Q_Recibo, while PreparaConsulta writes the SELECT and its parameters, so it
 * has to run before the rows are read. Plain amounts and payee data are bound to columns; the
 * sentences that mix fixed words with data are empty labels at first and get their text from the
 * current row just before the band prints. Column aliases in the SELECT and field names in the
 * layout must therefore change together.
 */
#include "payables/U_Recibo_Cheque.h"

#include "frame/U_KAVRA.h"
#include "payables/ImpressaoCheque.h"
#include "payables/U_Rel_Cheque_Emitido.h"
#include "platform/core/Format.h"

using namespace kavra::report;

namespace {

const QString kValor = QStringLiteral("##,###,##0.00");

QString campo(kavra::db::Query &q, const char *nome) { return q.fieldByName(QString::fromLatin1(nome)).asString(); }

} // namespace

// The day keeps its leading zero, while month name and city are put in upper case here, whatever
// case they arrive in. An empty city leaves the text starting with the comma.
QString DataRecibo(const QString &Cidade, kavra::DateTime Data) {
    return Cidade.toUpper() + u", "_qs + kavra::ptbr::formatDateTime(QStringLiteral("dd"), Data) + u" de "_qs +
           ImpressaoCheque::NomeMesPortugues(Data.month()).toUpper() + u" de "_qs + QString::number(Data.year());
}

TF_Recibo_Cheque::TF_Recibo_Cheque() {
    title = QStringLiteral("Recibo");
    // The inherited header and footer are dropped, since the receipt band takes nearly the whole
    // page height by itself.
    pageHeader.reset();
    pageFooter.reset();
    printIfEmpty = false;
    const double w = bandWidth();
    Font negrito;
    negrito.bold = true;
    Font grande = negrito;
    grande.pointSize = 14;

    // One receipt fills a page.
    Band &recibo = master.detail.emplace(QStringLiteral("QRBand1"), page.pageSize().height() - 80);
    recibo.addLabel(QStringLiteral("QRLabel1"), QRectF(0, 10, 200, 24), QStringLiteral("R E C I B O"), grande);
    recibo.addLabel(QStringLiteral("QRLabel2"), QRectF(220, 14, 300, 18), QString(), negrito);
    recibo.addLabel(QStringLiteral("QRLabel3"), QRectF(w - 260, 14, 260, 18), QString(), negrito);
    // Each pair is a printed caption and the query alias shown beside it. The captions hold
    // accented letters and are decoded as UTF-8; the aliases are plain ASCII, so Latin-1 is enough
    // for them.
    const struct {
        const char *rotulo, *campo;
    } valores[] = {{"VALOR............... R$", "VALOR_BRUTO"},   {"ACRÉSCIMOS.......... R$", "ACRESCIMO1"},
                   {".....................R$", "ACRESCIMO2"}, {"DESCONTOS........... R$", "DESCONTO1"},
                   {".....................R$", "DESCONTO2"},  {"LÍQUIDO............. R$", "VALOR_LIQUIDO"}};
    double y = 50;
    for (const auto &v : valores) {
        // The row's position is also part of the item names, which keeps them distinct:
        // QRLabelV50, QRLabelV70 and so on up to QRLabelV150.
        recibo.addLabel(QStringLiteral("QRLabelV%1").arg(y), QRectF(w - 330, y, 200, 18), QString::fromUtf8(v.rotulo));
        recibo.addField(QStringLiteral("QRDBTextV%1").arg(y), QRectF(w - 130, y, 130, 18), QString::fromLatin1(v.campo), {},
                        Qt::AlignRight, kValor);
        y += 20;
    }
    // The six rows start at 50 and step by 20, so y leaves the loop at 170 and becomes 190 here.
    // Everything below is placed relative to it: the payer at 190, the signature line at 400 and
    // the payee's data from 404.
    y += 20;
    recibo.addLabel(QStringLiteral("QRLabel4"), QRectF(0, y, w, 18), QString());
    // The amount in words and the list of titles vary in length, so both labels may stretch beyond
    // their 40 units.
    recibo.addLabel(QStringLiteral("QRLabel5"), QRectF(0, y + 30, w, 40), QString()).stretch = true;
    recibo.addLabel(QStringLiteral("QRLabel6"), QRectF(0, y + 80, w, 40), QString()).stretch = true;
    recibo.addLabel(QStringLiteral("QRLabel7"), QRectF(w / 3, y + 140, 2 * w / 3, 18), QString(), {}, Qt::AlignRight);
    recibo.addLine(QStringLiteral("QRShape1"), QPointF(w / 3, y + 210), QPointF(w, y + 210));
    const char *const assinatura[] = {"RAZAO_SOCIAL", "ENDERECO", "CIDADE", "UF"};
    double ya = y + 214;
    for (const char *c : assinatura) {
        recibo.addField(QStringLiteral("QRDBText%1").arg(QString::fromLatin1(c)), QRectF(w / 3, ya, 2 * w / 3, 18),
                        QString::fromLatin1(c));
        ya += 18;
    }
    // After four payee rows of 18, ya stands at 476, directly under the state.
    recibo.addLabel(QStringLiteral("QRLabel8"), QRectF(w / 3, ya, 70, 18), QStringLiteral("CNPJ/CPF"));
    recibo.addField(QStringLiteral("QRDBTextCGC"), QRectF(w / 3 + 74, ya, 200, 18), QStringLiteral("CGC"));

    // Runs for each receipt and reads the row Q_Recibo stands on. Labels are looked up by name, so
    // renaming one in the layout above means renaming it here too.
    recibo.beforePrint = [this](Band &b, bool &) {
        kavra::db::Query &q = Q_Recibo;
        b.item(QStringLiteral("QRLabel2")).item.text = u"NUMERO DO CHEQUE: "_qs + campo(q, "DOCUMENTO");
        b.item(QStringLiteral("QRLabel3")).item.text = u"Banco: "_qs + campo(q, "NOME_BANCO");
        b.item(QStringLiteral("QRLabel4")).item.text = u"Recebemos de "_qs + campo(q, "RAZAO_SOCIAL_EMPRESA").toUpper();
        // The words are made from LIQUIDO, the value of the bank movement itself, not from
        // VALOR_LIQUIDO, which is the sum of the payments listed above it.
        b.item(QStringLiteral("QRLabel5")).item.text =
            u"A Importância de :"_qs + ImpressaoCheque::ExtensoMaiusculo(q.fieldByName(QStringLiteral("LIQUIDO")).asFloat());
        b.item(QStringLiteral("QRLabel6")).item.text = u"Referente a:"_qs + campo(q, "RELACAO_TITULOS");
        b.item(QStringLiteral("QRLabel7")).item.text =
            DataRecibo(campo(q, "CIDADE_EMPRESA"), q.fieldByName(QStringLiteral("DATA")).asDateTime());
    };
    master.dataSet = &Q_Recibo;
}

// Replaces the statement and leaves the query closed with both parameters set; opening it is a
// separate step. It can be called again for another selection because it closes the query first.
void TF_Recibo_Cheque::PreparaConsulta(const QList<double> &Movimentos, double Empresa, double Conta) {
    QStringList chaves;
    // The cast to an integer matters: QString::number on a double keeps six significant digits, so
    // 1234567 would become 1.23457e+06, which ListaChaves would then discard as not being a whole
    // number.
    for (double m : Movimentos) chaves << QString::number(qlonglong(m));
    // With no movements this yields NULL, so the IN condition stays valid SQL and finds no rows.
    const QString lista = ListaChaves(chaves.join(u','));
    // Any value other than 1, including text that is not a number, leaves the bank condition out.
    const bool exigeBanco = LeConfiguracao(QStringLiteral("obrigatorio_banco_pagar")).toInt() == 1;
    Q_Recibo.close();
    // The first SELECT adds up the payments of a movement per payer company; the second covers
    // movements without payments, using the movement's own value and payee. No movement can
    // satisfy both, so UNION ALL gives no duplicates. A movement whose payments all fail the title
    // conditions gets no receipt, because having a payment already excludes it from the second
    // part. Supplier and bank are outer joined, so a missing one does not lose the row. The
    // optional %2 text ends in a space because GROUP BY follows it directly.
    Q_Recibo.sql().setText(QStringLiteral(
        "SELECT M.SEQUENCIAL_MOVIMENTO_BANCARIO, M.CODIGO_ESPECIE_MOVIMENTO, M.DOCUMENTO, M.DATA, "
        "SUM(P.VALOR_BRUTO) VALOR_BRUTO, SUM(P.ACRESCIMO1) ACRESCIMO1, SUM(P.ACRESCIMO2) ACRESCIMO2, "
        "SUM(P.DESCONTO1) DESCONTO1, SUM(P.DESCONTO2) DESCONTO2, SUM(P.VALOR_LIQUIDO) VALOR_LIQUIDO, M.VALOR LIQUIDO, "
        "KAVRA_FIN.DESCRICAO_TITULO(MIN(T.SEQUENCIAL_TITULO_PAGAR)) RAZAO_SOCIAL, "
        "MAX(F.ENDERECO || ' ' || F.NUMERO) ENDERECO, MAX(F.UF) UF, MAX(F.CIDADE) CIDADE, MAX(F.CGC) CGC, "
        "E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.CIDADE CIDADE_EMPRESA, "
        "KAVRA_FIN.F_TITULOS_PAGOS_CHEQUE(M.SEQUENCIAL_MOVIMENTO_BANCARIO) RELACAO_TITULOS, "
        "TO_CHAR(B.CODIGO_BANCO) || ' - ' || B.NOME NOME_BANCO "
        "FROM KAVRA_FIN.MOVIMENTO_BANCARIO M, KAVRA_FIN.PAGAMENTO_TITULO P, KAVRA_FIN.TITULO_PAGAR T, "
        "KAVRA_FIN.ESPECIE_TITULO ES, KAVRA_FIS.EMPRESA E, KAVRA_MAT.FORNECEDOR F, KAVRA_FIN.CONTA_CORRENTE CC, "
        "KAVRA_FIN.BANCO B "
        "WHERE M.SEQUENCIAL_MOVIMENTO_BANCARIO IN (%1) AND M.SEQUENCIAL_CONTA_CORRENTE = :conta "
        "AND P.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO "
        "AND T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
        "AND ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO AND E.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
        "AND F.CODIGO_FORNECEDOR (+) = T.CODIGO_FORNECEDOR AND CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE "
        "AND B.CODIGO_BANCO (+) = CC.CODIGO_BANCO AND T.CODIGO_EMPRESA = :empresa "
        "AND ((ES.CODIGO_ESPECIE <> 'REC' AND T.ORIGEM <> 'F') OR (T.ORIGEM = 'F')) %2"
        "GROUP BY M.SEQUENCIAL_MOVIMENTO_BANCARIO, M.CODIGO_ESPECIE_MOVIMENTO, M.DOCUMENTO, M.DATA, M.VALOR, "
        "E.RAZAO_SOCIAL, E.CIDADE, B.CODIGO_BANCO, B.NOME "
        "UNION ALL "
        "SELECT M.SEQUENCIAL_MOVIMENTO_BANCARIO, M.CODIGO_ESPECIE_MOVIMENTO, M.DOCUMENTO, M.DATA, M.VALOR, 0, 0, 0, 0, "
        "M.VALOR, M.VALOR, M.NOMINAL, NULL, NULL, NULL, NULL, E.RAZAO_SOCIAL, E.CIDADE, "
        "KAVRA_FIN.F_TITULOS_PAGOS_CHEQUE(M.SEQUENCIAL_MOVIMENTO_BANCARIO), TO_CHAR(B.CODIGO_BANCO) || ' - ' || B.NOME "
        "FROM KAVRA_FIN.MOVIMENTO_BANCARIO M, KAVRA_FIS.EMPRESA E, KAVRA_FIN.CONTA_CORRENTE CC, KAVRA_FIN.BANCO B "
        "WHERE M.SEQUENCIAL_MOVIMENTO_BANCARIO IN (%1) AND M.SEQUENCIAL_CONTA_CORRENTE = :conta "
        "AND M.CODIGO_EMPRESA = :empresa AND E.CODIGO_EMPRESA = M.CODIGO_EMPRESA "
        "AND CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE AND B.CODIGO_BANCO (+) = CC.CODIGO_BANCO "
        "AND NOT EXISTS (SELECT 1 FROM KAVRA_FIN.PAGAMENTO_TITULO P2 "
        "WHERE P2.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO) "
        "ORDER BY DOCUMENTO, DATA")
                               .arg(lista, exigeBanco ? QStringLiteral("AND T.CODIGO_BANCO IS NOT NULL ") : QString()));
    Q_Recibo.paramByName(QStringLiteral("conta")).setValue(Conta);
    Q_Recibo.paramByName(QStringLiteral("empresa")).setValue(Empresa);
}
