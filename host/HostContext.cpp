/*
 * Gives the commands what they share: looking up exports and flags, writing the session and
 * deciding whether screens can be shown. Commands reach the module through symbol(), so a missing
 * export is raised before anything is called.
 */
#include "host/HostCommands.h"

#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QGuiApplication>

#include <dlfcn.h>

namespace kavra::host {

void *HostContext::symbol(const char *name) const {
    void *address = dlsym(library, name);
    if (!address)
        throw Exception(u"O módulo não exporta "_qs + QString::fromLatin1(name));
    return address;
}

QString HostContext::option(const char *flag) const {
    const int i = int(arguments.indexOf(QString::fromLatin1(flag)));
    // A flag standing last has no value and counts as missing.
    return i >= 0 && i + 1 < arguments.size() ? arguments[i + 1] : QString();
}

void escreveSessao(db::Connection &connection, const QString &user, const QString &company, const QString &language) {
    connection.session().userName = user.toUpper();
    bool ok = false;
    const double codigo = company.toDouble(&ok);
    // A company that is no number leaves the session's company as it was, though its text still
    // goes into the row below.
    if (ok) connection.session().company = codigo;
    const QList<std::pair<QString, QString>> rows{{QStringLiteral("LANGUAGE"), language},
                                                  {QStringLiteral("DEFAULT COMPANY"), company},
                                                  {QStringLiteral("USER NAME"), user.toUpper()}};
    int order = 0;
    for (const auto &[name, value] : rows)
        connection.execute(QStringLiteral("INSERT INTO KAVRA.KAVRA_SESSION (NAME, C_VALUE, N_VALUE) "
                                          "VALUES (:NAME, :C_VALUE, :N_VALUE)"),
                           {{QStringLiteral("NAME"), u"*BDE*"_qs + name},
                            {QStringLiteral("C_VALUE"), value},
                            {QStringLiteral("N_VALUE"), ++order}});
}

bool telasVisiveis() {
    ui::Application &app = ui::Application::instance();
    if (app.dialogs().showsWindows()) return true;
    // Qt's offscreen platform has no visible windows, so the dialogs stay as they are.
    if (QGuiApplication::platformName() == u"offscreen") return false;
    // More than a question: from here on the whole application talks through windows, and the next
    // call returns at the first test.
    app.setDialogs(std::make_unique<ui::QtDialogs>());
    return true;
}

bool podeAbrirTela(HostContext &context, const char *tela) {
    if (telasVisiveis()) return true;
    context.out << "A tela de " << tela << " precisa de uma tela gráfica (DISPLAY).\n";
    return false;
}

} // namespace kavra::host
