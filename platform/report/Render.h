#pragma once
#include "platform/report/Document.h"

#include <QImage>
#include <QStringList>

#include <memory>

class QPainter;
class QPrinter;

// Drawing the page model with QPainter: onto PDF, a printer, an image or a
// widget. Fonts are given in points and scaled with the device, so a page looks
// the same at any resolution.
namespace kavra::report {

// The family drawn for a layout's font name: "Arial", "Times New Roman" and
// "Courier New" become the metric-compatible Liberation fonts.
QString installedFamily(const QString &family);

// Text metrics in units, measured at high resolution so that they match what
// the PDF writer and the printer lay out.
double textWidth(const Font &font, const QString &text);
double lineHeight(const Font &font);
// Where a line's baseline and underline fall, in units from the line's top.
struct LineMetrics {
    double ascent = 0;
    double height = 0;          // the step from one line to the next
    double underlineOffset = 0; // below the baseline
    double underlineWidth = 0;
};
LineMetrics lineMetrics(const Font &font);
// Breaks a text into lines that fit the width, at word boundaries (a word
// longer than the width stands alone on its line); "\n" forces a break.
QStringList wrapText(const Font &font, const QString &text, double width);

// Draws one page with its top-left corner at the painter's origin; `scale` is
// device pixels per unit.
void renderPage(const Page &page, QPainter &painter, double scale);

// One PDF page per report page, in order, each with its own paper size.
// Throws kavra::Exception when the file cannot be written or there is no page.
void writePdf(const Document &document, const QString &path);

// A PDF written a page at a time, for documents too long to hold whole.
class PdfStream {
public:
    // Throws kavra::Exception when the file cannot be opened for writing.
    PdfStream(const QString &path, const QString &title);
    ~PdfStream();
    PdfStream(const PdfStream &) = delete;
    PdfStream &operator=(const PdfStream &) = delete;

    void addPage(const Page &page);
    int pageCount() const { return m_pages; }
    // Completes the file; throws when nothing was added or writing failed.
    void finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
    QString m_path;
    int m_pages = 0;
};

// Prints every page on the printer as it is set up (paper size and orientation
// follow each page).
void printDocument(const Document &document, QPrinter &printer);

// A picture of one page at that resolution, on a white background.
QImage pageImage(const Page &page, double dpi = kUnitsPerInch);

} // namespace kavra::report
