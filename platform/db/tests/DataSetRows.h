#pragma once
#include "platform/db/DataSet.h"

#include <QList>
#include <QVariantList>

#include <malloc.h>

namespace kavra::db::test {

// Every row of the data set from its first, each as its fields' values:
// what code walking the data set sees.
inline QList<QVariantList> walkRows(DataSet &ds) {
    QList<QVariantList> rows;
    for (ds.first(); !ds.eof(); ds.next()) {
        QVariantList row;
        for (int i = 0; i < ds.fieldCount(); ++i) row << ds.field(i).value();
        rows << row;
    }
    return rows;
}

// The memory in use, as the C library counts it (large blocks are mapped
// apart from the heap).
inline size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace kavra::db::test
