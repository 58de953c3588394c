/*
 * Starts desktop commands on a file and answers where the workstation keeps temporary and shared
 * data. Opening and printing both go through start(), which detaches the command or, given a
 * report, follows it by signals. Either way the path is handed to the temporary-file cleanup only
 * after the command has started.
 */
#include "platform/desktop/Desktop.h"

#include "platform/core/Temporarios.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>

#include <memory>

namespace kavra::desktop {
namespace {

// Enough of the error output to give the reason, however much a viewer writes.
constexpr qsizetype kFimDoErro = 2000;

bool start(const QString &program, const QString &path, const FailureReport &onFailure) {
    const QStringList arguments{QFileInfo(path).absoluteFilePath()};
    if (!onFailure) {
        if (!QProcess::startDetached(program, arguments)) return false;
        arquivo::descartaTemporarioDepois(path);
        return true;
    }
    // No parent: a viewer the opener runs in its place must outlive this program.
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    auto erro = std::make_shared<QByteArray>();
    // Both lambdas share this buffer, and only its tail is kept: at 2500 bytes the first 500 are
    // dropped.
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process, erro] {
        erro->append(process->readAllStandardError());
        if (erro->size() > kFimDoErro) erro->remove(0, erro->size() - kFimDoErro);
    });
    QObject::connect(process, &QProcess::finished, process, [process, erro, program, onFailure](int code, QProcess::ExitStatus status) {
        erro->append(process->readAllStandardError());
        // Deferred, because the process is still emitting this signal.
        process->deleteLater();
        if (status == QProcess::NormalExit && code == 0) return;
        onFailure(program, status == QProcess::NormalExit ? code : -1, QString::fromLocal8Bit(*erro).trimmed());
    });
    process->start();
    // A command that cannot start emits no finished signal, so the process is deleted here and the
    // caller learns of it from the return value, not from the report.
    if (!process->waitForStarted()) {
        delete process;
        return false;
    }
    // A temporary file of ours goes once the program has had time to read it.
    arquivo::descartaTemporarioDepois(path);
    return true;
}

} // namespace

bool openFile(const QString &path, const FailureReport &onFailure) {
    return start(QStringLiteral("xdg-open"), path, onFailure);
}

bool printFile(const QString &path, const FailureReport &onFailure) { return start(QStringLiteral("lp"), path, onFailure); }

QString tempFolder() { return arquivo::pastaTemporaria(); }

QString commonAppDataFolder() {
    const QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    for (const QString &dir : dirs.split(u':', Qt::SkipEmptyParts)) {
        QString d = QDir::cleanPath(dir);
        // Relative entries are passed over: "share:/opt/data/" gives "/opt/data", its final
        // separator already dropped by cleanPath.
        if (QDir::isAbsolutePath(d))
            return d;
    }
    return QStringLiteral("/usr/local/share");
}

QString computerName() { return QSysInfo::machineHostName(); }

} // namespace kavra::desktop
