/*
 * Builds a small modal dialog that takes the date, complement and observation of a collection
 * instruction and checks the complement before accepting it. Showing the dialog puts the server's
 * date in the date field; pressing OK checks the complement by the kind in tipoComplemento, which
 * is only read here and so must be set before then. The input stays in the widgets, and the modal
 * result tells confirmation from cancelling.
 */
#include "receivables/U_Instrucao_Titulo_Detalhe.h"

#include "frame/Recusa.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "receivables/CamposBaixa.h"
#include "receivables/InstrucaoLoteRegras.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ui = kavra::ui;
using namespace CamposBaixa;

TF_Instrucao_Titulo_Detalhe *F_Instrucao_Titulo_Detalhe = nullptr;

namespace {

} // namespace

TF_Instrucao_Titulo_Detalhe::TF_Instrucao_Titulo_Detalhe(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Instrucao_Titulo_Detalhe"));
    setCaption(QStringLiteral("Detalhes Instrução"));
    auto *corpo = new QWidget(this);
    auto *g = new QGridLayout(corpo);
    AdrockDBDateTimeEdit1 = NovaData(corpo, QStringLiteral("AdrockDBDateTimeEdit1"));
    DBEdit1 = NovoCampo(corpo, QStringLiteral("DBEdit1"));
    DBMemo1 = new QPlainTextEdit(corpo);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    Rotulo(g, 0, 0, QStringLiteral("Data"), AdrockDBDateTimeEdit1);
    g->addWidget(AdrockDBDateTimeEdit1, 0, 1);
    Rotulo(g, 1, 0, QStringLiteral("Complemento"), DBEdit1);
    g->addWidget(DBEdit1, 1, 1);
    Rotulo(g, 2, 0, QStringLiteral("Observação"), DBMemo1);
    g->addWidget(DBMemo1, 3, 0, 1, 2);
    FormLayout->addWidget(corpo, 1);
    resize(460, 175 + 60);
    B_OK->onClick = [this](QObject *) { B_OKClick(); };
    B_Cancela->onClick = [this](QObject *) { setModalResult(ui::mrCancel); };
    // The capture takes the earlier handler before the assignment replaces it, so the inherited
    // step still runs, ahead of FormShow, without the lambda calling itself.
    onShow = [this, inherited = onShow](QObject *s) {
        if (inherited) inherited(s);
        FormShow();
    };
}

// Runs on every show, so a reused dialog gets a fresh date, while complement and observation keep
// whatever they held. The date is locked against editing.
void TF_Instrucao_Titulo_Detalhe::FormShow() {
    if (DBEdit1->isEnabled()) DBEdit1->setFocus();
    AdrockDBDateTimeEdit1->setDate(DataServidor().date());
    AdrockDBDateTimeEdit1->setEnabled(false);
}

// Kind "N" must parse as a number and "D" as a date; text of another kind is accepted unchecked.
void TF_Instrucao_Titulo_Detalhe::B_OKClick() {
    const QString texto = DBEdit1->text().trimmed();
    if (tipoComplemento == u"N") {
        // A complement of this kind is a number: the value checks below read it back.
        const auto valor = InstrucaoLote::LeComplemento(texto);
        // Zero passes both checks: "0" is accepted, "-1" is refused as negative.
        if (!valor) throw kavra::Exception(QStringLiteral("'%1' não é um valor numérico válido.").arg(texto));
        if (*valor < 0) {
            DBEdit1->setFocus();
            Recusa(kavra::ui::MessageKind::Error, QStringLiteral("Não são permitidos valores negativos!"));
        }
        // Stored as a number, the same on every workstation.
        DBEdit1->setText(InstrucaoLote::TextoComplemento(*valor));
    } else if (tipoComplemento == u"D" && !kavra::ptbr::parseDateTime(texto)) {
        // The parsed date is only tested, so a valid one stays in the field as typed.
        DBEdit1->setFocus();
        Recusa(kavra::ui::MessageKind::Error, QStringLiteral("Data inválida. Por favor, verifique!"));
    }
    setModalResult(ui::mrOk);
}

