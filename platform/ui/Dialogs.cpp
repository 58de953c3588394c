/*
 * Shows message boxes, input and file dialogs, a progress window and the wait cursor. The base
 * class reduces its shorthand calls to message() and input() and keeps the nesting depths;
 * QtDialogs adds the Qt windows on top of those counts. A ProgressAside takes the progress window
 * down while a message, input or file dialog is open and puts it back afterwards. Each begin call
 * needs its matching end, which Progress and WaitCursor give by scope.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace kavra::ui {

// The table, not the caller, sets the order: a mask with Cancel, No and Yes gives Yes, No, Cancel.
// message() makes the first one the default button.
QList<int> buttonResults(Buttons buttons) {
    static const std::pair<Button, int> order[] = {
        {Button::Yes, mrYes}, {Button::No, mrNo}, {Button::Ok, mrOk}, {Button::Cancel, mrCancel},
        {Button::Abort, mrAbort}, {Button::Retry, mrRetry}, {Button::Ignore, mrIgnore}};
    QList<int> out;
    for (const auto &[button, result] : order)
        if (buttons & int(button)) out << result;
    return out;
}

// The & marks the letter that works as the keyboard shortcut. An unknown result gives an empty
// caption.
QString buttonCaption(int result) {
    switch (result) {
    case mrYes: return QStringLiteral("&Sim");
    case mrNo: return QStringLiteral("&Não");
    case mrOk: return QStringLiteral("OK");
    case mrCancel: return QStringLiteral("Cancelar");
    case mrAbort: return QStringLiteral("&Abortar");
    case mrRetry: return QStringLiteral("&Repetir");
    case mrIgnore: return QStringLiteral("&Ignorar");
    }
    return {};
}

// Used by message() when the caller passes no caption.
QString defaultCaption(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information: return QStringLiteral("Informação");
    case MessageKind::Warning: return QStringLiteral("Aviso");
    case MessageKind::Error: return QStringLiteral("Erro");
    case MessageKind::Confirmation: return QStringLiteral("Confirmação");
    }
    return {};
}

int Dialogs::information(const QString &text, const QString &caption) {
    return message(MessageKind::Information, text, caption, int(Button::Ok));
}

int Dialogs::warning(const QString &text, const QString &caption) {
    return message(MessageKind::Warning, text, caption, int(Button::Ok));
}

int Dialogs::error(const QString &text, const QString &caption) {
    return message(MessageKind::Error, text, caption, int(Button::Ok));
}

int Dialogs::confirm(const QString &text, Buttons buttons, const QString &caption) {
    return message(MessageKind::Confirmation, text, caption, buttons);
}

// Cancelling returns the default, so the caller cannot tell it from accepting the default;
// inputQuery() can.
QString Dialogs::inputBox(const QString &caption, const QString &prompt, const QString &defaultValue) {
    return input(caption, prompt, defaultValue).value_or(defaultValue);
}

// The value is both the text first shown and the result; on cancel it stays as it was.
bool Dialogs::inputQuery(const QString &caption, const QString &prompt, QString &value) {
    const std::optional<QString> answer = input(caption, prompt, value);
    if (answer) value = *answer;
    return answer.has_value();
}

// The base keeps the count and starts a wait, with no window of its own.
void Dialogs::beginProgress(const QString &, int) {
    ++m_progressDepth;
    beginWait();
}

void Dialogs::stepProgress(int) {}

void Dialogs::endProgress() {
    // An end without a begin is ignored, so it cannot finish a wait that someone else started.
    if (m_progressDepth == 0) return;
    --m_progressDepth;
    endWait();
}

// ---------------------------------------------------------------- Qt

class QtDialogs::ProgressAside {
public:
    // Only the bar's value is saved here; caption and total stay in the dialogs object, from which
    // showProgressWindow() builds the window again.
    explicit ProgressAside(QtDialogs &dialogs) : m_dialogs(dialogs) {
        if (dialogs.m_progress) {
            m_value = dialogs.m_progress->value();
            delete dialogs.m_progress;
            dialogs.m_progress = nullptr;
            m_hadProgress = true;
        }
        // Override cursors form a stack: the arrow covers the wait cursor until the destructor
        // takes it off. The wait depth must therefore be zero or above zero alike at both ends.
        if (dialogs.waitDepth() > 0) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ProgressAside() {
        if (m_dialogs.waitDepth() > 0) QApplication::restoreOverrideCursor();
        // If the job ended while the dialog was open, the depth is 0 and the window stays away.
        if (m_hadProgress && m_dialogs.progressDepth() > 0) m_dialogs.showProgressWindow(m_value);
    }
    // A copy would restore the cursor and the window a second time.
    ProgressAside(const ProgressAside &) = delete;
    ProgressAside &operator=(const ProgressAside &) = delete;

private:
    QtDialogs &m_dialogs;
    bool m_hadProgress = false;
    int m_value = 0;
};

int QtDialogs::message(MessageKind kind, const QString &text, const QString &caption, Buttons buttons) {
    // Indexed by the number of the MessageKind, so the order here must match the enum.
    static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning,
                                              QMessageBox::Critical, QMessageBox::Question};
    QMessageBox box(icons[int(kind)], caption.isEmpty() ? defaultCaption(kind) : caption, text,
                    QMessageBox::NoButton, Application::instance().activeWindow());
    const ProgressAside aside(*this);
    QList<int> results = buttonResults(buttons);
    // An empty mask still gets an OK button, which also keeps first() and last() below valid.
    if (results.isEmpty()) results << mrOk;
    QHash<QAbstractButton *, int> resultOf;
    for (int result : results) {
        const QMessageBox::ButtonRole role =
            result == mrCancel ? QMessageBox::RejectRole
            : (result == mrNo || result == mrAbort || result == mrIgnore) ? QMessageBox::NoRole
                                                                           : QMessageBox::AcceptRole;
        QPushButton *button = box.addButton(buttonCaption(result), role);
        // Buttons are told apart by pointer, since a custom button has no standard code to return.
        resultOf.insert(button, result);
        if (result == results.first()) box.setDefaultButton(button);
        // Escape means Cancel where there is one, or the only button of the box.
        if (result == mrCancel || results.size() == 1) box.setEscapeButton(button);
    }
    box.exec();
    // When no known button was clicked, the answer is Cancel if offered, else the last one: Yes
    // and No give No.
    return resultOf.value(box.clickedButton(), results.contains(mrCancel) ? mrCancel : results.last());
}

std::optional<QString> QtDialogs::input(const QString &caption, const QString &prompt, const QString &value) {
    // Declared first, so the progress window is gone before the active window is taken as parent,
    // and comes back only after the dialog is destroyed.
    const ProgressAside aside(*this);
    QInputDialog dialog(Application::instance().activeWindow());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    dialog.setOkButtonText(buttonCaption(mrOk));
    dialog.setCancelButtonText(buttonCaption(mrCancel));
    // No value means cancelled; an accepted empty text is returned as an empty string.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.textValue();
}

namespace {
std::optional<QString> runFileDialog(const FileDialogOptions &options, QFileDialog::AcceptMode mode) {
    // A proposed name with a folder opens in that folder (the one the job
    // writes to), not in the program's working folder.
    const QFileInfo proposed(options.fileName);
    // Only a forward slash, Qt's own separator, marks a folder.
    const bool proposedWithFolder = !options.fileName.isEmpty() && options.fileName.contains(u'/');
    // "/out/a.txt" without an initial folder opens in "/out"; a given initial folder wins.
    const QString folder = options.initialDir.isEmpty() && proposedWithFolder ? proposed.absolutePath() : options.initialDir;
    QFileDialog dialog(Application::instance().activeWindow(), options.title, folder, options.filter);
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving may name a new one.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Added by Qt to a typed name that has no suffix.
    if (!options.defaultExt.isEmpty()) dialog.setDefaultSuffix(options.defaultExt);
    if (!options.fileName.isEmpty()) dialog.selectFile(proposedWithFolder ? proposed.absoluteFilePath() : options.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}
} // namespace

std::optional<QString> QtDialogs::openFile(const FileDialogOptions &options) {
    const ProgressAside aside(*this);
    return runFileDialog(options, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDialogs::saveFile(const FileDialogOptions &options) {
    const ProgressAside aside(*this);
    return runFileDialog(options, QFileDialog::AcceptSave);
}

void QtDialogs::preview(PreviewDocument &document) { document.showPreview(Application::instance().activeWindow()); }

void QtDialogs::beginWait() {
    Dialogs::beginWait();
    // One override cursor is pushed for each level of waiting, so the cursor stack and the depth
    // move together.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtDialogs::endWait() {
    // Tested before the base lowers the depth; a surplus call must not pop a cursor that was not
    // pushed here.
    if (waitDepth() == 0) return;
    Dialogs::endWait();
    QApplication::restoreOverrideCursor();
}

void QtDialogs::beginProgress(const QString &caption, int total) {
    Dialogs::beginProgress(caption, total);
    // A nested job only raises the depth; the outer job keeps its window, caption and total.
    if (progressDepth() > 1) return;
    m_progressCaption = caption;
    // A total of 0 makes the range 0 to 0, which Qt shows as a busy bar.
    m_progressTotal = qMax(total, 0);
    showProgressWindow(0);
}

void QtDialogs::showProgressWindow(int value) {
    // The pointer is overwritten, so no window may exist at this point. The null cancel text
    // leaves out the cancel button.
    m_progress = new QProgressDialog(m_progressCaption, QString(), 0, m_progressTotal, Application::instance().window());
    m_progress->setWindowTitle(m_progressCaption);
    m_progress->setWindowModality(Qt::ApplicationModal);
    // Jobs expected to end within a second show no window.
    m_progress->setMinimumDuration(1000);
    // Otherwise reaching the maximum would reset and hide the window while the job still runs.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(qMax(value, 0));
    // With the clock invalid, the next step is painted at once.
    m_progressShown.invalidate();
}

// Steps count only at depth 1, so a nested job's numbers do not move the outer bar.
void QtDialogs::stepProgress(int done) {
    // A window repainted ten times a second is enough; per item it would
    // cost more than the work.
    if (!m_progress || progressDepth() != 1 || (m_progressShown.isValid() && m_progressShown.elapsed() < 100)) return;
    m_progressShown.start();
    // The bar stops at its maximum: step 120 of 100 sets it to 100.
    if (m_progress->maximum() > 0) m_progress->setValue(qMin(done, m_progress->maximum()));
    // Gives "Title: 30 de 200", or "Title: 30" when the total is unknown. The window title
    // supplies the caption, as the label itself is overwritten.
    m_progress->setLabelText(m_progress->windowTitle() + u": "_qs + QString::number(done) +
                             (m_progress->maximum() > 0 ? u" de "_qs + QString::number(m_progress->maximum()) : QString()));
}

void QtDialogs::endProgress() {
    // The base lowers the depth first, so the test below sees whether the outermost job has ended.
    Dialogs::endProgress();
    if (progressDepth() > 0 || !m_progress) return;
    delete m_progress;
    m_progress = nullptr;
}

// ---------------------------------------------------------------- Progress

Progress::Progress(const QString &caption, int total) { Application::instance().dialogs().beginProgress(caption, total); }

// Runs on an early return or an exception too, so the progress cannot stay open.
Progress::~Progress() { Application::instance().dialogs().endProgress(); }

// Takes the running total done so far, not an increment.
void Progress::step(int done) { Application::instance().dialogs().stepProgress(done); }

// ---------------------------------------------------------------- WaitCursor

WaitCursor::WaitCursor() { Application::instance().dialogs().beginWait(); }

// Ends the wait however the scope is left.
WaitCursor::~WaitCursor() { Application::instance().dialogs().endWait(); }

} // namespace kavra::ui
