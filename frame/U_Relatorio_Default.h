#pragma once
#include "platform/report/BandReport.h"
#include "platform/ui/Dialogs.h"

#include <QString>

#include <vector>

// A generated report as the preview sees it: the engine's own preview window
// on screen, the pages' text for a headless job or a test.
class TRelatorioVisualizacao : public kavra::ui::PreviewDocument {
public:
    explicit TRelatorioVisualizacao(kavra::report::Document Documento) : FDocumento(std::move(Documento)) {}
    QString title() const override { return FDocumento.title; }
    QString text() const override;
    void showPreview(QWidget *parent) override;
    const kavra::report::Document &documento() const { return FDocumento; }

private:
    kavra::report::Document FDocumento;
};

// The pages' texts, one line per row of items (items on the same row joined
// by a blank, left to right), pages separated by a form feed.
QString TextoDocumento(const kavra::report::Document &Documento);

// What the default pages of both generations share: the logo read once, the
// items aligned to the band, generating, previewing, printing and PDF output.
// The page header is QRBand2 with QRImage1 (logo) and QRLabel1 (title); the
// page footer QRBand4 with QRLabel5, QRSysData1, QRLabel6 and QRSysData2.
class TRelatorioBanda : public kavra::report::BandReport {
public:
    TRelatorioBanda();
    virtual ~TRelatorioBanda() = default;
    TRelatorioBanda(const TRelatorioBanda &) = delete;
    TRelatorioBanda &operator=(const TRelatorioBanda &) = delete;

    kavra::report::Band &QRBand2() { return *pageHeader; }   // page header
    kavra::report::Band &QRBand4() { return *pageFooter; }   // page footer
    kavra::report::BandItem &QRImage1() { return pageHeader->item(QStringLiteral("QRImage1")); }
    kavra::report::BandItem &QRLabel1() { return pageHeader->item(QStringLiteral("QRLabel1")); }

    // Set once the logo was read: one database read per report instance,
    // however many pages and previews follow.
    int QRImage1Tag = 0;
    // Puts the company's logo into QRImage1 (once); without a logo row, a
    // logo or a database the design picture stays.
    void CarregaLogotipo();

    // The pages: the report's before-print work, then the layout.
    kavra::report::Document Gera();
    // Shows the pages in the report engine's own preview.
    void Visualiza();
    // Runs the printer dialog and prints.
    void Imprime();
    void ExportaPDF(const QString &Caminho);

    // Turns the page to landscape; the footer's date and page number move
    // 328 units to the right with the wider band.
    void Paisagem();

protected:
    // Items aligned to the band whatever the orientation: moved against its
    // right edge, or stretched to it (lines, right-aligned titles).
    void AlinhaDireitaBanda(kavra::report::Band &Band, const QString &Item);
    void EsticaAteBanda(kavra::report::Band &Band, const QString &Item);

private:
    struct Alinhado {
        kavra::report::Band *band;
        QString item;
        bool estica;
    };
    std::vector<Alinhado> FAlinhados;
};

// Generation 2: Tahoma title, a line under the header and one over the
// footer; an empty report prints nothing.
class TF_Relatorio_Default : public TRelatorioBanda {
public:
    TF_Relatorio_Default();
};

// The design picture of the page header's logo.
QImage LogotipoPadrao();
