#include "platform/desktop/Desktop.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

namespace kavra::desktop {
namespace {

bool startDetached(const QString &program, const QString &path) {
    return QProcess::startDetached(program, {QFileInfo(path).absoluteFilePath()});
}

} // namespace

bool openFile(const QString &path) { return startDetached(QStringLiteral("xdg-open"), path); }

bool printFile(const QString &path) { return startDetached(QStringLiteral("lp"), path); }

QString tempFolder() {
    QString dir = QDir::tempPath();
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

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
