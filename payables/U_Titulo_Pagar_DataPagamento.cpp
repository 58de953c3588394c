/*
 * Asks for one date in a modal box: the caller proposes a day, the masked field lets the user
 * retype it, and the answer is unset on cancel. The field's text is the only storage, so the check
 * on OK and the value returned go through the same parse.
 */
#include "payables/U_Titulo_Pagar_DataPagamento.h"

#include "payables/Mensagens.h"
#include "platform/ui/Components.h"
#include "platform/ui/Event.h"

#include <QFormLayout>
#include <QLineEdit>

TF_Titulo_Pagar_DataPagamento::TF_Titulo_Pagar_DataPagamento(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_DataPagamento"));
    setCaption(QStringLiteral("Informe a data"));
    auto *corpo = new QWidget(this);
    auto *form = new QFormLayout(corpo);
    DataPagamento = new QLineEdit(corpo);
    DataPagamento->setObjectName(QStringLiteral("DataPagamento"));
    DataPagamento->setInputMask(QStringLiteral("99/99/9999;_"));
    form->addRow(QStringLiteral("Data Pagamento"), DataPagamento);
    FormLayout->addWidget(corpo, 1);
    B_OK->onClick = [this](QObject *) { B_OKClick(); };
    B_Cancela->onClick = [this](QObject *) { setModalResult(kavra::ui::mrCancel); };
    resize(260, 110);
}

// The text must be a real calendar day: 05/03/2024 gives 5 March, while 31/02/2024 or a
// half-filled mask parses to an invalid QDate and gives nullopt.
std::optional<kavra::DateTime> TF_Titulo_Pagar_DataPagamento::Data() const {
    const QDate d = QDate::fromString(DataPagamento->text(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) return std::nullopt;
    return kavra::DateTime::fromDate(d);
}

void TF_Titulo_Pagar_DataPagamento::setData(kavra::DateTime Data) { DataPagamento->setText(Data.date().toString(QStringLiteral("dd/MM/yyyy"))); }

void TF_Titulo_Pagar_DataPagamento::B_OKClick() {
    if (!Data()) {
        DataPagamento->setFocus();
        Mensagens::Recusa(kavra::ui::MessageKind::Error, u"Informe uma data válida !"_qs);
    }
    setModalResult(kavra::ui::mrOk);
}

std::optional<kavra::DateTime> PedeDataPagamento(QWidget *parent, kavra::DateTime Proposta) {
    TF_Titulo_Pagar_DataPagamento dialogo(parent);
    dialogo.setData(Proposta);
    // The dialog is a local that outlives showModal(), so its field can still be read after
    // closing.
    if (dialogo.showModal() != kavra::ui::mrOk) return std::nullopt;
    return dialogo.Data();
}
