/*
 * Drives a live window with simulated Tab keys and compares the stops with the visual order, then
 * scans the widget tree for clashing accelerators and for buttons nothing listens to. The fault
 * checks return readable messages, and an empty list means no fault. faltasTab takes the stops
 * from percorreTab and judges them against ordemVisual, with editavel deciding which controls
 * count. The walk moves the real focus and runs the event loop, so the window's own handlers fire
 * and its state may differ afterwards.
 */
#include "PercursoJanela.h"

#include "platform/ui/Components.h"
#include "platform/ui/OrdemVisual.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace kavra::host::testing {

namespace {

// False for null as well, so a walk ends when no widget has the focus. A child dialog's controls
// have the dialog as their window() and do not count as the parent's.
bool naJanela(const QWidget *w, const QWidget *janela) { return w && w->window() == janela; }

// The accelerator letter in lower case, so "&S" and "&s" clash. A doubled "&&" is a literal
// ampersand and is skipped as a pair: "A&&B &Sair" gives "s". A lone "&" at the end gives nothing.
QString mnemonico(const QString &texto) {
    for (int i = 0; i + 1 < texto.size(); ++i) {
        if (texto.at(i) != u'&') continue;
        if (texto.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return texto.at(i + 1).toLower();
    }
    return {};
}

// Whether a slot hears any of the button's signals. receivers() is protected:
// it is reached through a pointer to the member, never by casting the button.
struct Espiao : QObject {
    static bool ligado(const QObject *o) {
        // Naming the member through Espiao satisfies the protected access check, yet the pointer's
        // type belongs to QObject, so it can be applied to any object.
        int (QObject::*receptores)(const char *) const = &Espiao::receivers;
        for (const char *sinal : {SIGNAL(clicked()), SIGNAL(clicked(bool)), SIGNAL(pressed()), SIGNAL(released()), SIGNAL(toggled(bool))})
            if ((o->*receptores)(sinal) > 0) return true;
        return false;
    }
};

} // namespace

QString descreve(const QWidget *w) {
    if (!w) return QStringLiteral("(nenhum)");
    QString texto;
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) texto = b->text();
    else if (auto *l = qobject_cast<const QLabel *>(w)) texto = l->text();
    else if (auto *g = qobject_cast<const QGroupBox *>(w)) texto = g->title();
    // The three values go in with a single arg() call, so a caption that itself contains "%1" is
    // not substituted again.
    return QStringLiteral("%1 %2%3").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                          texto.isEmpty() ? QString() : QStringLiteral(" \"") + texto + u'"');
}

bool editavel(const QWidget *w) {
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) return false;
    // A class without a readOnly property yields an invalid variant, which reads as false, so
    // combo and check boxes pass here.
    if (w->property("readOnly").toBool()) return false;
    if (qobject_cast<const QLineEdit *>(w))
        // The edit inside a combo or a spin box is the outer control's.
        return !qobject_cast<QComboBox *>(w->parentWidget()) && !qobject_cast<QAbstractSpinBox *>(w->parentWidget());
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w)
           || qobject_cast<const QComboBox *>(w) || qobject_cast<const QCheckBox *>(w);
}

QList<QWidget *> ordemVisual(QWidget *janela) { return ui::visualOrder(janela, editavel); }

QList<QPointer<QWidget>> percorreTab(QWidget *janela, int limite) {
    QList<QPointer<QWidget>> vistos;
    QWidget *atual = QApplication::focusWidget();
    // A focus already inside the window is kept as the starting point; otherwise the first control
    // in visual order gets it. With no editable control there is nowhere to start and the list is
    // empty.
    if (!naJanela(atual, janela)) {
        const QList<QWidget *> ordem = ordemVisual(janela);
        if (ordem.isEmpty()) return vistos;
        ordem.first()->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        atual = QApplication::focusWidget();
    }
    // Stops are held as QPointer because a handler run by Tab may destroy a control already
    // visited; its entry then turns null.
    for (int passo = 0; passo < limite && naJanela(atual, janela); ++passo) {
        if (vistos.contains(atual)) break;
        vistos << atual;
        // A grid typed into takes Tab from cell to cell until its last one.
        QWidget *grade = qobject_cast<QAbstractItemView *>(atual) ? atual : nullptr;
        // Other controls get one Tab per pass, since grade is null for them. A grid that keeps the
        // focus gets more, each spending a step of the same limit, so one that never lets go still
        // ends the walk.
        do {
            QTest::keyClick(atual, Qt::Key_Tab);
            QCoreApplication::processEvents();
            atual = QApplication::focusWidget();
        } while (grade && atual == grade && ++passo < limite);
    }
    if (atual && !naJanela(atual, janela)) vistos << atual;   // Tab left the window: the fault shows
    return vistos;
}

QStringList faltasTab(QWidget *janela) {
    const QList<QPointer<QWidget>> vistos = percorreTab(janela);
    // What Tab must reach is judged as the walk leaves the window: a field
    // an exit handler filled and locked on the way is no longer the clerk's.
    const QList<QWidget *> visual = ordemVisual(janela);
    QStringList faltas;
    QList<QWidget *> alcancados;
    for (const QPointer<QWidget> &w : vistos) {
        if (!w) continue;
        if (!naJanela(w, janela)) faltas << u"o Tab sai da janela para "_qs + descreve(w);
        else if (visual.contains(w.data())) alcancados << w.data();
    }
    for (QWidget *w : visual)
        if (!alcancados.contains(w)) faltas << u"o Tab nunca chega a "_qs + descreve(w);
    // The order seen, from the control the walk started at.
    QList<QWidget *> esperado;
    for (QWidget *w : visual)
        if (alcancados.contains(w)) esperado << w;
    // The walk may start mid-window, so the expected cycle is turned to start there too: for
    // visual order A B C D and a walk from C, esperado becomes C D A B.
    if (!alcancados.isEmpty())
        std::rotate(esperado.begin(), std::find(esperado.begin(), esperado.end(), alcancados.first()), esperado.end());
    // esperado holds an entry for each control in alcancados, so the index stays in range.
    // Unreached controls were left out of it and do not show up again as order faults.
    for (int i = 0; i < alcancados.size(); ++i)
        if (alcancados[i] != esperado[i]) {
            faltas << u"fora da ordem visual: depois de "_qs + (i ? descreve(alcancados[i - 1]) : u"o início"_qs) + u" vem "_qs
                          + descreve(alcancados[i]) + u" em vez de "_qs + descreve(esperado[i]);
            // One misplaced control shifts those after it, so only the first difference is
            // reported.
            break;
        }
    if (!faltas.isEmpty()) {
        // The two orders in full, to see where they part.
        QStringList tab, vista;
        for (const QPointer<QWidget> &w : vistos) tab << (w ? descreve(w) : QString());
        for (QWidget *w : visual) vista << w->objectName();
        QStringList paradas;
        // x() and y() are relative to the parent widget, so stops in different group boxes can
        // show the same position.
        for (QWidget *w : ui::tabStops(janela)) paradas << descreve(w) + QStringLiteral(" @%1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height());
        faltas << u"  Tab: "_qs + tab.join(u", "_qs) << u"  visual: "_qs + vista.join(u", "_qs) << u"  paradas: "_qs + paradas.join(u", "_qs);
    }
    return faltas;
}

QStringList aceleradoresRepetidos(QWidget *janela) {
    QMap<QString, QStringList> donos;
    auto anota = [&](const QString &texto, const QString &dono) {
        const QString m = mnemonico(texto);
        if (!m.isEmpty()) donos[m] << dono;
    };
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        // findChildren also returns the children of dialogs owned by the window, hence the window
        // test. Controls on a tab page not showing are invisible, so two pages may use the same
        // letter.
        if (!naJanela(w, janela) || !w->isVisible()) continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) anota(b->text(), descreve(w));
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy()) anota(l->text(), descreve(w));
        else if (auto *g = qobject_cast<QGroupBox *>(w)) anota(g->title(), descreve(w));
        else if (auto *abas = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < abas->count(); ++i)
                if (abas->isTabVisible(i) && abas->isTabEnabled(i)) anota(abas->tabText(i), u"aba \""_qs + abas->tabText(i) + u'"');
        } else if (auto *menus = qobject_cast<QMenuBar *>(w)) {
            // Only the bar's top-level entries answer to Alt with the window in front; letters
            // inside a menu matter once it is open.
            for (QAction *a : menus->actions())
                if (a->isVisible()) anota(a->text(), u"menu \""_qs + a->text() + u'"');
        }
    }
    QStringList repetidos;
    // A button "&Salvar" and a buddy label "&Saldo" both land under "s" and give one "Alt+S" line
    // naming both.
    for (auto it = donos.cbegin(); it != donos.cend(); ++it)
        if (it.value().size() > 1) repetidos << u"Alt+"_qs + it.key().toUpper() + u": "_qs + it.value().join(u", "_qs);
    return repetidos;
}

QStringList botoesSemAcao(QWidget *janela) {
    QStringList sem;
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
        if (!naJanela(b, janela) || !b->isVisible() || !b->isEnabled()) continue;
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)) continue;   // they hold a value
        // Qt's own parts (a tab bar's scroll arrows, a spin box's) act by themselves.
        if (qobject_cast<QTabBar *>(b->parentWidget()) || qobject_cast<QAbstractSpinBox *>(b->parentWidget())) continue;
        // onClick is looked at separately because ligado counts signal connections only.
        if (auto *speed = qobject_cast<ui::SpeedButton *>(b); speed && speed->onClick) continue;
        // A default action or a menu gives a tool button something to do without a connection to
        // its own signals.
        if (auto *tool = qobject_cast<QToolButton *>(b); tool && (tool->defaultAction() || tool->menu())) continue;
        if (!Espiao::ligado(b)) sem << descreve(b);
    }
    return sem;
}

} // namespace kavra::host::testing
