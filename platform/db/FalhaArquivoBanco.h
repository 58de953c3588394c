#pragma once
// A database failure the system words itself, for the failures that are a
// file's (damaged, read-only, moved, unopenable, disk full): the clerk reads
// which file and what is wrong with it, the log keeps the engine's own text.
#include <QString>

namespace kavra::db {

// The system's words and the engine's, carried through the engine as one
// message: DatabaseError shows the first part and keeps both in its
// technical text.
QString comTextoDoMotor(const QString &textoDoSistema, const QString &textoDoMotor);

// What went wrong with a file the engine works on; empty when the engine's
// result code is no file's failure. `sujeito` names the file's role ("O
// arquivo do banco de dados"); `erroDoSistema` is the system's error number,
// 0 when unknown.
QString falhaDoArquivo(int codigoDoMotor, int erroDoSistema, const QString &sujeito, const QString &arquivo);

} // namespace kavra::db
