#include "receivables/CamposBaixa.h"

#include "platform/core/Format.h"
#include "platform/ui/Components.h"

#include <QDateEdit>
#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace CamposBaixa {

namespace {

// F3 in a code field clicks its lookup button.
class TeclaF3 : public QObject {
public:
    TeclaF3(QLineEdit *campo, kavra::ui::SpeedButton *botao) : QObject(campo), m_botao(botao) { campo->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F3) {
            m_botao->click();
            return true;
        }
        return false;
    }

private:
    kavra::ui::SpeedButton *m_botao;
};

} // namespace

QLineEdit *NovoValor(QWidget *parent, const QString &name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("9.999.999.999,99")) + 12);
    return e;
}

double Valor(const QLineEdit *campo) { return kavra::ptbr::parseFloat(campo->text()).value_or(0); }

void MostraValor(QLineEdit *campo, double valor) { campo->setText(kavra::ptbr::formatFloat(QStringLiteral("#,##0.00"), valor)); }

QDateEdit *NovaData(QWidget *parent, const QString &name) {
    auto *d = new QDateEdit(parent);
    d->setObjectName(name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

kavra::DateTime Data(const QDateEdit *campo) { return kavra::DateTime::fromDate(campo->date()); }

void MostraData(QDateEdit *campo, kavra::DateTime data) { campo->setDate(data.date()); }

QLabel *Rotulo(QGridLayout *grade, int linha, int coluna, const QString &texto, QWidget *buddy) {
    auto *l = new QLabel(texto, grade->parentWidget());
    l->setBuddy(buddy);
    grade->addWidget(l, linha, coluna);
    return l;
}

kavra::ui::SpeedButton *BotaoPesquisa(QLineEdit *campo, const QString &name) {
    auto *b = new kavra::ui::SpeedButton(campo->parentWidget(), name, QStringLiteral("..."));
    new TeclaF3(campo, b);
    return b;
}

} // namespace CamposBaixa
