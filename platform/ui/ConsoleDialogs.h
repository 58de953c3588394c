#pragma once
#include "platform/ui/Dialogs.h"

#include <QElapsedTimer>
#include <QSet>
#include <QStringList>

#include <optional>

class QIODevice;
class QTextStream;

namespace kavra::ui {

// Dialogs for a job run headless: messages are printed; questions are
// answered by a command-line flag or read from standard input; input boxes
// take the --input values in order, then standard input; file dialogs take
// the --file path, once per dialog. Without any answer (end of input) a question gets its
// most cautious answer and an input or file dialog is cancelled.
class ConsoleDialogs : public Dialogs {
public:
    struct Options {
        std::optional<int> answer;   // --yes, --no, --cancel: every question
        QStringList inputs;          // --input=TEXT, repeatable
        QString filePath;            // --file=PATH
        int progressIntervalMs = 1000;   // how often long work prints its count
    };
    // Text safe for a terminal: line breaks as "\n", no other control
    // character (a lone "\r" would overwrite the line, an escape restyle it).
    static QString printable(const QString &text);
    // Takes the flags it knows out of `arguments` and leaves the rest.
    static Options parseArguments(QStringList &arguments);

    // in, out and err default to the process's standard input, output and
    // error; progress goes to err, so a script's output stays clean.
    explicit ConsoleDialogs(Options options, QIODevice *in = nullptr, QIODevice *out = nullptr,
                            QIODevice *err = nullptr);
    ~ConsoleDialogs() override;

    int message(MessageKind kind, const QString &text, const QString &caption, Buttons buttons) override;
    bool showsWindows() const override { return false; }
    std::optional<QString> input(const QString &caption, const QString &prompt, const QString &value) override;
    std::optional<QString> openFile(const FileDialogOptions &options) override;
    std::optional<QString> saveFile(const FileDialogOptions &options) override;
    void preview(PreviewDocument &document) override;
    void beginProgress(const QString &caption, int total) override;
    void stepProgress(int done) override;
    void endProgress() override;

private:
    std::optional<QString> readLine();
    std::optional<QString> file(const QString &verb, const FileDialogOptions &options);
    Options m_options;
    QSet<QString> m_answeredFiles;   // file dialogs that took the --file path
    QTextStream *m_in;
    QTextStream *m_out;
    QTextStream *m_err;
    QString m_progressCaption;
    int m_progressTotal = 0;
    int m_progressDone = 0;
    bool m_progressPrinted = false;
    QElapsedTimer m_progressClock;
};

} // namespace kavra::ui
