#pragma once
// The floor of a reading: a statement already run through the engine,
// stepped to its end with every cell read as text, as the engine's own shell
// prints a query, and nothing kept.
#include "platform/db/Connection.h"

#include <sqlite3.h>

namespace kavra::bench {

// Steps `c` to its end; returns the bytes of every cell. `porLinha` sees
// each row's bytes as it goes (the floor of a job that writes them).
template <class PorLinha>
qint64 PercorreCru(db::Cursor &c, PorLinha &&porLinha) {
    qint64 bytes = 0;
    if (sqlite3_stmt *st = c.handle()) {
        const int colunas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            qint64 linha = 0;
            for (int i = 0; i < colunas; ++i) {
                sqlite3_column_text(st, i);
                linha += sqlite3_column_bytes(st, i);
            }
            porLinha(linha);
            bytes += linha;
        }
        return bytes;
    }
    // A server's rows, through the cursor: every cell's bytes as they came.
    while (c.next()) {
        qint64 linha = 0;
        for (int i = 0; i < c.columnCount(); ++i) linha += c.bytes(i).size();
        porLinha(linha);
        bytes += linha;
    }
    return bytes;
}

inline qint64 PercorreCru(db::Cursor &c) {
    return PercorreCru(c, [](qint64) {});
}

} // namespace kavra::bench
