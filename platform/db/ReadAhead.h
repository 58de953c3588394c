#pragma once
#include "platform/db/Connection.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct sqlite3_stmt;

namespace kavra::db {

// A query's rows read on a thread of their own, a few blocks ahead of the
// reader that takes them: the statement steps on its own connection (see
// Connection::openParallelReader) while the caller works through the rows
// already read. Each row is turned into bytes on that thread by the caller's
// `EscreveLinha`, appended to the block being filled; what is held at any
// time is bounded by the blocks in flight, whatever the number of rows.
class ReadAhead {
public:
    // Appends the current row of `Linha` to `Bloco`.
    using EscreveLinha = std::function<void(sqlite3_stmt *Linha, std::string &Bloco)>;

    // Starts reading `Leitura`, a cursor of `Conexao`; both are the reading's
    // own from now on.
    ReadAhead(std::unique_ptr<Connection> Conexao, Cursor Leitura, EscreveLinha Escreve);
    // Stops the reading where it stands and waits for its thread.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next block of rows, in the statement's order, into `Bloco` (its
    // old content is dropped); false past the last row. A failure of the
    // reading is thrown here, after the rows read before it.
    bool Proximo(std::string &Bloco);

    // A block is handed over once it holds this many bytes.
    static constexpr size_t kBloco = 64 * 1024;
    static constexpr size_t kBlocosAFrente = 4;

private:
    void Le();

    std::unique_ptr<Connection> m_conexao;
    std::optional<Cursor> m_leitura;
    EscreveLinha m_escreve;
    std::mutex m_trava;
    std::condition_variable m_mudou;
    std::deque<std::string> m_prontos;   // filled, not yet taken
    std::vector<std::string> m_livres;   // taken back, their room kept
    bool m_fim = false;                  // the thread has handed over its last block
    bool m_parar = false;
    std::exception_ptr m_falha;
    std::thread m_thread;
};

} // namespace kavra::db
