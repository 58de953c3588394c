/*
 * Turns a band report into a document and sends it to the preview, the printer or a PDF. Gera is
 * the common path: it loads the logo, fits the registered items to the current band width and
 * builds the pages. Constructors of derived reports create the bands and register those items,
 * which stay in FAlinhados for every later run. Paisagem has to be called before Gera to affect
 * the pages.
 */
#include "frame/U_Relatorio_Default.h"

#include "frame/U_KAVRA.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/Application.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <map>

using namespace kavra::report;

// ------------------------------------------------------------ preview text

QString TextoDocumento(const Document &Documento) { return documentText(Documento); }

QString TRelatorioVisualizacao::text() const { return TextoDocumento(FDocumento); }

void TRelatorioVisualizacao::showPreview(QWidget *parent) { PreviewWindow::preview(FDocumento, parent); }

// ------------------------------------------------------------ logo

QImage LogotipoPadrao() {
    // Drawn on the first call and kept for the rest of the run; callers get implicitly shared
    // copies. The first call needs a running GUI application, because text is painted with a font.
    static const QImage picture = [] {
        QImage image(146, 47, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0, 0, 128), 2));
        painter.drawRect(1, 1, 143, 44);
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(22);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("KAVRA"));
        return image;
    }();
    return picture;
}

// ------------------------------------------------------------ base

TRelatorioBanda::TRelatorioBanda() {
    // A4 portrait; with 10 mm margins on every side, 190 by 277 mm remain for the bands.
    page.paperWidthMm = 210;
    page.paperHeightMm = 297;
    page.landscape = false;
    page.marginTopMm = page.marginLeftMm = page.marginRightMm = page.marginBottomMm = 10;
    printFirstPageHeader = true;
    printLastPageFooter = true;
}

void TRelatorioBanda::AlinhaDireitaBanda(Band &Band, const QString &Item) {
    // The band is kept by address and the item by name. The band must therefore stay alive until
    // Gera, while the item is looked up only then and may be added after this call.
    FAlinhados.push_back({&Band, Item, false});
}

void TRelatorioBanda::EsticaAteBanda(Band &Band, const QString &Item) {
    FAlinhados.push_back({&Band, Item, true});
}

void TRelatorioBanda::CarregaLogotipo() {
    BandItem *logo = pageHeader ? pageHeader->findItem(QStringLiteral("QRImage1")) : nullptr;
    // A missing or disabled logo item returns before the tag is set, so a later call can still
    // load the picture once the item is enabled.
    if (!logo || !logo->enabled || QRImage1Tag != 0) return;
    // Set before the read, so a failed or empty read also counts as the one attempt and is not
    // repeated for each page.
    QRImage1Tag = 1;
    try {
        // the picture keeps its own copy; the bitmap received goes with the pointer
        if (std::unique_ptr<QImage> image = LogotipoEmpresa(); image && !image->isNull())
            logo->item.image = *image;
    } catch (const std::exception &) {
        // the design picture stays
    }
}

void TRelatorioBanda::Paisagem() {
    // A second call must not shift the footer again: QRLabel5 goes from 330 to 658 once, not on to
    // 986.
    if (page.landscape) return;
    page.landscape = true;
    if (!pageFooter) return;
    for (const char *name : {"QRLabel5", "QRSysData1", "QRLabel6", "QRSysData2"})
        if (BandItem *bi = pageFooter->findItem(QString::fromLatin1(name))) bi->item.rect.translate(328, 0);
}

Document TRelatorioBanda::Gera() {
    // The logo has to be in place before build() lays out the pages.
    CarregaLogotipo();
    const double width = bandWidth();
    for (const Alinhado &a : FAlinhados) {
        BandItem *bi = a.band->findItem(a.item);
        if (!bi) continue;
        QRectF &rect = bi->item.rect;
        // Stretching keeps the left edge and changes the item's width; moving keeps the width and
        // changes the left edge. Both set the right edge to an absolute position, so repeated runs
        // do not add up and a shift made by Paisagem is overridden.
        if (a.estica) rect.setRight(width);
        else rect.moveRight(width);
    }
    return build();
}

void TRelatorioBanda::Visualiza() {
    Document document = Gera();
    if (document.pageCount() == 0) return;
    // The document is moved, not copied, and lives in this local object only until the preview
    // call returns.
    TRelatorioVisualizacao preview(std::move(document));
    kavra::ui::Application::instance().dialogs().preview(preview);
}

void TRelatorioBanda::Imprime() {
    Document document = Gera();
    if (document.pageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, kavra::ui::Application::instance().activeWindow());
    // The pages are generated before the dialog opens because their count limits the range the
    // user can choose.
    dialog.setMinMax(1, document.pageCount());
    if (dialog.exec() != QDialog::Accepted) return;
    printDocument(document, printer);
}

void TRelatorioBanda::ExportaPDF(const QString &Caminho) { writePdf(Gera(), Caminho); }

// ------------------------------------------------------------ generation 2

TF_Relatorio_Default::TF_Relatorio_Default() {
    printIfEmpty = false;
    // Taken with the portrait page set by the base constructor. For the items registered below it
    // is only a starting value, since Gera fits them to the width in force at that time.
    const double width = bandWidth();

    Band &header = pageHeader.emplace(QStringLiteral("QRBand2"), 56);
    header.addImage(QStringLiteral("QRImage1"), QRectF(0, 0, 146, 47), LogotipoPadrao(), ImageFit::Stretch);
    header.addLabel(QStringLiteral("QRLabel1"), QRectF(0, 12, width, 24), QStringLiteral("Título do Relatório"),
                    Font{QStringLiteral("Tahoma"), 14}, Qt::AlignRight);
    header.addLine(QStringLiteral("QRShape1"), QPointF(0, 52), QPointF(width, 52));
    EsticaAteBanda(header, QStringLiteral("QRLabel1"));
    EsticaAteBanda(header, QStringLiteral("QRShape1"));

    Band &footer = pageFooter.emplace(QStringLiteral("QRBand4"), 34);
    footer.addLine(QStringLiteral("QRShape2"), QPointF(0, 1), QPointF(width, 1));
    footer.addLabel(QStringLiteral("QRLabel4"), QRectF(0, 10, 250, 16), QStringLiteral("KAVRA - Sistemas Corporativos"));
    footer.addLabel(QStringLiteral("QRLabel5"), QRectF(330, 10, 60, 16), QStringLiteral("Emissão:"));
    footer.addSystem(QStringLiteral("QRSysData1"), QRectF(392, 10, 150, 16), Source::PrintDateTime);
    footer.addLabel(QStringLiteral("QRLabel6"), QRectF(590, 10, 55, 16), QStringLiteral("Página:"));
    footer.addSystem(QStringLiteral("QRSysData2"), QRectF(width - 60, 10, 60, 16), Source::PageNumber, {}, {},
                     Qt::AlignRight);
    EsticaAteBanda(footer, QStringLiteral("QRShape2"));
    AlinhaDireitaBanda(footer, QStringLiteral("QRSysData2"));
}
