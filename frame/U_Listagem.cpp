/*
 * Turns a screen grid's columns into a printed listing. CriaRelatorio takes the data set from the
 * grid, copies each shown column into a TColunaListagem and hands the list to
 * MontaColunasListagem, which places titles, cells and footer totals on the report's bands. The
 * constructor has to create the header and detail bands first, because CriaRelatorio dereferences
 * both. Columns that don't fit even in landscape are collected by title and named on the title
 * band.
 */
#include "frame/U_Listagem.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/report/Render.h"
#include "platform/ui/DBGrid.h"

#include <QHeaderView>

#include <cmath>

using namespace kavra::report;

QString MensagemColunasOmitidas(const QStringList &Omitidas) {
    return QStringLiteral("Colunas não listadas por falta de espaço na página: ") + Omitidas.join(QStringLiteral(", ")) +
           u'.';
}

// Works from left to right, and each position depends on what the header band already holds. With
// the first column 80 wide, it spans 1 to 81 and the next one starts at 91. The 2 extra units on a
// title's measured width keep it from filling its box exactly.
void MontaColunasListagem(TRelatorioBanda &Relatorio, Band &Cabecalho, Band &Detalhe, const Font &FonteTitulo,
                          const Font &FonteDados, double TopoTitulo, double TopoDados, double Altura,
                          const QList<TColunaListagem> &Colunas, QStringList &Omitidas) {
    struct Resumo {
        QRectF rect;
        TColunaListagem coluna;
    };
    QList<Resumo> resumos;
    for (int i = 0; i < Colunas.size(); ++i) {
        const TColunaListagem &c = Colunas[i];
        const double left = Cabecalho.items.empty() ? 1 : Cabecalho.contentRight() + 10;
        const double largura = qMax(c.largura, std::ceil(textWidth(FonteTitulo, c.titulo)) + 2);
        const QString titulo = QStringLiteral("QRLabelColuna%1").arg(i + 1);
        const QString dados = QStringLiteral("QRDBTextColuna%1").arg(i + 1);
        BandItem &label = Cabecalho.addLabel(titulo, QRectF(left, TopoTitulo, largura, Altura), c.titulo,
                                             FonteTitulo, c.alinhamentoTitulo);
        label.item.fill = QColor();   // transparent
        Detalhe.addField(dados, QRectF(left, TopoDados, largura, Altura), c.campo, FonteDados, c.alinhamento,
                         c.formato);
        const double right = left + largura;
        // The page is turned at most once, since the test needs a portrait page. The next test
        // reads bandWidth() again because turning the page changes it.
        if (right > Relatorio.bandWidth() && !Relatorio.page.landscape) Relatorio.Paisagem();
        if (right > Relatorio.bandWidth()) {
            // Both items were placed before the width was known to be too much, so they are taken
            // off again. With the label gone, contentRight() falls back to the previous column,
            // and a narrower column later in the list can still fit.
            Cabecalho.removeItem(titulo);
            Detalhe.removeItem(dados);
            Omitidas << c.titulo;
            continue;
        }
        // Reached by kept columns alone, so a column left out has no total either. The total
        // reuses the column's left edge and width.
        if (c.resumo != 0) resumos.append({QRectF(left, 3, largura, Altura), c});
    }

    if (!Omitidas.isEmpty()) {
        // Built after the loop so that the memo spans the final band width, portrait or landscape.
        Band &aviso = Relatorio.titleBand.emplace(QStringLiteral("TitleBandOmitidas"), Altura + 6);
        BandItem &texto = aviso.addMemo(QStringLiteral("QRLabelOmitidas"), QRectF(1, 2, Relatorio.bandWidth() - 2, Altura + 2),
                                        MensagemColunasOmitidas(Omitidas), FonteDados);
        texto.item.font.italic = true;
    }
    if (!resumos.isEmpty()) {
        Band &summary = Relatorio.summary.emplace(QStringLiteral("SummaryBand1"), Altura + 6);
        summary.frameSides = TopSide;
        for (int i = 0; i < resumos.size(); ++i) {
            const TColunaListagem &c = resumos[i].coluna;
            // the mask's leading literal ("Total:") prints as it is
            QString mask = c.formatoResumo.isEmpty() ? QStringLiteral(",0.00") : c.formatoResumo;
            // Splits the mask at its first format character. "Total: ,0.00" gives start 7, so
            // "Total: " becomes the text and ",0.00" the number format; the default mask gives 0
            // and no text.
            qsizetype start = 0;
            while (start < mask.size() && !QStringLiteral("0#,.").contains(mask.at(start))) ++start;
            BandItem &total = summary.addTotal(QStringLiteral("QRExprResumo%1").arg(i + 1), resumos[i].rect,
                                               c.resumo == 2 ? Source::Count : Source::Sum, c.campo, mask.mid(start),
                                               FonteTitulo, c.alinhamento);
            total.item.text = mask.left(start);
            total.autoSize = true;   // the "Total:" prefix may be wider than the column
        }
    }
}

namespace {

// Tries the width on screen, then the column's configured width, then the header's default. A
// column shown with width 0 but configured as 120 therefore gives 120.
double larguraColuna(const kavra::ui::DBGrid *grid, int index) {
    const int shown = grid->isColumnHidden(index) ? 0 : grid->columnWidth(index);
    if (shown > 0) return shown;
    if (grid->column(index).width > 0) return grid->column(index).width;
    return grid->horizontalHeader()->defaultSectionSize();
}

} // namespace

TF_Listagem::TF_Listagem() {
    QRBand2().height = 49;
    QRImage1().item.rect.setHeight(41);
    QRBand2().item(QStringLiteral("QRShape1")).enabled = false;
    QRBand4().item(QStringLiteral("QRShape2")).enabled = false;
    QRBand4().frameSides = TopSide;

    Band &heads = columnHeader.emplace(QStringLiteral("ColumnHeaderBand1"), 18);
    heads.color = QColor(192, 192, 192);   // silver
    Band &detail = master.detail.emplace(QStringLiteral("DetailBand1"), 14);
    detail.color = QColor(Qt::white);
}

// Without a grid, a source or a data set it returns before any column is built, leaving the two
// bands empty.
void TF_Listagem::CriaRelatorio(kavra::ui::DBGrid *Grid) {
    kavra::db::DataSource *source = Grid ? Grid->dataSource() : nullptr;
    master.dataSet = source ? source->dataSet() : nullptr;
    if (!master.dataSet) return;

    QList<TColunaListagem> colunas;
    for (int i = 0; i < Grid->columnCount(); ++i) {
        const kavra::ui::GridColumn &g = Grid->column(i);
        if (!g.visible || Grid->isColumnHidden(i)) continue;
        TColunaListagem c;
        c.titulo = g.title.isEmpty() ? g.fieldName : g.title;
        c.campo = g.fieldName;
        c.formato = g.displayFormat;
        c.largura = larguraColuna(Grid, i);
        // titles keep the grid's default (left); cells the column's alignment
        Qt::Alignment cell = g.alignment & Qt::AlignHorizontal_Mask;
        if (!cell) {
            kavra::db::Field *f = master.dataSet->findField(g.fieldName);
            const bool number = f && (f->dataType() == kavra::db::FieldType::Integer ||
                                      f->dataType() == kavra::db::FieldType::Float);
            cell = number ? Qt::AlignRight : Qt::AlignLeft;
        }
        c.alinhamento = cell;
        if (Grid->footerVisible()) {
            c.resumo = int(g.summary);
            c.formatoResumo = g.summaryFormat;
        }
        colunas << c;
    }
    const Font bold{QStringLiteral("Arial"), 10, true};
    // Titles run from 2 to 16 inside the 18-unit header band, and cells fill the 14-unit detail
    // band exactly.
    MontaColunasListagem(*this, ColumnHeaderBand1(), DetailBand1(), bold, Font{QStringLiteral("Arial"), 9}, 2, 0, 14,
                         colunas, ColunasOmitidas);
}
