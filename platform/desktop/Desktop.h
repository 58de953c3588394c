#pragma once
#include "platform/core/ArquivoInteiro.h"

#include <QString>
#include <QStringList>

// The workstation's desktop services as the module needs them on Linux.
namespace kavra::desktop {

// Hands a file to the desktop's opener (xdg-open) or to the print spooler (lp).
// No shell is involved: the path travels as one argument, made absolute so it
// can never be taken for an option. Returns whether the command could be
// started; what it then does with the file is not followed.
bool openFile(const QString &path);
bool printFile(const QString &path);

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
