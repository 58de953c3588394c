#pragma once
#include "host/HostCommands.h"

#include <QList>

class QMenuBar;
class QWidget;

namespace kavra::host {

// What an item asks the clerk before it runs its command: a value for a flag.
struct Pergunta {
    enum Tipo { Texto, AbrirArquivo, SalvarArquivo };
    QString flag;      // "--titulo"
    QString rotulo;    // the prompt
    Tipo tipo = Texto;
    QString valor;     // offered at first
};

// An item of the main window's menu: the command it runs, with its fixed
// arguments and what it asks first.
struct ItemMenu {
    QString menu;
    QString rotulo;
    QString comando;
    QStringList argumentos;
    QList<Pergunta> perguntas;
};

const QList<ItemMenu> &itensMenu();

// The arguments of an item once the clerk has answered; nothing when the
// clerk gave up on a question.
std::optional<QStringList> argumentosDoItem(const ItemMenu &item);

// Runs the item's command in the window: what the command prints is shown
// to the clerk in the output window (SaidaComando), never lost on the
// console.
int executaItem(const ItemMenu &item, HostContext &context, const QList<HostCommand> &comandos = hostCommands());

} // namespace kavra::host
