/*
 * Holds the texts of forms in three languages and switches them at run time. Each Translation
 * registers with the single dispatcher when built and leaves it when destroyed. The dispatcher's
 * setLanguage stores the language, swaps the translators for Qt's own texts, then calls apply on
 * each registered object, which finds components by object name and writes their captions and
 * hints. Named strings are looked up on request, so a caller sees the new language at its next
 * call.
 */
#include "platform/ui/Translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

namespace kavra::ui {

const QString &Translation::Texts::in(Language language) const {
    if (language == Language::Spanish && !spanish.isEmpty()) return spanish;
    if (language == Language::English && !english.isEmpty()) return english;
    return portuguese;
}

Translation::Translation(QWidget *form, const QString &name) : QObject(form), m_form(form) {
    setObjectName(name);
    TranslationDispatcher::instance().m_translations << this;
    // Only the language is taken over here; there are no texts yet, and each addCaption or addHint
    // applies them.
    m_language = TranslationDispatcher::instance().language();
}

Translation::~Translation() { TranslationDispatcher::instance().m_translations.removeAll(this); }

void Translation::addCaption(const QString &component, const Texts &texts) {
    m_captions.insert(component, texts);
    // Writes the texts at once. A component that does not exist yet, or has no object name yet,
    // gets its text only at a later apply.
    apply(m_language);
}

void Translation::addHint(const QString &component, const Texts &texts) {
    m_hints.insert(component, texts);
    apply(m_language);
}

void Translation::addString(const QString &id, const Texts &texts) { m_strings.insert(id, texts); }

// The value() call yields a temporary and in() a reference into it; returning by value copies the
// text before the temporary is gone. An unknown id gives an empty string.
QString Translation::string(const QString &id) const { return m_strings.value(id).in(m_language); }
QString Translation::caption(const QString &component) const { return m_captions.value(component).in(m_language); }
QString Translation::hint(const QString &component) const { return m_hints.value(component).in(m_language); }

namespace {
QObject *componentOf(QWidget *form, const QString &name) {
    // The form is compared first because findChild searches only its descendants.
    if (name == form->objectName()) return form;
    return form->findChild<QObject *>(name);
}

// Buttons, labels and group boxes are widgets too, so the plain QWidget case must come last or
// they would get a window title instead of their visible text.
void setCaption(QObject *object, const QString &text) {
    if (auto *button = qobject_cast<QAbstractButton *>(object)) button->setText(text);
    else if (auto *action = qobject_cast<QAction *>(object)) action->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(object)) label->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(object)) group->setTitle(text);
    else if (auto *widget = qobject_cast<QWidget *>(object)) widget->setWindowTitle(text);
}

void setHint(QObject *object, const QString &text) {
    if (auto *action = qobject_cast<QAction *>(object)) action->setToolTip(text);
    else if (auto *widget = qobject_cast<QWidget *>(object)) widget->setToolTip(text);
}
} // namespace

void Translation::apply(Language language) {
    m_language = language;
    // Names without a matching component are skipped silently.
    for (auto it = m_captions.cbegin(); it != m_captions.cend(); ++it)
        if (QObject *object = componentOf(m_form, it.key())) setCaption(object, it.value().in(language));
    for (auto it = m_hints.cbegin(); it != m_hints.cend(); ++it)
        if (QObject *object = componentOf(m_form, it.key())) setHint(object, it.value().in(language));
}

TranslationDispatcher &TranslationDispatcher::instance() {
    static TranslationDispatcher dispatcher;
    return dispatcher;
}

namespace {
// Texts Qt's catalogues of this release lack although its dialogs show them
// (the type column of the file dialog).
struct TextoQt {
    const char *context, *source, *portuguese, *spanish;
};
constexpr TextoQt kFaltamNoCatalogo[] = {
    {"QAbstractFileIconProvider", "Folder", "Pasta", "Carpeta"},
    {"QAbstractFileIconProvider", "File", "Arquivo", "Archivo"},
    {"QAbstractFileIconProvider", "Drive", "Unidade", "Unidad"},
    {"QAbstractFileIconProvider", "%1 File", "Arquivo %1", "Archivo %1"},
};

class Complemento : public QTranslator {
public:
    Complemento(Language language, QObject *parent) : QTranslator(parent), m_language(language) {}
    QString translate(const char *context, const char *source, const char *, int) const override {
        for (const TextoQt &t : kFaltamNoCatalogo)
            if (qstrcmp(t.context, context) == 0 && qstrcmp(t.source, source) == 0)
                return QString::fromUtf8(m_language == Language::Spanish ? t.spanish : t.portuguese);
        // A null string tells Qt that this translator has no text, and it goes on to the next one.
        return {};
    }
    // No catalogue is loaded into this translator, so the base class would call it empty.
    bool isEmpty() const override { return false; }

private:
    Language m_language;
};
} // namespace

// Qt's own texts (file dialogs, standard buttons, context menus) follow the
// module's language; English needs no catalogue.
void TranslationDispatcher::loadQtTexts(Language language) {
    // The application owns both translators; QPointer turns null when it deletes them, so a later
    // call does not delete them again.
    static QPointer<QTranslator> installed, complemento;
    if (!QCoreApplication::instance()) return;
    for (QPointer<QTranslator> *t : {&installed, &complemento})
        if (*t) {
            QCoreApplication::removeTranslator(*t);
            delete t->data();
        }
    if (language == Language::English) return;
    // Qt asks the translator installed last first. The complement goes in before the catalogue and
    // so only fills its gaps; if the catalogue fails to load, the complement still serves.
    complemento = new Complemento(language, QCoreApplication::instance());
    QCoreApplication::installTranslator(complemento);
    auto *translator = new QTranslator(QCoreApplication::instance());
    const QString name = language == Language::Spanish ? QStringLiteral("qtbase_es") : QStringLiteral("qtbase_pt_BR");
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

void TranslationDispatcher::setLanguage(Language language) {
    m_language = language;
    loadQtTexts(language);
    // The loop runs over a copy, so a Translation created during apply does not disturb it; that
    // one already starts in the new language, stored above.
    const auto all = m_translations;
    for (Translation *t : all) t->apply(language);
}

void TranslationDispatcher::setLanguage(int code) {
    setLanguage(code == 2 ? Language::Spanish : code == 3 ? Language::English : Language::Portuguese);
}

} // namespace kavra::ui
