/*
 * Builds and reads the small widgets that settlement dialogs are made of. The factories return
 * widgets owned by their Qt parent, so callers keep plain pointers and delete nothing. Amounts
 * pass through the Brazilian number format in both directions, and dates lose their time of day.
 * PainelConta is built from these pieces: its constructor lays the widgets on a grid, Pesquisa
 * lets the user choose an account number, and Mostra fills in the names once the caller has the
 * account's data.
 */
#include "receivables/CamposBaixa.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/U_KAVRA.h"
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
    // The field owns the filter, so the two are destroyed together and no one has to keep the
    // pointer.
    TeclaF3(QLineEdit *campo, kavra::ui::SpeedButton *botao) : QObject(campo), m_botao(botao) { campo->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F3) {
            m_botao->click();
            // Returning true consumes F3, so the field and its parents do not handle the key as
            // well.
            return true;
        }
        return false;
    }

private:
    kavra::ui::SpeedButton *m_botao;
};

} // namespace

QLineEdit *NovoCampo(QWidget *parent, const QString &name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QLabel *NovaEtiqueta(QWidget *parent, const QString &name, const QString &texto) {
    auto *l = new QLabel(texto, parent);
    l->setObjectName(name);
    return l;
}

void GravaESair(kavra::ui::SpeedButton *ok, kavra::ui::SpeedButton *cancela) {
    // The object names change with the captions, so a later lookup by name must use B_Grava and
    // B_Sair.
    ok->setObjectName(QStringLiteral("B_Grava"));
    ok->setText(QStringLiteral("&Grava"));
    cancela->setObjectName(QStringLiteral("B_Sair"));
    cancela->setText(QStringLiteral("&Sair"));
}

QLineEdit *NovoValor(QWidget *parent, const QString &name) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAlignment(Qt::AlignRight);
    // The limit is on screen width, not on the value: room for ten integer digits with separators
    // and cents, plus 12 pixels. Longer text still fits by scrolling.
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("9.999.999.999,99")) + 12);
    return e;
}

// An empty field and a typed zero both give 0, so a caller that must tell them apart has to look
// at the text.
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
    // The grid must already be installed on a widget, because the label takes its parent from
    // there.
    auto *l = new QLabel(texto, grade->parentWidget());
    l->setBuddy(buddy);
    grade->addWidget(l, linha, coluna);
    return l;
}

void MenuDaGrade(QWidget *grade, std::initializer_list<Atalho> atalhos) {
    auto *menu = new kavra::ui::PopupMenu(grade);
    for (const Atalho &a : atalhos) {
        kavra::ui::MenuItem *item = menu->addItem({}, QString::fromUtf8(a.caption), a.tecla);
        // The pointer is copied for the closure because the Atalho entries live only as long as
        // the caller's list, while the menu is used long after this call.
        kavra::ui::SpeedButton *botao = a.botao;
        item->onClick = [botao](QObject *) { botao->click(); };
    }
    kavra::ui::setPopupMenu(grade, menu);
}

kavra::ui::SpeedButton *BotaoPesquisa(QLineEdit *campo, const QString &name) {
    // The button becomes a sibling of the field, so the field needs its parent first. Placing the
    // button in a layout is left to the caller.
    auto *b = new kavra::ui::SpeedButton(campo->parentWidget(), name, QStringLiteral("..."));
    new TeclaF3(campo, b);
    return b;
}

// Takes three rows and columns 0 to 5: with linha 4, the account is on row 4, the bank on row 5
// and the agency on row 6, the names spanning columns 3 to 5.
PainelConta::PainelConta(QGridLayout *g, int linha) {
    QWidget *pai = g->parentWidget();
    Edit3 = NovoCampo(pai, QStringLiteral("Edit3"));
    b_conta = BotaoPesquisa(Edit3, QStringLiteral("b_conta"));
    const QString traco = QStringLiteral("-");
    Label12 = NovaEtiqueta(pai, QStringLiteral("Label12"), traco);
    Label6 = NovaEtiqueta(pai, QStringLiteral("Label6"), traco);
    Label22 = NovaEtiqueta(pai, QStringLiteral("Label22"), traco);
    Label16 = NovaEtiqueta(pai, QStringLiteral("Label16"), traco);
    Label11 = NovaEtiqueta(pai, QStringLiteral("Label11"), traco);
    Rotulo(g, linha, 0, QStringLiteral("Conta"), Edit3);
    g->addWidget(Edit3, linha, 1);
    g->addWidget(b_conta, linha, 2);
    g->addWidget(Label12, linha, 3, 1, 3);
    Rotulo(g, linha + 1, 0, QStringLiteral("Banco"), Label6);
    g->addWidget(Label6, linha + 1, 1);
    g->addWidget(Label22, linha + 1, 3, 1, 3);
    Rotulo(g, linha + 2, 0, QStringLiteral("Agência"), Label16);
    g->addWidget(Label16, linha + 2, 1);
    g->addWidget(Label11, linha + 2, 3, 1, 3);
}

void PainelConta::Mostra(const RecebimentoTitulo::ContaCorrente &conta) {
    Label12->setText(conta.nome);
    Label6->setText(conta.banco);
    Label22->setText(conta.nomeBanco);
    Label16->setText(conta.agencia);
    Label11->setText(conta.nomeAgencia);
}

// A cancelled search returns Null and leaves the typed number alone. A choice changes only Edit3;
// the labels keep the previous account until Mostra is called.
QVariant PainelConta::Pesquisa(int tipoBaixa, double empresa) {
    Edit3->setFocus();
    // The outer joins keep accounts that have no agency or bank record; those names come back
    // null.
    QString sql = QStringLiteral(
        "SELECT C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", A.NOME \"Agência\", B.NOME \"Banco\"\n"
        "  FROM KAVRA_FIN.CONTA_CORRENTE C, KAVRA_FIN.AGENCIA A, KAVRA_FIN.BANCO B\n"
        " WHERE A.CODIGO_BANCO (+) = C.CODIGO_BANCO AND A.CODIGO_AGENCIA (+) = C.CODIGO_AGENCIA\n"
        "   AND B.CODIGO_BANCO (+) = C.CODIGO_BANCO AND C.ATIVA = 1 AND C.NOME LIKE :WordSearch\n"
        "   AND KAVRA_FIN.PKG_TIPO_BAIXA.PERMISSAO_CONTA_CORRENTE(:TIPO, C.SEQUENCIAL_CONTA_CORRENTE) = 1\n");
    // With the setting at 1, the list narrows to accounts of the company itself or of a company
    // that has it as a branch. The condition must be added before ORDER BY closes the statement.
    if (LeConfiguracao(QStringLiteral("utiliza_empresa_local")).toInt() == 1)
        sql += QStringLiteral("   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KAVRA_FIS.FILIAL F\n"
                              "                                                            WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n");
    sql += QStringLiteral(" ORDER BY 1");
    const QVariant conta = PesquisaGlobal(sql, 1, {{QStringLiteral("TIPO"), tipoBaixa}, {QStringLiteral("EMPRESA"), empresa}});
    if (!conta.isNull()) Edit3->setText(conta.toString());
    return conta;
}

} // namespace CamposBaixa
