/*
 * Builds the dialog that creates further instalments of the title held by the detail screen passed
 * to the constructor. The user enters a count and either keeps one fixed due date or spaces the
 * dates by a number of days. OK checks the input, asks for confirmation, saves a pending edit of
 * the title and hands the dates to ParcelasTitulo, which writes the instalments. DataBase must be
 * set before OK; afterwards v_new_sequencial and v_numero_titulo tell the opener what was created
 * last.
 */
#include "receivables/U_GerarParcelasContasReceber.h"

#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "receivables/ParcelasTitulo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace kavra;

namespace {

ui::Dialogs &dialogs() { return ui::Application::instance().dialogs(); }

// Raises on empty text as well as on letters, since toInt fails for both, so no caller goes on
// with a silent 0.
int inteiro(const QString &texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok) throw Exception(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto));
    return n;
}

} // namespace

TF_GerarParcelasContasReceber::TF_GerarParcelasContasReceber(QWidget *parent, TF_Titulo_Receber_Novo_Detalhe *Detalhe)
    : TF_Single_Form(parent), m_detalhe(Detalhe) {
    setObjectName(QStringLiteral("F_GerarParcelasContasReceber"));
    setCaption(QStringLiteral("Gerar Parcelas Contas Receber"));
    B_OK = ToolBarStrip->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QStringLiteral("Grava e fecha a tela"));
    auto *body = new QWidget(this);
    auto *form = new QFormLayout(body);
    Edit1 = new QLineEdit(body);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    form->addRow(QStringLiteral("Parcelas"), Edit1);
    Label4 = new QLabel(QStringLiteral("Valor Parcela"), body);
    Label7 = new QLabel(body);
    form->addRow(Label4, Label7);
    AdrockRadioGroup1 = new QGroupBox(QStringLiteral("Prazo"), body);
    auto *prazo = new QHBoxLayout(AdrockRadioGroup1);
    rbFixo = new QRadioButton(QStringLiteral("Fixo"), AdrockRadioGroup1);
    rbProjecao = new QRadioButton(QStringLiteral("Projeção Dias"), AdrockRadioGroup1);
    Label3 = new QLabel(AdrockRadioGroup1);
    Edit2 = new QLineEdit(QStringLiteral("30"), AdrockRadioGroup1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    for (QWidget *w : {static_cast<QWidget *>(rbFixo), static_cast<QWidget *>(rbProjecao), static_cast<QWidget *>(Label3),
                       static_cast<QWidget *>(Edit2)})
        prazo->addWidget(w);
    form->addRow(AdrockRadioGroup1);
    Label5 = new QLabel(QStringLiteral("Valor Total Parcela"), body);
    Label8 = new QLabel(body);
    Label6 = new QLabel(QStringLiteral("Valor Contrato"), body);
    DBText1 = new QLabel(body);
    form->addRow(Label5, Label8);
    form->addRow(Label6, DBText1);
    FormLayout->addWidget(body, 1);

    // The inherited handler is copied into the capture before onShow is replaced, so its work
    // still runs, ahead of FormShow.
    onShow = [this, inherited = onShow](QObject *s) {
        inherited(s);
        FormShow(s);
    };
    B_OK->onClick = [this](QObject *) { B_OKClick(); };
    // Radio buttons under one parent exclude each other, so switching between the two toggles
    // rbFixo and one connection covers both directions.
    connect(rbFixo, &QRadioButton::toggled, this, [this] { AdrockRadioGroup1Click(); });
    connect(Edit1, &QLineEdit::editingFinished, this, [this] { ui::Form::guard([this] { Edit1Exit(); }); });
}

void TF_GerarParcelasContasReceber::FormShow(QObject *) { v_new_sequencial = 0; }

void TF_GerarParcelasContasReceber::AdrockRadioGroup1Click() {
    const bool fixo = rbFixo->isChecked();
    Label3->setVisible(fixo);
    Edit2->setVisible(!fixo);
}

void TF_GerarParcelasContasReceber::Edit1Exit() {
    if (Edit1->text().trimmed().isEmpty()) {
        dialogs().message(ui::MessageKind::Error, QStringLiteral("Digite a quantidade de parcelas !"), {}, int(ui::Button::Ok));
        Edit1->setFocus();
        return;
    }
    // Called only for its exception, so that a non-number is caught on leaving the field and not
    // first at OK.
    inteiro(Edit1->text());
}

void TF_GerarParcelasContasReceber::B_OKClick() {
    const int n = inteiro(Edit1->text());
    if (dialogs().message(ui::MessageKind::Information, QStringLiteral("Confirma a criação das parcelas?"), {},
                          int(ui::Button::Yes) | int(ui::Button::No))
        != ui::mrYes)
        return;
    // Edit2 is parsed only for the projection, so text left in the hidden field cannot stop a
    // fixed run.
    const std::optional<int> dias = rbProjecao->isChecked() ? std::optional<int>(inteiro(Edit2->text())) : std::nullopt;
    db::Query &titulo = *m_detalhe->MainTable;
    // Pending changes are saved before CHAVE is read below, so the instalments come from the
    // stored title.
    if (titulo.state() == db::DataSetState::Edit || titulo.state() == db::DataSetState::Insert) m_detalhe->Grava();
    const auto datas = ParcelasTitulo::Vencimentos(DataBase, n, dias);
    ParcelasTitulo::Resultado r;
    if (!datas.isEmpty()) {
        v_new_sequencial = 0;   // stays 0 when the run fails
        r = ParcelasTitulo::GeraParcelas(titulo.fieldByName(QStringLiteral("CHAVE")).asFloat(), datas);
        v_new_sequencial = r.ultimaChave;
        v_numero_titulo = r.ultimoNumero;
    }
    // With 5 dates and 3 created, 3 < 5 ends here without the closing message, while
    // v_new_sequencial already holds the third key.
    if (r.criadas < datas.size()) return;   // stopped at a duplicate number, with its warning
    // A count of 0 creates nothing, and says so.
    const QString aviso = r.criadas > 0 ? QStringLiteral("Parcelas geradas com sucesso !") : QStringLiteral("Nenhuma parcela foi gerada !");
    dialogs().message(ui::MessageKind::Warning, aviso, {}, int(ui::Button::Ok));
    Edit1->setFocus();
}
