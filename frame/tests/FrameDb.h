/*
 * Gives each database test a connection of its own. SetUp opens it and attaches it to the named
 * database, and exec and scalar then run SQL on it. A derived SetUp calls this one first.
 */
#pragma once
#include "platform/db/Database.h"
#include "platform/db/server/Server.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh embedded server in memory, attached to "Data_Base".
class FrameDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        connection = kavra::db::server::openDatabase(QStringLiteral(":memory:"));
        database.attach(connection.get());
    }
    void exec(const QString &sql) { connection->execute(sql); }
    QVariant scalar(const QString &sql) { return connection->scalar(sql); }

    // Declared before the database, so it is destroyed after it: the attached raw pointer outlives
    // its user.
    std::unique_ptr<kavra::db::Connection> connection;
    kavra::db::Database database{QStringLiteral("Data_Base")};
};
