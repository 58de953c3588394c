#pragma once
#include <QString>

#include <pty.h>
#include <unistd.h>

// A pseudo-terminal pair for reader tests: the test writes on the master as
// the device would, the port under test opens the slave by its path.
struct PtyPair {
    int master = -1, slave = -1;
    QString caminho;
    PtyPair() {
        char nome[128] = {};
        if (openpty(&master, &slave, nome, nullptr, nullptr) == 0) caminho = QString::fromLatin1(nome);
    }
    ~PtyPair() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;
    bool escreve(const QByteArray &bytes) const { return ::write(master, bytes.constData(), size_t(bytes.size())) == bytes.size(); }
};
