/*
 * Builds the bands of a tabular report, giving each title and its field the same x, width and
 * alignment so that they line up in print.
 */
#include "payables/ColunasRelatorio.h"

#include "frame/U_Relatorio_Default.h"
#include "platform/db/DataSet.h"

void MontaColunasRelatorio(TRelatorioBanda &r, kavra::db::DataSet &Dados, const QList<ColunaRelatorio> &Colunas) {
    r.columnHeader.emplace(QStringLiteral("Colunas"), 16);
    // The report keeps the address of Dados, so the data set must outlive the printing.
    r.master.dataSet = &Dados;
    r.master.detail.emplace(QStringLiteral("Detalhe"), 14);
    for (const ColunaRelatorio &c : Colunas) {
        const Qt::Alignment lado = c.valor ? Qt::AlignRight : Qt::AlignLeft;
        r.columnHeader->addLabel(QString::fromUtf8(c.titulo), {c.x, 0, c.largura, 14}, QString::fromUtf8(c.titulo), {}, lado);
        if (Dados.findField(QString::fromLatin1(c.campo)))
            r.master.detail->addField(QString::fromLatin1(c.campo), {c.x, 0, c.largura, 14}, QString::fromLatin1(c.campo), {}, lado,
                                      c.valor ? QStringLiteral("#,0.00;-#,0.00") : QString());
    }
}
