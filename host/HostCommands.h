#pragma once
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace kavra::db {
class Connection;
}

namespace kavra::host {

// What a command gets: the open database, the loaded module, the command's
// own arguments and where to print.
struct HostContext {
    kavra::db::Connection &connection;
    void *library;
    QStringList arguments;
    QTextStream &out;
    bool confirmed = false;   // --yes: the clerk confirmed beforehand (a resend, say)

    // The argument after a flag ("--titulo 7101"); empty when the flag is missing.
    QString option(const char *flag) const;

    // An export of the module; raises kavra::Exception when it is missing.
    void *symbol(const char *name) const;
    template <typename Proc>
    Proc proc(const char *name) const { return reinterpret_cast<Proc>(symbol(name)); }
};

// One sub-command per export that the module has; the main window's menu
// (MenuPrincipal) reaches them too.
struct HostCommand {
    QString name;
    QString help;
    std::function<int(HostContext &)> run;   // the exit code
};

const QList<HostCommand> &hostCommands();

// The session rows the module takes over at DBSync, and the connection's
// own user and company.
void escreveSessao(kavra::db::Connection &connection, const QString &user, const QString &company,
                   const QString &language);

// Whether a command may open its screen: the dialogs in use already show
// windows (the main window's), or there is a display, and then the dialogs
// become windows too (a screen talks to its user through windows, not the
// console).
bool telasVisiveis();
// The same; without, prints "A tela de <tela> precisa de uma tela gráfica".
bool podeAbrirTela(HostContext &context, const char *tela);

} // namespace kavra::host
