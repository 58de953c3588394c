/*
 * Builds the menu bar and ties its entries to what they run. The batch screen and the items of the
 * menu table run inside the application's guard, while "Sair" closes the window directly. The
 * slots keep references to the window and the context, so both must outlive the connections.
 */
#include "host/JanelaPrincipal.h"

#include "host/MenuPrincipal.h"
#include "host/TelaLotesPagamento.h"
#include "platform/ui/Application.h"

#include <QMainWindow>
#include <QMap>
#include <QMenuBar>

namespace kavra::host {

void montaMenus(QMainWindow &window, HostContext &context) {
    auto run = [](const std::function<void()> &action) { ui::Application::instance().guard(action); };
    QMenu *arquivo = window.menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QMenu *pagamentos = window.menuBar()->addMenu(QStringLiteral("&Pagamentos"));
    QObject::connect(pagamentos->addAction(QStringLiteral("&Enviar pagamento eletrônico ao banco...")),
                     &QAction::triggered, &window, [&window, &context, run] {
                         run([&] {
                             TelaLotesPagamento tela(&window, context);
                             tela.showModal();
                         });
                     });
    // Menus are found by their title, ampersand included, so table items under "&Pagamentos" join
    // the menu made above instead of opening a second one.
    QMap<QString, QMenu *> menus{{pagamentos->title(), pagamentos}};
    for (const ItemMenu &item : itensMenu()) {
        QMenu *&menu = menus[item.menu];
        if (!menu) menu = window.menuBar()->addMenu(item.menu);
        QObject::connect(menu->addAction(item.rotulo), &QAction::triggered, &window,
                         [run, &context, item] { run([&] { executaItem(item, context); }); });
    }
    QObject::connect(arquivo->addAction(QStringLiteral("&Sair")), &QAction::triggered, &window, &QWidget::close);
}

} // namespace kavra::host
