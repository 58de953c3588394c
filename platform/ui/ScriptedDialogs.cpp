/*
 * Replaces real dialogs by logging each call and replying from a queue filled beforehand. The
 * answer and cancel methods append to m_answers; message, input and file log to m_records first,
 * then take the front entry through next, which checks its kind. Answers must therefore be queued
 * in the order the dialogs will open. A mismatch goes through fail, and the caller still gets a
 * cautious result.
 */
#include "platform/ui/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>

namespace kavra::ui {

QString dialogKindName(DialogKind kind) {
    // Indexed by the enumerator's number, so the names must stay in the order of DialogKind and a
    // new kind needs its entry at the same position.
    static const char *names[] = {"Information", "Warning", "Error", "Confirmation",
                                  "Input", "OpenFile", "SaveFile", "Preview"};
    return QString::fromLatin1(names[int(kind)]);
}

QDebug operator<<(QDebug debug, const DialogRecord &record) {
    QDebugStateSaver saver(debug);
    debug.nospace() << dialogKindName(record.kind) << "(" << record.caption << ", " << record.text << ")";
    return debug;
}

ScriptedDialogs::ScriptedDialogs() = default;

void ScriptedDialogs::answer(int result) { m_answers.push_back({AnswerKind::Message, result, {}}); }
void ScriptedDialogs::answerInput(const QString &text) { m_answers.push_back({AnswerKind::Input, mrOk, text}); }
void ScriptedDialogs::cancelInput() { m_answers.push_back({AnswerKind::Input, mrCancel, {}}); }
void ScriptedDialogs::answerFile(const QString &path) { m_answers.push_back({AnswerKind::File, mrOk, path}); }
void ScriptedDialogs::cancelFile() { m_answers.push_back({AnswerKind::File, mrCancel, {}}); }

// Leaves m_records empty, so a later check sees only the dialogs after this call; queued answers
// and failures stay as they are.
QList<DialogRecord> ScriptedDialogs::takeRecords() { return std::exchange(m_records, {}); }

void ScriptedDialogs::fail(const QString &why) {
    m_failures << why;
    if (onFailure) onFailure(why);
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::next(AnswerKind kind, const DialogRecord &record) {
    QString seen;
    QDebug(&seen) << record;
    if (m_answers.empty()) {
        fail(QStringLiteral("unexpected dialog, no answer queued: ") + seen);
        return std::nullopt;
    }
    // An answer of the wrong kind stays at the front. An input answer met by a message box, for
    // example, is still there for the input dialog that follows.
    if (m_answers.front().kind != kind) {
        fail(QStringLiteral("the next answer is for another kind of dialog: ") + seen);
        return std::nullopt;
    }
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

int ScriptedDialogs::message(MessageKind kind, const QString &text, const QString &caption, Buttons buttons) {
    // The kind is converted by number, so MessageKind must keep its values in step with the first
    // DialogKind ones.
    const DialogRecord record{DialogKind(int(kind)), caption.isEmpty() ? defaultCaption(kind) : caption, text};
    m_records << record;
    QList<int> results = buttonResults(buttons);
    // A box without buttons counts as one with OK alone; both return here without touching the
    // queue.
    if (results.isEmpty()) results << mrOk;
    if (results == QList<int>{mrOk}) return mrOk;
    const std::optional<Answer> answer = next(AnswerKind::Message, record);
    if (answer && results.contains(answer->result)) return answer->result;
    if (answer) fail(QStringLiteral("answer %1 is not a button of: %2").arg(answer->result).arg(text));
    // Reached with no usable answer; one that matched no button has already left the queue. The
    // first of these the box offers wins, so a Yes/No box gives mrNo.
    for (int cautious : {mrCancel, mrNo, mrAbort, mrOk})
        if (results.contains(cautious)) return cautious;
    return results.last();
}

std::optional<QString> ScriptedDialogs::input(const QString &caption, const QString &prompt, const QString &) {
    const DialogRecord record{DialogKind::Input, caption, prompt};
    m_records << record;
    const std::optional<Answer> answer = next(AnswerKind::Input, record);
    // Only a cancel or a missing answer gives nullopt; an empty text queued with answerInput comes
    // back as an empty string.
    if (!answer || answer->result == mrCancel) return std::nullopt;
    return answer->text;
}

std::optional<QString> ScriptedDialogs::file(DialogKind kind, const FileDialogOptions &options) {
    const DialogRecord record{kind, options.title, options.fileName};
    m_records << record;
    const std::optional<Answer> answer = next(AnswerKind::File, record);
    if (!answer || answer->result == mrCancel) return std::nullopt;
    // Refuse what the real dialogs refuse, so a test cannot pass on a looser double.
    const QFileInfo chosen(answer->text);
    if (kind == DialogKind::OpenFile && !chosen.isFile()) {
        fail(QStringLiteral("the open dialog only takes an existing file: ") + answer->text);
        return std::nullopt;
    }
    // The file itself need not exist, but a path ending in a slash has no file name and is
    // refused.
    if (kind == DialogKind::SaveFile && (chosen.fileName().isEmpty() || !chosen.absoluteDir().exists())) {
        fail(QStringLiteral("the save dialog only takes a file name in an existing folder: ") + answer->text);
        return std::nullopt;
    }
    return answer->text;
}

std::optional<QString> ScriptedDialogs::openFile(const FileDialogOptions &options) {
    return file(DialogKind::OpenFile, options);
}

std::optional<QString> ScriptedDialogs::saveFile(const FileDialogOptions &options) {
    return file(DialogKind::SaveFile, options);
}

void ScriptedDialogs::preview(PreviewDocument &document) {
    m_records << DialogRecord{DialogKind::Preview, document.title(), document.text()};
}

} // namespace kavra::ui
