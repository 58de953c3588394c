/*
 * Lists issued cheques with the titles they paid, subtotalled by supplier or client and totalled
 * at the end. ListaChaves first reduces the caller's keys to a clean number list, which goes into
 * both halves of the SELECT. The constructor then lays out title, column headings, group, detail
 * and summary bands and finally opens the query, so an instance already has its rows once built.
 * ListaChaves is also used by the receipt report.
 */
#include "payables/U_Rel_Cheque_Emitido.h"

#include <QStringList>

using namespace kavra::report;

// Rebuilds the list from parsed integers, so nothing but whole numbers and commas reaches the SQL
// text. Blank, non-numeric and out-of-range parts are dropped: "12, x,,0034" gives "12,34".
// Repeated keys stay, which changes nothing inside an IN condition.
QString ListaChaves(const QString &Chaves) {
    QStringList numeros;
    for (const QString &parte : Chaves.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qlonglong n = parte.trimmed().toLongLong(&ok);
        if (ok) numeros << QString::number(n);
    }
    // An empty list matches nothing.
    return numeros.isEmpty() ? QStringLiteral("NULL") : numeros.join(u',');
}

TF_Rel_Cheque_Emitido::TF_Rel_Cheque_Emitido(const QString &Chaves, const QString &NomeBanco) {
    const QString chaves = ListaChaves(Chaves);
    Q_Cheque.name = QStringLiteral("Q_Cheque");
    // The first SELECT returns a row per payment, so a cheque that paid three titles takes three
    // lines, each with its own net value. DECODE and NVL take account, name and code from the
    // client when the title has one, otherwise from the supplier. The second SELECT adds movements
    // with no payment of a title key above zero, with code 0 and the cheque's payee as name.
    // Column order must match in both halves.
    Q_Cheque.sql().setText(QStringLiteral(
        "SELECT M.DOCUMENTO, M.DATA, M.NOMINAL, P.VALOR_LIQUIDO VALOR, T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, "
        "T.NUMERO_TITULO_BANCO, T.DATA_VENCIMENTO, "
        "DECODE(T.CODIGO_CLIENTE, NULL, F.CODIGO_CONTA_CONTABIL, C.CODIGO_CONTA_CONTABIL) CODIGO_CONTA_CONTABIL, "
        "DECODE(T.CODIGO_CLIENTE, NULL, F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) RAZAO_SOCIAL_FORNECEDOR, "
        "NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) CODIGO_FORNECEDOR "
        "FROM KAVRA_FIN.PAGAMENTO_TITULO P, KAVRA_FIN.MOVIMENTO_BANCARIO M, KAVRA_FIN.TITULO_PAGAR T, "
        "KAVRA_FIN.CLIENTE C, KAVRA_MAT.FORNECEDOR F "
        "WHERE M.SEQUENCIAL_MOVIMENTO_BANCARIO IN (%1) AND P.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO "
        "AND T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR AND C.CODIGO_CLIENTE (+) = T.CODIGO_CLIENTE "
        "AND F.CODIGO_FORNECEDOR (+) = T.CODIGO_FORNECEDOR "
        "UNION ALL "
        "SELECT M.DOCUMENTO, M.DATA, M.NOMINAL, M.VALOR, NULL, NULL, NULL, NULL, 0, M.NOMINAL, 0 "
        "FROM KAVRA_FIN.MOVIMENTO_BANCARIO M WHERE M.SEQUENCIAL_MOVIMENTO_BANCARIO IN (%1) "
        "AND NOT EXISTS (SELECT 1 FROM KAVRA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_MOVIMENTO_BANCARIO = "
        "M.SEQUENCIAL_MOVIMENTO_BANCARIO AND P.SEQUENCIAL_TITULO_PAGAR > 0) "
        "ORDER BY DATA, CODIGO_FORNECEDOR, DOCUMENTO").arg(chaves));

    // Letter paper.
    page.paperWidthMm = 215.9;
    page.paperHeightMm = 279.4;
    title = QStringLiteral("Relação Cheques Emitidos");
    QRLabel1().item.text = title;
    const double w = bandWidth();
    Font negrito;
    negrito.bold = true;
    Font detalhe;
    detalhe.pointSize = 8;

    Band &titulo = titleBand.emplace(QStringLiteral("QRBand1"), 22);
    titulo.addLabel(QStringLiteral("QRLabel2"), QRectF(0, 2, w, 18), u"Banco: "_qs + NomeBanco, negrito);

    // Accounting account, title, bank's title number, date, cheque, payee, value.
    const double x[] = {0, 70, 160, 250, 320, 390, w - 100};
    // Headings, the positions in x and the detail fields share one index, so a new column has to
    // be added to all three and to the loop limits.
    const char *const titulos[] = {"Cta. Contabil", "No. Título", "No. Tit. Banco", "Data", "Cheque", "Favorecido", "Valor"};
    Band &colunas = columnHeader.emplace(QStringLiteral("QRBand3"), 20);
    for (int i = 0; i < 7; ++i) {
        // A column ends where the next begins, less a gap of 4: the first runs from 0 to 70 and is
        // 66 wide. The last has no successor and ends at the band's width.
        const double fim = i < 6 ? x[i + 1] : w;
        colunas.addLabel(QStringLiteral("QRLabelC%1").arg(i), QRectF(x[i], 2, fim - x[i] - 4, 16), QString::fromUtf8(titulos[i]),
                         negrito, i == 6 ? Qt::AlignRight : Qt::AlignLeft);
    }
    colunas.addLine(QStringLiteral("QRShape1"), QPointF(0, 19), QPointF(w, 19));

    Group fornecedor;
    // Rows are sorted by date before this code, so a supplier paid on two dates can appear in more
    // than one group, each with its own subtotal.
    fornecedor.fields = {QStringLiteral("CODIGO_FORNECEDOR")};
    Band &cabecalho = fornecedor.header.emplace(QStringLiteral("QRGroup1"), 18);
    cabecalho.addLabel(QStringLiteral("QRLabel3"), QRectF(0, 1, 70, 16), QStringLiteral("Fornecedor"), negrito);
    cabecalho.addField(QStringLiteral("QRDBText8"), QRectF(74, 1, w - 74, 16), QStringLiteral("RAZAO_SOCIAL_FORNECEDOR"), negrito);
    Band &soma = fornecedor.footer.emplace(QStringLiteral("QRBand2"), 20);
    soma.addTotal(QStringLiteral("QRExpr1"), QRectF(w - 140, 2, 140, 16), Source::Sum, QStringLiteral("VALOR"),
                  QStringLiteral("###,###,##0.00"), negrito);
    // The group is moved into the report, so its header and footer must be complete by now;
    // cabecalho and soma should not be used after this.
    master.groups.push_back(std::move(fornecedor));

    Band &linha = master.detail.emplace(QStringLiteral("QRBand4"), 16);
    const char *const campos[] = {"CODIGO_CONTA_CONTABIL", "NUMERO_TITULO", "NUMERO_TITULO_BANCO", "DATA", "DOCUMENTO", "NOMINAL"};
    // Only six fields fit this loop, since each width needs x[i + 1]; the value follows separately
    // with right alignment and a number format. Index 3 is the date, the one field here with a
    // display format.
    for (int i = 0; i < 6; ++i)
        linha.addField(QStringLiteral("QRDBText%1").arg(i + 1), QRectF(x[i], 0, x[i + 1] - x[i] - 4, 16), QString::fromLatin1(campos[i]),
                       detalhe, Qt::AlignLeft, i == 3 ? QStringLiteral("dd/mm/yyyy") : QString());
    linha.addField(QStringLiteral("QRDBText7"), QRectF(x[6], 0, w - x[6], 16), QStringLiteral("VALOR"), detalhe, Qt::AlignRight,
                   QStringLiteral("###,###,##0.00"));
    master.dataSet = &Q_Cheque;

    Band &total = summary.emplace(QStringLiteral("QRBand5"), 22);
    total.addLabel(QStringLiteral("QRLabel4"), QRectF(w - 260, 3, 110, 16), QStringLiteral("Total Geral"), negrito);
    // Sums the same column as the group footers, over all rows.
    total.addTotal(QStringLiteral("QRExpr2"), QRectF(w - 140, 3, 140, 16), Source::Sum, QStringLiteral("VALOR"),
                   QStringLiteral("###,###,##0.00"), negrito);
    // Opened last, once SQL and layout are in place; a database error therefore surfaces while the
    // report is being constructed.
    Q_Cheque.open();
}
