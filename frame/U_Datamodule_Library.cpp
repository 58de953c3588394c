/*
 * Prepares what the module needs to work with the database: the connection parameters, the role
 * and session settings for a connection it opens, and the texts of the grid controls. The data
 * module's constructor stores the parameters and the connect hook, then selects the language and
 * loads the translation file; the hook runs later, on connecting. Session rows left by the host
 * are read and deleted within one transaction. The localizer answers with default texts until a
 * file has been loaded and it is made active.
 */
#include "frame/U_Datamodule_Library.h"

#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/server/Server.h"
#include "platform/ui/Translation.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>

TDataModule_Library *DataModule_Library = nullptr;

// ---------------------------------------------------------------- TcxLocalizer

bool TcxLocalizer::LoadFromFile(const QString &FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // The old content is dropped only once the file is open, so a failed load leaves the earlier
    // texts in place.
    m_languages.clear();
    m_texts.clear();
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            m_languages << line.mid(1, line.size() - 2);
            // Adding one hash per section keeps both lists equally long, so one language index
            // fits either of them.
            m_texts.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // A line counts only with a key before the '=' and after a first section header. "12 =
        // Sim" is stored under "12" with the value " Sim": the value keeps its leading blank. A
        // repeated key replaces the earlier one.
        if (eq > 0 && !m_texts.isEmpty())
            m_texts.last().insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    // Clamps the index again, since the new file may hold fewer languages than the one before.
    SetLanguageIndex(m_index);
    return true;
}

void TcxLocalizer::SetLanguageIndex(int Index) {
    // With two languages an index of 5 becomes 1. With none, the inner max holds the upper bound
    // at 0, because clamp needs a range whose ends are in order.
    m_index = std::clamp(Index, 0, std::max(0, LanguageCount() - 1));
}

QString TcxLocalizer::Text(const QString &Id, const QString &Default) const {
    // The size test covers an active localizer without sections, where index 0 points at nothing.
    if (!Active || m_index >= m_texts.size())
        return Default;
    return m_texts.at(m_index).value(Id, Default);
}

// ---------------------------------------------------------------- TDataModule_Library

TDataModule_Library::TDataModule_Library()
    : siLangDispatcher_Main(kavra::ui::TranslationDispatcher::instance()) {
    Database1.setParams(DesignParams());
    Database1.afterConnect = [this](kavra::db::Database &db) { Database1AfterConnect(db); };
    siLangDispatcher_Main.setLanguage(1);
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library() {
    // The data sets close first, while the connection they read from still exists.
    Database1.closeDataSets();
    if (Database1.connected())
        Database1.detach();
    Database1.disconnect();
}

QStringList TDataModule_Library::DesignParams() {
    // Server, user, password and the role's password are the site's settings.
    return {QStringLiteral("NET PROTOCOL=TNS"),       QStringLiteral("OPEN MODE=READ/WRITE"),
            QStringLiteral("SCHEMA CACHE SIZE=8"),    QStringLiteral("LANGDRIVER=BLLT1PT0"),
            QStringLiteral("SQLQRYMODE=SERVER"),      QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
            QStringLiteral("SCHEMA CACHE TIME=-1"),   QStringLiteral("MAX ROWS=-1"),
            QStringLiteral("BATCH COUNT=200"),        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
            QStringLiteral("SCHEMA CACHE DIR="),      QStringLiteral("ENABLE BCD=FALSE"),
            QStringLiteral("ENABLE INTEGERS=FALSE"),  QStringLiteral("LIST SYNONYMS=NONE"),
            QStringLiteral("ROWSET SIZE=20"),         QStringLiteral("BLOBS TO CACHE=6144"),
            QStringLiteral("BLOB SIZE=8192"),         QStringLiteral("DEFAULT COMPANY=1")};
}

QString TDataModule_Library::TranslationFileName() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini");
}

QString TDataModule_Library::SincronizaSessaoBDE() {
    kavra::db::Query q(QStringLiteral("data_base"));
    kavra::db::Database *db = q.database();
    // Read and delete as one unit, so that a row the host adds in between is
    // neither lost nor taken half.
    const bool own = db && db->connected() && !db->inTransaction();
    // A transaction that is already open belongs to the caller: the rows are then deleted within
    // it, and the commit or rollback is left to that caller.
    if (own)
        db->startTransaction();
    QStringList lines;
    try {
        q.sql().add(QStringLiteral("select * from kavra.kavra_session where name like '*BDE*%' order by n_value"));
        q.open();
        for (; !q.eof(); q.next()) {
            // A row named "*BDE*SERVER NAME" with the value X becomes the line "SERVER NAME=X".
            const QString name = q.fieldByName(QStringLiteral("name")).asString().remove(QStringLiteral("*BDE*"));
            lines << name + u'=' + q.fieldByName(QStringLiteral("c_value")).asString();
        }
        q.close();
        q.sql().clear();
        q.sql().add(QStringLiteral("delete kavra.kavra_session where name like '*BDE*%'"));
        q.execSql();
        if (own)
            db->commit();
    } catch (...) {
        if (own && db->inTransaction())
            db->rollback();
        throw;
    }
    return lines.join(QStringLiteral("\r\n"));
}

namespace {

// The role's password: the connection parameter "ROLE PASSWORD", else the
// first line of the file named by KAVRA_ROLE_PASSWORD_FILE. Never a constant.
QString rolePassword(const kavra::db::Database &db) {
    QString password = db.param(QStringLiteral("ROLE PASSWORD")).trimmed();
    if (password.isEmpty()) {
        const QString file = qEnvironmentVariable("KAVRA_ROLE_PASSWORD_FILE");
        QFile f(file);
        if (!file.isEmpty() && f.open(QIODevice::ReadOnly | QIODevice::Text))
            password = QString::fromUtf8(f.readLine()).trimmed();
    }
    if (password.isEmpty())
        throw kavra::Exception(QStringLiteral("Senha do papel KAVRA_USER não configurada."));
    // It is written into the statement: only a plain word may go there.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_$#]+$"));
    if (!plain.match(password).hasMatch())
        throw kavra::Exception(QStringLiteral("Senha do papel KAVRA_USER inválida."));
    return password;
}

} // namespace

void TDataModule_Library::Database1AfterConnect(kavra::db::Database &Database) {
    // The embedded server's packages come with each connection opened to it.
    kavra::db::server::installPackages(Database.connection());
    auto q = std::make_unique<kavra::db::Query>(&Database);
    q->sql().add(u"SET ROLE KAVRA_USER IDENTIFIED BY "_qs + rolePassword(Database));
    try {
        q->execSql();
    } catch (const kavra::db::DatabaseError &e) {
        // The statement holds the password: report the failure without it.
        throw kavra::db::DatabaseError(e.engineMessage(), QStringLiteral("SET ROLE KAVRA_USER"), e.oraCode(), e.engineCode());
    }
    q->sql().clear();
    q->sql().add(QStringLiteral("BEGIN KAVRA.SET_NLS_PARAMETERS; END;"));
    q->execSql();
    q->sql().clear();
    q->sql().add(QStringLiteral("BEGIN KAVRA.PKG_KAVRA.SET_EMPRESA(:empresa); END;"));
    const auto company = kavra::ptbr::parseFloat(Database.param(QStringLiteral("DEFAULT COMPANY")).trimmed());
    // An empty or unreadable DEFAULT COMPANY selects company 1, so the session does not start
    // without a company.
    q->paramByName(QStringLiteral("empresa")).setAsFloat(company ? *company : 1.0);
    q->execSql();
}

void TDataModule_Library::DataModuleCreate() {
    const QString file = TranslationFileName();
    if (!QFileInfo::exists(file))
        return;
    if (cxLocalizer.LoadFromFile(file)) {
        // Index 1 is the second section of the file; with a single section it is clamped to 0.
        // Active is set only after a successful load, so in the other cases Text goes on giving
        // the defaults.
        cxLocalizer.SetLanguageIndex(1);
        cxLocalizer.Active = true;
    }
}
