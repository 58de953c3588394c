#pragma once
#include "platform/ui/Components.h"
#include "platform/ui/Form.h"

#include <functional>

namespace kavra::host_api {

// Esc leaves a host screen as it leaves every screen of the module: through
// the screen's own way out (its close or cancel button).
inline void SaidaPorEsc(ui::Form *tela, std::function<void()> sai) {
    auto *menu = new ui::PopupMenu(tela, QStringLiteral("PopupMenu1"));
    ui::MenuItem *sair = menu->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
    sair->onClick = [sai = std::move(sai)](QObject *) { sai(); };
    tela->setPopupMenu(menu);
}

} // namespace kavra::host_api
