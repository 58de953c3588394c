#pragma once
#include "platform/core/BlockQueue.h"
#include "platform/db/Connection.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

struct sqlite3_stmt;

namespace kavra::db {

// A query's rows read on a thread of their own, some blocks ahead of the
// reader that takes them: the statement steps on its own connection (see
// Connection::openParallelReader) while the caller works through the rows
// already read. Each row is turned into bytes on that thread by the caller's
// `WriteRow`, appended to the block being filled; what is held at any time
// is bounded by the blocks in flight, whatever the number of rows.
class ReadAhead {
public:
    // Appends the current row of `row` to `block`.
    using WriteRow = std::function<void(sqlite3_stmt *row, std::string &block)>;

    // Starts reading `cursor`, a cursor of `connection`; both are the
    // reading's own from now on. At most `blocksAhead` blocks wait to be
    // taken; a block is handed over once it holds `blockBytes`.
    ReadAhead(std::unique_ptr<Connection> connection, Cursor cursor, WriteRow write, size_t blocksAhead = 4,
              size_t blockBytes = kBlockBytes);
    // Stops the reading where it stands and waits for its thread.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // The next block of rows, in the statement's order, into `block` (its
    // old content is dropped); false past the last row. A failure of the
    // reading is thrown here, after the rows read before it, and on every
    // call after.
    bool next(std::string &block) { return m_queue.take(block); }

    // A block's bytes unless the reader says otherwise.
    static constexpr size_t kBlockBytes = 64 * 1024;

private:
    void read();

    std::unique_ptr<Connection> m_connection;
    std::optional<Cursor> m_cursor;
    WriteRow m_write;
    size_t m_blockBytes;
    BlockQueue m_queue;
    std::thread m_thread;
};

} // namespace kavra::db
