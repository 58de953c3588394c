#include "platform/desktop/Desktop.h"

#include "platform/core/Temporarios.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

namespace kavra::desktop {
namespace {

// A temporary file of ours goes once the program has had time to read it.
bool startDetached(const QString &program, const QString &path) {
    if (!QProcess::startDetached(program, {QFileInfo(path).absoluteFilePath()})) return false;
    arquivo::descartaTemporarioDepois(path);
    return true;
}

} // namespace

bool openFile(const QString &path) { return startDetached(QStringLiteral("xdg-open"), path); }

bool printFile(const QString &path) { return startDetached(QStringLiteral("lp"), path); }

QString tempFolder() { return arquivo::pastaTemporaria(); }

QString commonAppDataFolder() {
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    for (const QString &dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        QString d = QDir::cleanPath(dir);
        if (QDir::isAbsolutePath(d))
            return d;
    }
    return QStringLiteral("/usr/local/share");
}

QString computerName() { return QSysInfo::machineHostName(); }

} // namespace kavra::desktop
