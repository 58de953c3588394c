/*
 * Carries out the Dialogs interface as text on streams, for runs without windows. A question is
 * settled by a flag, a typed line or the most cautious button, in that order; input boxes and file
 * dialogs look at the parsed options first. Used-up inputs and answered file dialogs are
 * remembered in the object, so a reply can depend on earlier calls. Progress goes to the error
 * stream, and just the outermost level of nested work is reported.
 */
#include "platform/ui/ConsoleDialogs.h"

#include <QIODevice>
#include <QTextStream>

#include <cstdio>

namespace kavra::ui {

namespace {
// What a typed answer means: the initial of the caption ("s", "n", "c", ...)
// or the whole word, without regard to case or accents.
std::optional<int> parseAnswer(const QString &typed, const QList<int> &results) {
    QString t = typed.trimmed().toLower();
    // Done on both sides of the comparison, so "NÃO", "não" and "nao" are equal. When two captions
    // share an initial, the button listed first gets it.
    t.replace(u'ã', u'a');
    if (t.isEmpty()) return std::nullopt;
    for (int result : results) {
        QString caption = buttonCaption(result).remove(u'&').toLower();
        caption.replace(u'ã', u'a');
        if (t == caption || t == caption.left(1)) return result;
    }
    return std::nullopt;
}

// Yes/No/Cancel gives mrCancel and Yes/No gives mrNo; with none of the four present, the last
// button is taken. The list must not be empty, which message() ensures.
int cautious(const QList<int> &results) {
    for (int r : {mrCancel, mrNo, mrAbort, mrOk})
        if (results.contains(r)) return r;
    return results.last();
}
} // namespace

QString ConsoleDialogs::printable(const QString &text) {
    QString out = text;
    // Pairs are joined first; otherwise the loop would turn "\r\n" into two line breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u == u'\r') c = u'\n';
        else if ((u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7f && u < 0xa0)) c = u' ';
    }
    return out;
}

// When --yes, --no and --cancel are mixed, the last one wins, as does the last --file. An
// "--input=" with nothing after it still counts, as an empty text.
ConsoleDialogs::Options ConsoleDialogs::parseArguments(QStringList &arguments) {
    Options options;
    QStringList rest;
    for (const QString &arg : std::as_const(arguments)) {
        if (arg == u"--yes") options.answer = mrYes;
        else if (arg == u"--no") options.answer = mrNo;
        else if (arg == u"--cancel") options.answer = mrCancel;
        else if (arg.startsWith(u"--input=")) options.inputs << arg.mid(8);
        else if (arg.startsWith(u"--file=")) options.filePath = arg.mid(7);
        else rest << arg;
    }
    arguments = rest;
    return options;
}

// The text streams belong to this object, but devices passed in stay the caller's. They must
// outlive it, since deleting a stream flushes it to its device.
ConsoleDialogs::ConsoleDialogs(Options options, QIODevice *in, QIODevice *out, QIODevice *err)
    : m_options(std::move(options)),
      m_in(in ? new QTextStream(in) : new QTextStream(stdin, QIODevice::ReadOnly)),
      m_out(out ? new QTextStream(out) : new QTextStream(stdout, QIODevice::WriteOnly)),
      m_err(err ? new QTextStream(err) : new QTextStream(stderr, QIODevice::WriteOnly)) {}

ConsoleDialogs::~ConsoleDialogs() {
    delete m_in;
    delete m_out;
    delete m_err;
}

// Separates end of input (no value) from a blank line (an empty string), so callers can tell
// "nothing more to read" from "just Enter".
std::optional<QString> ConsoleDialogs::readLine() {
    if (m_in->atEnd()) return std::nullopt;
    QString line = m_in->readLine();
    if (line.isNull()) return std::nullopt;
    return line;
}

int ConsoleDialogs::message(MessageKind kind, const QString &text, const QString &caption, Buttons buttons) {
    QList<int> results = buttonResults(buttons);
    if (results.isEmpty()) results << mrOk;
    *m_out << printable(caption.isEmpty() ? defaultCaption(kind) : caption) << ": " << printable(text) << "\n";
    // A message with just OK is a notice: it reads no line, so piped answers stay available for
    // real questions.
    if (results == QList<int>{mrOk}) {
        m_out->flush();
        return mrOk;
    }
    QStringList choices;
    for (int r : results) choices << buttonCaption(r).remove(u'&');
    *m_out << "[" << choices.join(u'/') << "] ";
    // Stands unless a flag or a typed line replaces it, and so becomes the answer at end of input.
    int chosen = cautious(results);
    if (m_options.answer) {
        // A flag answers every question; Yes stands for OK where there is no Yes.
        int wanted = *m_options.answer;
        // On OK/Cancel, --yes becomes mrOk and --no becomes mrCancel. On Yes/No, --cancel has no
        // substitute, so the cautious mrNo stays.
        if (!results.contains(wanted) && wanted == mrYes) wanted = mrOk;
        if (!results.contains(wanted) && wanted == mrNo) wanted = mrCancel;
        if (results.contains(wanted)) chosen = wanted;
    } else {
        m_out->flush();
        // A line that fits no button prints the choices again and waits for the next one.
        while (std::optional<QString> line = readLine()) {
            if (std::optional<int> r = parseAnswer(*line, results)) {
                chosen = *r;
                break;
            }
            *m_out << "[" << choices.join(u'/') << "] ";
            m_out->flush();
        }
    }
    *m_out << buttonCaption(chosen).remove(u'&') << "\n";
    m_out->flush();
    return chosen;
}

// The proposed value is not used: a blank typed line returns an empty text. Each --input value is
// consumed, so the second box gets the second value.
std::optional<QString> ConsoleDialogs::input(const QString &caption, const QString &prompt, const QString &) {
    *m_out << printable(caption) << ": " << printable(prompt) << " ";
    std::optional<QString> value;
    if (!m_options.inputs.isEmpty()) value = m_options.inputs.takeFirst();
    else {
        m_out->flush();
        value = readLine();
    }
    *m_out << (value ? *value : QStringLiteral("(Cancelar)")) << "\n";
    m_out->flush();
    return value;
}

std::optional<QString> ConsoleDialogs::file(const QString &verb, const FileDialogOptions &options) {
    // A dialog that comes back after taking the --file path has refused it
    // (the file exists, say): the same path would be refused forever.
    const QString dialog = verb + u'\n' + options.title;
    // Standard input is never read here. The key holds verb and title, so opening and saving under
    // one title each get the path once.
    const bool answer = !m_options.filePath.isEmpty() && !m_answeredFiles.contains(dialog);
    *m_out << verb << ": " << printable(options.title.isEmpty() ? options.fileName : options.title) << " -> "
           << (answer ? m_options.filePath : QStringLiteral("(Cancelar)")) << "\n";
    m_out->flush();
    if (!answer) return std::nullopt;
    m_answeredFiles.insert(dialog);
    return m_options.filePath;
}

std::optional<QString> ConsoleDialogs::openFile(const FileDialogOptions &options) {
    return file(QStringLiteral("Abrir"), options);
}

std::optional<QString> ConsoleDialogs::saveFile(const FileDialogOptions &options) {
    return file(QStringLiteral("Salvar"), options);
}

void ConsoleDialogs::beginProgress(const QString &caption, int total) {
    Dialogs::beginProgress(caption, total);
    // The base call comes first, so the depth already includes this level. Nested work returns
    // here and leaves the outer caption and count alone.
    if (progressDepth() > 1) return;
    m_progressCaption = caption;
    m_progressTotal = qMax(total, 0);
    m_progressDone = 0;
    m_progressPrinted = false;
    m_progressClock.start();
}

// Quiet for work that ends quickly; past the interval, one line now and then.
void ConsoleDialogs::stepProgress(int done) {
    if (progressDepth() != 1) return;   // a nested piece of work counts its own items
    // Stored before the interval test, so the closing line has the latest count even if that step
    // printed nothing. At 1000 ms, steps at 400 and 900 are silent and one at 1100 prints; the
    // next line comes no earlier than 2100.
    m_progressDone = done;
    if (m_progressClock.elapsed() < m_options.progressIntervalMs) return;
    *m_err << m_progressCaption << ": " << done;
    if (m_progressTotal > 0) *m_err << " de " << m_progressTotal;
    *m_err << "\n";
    m_err->flush();
    m_progressPrinted = true;
    m_progressClock.start();
}

void ConsoleDialogs::endProgress() {
    // Read before the base call, while the level being closed still counts. Work that never
    // printed a step gets no closing line either.
    const bool outermost = progressDepth() == 1;
    Dialogs::endProgress();
    if (!outermost || !m_progressPrinted) return;
    *m_err << m_progressCaption << ": " << m_progressDone << " concluído(s)\n";
    m_err->flush();
}

void ConsoleDialogs::preview(PreviewDocument &document) {
    const QString text = printable(document.text());
    *m_out << printable(document.title()) << "\n" << text;
    if (!text.endsWith(u'\n')) *m_out << "\n";
    m_out->flush();
}

} // namespace kavra::ui
