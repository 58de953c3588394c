#pragma once
#include "platform/db/Database.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kavra::ui {
class TranslationDispatcher;
}

// The grid controls' own texts, from a translation file: one section per
// language, in file order, counted from 0; keys are the texts' ids.
class TcxLocalizer {
public:
    bool LoadFromFile(const QString &FileName);
    int LanguageCount() const { return int(m_languages.size()); }
    int LanguageIndex() const { return m_index; }
    // Kept within the languages the file holds.
    void SetLanguageIndex(int Index);
    bool Active = false;
    // The text of Id in the selected language; Default while inactive or
    // when the language has none.
    QString Text(const QString &Id, const QString &Default) const;

private:
    QStringList m_languages;
    QList<QHash<QString, QString>> m_texts;
    int m_index = 0;
};

// The module's one data module: the database object every query names
// ("Data_Base"), the translation dispatcher and the grid localizer.
class TDataModule_Library {
public:
    TDataModule_Library();   // runs DataModuleCreate
    ~TDataModule_Library();
    TDataModule_Library(const TDataModule_Library &) = delete;
    TDataModule_Library &operator=(const TDataModule_Library &) = delete;

    kavra::db::Database Database1{QStringLiteral("Data_Base")};
    kavra::ui::TranslationDispatcher &siLangDispatcher_Main;
    TcxLocalizer cxLocalizer;

    // Takes the host's "*BDE*" session rows (NAME=value lines, CR LF
    // separated, in n_value order) and deletes them.
    QString SincronizaSessaoBDE();
    // Runs when the module opens a connection of its own (not on attach).
    void Database1AfterConnect(kavra::db::Database &Database);
    void DataModuleCreate();

    // The parameters the database carries until the host's replace them.
    static QStringList DesignParams();
    // The translation file beside the host's executable.
    static QString TranslationFileName();
};

extern TDataModule_Library *DataModule_Library;
