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

void mergePdfFiles(const QStringList &inputs, const QString &output) {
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
            source->processFile(inputName.constData());
            for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(*source).getAllPages())
                target.addPage(page, false);
            sources.push_back(std::move(source));
        }
        // The writer keeps the name's pointer until it has written: the
        // bytes must live as long as the writer.
        const QByteArray outputName = QFile::encodeName(output);
        QPDFWriter writer(merged, outputName.constData());
        writer.write();
    } catch (const kavra::Exception &) {
        throw;
    } catch (const std::exception &e) {
        throw kavra::Exception(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace kavra::desktop
