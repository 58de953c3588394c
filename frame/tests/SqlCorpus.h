#pragma once
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/oracle/Translator.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

// The statements of a corpus file (entries "-- name | kind", the statement,
// a line ";;") whose entry name `accept` takes.
inline QStringList LeCorpus(const QString &path, const std::function<bool(const QString &name)> &accept) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList sqls;
    QString name, sql;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        if (line.trimmed() == u";;") {
            if (accept(name)) sqls << sql;
            name.clear();
            sql.clear();
        } else if (sql.isEmpty() && line.startsWith(u"-- ")) {
            name = line.mid(3);
        } else if (!name.isEmpty()) {
            sql += line + u'\n';
        }
    }
    return sqls;
}

// Whether a parameter stands for a date: named as a date column (":OLD_"
// too) or for today. A number is a day only on the embedded engine; the
// server, as Oracle, refuses it where a date is due.
inline bool ParametroDeData(const kavra::db::oracle::Catalog &catalog, QString name) {
    name = name.toUpper();
    if (name.startsWith(u"OLD_")) name = name.mid(4);
    if (name == u"HOJE") return true;
    for (const auto &columns : catalog.columnTypes) {
        const QString type = columns.value(name);
        if (type == u"DATE" || type.startsWith(u"TIMESTAMP")) return true;
    }
    return false;
}

// Runs each statement with every parameter bound to 1 (a date parameter to
// the day 1), in a transaction rolled back afterwards (`before` runs first
// inside it); a statement that fails is a test failure.
inline void ExecutaCorpus(kavra::db::Connection &db, const QStringList &sqls,
                          const std::function<void(const QString &sql)> &before = {}) {
    const kavra::db::oracle::Catalog &catalog = db.catalog();
    for (const QString &s : sqls) {
        kavra::db::Params params;
        for (const auto &st : kavra::db::oracle::translate(s, catalog).statements)
            for (const auto &p : st.params)
                params.set(p, ParametroDeData(catalog, p) ? QVariant::fromValue(kavra::DateTime(1)) : QVariant(1));
        try {
            db.startTransaction();
            if (before) before(s);
            db.execute(s, params);
            db.rollback();
        } catch (const kavra::Exception &e) {
            db.rollback();
            ADD_FAILURE() << s.left(200).toStdString() << ": " << e.message().toStdString();
        }
    }
}
