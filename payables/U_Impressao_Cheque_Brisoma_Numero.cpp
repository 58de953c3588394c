/*
 * Asks for one number through a line edit and hands it back in two ways. OK only closes with mrOk,
 * so the caller reads Numero(); Cancela stores the number in the calling screen first and then
 * runs the inherited cancel.
 */
#include "payables/U_Impressao_Cheque_Brisoma_Numero.h"

#include "payables/U_Impressao_Cheque_Brisoma.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>

using namespace kavra;

TF_Impressao_Cheque_Brisoma_Numero::TF_Impressao_Cheque_Brisoma_Numero(QWidget *parent, TF_Impressao_Cheque_Brisoma *Tela)
    : TFilter(parent), FTela(Tela) {
    setObjectName(QStringLiteral("F_Impressao_Cheque_Brisoma_Numero"));
    setCaption(QStringLiteral("Informe o número da cópia cheque..."));
    auto *campos = new QFormLayout;
    campos->setContentsMargins(12, 12, 12, 12);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setValidator(new QIntValidator(0, 999999999, Edit1));
    campos->addRow(QStringLiteral("Cópia"), Edit1);
    FormLayout->addLayout(campos);
    B_OK->onClick = [this](QObject *) { setModalResult(ui::mrOk); };
    B_Cancela->onClick = [this](QObject *s) {
        FTela->inicial_copia = Numero();
        B_CancelaClick(s);
    };
    resize(300, 110);
}

// An empty field converts to 0, the same result as a typed 0.
double TF_Impressao_Cheque_Brisoma_Numero::Numero() const { return Edit1->text().toDouble(); }
