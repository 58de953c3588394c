/*
 * Lays out three controls bound to the data source passed in, so the form shows and edits that
 * source's current row and keeps no value of its own. Number and amount are set read only, which
 * leaves the payee as the single input.
 */
#include "payables/U_Impressao_Cheque_Modifica_Brisoma.h"

#include "platform/ui/DataControls.h"

#include <QFormLayout>

using namespace kavra;

TF_Impressao_Cheque_Modifica_Brisoma::TF_Impressao_Cheque_Modifica_Brisoma(QWidget *parent, db::DataSource *Trabalho)
    : TF_Detail_Grid(parent) {
    setObjectName(QStringLiteral("F_Impressao_Cheque_Modifica_Brisoma"));
    setCaption(QStringLiteral("Modificar Cheque"));
    auto *campos = new QFormLayout;
    campos->setContentsMargins(12, 12, 12, 12);
    DBEdit1 = new ui::DBEdit(this, QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(Trabalho);
    DBEdit1->setDataField(QStringLiteral("DOCUMENTO"));
    ui::setReadOnly(DBEdit1, true);
    DBEdit2 = new ui::DBEdit(this, QStringLiteral("DBEdit2"));
    DBEdit2->setDataSource(Trabalho);
    DBEdit2->setDataField(QStringLiteral("NOMINAL"));
    // Input stops at 60 characters.
    DBEdit2->setMaxLength(60);
    DBEdit3 = new ui::DBNumberEdit(this, QStringLiteral("DBEdit3"));
    DBEdit3->setDataSource(Trabalho);
    DBEdit3->setDataField(QStringLiteral("VALOR"));
    ui::setReadOnly(DBEdit3, true);
    campos->addRow(QStringLiteral("Nº"), DBEdit1);
    campos->addRow(QStringLiteral("Nominal"), DBEdit2);
    campos->addRow(QStringLiteral("Valor"), DBEdit3);
    FormLayout->addLayout(campos);
    // The payee is named as first field because the number above it is read only and could take no
    // typing.
    FirstTabField = DBEdit2;
    resize(520, 160);
}
