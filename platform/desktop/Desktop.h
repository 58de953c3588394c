#pragma once
#include "platform/core/ArquivoInteiro.h"

#include <QString>
#include <QStringList>

#include <functional>

// The workstation's desktop services as the module needs them on Linux.
namespace kavra::desktop {

// How a started command ended when it failed: its name, exit code (-1: it
// crashed) and the end of what it wrote on its error output.
using FailureReport = std::function<void(const QString &program, int exitCode, const QString &errorOutput)>;

// Hands a file to the desktop's opener (xdg-open) or to the print spooler (lp).
// No shell is involved: the path travels as one argument, made absolute so it
// can never be taken for an option. Returns whether the command could be
// started. With a report, the command is followed to its end (from the event
// loop, never blocking) and a failure is handed to the report; a command still
// running when the program ends is left running.
bool openFile(const QString &path, const FailureReport &onFailure = {});
bool printFile(const QString &path, const FailureReport &onFailure = {});

// The user's temporary folder, with its final separator (see
// kavra::arquivo::pastaTemporaria).
QString tempFolder();

// The machine-wide application-data folder: the first of XDG_DATA_DIRS
// ("/usr/local/share" when unset), without a final separator.
QString commonAppDataFolder();

// The computer's network name as the system reports it.
QString computerName();

// Writes the pages of every input, in list order, into one PDF file, whole.
// Throws kavra::Exception naming the input that cannot be read or the
// output that cannot be written (the library's own text goes to the log).
void mergePdfFiles(const QStringList &inputs, const QString &output,
                   arquivo::Acesso acesso = arquivo::Acesso::Padrao);

} // namespace kavra::desktop
