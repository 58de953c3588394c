#pragma once
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace kavra::ui {

enum class Language { Portuguese = 1, Spanish = 2, English = 3 };

// The texts of one form in the three languages: captions and hints of its
// components (by component name; the form's own name stands for its
// caption) and named strings. Portuguese is the design language; an empty
// translation keeps the Portuguese text. Created as a child of its form, it
// follows the dispatcher's language.
class Translation : public QObject {
    Q_OBJECT
public:
    explicit Translation(QWidget *form, const QString &name = {});
    ~Translation() override;

    struct Texts {
        QString portuguese, spanish, english;
        const QString &in(Language language) const;
    };

    void addCaption(const QString &component, const Texts &texts);
    void addHint(const QString &component, const Texts &texts);
    void addString(const QString &id, const Texts &texts);

    // A named string in the active language.
    QString string(const QString &id) const;
    QString caption(const QString &component) const;
    QString hint(const QString &component) const;

    Language language() const { return m_language; }
    // Puts the texts of `language` on the form's components.
    void apply(Language language);

private:
    QWidget *m_form;
    Language m_language = Language::Portuguese;
    QHash<QString, Texts> m_captions, m_hints, m_strings;
};

// Switches every live Translation to the chosen language (and those created
// later start in it). 1 Portuguese, 2 Spanish, 3 English.
class TranslationDispatcher {
public:
    static TranslationDispatcher &instance();
    Language language() const { return m_language; }
    void setLanguage(Language language);
    void setLanguage(int code);   // anything but 2 or 3 is Portuguese
    // Qt's own texts in the language (standard dialogs and buttons); the host
    // loads them for its own windows before any module is attached.
    static void loadQtTexts(Language language);

private:
    friend class Translation;
    TranslationDispatcher() = default;
    Language m_language = Language::Portuguese;
    QList<Translation *> m_translations;
};

} // namespace kavra::ui
