/*
 * Lays out the printed list of items rejected in one remittance run and prepares the query that
 * feeds it. The constructor writes the SQL, builds the title, column header and detail bands, and
 * binds the detail to Q_Relatorio, but opens nothing. The caller therefore sets ID_EXECUCAO, fills
 * the three title labels and opens the query before Preview. The global pointer is not set here
 * either: the destructor only clears it.
 */
#include "remittance/U_Relatorio_Log_Remessa_Pagfor.h"

#include "platform/db/Query.h"

using namespace kavra::report;

TF_Relatorio_Log_Remessa_Pagfor *F_Relatorio_Log_Remessa_Pagfor = nullptr;

TF_Relatorio_Log_Remessa_Pagfor::TF_Relatorio_Log_Remessa_Pagfor(QObject *)
    : m_relatorio(std::make_unique<kavra::db::Query>(QStringLiteral("Data_Base"))) {
    Q_Relatorio = m_relatorio.get();
    Q_Relatorio->name = QStringLiteral("Q_Relatorio");
    // The outer joins keep a log row whose payable or supplier is not found; its number or name
    // then prints blank instead of the rejection vanishing from the list.
    for (const char *line : {"SELECT L.*,", "              P.NUMERO_TITULO,", "              F.RAZAO_SOCIAL",
                             "FROM  KAVRA_FIN.LOG_REMESSA_PAGFOR L,", "            KAVRA_FIN.TITULO_PAGAR P,",
                             "            KAVRA_MAT.FORNECEDOR F",
                             "WHERE L.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR (+)",
                             "AND P.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR (+)",
                             "AND L.ID_EXECUCAO = :ID_EXECUCAO"})
        Q_Relatorio->sql().add(QString::fromUtf8(line));

    title = QStringLiteral("Inconsistências Arquivo Remessa Pag-For");
    QRLabel1().item.text = title;
    const double w = bandWidth();
    Font bold;
    bold.bold = true;
    Font detalhe;
    detalhe.pointSize = 8;

    // These three labels start empty; the caller writes them through QRLabel2, QRLabel3 and
    // QRLabel11.
    Band &titulo = titleBand.emplace(QStringLiteral("QRBand1"), 44);
    titulo.addLabel(QStringLiteral("QRLabel2"), QRectF(0, 4, w, 18), QString(), bold);
    titulo.addLabel(QStringLiteral("QRLabel3"), QRectF(0, 24, w / 2, 18), QString(), bold);
    titulo.addLabel(QStringLiteral("QRLabel11"), QRectF(w / 2, 24, w / 2, 18), QString(), bold);

    // Key, title number, supplier code and name, message.
    const double x[] = {0, 70, 170, 236, 450};
    Band &colunas = columnHeader.emplace(QStringLiteral("QRBand3"), 20);
    colunas.addLabel(QStringLiteral("QRLabel7"), QRectF(x[0], 2, 66, 16), QStringLiteral("Chave"), bold);
    colunas.addLabel(QStringLiteral("QRLabel8"), QRectF(x[1], 2, 96, 16), QStringLiteral("Título"), bold);
    // One heading over two detail columns: 170 + 276 ends at 446, where the supplier name (236 +
    // 210) ends too.
    colunas.addLabel(QStringLiteral("QRLabel9"), QRectF(x[2], 2, 276, 16), QStringLiteral("Fornecedor"), bold);
    colunas.addLabel(QStringLiteral("QRLabel10"), QRectF(x[4], 2, w - x[4], 16), QStringLiteral("Observação"), bold);
    colunas.addLine(QStringLiteral("QRShape3"), QPointF(0, 19), QPointF(w, 19));
    EsticaAteBanda(colunas, QStringLiteral("QRShape3"));

    Band &linha = master.detail.emplace(QStringLiteral("QRBand5"), 18);
    linha.addField(QStringLiteral("QRDBText1"), QRectF(x[0], 1, 66, 16), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), detalhe);
    linha.addField(QStringLiteral("QRDBText2"), QRectF(x[1], 1, 96, 16), QStringLiteral("NUMERO_TITULO"), detalhe);
    linha.addField(QStringLiteral("QRDBText3"), QRectF(x[2], 1, 62, 16), QStringLiteral("CODIGO_FORNECEDOR"), detalhe);
    linha.addField(QStringLiteral("QRDBText4"), QRectF(x[3], 1, 210, 16), QStringLiteral("RAZAO_SOCIAL"), detalhe);
    // A reason can be long: it wraps, and its row grows.
    linha.addField(QStringLiteral("QRDBText5"), QRectF(x[4], 1, w - x[4], 16), QStringLiteral("OBSERVACAO"), detalhe)
        .stretch = true;
    master.dataSet = Q_Relatorio;
}

TF_Relatorio_Log_Remessa_Pagfor::~TF_Relatorio_Log_Remessa_Pagfor() {
    // The comparison keeps the death of one report from clearing a pointer that already names
    // another.
    if (F_Relatorio_Log_Remessa_Pagfor == this) F_Relatorio_Log_Remessa_Pagfor = nullptr;
}

// The lookup is by name, so these strings must match those given to addLabel in the constructor.
BandItem &TF_Relatorio_Log_Remessa_Pagfor::QRLabel2() { return titleBand->item(QStringLiteral("QRLabel2")); }
BandItem &TF_Relatorio_Log_Remessa_Pagfor::QRLabel3() { return titleBand->item(QStringLiteral("QRLabel3")); }
BandItem &TF_Relatorio_Log_Remessa_Pagfor::QRLabel11() { return titleBand->item(QStringLiteral("QRLabel11")); }
