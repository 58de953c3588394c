#pragma once
#include "platform/ui/Event.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <optional>

class QProgressDialog;
class QWidget;

namespace kavra::ui {

enum class MessageKind { Information, Warning, Error, Confirmation };

// Buttons of a message box, combinable: Buttons::Yes | Buttons::No.
enum class Button : int {
    Ok = 1 << 0,
    Cancel = 1 << 1,
    Abort = 1 << 2,
    Retry = 1 << 3,
    Ignore = 1 << 4,
    Yes = 1 << 5,
    No = 1 << 6,
};
using Buttons = int;
constexpr Buttons operator|(Button a, Button b) { return int(a) | int(b); }
constexpr Buttons operator|(Buttons a, Button b) { return a | int(b); }

// The buttons in the order a box shows them, with their results.
QList<int> buttonResults(Buttons buttons);
// "&Sim", "&Não", "OK", "Cancelar", ... for a result (mrYes, mrNo, ...).
QString buttonCaption(int result);
// "Informação", "Aviso", "Erro", "Confirmação".
QString defaultCaption(MessageKind kind);

struct FileDialogOptions {
    QString title;
    QString filter;        // "Arquivos texto (*.txt);;Todos (*)"
    QString initialDir;
    QString fileName;      // proposed name
    QString defaultExt;    // added to a typed name without extension
};

// What a report hands the preview: the legacy preview window shows it, a test
// or a headless job reads its text.
class PreviewDocument {
public:
    virtual ~PreviewDocument() = default;
    virtual QString title() const = 0;
    virtual QString text() const = 0;                // the pages as plain text
    virtual void showPreview(QWidget *parent) = 0;   // modal preview window
};

// Every interaction with the user goes through here, so that screens can be
// driven by tests and jobs can run from a script. The host installs one
// implementation in the Application.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box; returns the result of the button chosen (mrYes = 6,
    // mrNo = 7, ...). An empty caption takes the kind's default caption.
    virtual int message(MessageKind kind, const QString &text, const QString &caption, Buttons buttons) = 0;
    // False where no one can close a window (a job run headless): a modal
    // form there would wait forever, so forms say what they have through
    // message() instead.
    virtual bool showsWindows() const { return true; }

    int information(const QString &text, const QString &caption = {});
    int warning(const QString &text, const QString &caption = {});
    int error(const QString &text, const QString &caption = {});
    int confirm(const QString &text, Buttons buttons = Button::Yes | Button::No, const QString &caption = {});

    // An input box; no value when the user cancels.
    virtual std::optional<QString> input(const QString &caption, const QString &prompt, const QString &value) = 0;
    // The legacy pair: InputBox gives the default back on cancel; InputQuery
    // says whether the user confirmed and updates `value` only then.
    QString inputBox(const QString &caption, const QString &prompt, const QString &defaultValue);
    bool inputQuery(const QString &caption, const QString &prompt, QString &value);

    // No value when the user cancels.
    virtual std::optional<QString> openFile(const FileDialogOptions &options) = 0;
    virtual std::optional<QString> saveFile(const FileDialogOptions &options) = 0;

    virtual void preview(PreviewDocument &document) = 0;

    // The SQL-wait (busy) cursor; nested calls count.
    virtual void beginWait() { ++m_waitDepth; }
    virtual void endWait() {
        if (m_waitDepth > 0) --m_waitDepth;
    }
    int waitDepth() const { return m_waitDepth; }

    // Long work, `done` out of `total` (0: not known): the busy cursor at
    // once; the Qt dialogs add a progress window once the work has taken
    // about a second, the console prints the count to standard error now and
    // then. Nested calls count; only the outermost shows.
    virtual void beginProgress(const QString &caption, int total);
    virtual void stepProgress(int done);
    virtual void endProgress();
    int progressDepth() const { return m_progressDepth; }

private:
    int m_waitDepth = 0;
    int m_progressDepth = 0;
};

// The production implementation: Qt windows, parented to the application's
// window handle.
class QtDialogs : public Dialogs {
public:
    int message(MessageKind kind, const QString &text, const QString &caption, Buttons buttons) override;
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &value) override;
    std::optional<QString> openFile(const FileDialogOptions &options) override;
    std::optional<QString> saveFile(const FileDialogOptions &options) override;
    void preview(PreviewDocument &document) override;
    void beginWait() override;
    void endWait() override;
    void beginProgress(const QString &caption, int total) override;
    void stepProgress(int done) override;
    void endProgress() override;

private:
    // A question or a message during long work: the progress window, which
    // would otherwise show itself over the box after its second, steps aside
    // with the busy cursor until the box is answered.
    class ProgressAside;
    void showProgressWindow(int value);

    QProgressDialog *m_progress = nullptr;
    QString m_progressCaption;
    int m_progressTotal = 0;
    QElapsedTimer m_progressShown;
};

// Progress of long work for a scope: ended also when the scope ends by an
// exception.
class Progress {
public:
    Progress(const QString &caption, int total);
    ~Progress();
    void step(int done);
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
};

// The busy cursor for a scope: restored also when the scope ends by an
// exception.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace kavra::ui
