#pragma once
#include "platform/db/DataSet.h"

#include <QList>
#include <QVariantList>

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

} // namespace kavra::db::test
