#pragma once
// The floor of a reading: a statement already run through the engine,
// stepped to its end and nothing kept. `ComoTexto` reads every cell as text,
// as the engine's own shell prints a query; otherwise each cell is read as
// what it is (a number as a number), the least a reader of typed rows does.
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace kavra::bench {

// Steps `c` to its end; returns the rows. `porLinha` sees each row as it goes
// (the floor of a job that writes as it reads).
template <bool ComoTexto = true, class PorLinha>
qint64 PercorreCru(db::Cursor &c, PorLinha &&porLinha) {
    qint64 linhas = 0, bytes = 0;
    double numeros = 0;
    if (sqlite3_stmt *st = c.handle()) {
        const int colunas = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int i = 0; i < colunas; ++i) {
                const int tipo = ComoTexto ? SQLITE_TEXT : sqlite3_column_type(st, i);
                if (tipo == SQLITE_INTEGER || tipo == SQLITE_FLOAT) numeros += sqlite3_column_double(st, i);
                else if (tipo != SQLITE_NULL) bytes += (sqlite3_column_text(st, i), sqlite3_column_bytes(st, i));
            }
            porLinha();
            ++linhas;
        }
    } else {
        // A server's rows, through the cursor: every cell's bytes as they came.
        while (c.next()) {
            for (int i = 0; i < c.columnCount(); ++i) bytes += c.bytes(i).size();
            porLinha();
            ++linhas;
        }
    }
    benchmark::DoNotOptimize(bytes);
    benchmark::DoNotOptimize(numeros);
    return linhas;
}

template <bool ComoTexto = true>
qint64 PercorreCru(db::Cursor &c) {
    return PercorreCru<ComoTexto>(c, [] {});
}

} // namespace kavra::bench
