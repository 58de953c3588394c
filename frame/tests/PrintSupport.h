/*
 * Runs command line tools on the files the tests produce, turns their output into text, and
 * installs scripted dialogs in the application. The tool helpers give an empty result on failure,
 * so a test asks haveTool first when a tool is optional. A Dialogs object must live around the
 * code that may ask something.
 */
#pragma once
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// Outside tools that read what the print and export code writes.
namespace printtest {

inline bool haveTool(const QString &program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

inline QString runTool(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is also false when the program could not start, so a missing tool, a run
    // over 120 seconds and a nonzero exit all end here.
    if (!process.waitForFinished(120000) || process.exitCode() != 0) return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext's layout, blanks squeezed; pages separated by form feeds.
inline QString pdfText(const QString &path) {
    QString text = runTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                            QStringLiteral("-")});
    return text.replace(QRegularExpression(QStringLiteral("[ \t]+")), QStringLiteral(" "));
}

// Each page's paper as pdfinfo tells it: "595 x 842 pts (A4)".
inline QStringList pdfPageSizes(const QString &path) {
    // With a page range pdfinfo prints a numbered size line for each page, which the pattern below
    // relies on.
    const QString info = runTool(QStringLiteral("pdfinfo"),
                                 {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("999"), path});
    QStringList sizes;
    for (const auto &m : QRegularExpression(QStringLiteral("Page +\\d+ size: +(.*)")).globalMatch(info))
        sizes << m.captured(1).trimmed();
    return sizes;
}

// Scripted dialogs installed for one test; unexpected dialogs fail it.
class Dialogs {
public:
    Dialogs() {
        auto scripted = std::make_unique<kavra::ui::ScriptedDialogs>();
        scripted->onFailure = [](const QString &why) { ADD_FAILURE() << why.toStdString(); };
        // Taken before the move, after which the application owns the object.
        d = scripted.get();
        kavra::ui::Application::instance().setDialogs(std::move(scripted));
    }
    ~Dialogs() {
        // Has to come before setDialogs(nullptr), which ends the ownership that keeps d valid.
        EXPECT_EQ(d->pendingAnswers(), 0) << "answers left unused";
        kavra::ui::Application::instance().setDialogs(nullptr);
    }
    kavra::ui::ScriptedDialogs *operator->() const { return d; }
    kavra::ui::ScriptedDialogs &operator*() const { return *d; }

private:
    kavra::ui::ScriptedDialogs *d;
};

} // namespace printtest
