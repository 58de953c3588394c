#pragma once
// What every fuzz target shares: the application the readers expect around
// them, a database, a folder for the input as a file, and the one place that
// tells a designed refusal from a fault.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kavra::db {
class Connection;
class Database;
}

namespace kavra::fuzz {

// The offscreen application, made once per process.
void Aplicacao();

// A fresh embedded database in memory, attached as "Data_Base"; made once.
kavra::db::Database &Banco();
kavra::db::Connection &Conexao();

// Writes the input as a file of the process's own temporary folder (the same
// path every time) and gives its path.
QString Arquivo(const uint8_t *data, size_t size, const QString &nome = QStringLiteral("entrada.txt"));

// Runs one input: a refusal with a message (kavra::Exception, kavra::Abort)
// is what a reader must do with bad input; every dialog is answered as
// cautiously as it can be. A database error is a fault: the reader let the
// input reach the engine.
void Executa(const std::function<void()> &leitura);

// The input as UTF-8 text (typed or pasted text, a service's answer).
QString Utf8(const uint8_t *data, size_t size);

} // namespace kavra::fuzz
