#pragma once
#include "platform/ui/Dialogs.h"

#include <QDebug>
#include <QList>
#include <QString>

#include <deque>
#include <functional>

namespace kavra::ui {

enum class DialogKind { Information, Warning, Error, Confirmation, Input, OpenFile, SaveFile, Preview };
QString dialogKindName(DialogKind kind);

// One dialog as a test saw it.
struct DialogRecord {
    DialogKind kind;
    QString caption;   // the caption shown (defaults filled in); a file dialog's title
    QString text;      // the message, the input prompt, the report text
    bool operator==(const DialogRecord &) const = default;
};
QDebug operator<<(QDebug debug, const DialogRecord &record);

// Dialogs for tests: records every dialog and answers from a queue. A box
// with only an OK button needs no answer; any other dialog takes the next
// answer, which must be of its kind (and, for a box, one of its buttons).
// Anything else is a failure, reported through onFailure (a test binds it to
// its framework) and kept in failures(); the dialog then gets the most
// cautious answer (Cancel, No, no text, no file).
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();

    void answer(int result);                 // a message box: mrYes, mrNo, mrCancel, ...
    void answerInput(const QString &text);
    void cancelInput();
    void answerFile(const QString &path);    // open or save
    void cancelFile();

    const QList<DialogRecord> &records() const { return m_records; }
    QList<DialogRecord> takeRecords();
    int pendingAnswers() const { return int(m_answers.size()); }
    const QStringList &failures() const { return m_failures; }
    std::function<void(const QString &)> onFailure;

    int message(MessageKind kind, const QString &text, const QString &caption, Buttons buttons) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &value) override;
    std::optional<QString> openFile(const FileDialogOptions &options) override;
    std::optional<QString> saveFile(const FileDialogOptions &options) override;
    void preview(PreviewDocument &document) override;

private:
    enum class AnswerKind { Message, Input, File };
    struct Answer {
        AnswerKind kind;
        int result = mrNone;   // mrCancel: a cancelled input or file dialog
        QString text;
    };
    std::optional<Answer> next(AnswerKind kind, const DialogRecord &record);
    void fail(const QString &why);
    std::optional<QString> file(DialogKind kind, const FileDialogOptions &options);

    std::deque<Answer> m_answers;
    QList<DialogRecord> m_records;
    QStringList m_failures;
};

} // namespace kavra::ui
