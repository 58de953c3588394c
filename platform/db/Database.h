#pragma once
#include "platform/db/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kavra::db {

class DataSet;

// A named database object that data sets find by name (without regard to
// case: "Data_Base" and "data_base" are one). It either borrows a host's
// open Connection (attach: no connect step runs) or opens its own from its
// parameters (connect: the after-connect hook runs). One flat transaction.
class Database {
public:
    explicit Database(const QString &name);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    static Database *find(const QString &name);

    const QString &name() const { return m_name; }

    // Parameters as "NAME=value" lines; replaceable only while no connection
    // is attached or open.
    const QStringList &params() const { return m_params; }
    void setParams(const QStringList &lines);
    QString param(const QString &name) const;   // the value of NAME=..., case-insensitive

    void attach(Connection *connection);   // borrowed; no connect step
    void detach();
    // Opens a connection of its own: the DATABASE parameter names the file.
    void connect();
    void disconnect();
    bool connected() const { return m_connection != nullptr; }
    Connection &connection() const;   // throws when not connected
    std::function<void(Database &)> afterConnect;

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    const QList<DataSet *> &dataSets() const { return m_dataSets; }
    void closeDataSets();

private:
    friend class DataSet;
    friend class Query;
    void registerDataSet(DataSet *dataSet);
    void unregisterDataSet(DataSet *dataSet);

    QString m_name;
    QStringList m_params;
    Connection *m_connection = nullptr;
    std::unique_ptr<Connection> m_own;
    QList<DataSet *> m_dataSets;
};

} // namespace kavra::db
