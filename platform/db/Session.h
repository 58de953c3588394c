#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

namespace kavra::db {

// What the ERP's server knows about the logged-in session. The host fills it
// when it opens the connection; server functions (USER, UID, the rights and
// company packages, NLS) read and write it.
struct Session {
    QString userName = QStringLiteral("KAVRA");   // Oracle user names are upper case
    int uid = 1;
    double company = 1;                           // KAVRA.PKG_KAVRA.GET_EMPRESA
    bool noInsert = false;                        // rights flags: true = not allowed
    bool noUpdate = false;
    bool noDelete = false;
    int language = 1;                             // 1 pt, 2 es, 3 en
    QStringList roles;                            // SET ROLE names (no passwords kept)
    // NLS parameters; NLS_NUMERIC_CHARACTERS is two characters: decimal, group.
    QHash<QString, QString> nls = {{QStringLiteral("NLS_NUMERIC_CHARACTERS"), QStringLiteral(",.")},
                                   {QStringLiteral("NLS_DATE_FORMAT"), QStringLiteral("DD/MM/RR")}};

    QChar decimalChar() const { return numericCharacters().at(0); }
    QChar groupChar() const { return numericCharacters().at(1); }

private:
    QString numericCharacters() const {
        const QString chars = nls.value(QStringLiteral("NLS_NUMERIC_CHARACTERS"));
        return chars.size() == 2 ? chars : QStringLiteral(",.");
    }
};

} // namespace kavra::db
