#pragma once
// Temporary files: only in the user's temporary folder, readable by the
// owner alone, and gone when their use ends (at the latest when the program
// exits), since they hold payers' names, tax ids and amounts.
#include <QByteArrayView>
#include <QString>

namespace kavra::arquivo {

// The user's temporary folder, with its final separator: TMPDIR when it
// names a folder the user can write in; otherwise the system's, with a log
// line saying why, and TMPDIR is set to it for the rest of the process.
// Never the root folder.
QString pastaTemporaria();

// An unnamed private file in the temporary folder, open for reading and
// writing: nothing of it stays on disk once it is closed, however the
// program ends. Throws kavra::Exception naming the folder and the cause.
int abreTemporarioAnonimo();

// A new empty private file in the temporary folder under `nome` (with "_2",
// "_3"... before the extension when the name is taken), removed at exit at
// the latest. Its path.
QString reservaTemporario(const QString &nome);

// `bytes` written whole as a private file of the temporary folder under
// `nome`, replacing one of that name; removed at exit at the latest.
QString gravaTemporario(const QString &nome, QByteArrayView bytes);

// A file this program made in the temporary folder: removed at exit at the latest.
void removeAoSair(const QString &caminho);
// A temporary file the program made is done with: removed now.
void descartaTemporario(const QString &caminho);
// Handed to another program (a viewer, the print spooler) that reads it
// after it starts: a file listed by the calls above is removed after a grace
// period, or at exit; any other file is left alone.
void descartaTemporarioDepois(const QString &caminho, int milissegundos = 120000);
// What program exit does: every temporary file still listed is removed.
void removeTemporarios();

} // namespace kavra::arquivo
