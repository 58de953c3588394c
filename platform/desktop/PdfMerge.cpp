/*
 * Joins PDF files by copying the pages of each input into an empty document, which is written to
 * memory and then saved in one step. Errors leave as kavra::Exception with a text for the user: an
 * unreadable input is named by the inner handler, and other standard exceptions are reported by
 * the outer one against the output.
 */
#include "platform/desktop/Desktop.h"
#include "platform/core/Exception.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <list>
#include <memory>

namespace kavra::desktop {

void mergePdfFiles(const QStringList &inputs, const QString &output, arquivo::Acesso acesso) {
    try {
        // Sources must outlive the writer: pages copied from them are read lazily.
        std::list<std::unique_ptr<QPDF>> sources;
        QPDF merged;
        merged.emptyPDF();
        QPDFPageDocumentHelper target(merged);
        for (const QString &input : inputs) {
            auto source = std::make_unique<QPDF>();
            source->setSuppressWarnings(true); // a file that cannot be read raises instead
            const QByteArray inputName = QFile::encodeName(input);
            try {
                source->processFile(inputName.constData());
            } catch (const std::exception &e) {
                // The library's own words go to the log; the clerk reads which file.
                qWarning("kavra: %s", e.what());
                // Passes unchanged through the first outer handler; the second would replace it
                // with the message about the output.
                throw kavra::Exception(QStringLiteral("Não foi possível juntar os PDFs: o arquivo ") + input +
                                       QStringLiteral(" não existe ou não é um PDF legível."));
            }
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(*source).getAllPages())
                target.addPage(page, false);
            // Moving the pointer leaves the QPDF object at its address, so the pages already
            // copied from it stay valid.
            sources.push_back(std::move(source));
        }
        QPDFWriter writer(merged);
        // The pages are read from the inputs during write(), so the output is touched only after
        // that has succeeded. An output path that is also an input is therefore still intact while
        // it is read.
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
        arquivo::gravaInteiro(output, QByteArrayView(bytes->getBuffer(), qsizetype(bytes->getSize())), acesso);
    } catch (const kavra::Exception &) {
        throw;
    } catch (const std::exception &e) {
        qWarning("kavra: %s", e.what());
        throw kavra::Exception(QStringLiteral("Não foi possível juntar os PDFs em ") + output + u'.');
    }
}

} // namespace kavra::desktop
