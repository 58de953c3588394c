/*
 * Prints a grid as a listing on the other page layout, sharing MontaColunasListagem with
 * TF_Listagem. Both CriaRelatorio overloads go through cria, where the Origem value decides which
 * columns are taken and which field types go to the right. The constructor must have created the
 * header and detail bands before that.
 */
#include "frame/U_Listagem5.h"

#include "frame/U_Listagem.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBGrid.h"

#include <QHeaderView>

using namespace kavra::report;
using kavra::db::FieldType;

TF_Listagem5::TF_Listagem5() {
    QRBand2().height = 66;
    QRImage1().item.rect.setHeight(61);
    QRLabel1().item.rect.moveTop(40);
    QRBand2().item(QStringLiteral("QRShape2")).enabled = false;
    QRBand4().item(QStringLiteral("ShapeRodape")).enabled = false;
    QRBand4().frameSides = TopSide;

    Band &heads = columnHeader.emplace(QStringLiteral("ColumnHeaderBand1"), 20);
    heads.color = QColor(192, 192, 192);   // silver
    Band &detail = master.detail.emplace(QStringLiteral("DetailBand1"), 17);
    detail.color = QColor(Qt::white);
}

namespace {

enum class Origem { Grade, TableView, BandedTableView };

// Stops without building columns when the grid, its source or its data set is null. Unlike
// TF_Listagem, it ignores the grid's own alignment and goes by field type.
void cria(TF_Listagem5 &listagem, kavra::ui::DBGrid *grid, Origem origem) {
    kavra::db::DataSource *source = grid ? grid->dataSource() : nullptr;
    listagem.master.dataSet = source ? source->dataSet() : nullptr;
    if (!listagem.master.dataSet) return;

    QList<TColunaListagem> colunas;
    for (int i = 0; i < grid->columnCount(); ++i) {
        const kavra::ui::GridColumn &g = grid->column(i);
        // Only the banded view skips hidden columns; the other two origins print them as well.
        if (origem == Origem::BandedTableView && (!g.visible || grid->isColumnHidden(i))) continue;
        TColunaListagem c;
        c.titulo = g.title.isEmpty() ? g.fieldName : g.title;
        c.campo = g.fieldName;
        c.formato = g.displayFormat;
        // A hidden column counts as width 0 here, so it takes its configured width or, failing
        // that, the header's default.
        const int shown = grid->isColumnHidden(i) ? 0 : grid->columnWidth(i);
        c.largura = shown > 0 ? shown : g.width > 0 ? g.width : grid->horizontalHeader()->defaultSectionSize();
        const kavra::db::Field *f = listagem.master.dataSet->findField(g.fieldName);
        const FieldType type = f ? f->dataType() : FieldType::Unknown;
        bool direita = type == FieldType::Integer || type == FieldType::Float;
        // the views' list also takes texts and dates
        if (origem != Origem::Grade) direita = direita || type == FieldType::String || type == FieldType::DateTime;
        // Title and cell share one alignment, so the title stands over its values. A field that
        // isn't found has type Unknown and goes left.
        c.alinhamentoTitulo = c.alinhamento = direita ? Qt::AlignRight : Qt::AlignLeft;
        if (grid->footerVisible()) {
            c.resumo = int(g.summary);
            c.formatoResumo = g.summaryFormat;
        }
        colunas << c;
    }
    // Titles end at 3 + 15 = 18 within the 20-unit header band, cells at 1 + 15 = 16 within the
    // 17-unit detail band.
    MontaColunasListagem(listagem, listagem.ColumnHeaderBand1(), listagem.DetailBand1(),
                         Font{QStringLiteral("Arial"), 10, true}, Font{QStringLiteral("Arial"), 10}, 3, 1, 15, colunas,
                         listagem.ColunasOmitidas);
}

} // namespace

void TF_Listagem5::CriaRelatorio(kavra::ui::DBGrid *Grid) { cria(*this, Grid, Origem::Grade); }

void TF_Listagem5::CriaRelatorio(kavra::ui::DBGrid *Grid, TVisaoGrade Visao) {
    cria(*this, Grid, Visao == TVisaoGrade::TableView ? Origem::TableView : Origem::BandedTableView);
}
