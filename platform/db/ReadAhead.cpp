#include "platform/db/ReadAhead.h"

namespace kavra::db {

ReadAhead::ReadAhead(std::unique_ptr<Connection> connection, Cursor cursor, WriteRow write, size_t blocksAhead,
                     size_t blockBytes)
    : m_connection(std::move(connection)), m_cursor(std::move(cursor)), m_write(std::move(write)),
      m_blockBytes(blockBytes), m_queue(blocksAhead) {
    m_thread = std::thread([this] { read(); });
}

ReadAhead::~ReadAhead() {
    m_queue.abandon();
    m_thread.join();
    m_cursor.reset();   // its statement belongs to the connection, which closes after it
}

void ReadAhead::read() {
    // Room for a block and the row that ends it, so a block's room seldom
    // doubles on its last row.
    const size_t room = m_blockBytes + m_blockBytes / 4;
    std::string block;
    size_t whole = 0;   // the block's bytes up to its last whole row
    std::exception_ptr failure;
    try {
        block.reserve(room);
        while (m_cursor->next()) {
            m_write(m_cursor->handle(), block);
            whole = block.size();
            if (block.size() >= m_blockBytes) {
                if (!m_queue.put(block)) return;
                block.reserve(room);
                whole = 0;
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The rows read before a failure are handed over before it.
    block.resize(whole);
    if (!block.empty() && !m_queue.put(block)) return;
    m_queue.close(failure);
}

} // namespace kavra::db
