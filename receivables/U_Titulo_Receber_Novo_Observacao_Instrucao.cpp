/*
 * Shows the observation of the current instruction row in one large memo, on a filter form cut
 * down to a single exit button.
 */
#include "receivables/U_Titulo_Receber_Novo_Observacao_Instrucao.h"

#include "platform/ui/Components.h"
#include "platform/ui/DataControls.h"

#include <QBoxLayout>

using namespace kavra;

TF_Titulo_Receber_Novo_Observacao_Instrucao::TF_Titulo_Receber_Novo_Observacao_Instrucao(QWidget *parent, db::DataSource *Instrucao)
    : TFilter(parent) {
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Observacao_Instrucao"));
    setCaption(QStringLiteral("Observação Instrução"));
    B_OK->setText(QStringLiteral("&Sair"));
    B_Cancela->hide();
    DBMemo1 = new ui::DBMemo(this, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(Instrucao);
    DBMemo1->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemo1->maxLength = 1024;
    FormLayout->addWidget(DBMemo1, 1);
    resize(584, 345);
    // The inherited handler may be unset, hence the test before the call.
    onShow = [this, inherited = onShow](QObject *s) {
        if (inherited) inherited(s);
        FormShow(s);
    };
}

void TF_Titulo_Receber_Novo_Observacao_Instrucao::FormShow(QObject *) {
    // Measured once per showing: 500 characters get no bar, 501 do, and typing more afterwards
    // does not change it.
    DBMemo1->setVerticalScrollBarPolicy(DBMemo1->toPlainText().size() > 500 ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    DBMemo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
