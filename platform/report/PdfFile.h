#pragma once
#include "platform/core/ArquivoInteiro.h"
#include "platform/report/Document.h"

#include <QString>

#include <memory>

// A PDF written straight from the page model, without a painter: each line of
// text is one string (split only where a pair is kerned) in the standard PDF
// fonts (Arial and its kin map to their metric twins Helvetica, Times and
// Courier) and spans what textWidth measures; lines, frames and bars are
// vector paths, content streams are compressed, and fonts and pictures are
// stored once for the whole file. Pages go to the disk as they are added, so a run
// of thousands of boletos keeps a flat memory.
//
// Text is Windows-1252; characters outside it print as '?'. The painter's
// writer (writePdf) remains for reports in any font and script.
namespace kavra::report {

class PdfFile {
public:
    // Throws kavra::Exception when the file cannot be opened for writing.
    // The file takes its name only once finished.
    PdfFile(const QString &path, const QString &title, arquivo::Acesso acesso = arquivo::Acesso::Padrao);
    ~PdfFile();
    PdfFile(const PdfFile &) = delete;
    PdfFile &operator=(const PdfFile &) = delete;

    void addPage(const Page &page);
    int pageCount() const;
    // Writes the shared objects and the index; throws when nothing was added
    // or the disk refused a write.
    void finish();

private:
    struct Writer;
    std::unique_ptr<Writer> m_writer;
};

// A whole document through PdfFile.
void writePdfFile(const Document &document, const QString &path, arquivo::Acesso acesso = arquivo::Acesso::Padrao);

} // namespace kavra::report
