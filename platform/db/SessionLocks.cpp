// The embedded engine's session locks. Processes that share a database file
// share the lock file beside it; each lock is one byte of it, locked by the
// open file description (not the process), so two connections of one
// process exclude each other too, and the lock ends when the descriptor
// closes, the process's death included.
#include "platform/db/Connection.h"
#include "platform/db/DatabaseError.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kavra::db {

namespace {

constexpr qint64 kLastKey = (qint64(1) << 62) - 1;

bool lockByte(int fd, qint64 key, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(key);
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

} // namespace

bool Connection::tryHoldSessionLock(qint64 key) {
    Q_ASSERT(key >= 0 && key <= kLastKey);
    // A database in memory is this connection's alone.
    if (m_path.isEmpty() || m_path == u":memory:") return true;
    if (m_sessionLocks < 0) {
        const QByteArray file = QFile::encodeName(m_path + QStringLiteral("-travas"));
        m_sessionLocks = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_sessionLocks < 0)
            throw DatabaseError(QStringLiteral("Não foi possível abrir o arquivo de travas do banco de dados: ") +
                                    QString::fromLocal8Bit(std::strerror(errno)),
                                {}, {}, 0);
    }
    if (lockByte(m_sessionLocks, key, F_WRLCK)) return true;
    if (errno == EAGAIN || errno == EACCES) return false;
    throw DatabaseError(QStringLiteral("Não foi possível travar no arquivo de travas do banco de dados: ") +
                            QString::fromLocal8Bit(std::strerror(errno)),
                        {}, {}, 0);
}

bool Connection::holdSessionLock(qint64 key, int waitMs) {
    constexpr int kStepMs = 50;
    for (int waited = 0;; waited += kStepMs) {
        if (tryHoldSessionLock(key)) return true;
        if (waited >= waitMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
}

void Connection::releaseSessionLock(qint64 key) {
    if (m_sessionLocks >= 0) lockByte(m_sessionLocks, key, F_UNLCK);
}

void Connection::closeSessionLocks() {
    if (m_sessionLocks >= 0) ::close(m_sessionLocks);
    m_sessionLocks = -1;
}

} // namespace kavra::db
