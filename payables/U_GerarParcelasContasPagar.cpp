/*
 * Turns the title row on screen into a request for a series of instalments and hands it to
 * P::GeraParcelas. Prepara loads the dialog from that row, and the two radio groups decide which
 * fields are shown. B_OKClick then gathers the fields into a Pedido. The opener sets the
 * GravaTitulo and VerificaRateio callbacks before OK is pressed, and reads the outcome from
 * v_new_sequencial and v_numero_titulo. The title row is shared with the opener and must stay on
 * the template title while the dialog is in use.
 */
#include "payables/U_GerarParcelasContasPagar.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/NumEdit.h"
#include "frame/U_KAVRA.h"
#include "payables/Mensagens.h"
#include "platform/core/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Components.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

namespace P = ParcelasTituloPagar;
using kavra::DateTime;

namespace {
// Each button's id is its position in itens, and the rest of the code tests those ids. Reordering
// the captions would therefore change what checkedId() means.
QButtonGroup *grupo(QWidget *pai, QFormLayout *form, const QString &rotulo, const QStringList &itens) {
    auto *g = new QButtonGroup(pai);
    auto *linha = new QHBoxLayout;
    for (int i = 0; i < itens.size(); ++i) {
        auto *r = new QRadioButton(itens.at(i), pai);
        g->addButton(r, i);
        linha->addWidget(r);
    }
    form->addRow(rotulo, linha);
    return g;
}
// The format affects the display alone; callers read date(), so no text is parsed back.
QDateEdit *campoData(QWidget *pai, const char *nome) {
    auto *d = new QDateEdit(pai);
    d->setObjectName(QString::fromLatin1(nome));
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    return d;
}
} // namespace

// Titulo is kept as a plain pointer and read again by later clicks, so the dataset has to outlive
// the dialog.
TF_GerarParcelasContasPagar::TF_GerarParcelasContasPagar(QWidget *parent, kavra::db::DataSet *Titulo)
    : TF_Single_Form(parent), FTitulo(Titulo) {
    setObjectName(QStringLiteral("F_GerarParcelasContasPagar"));
    setCaption(QStringLiteral("Gerar Parcelas Contas Pagar"));
    auto *corpo = new QWidget(this);
    auto *form = new QFormLayout(corpo);
    Edit1 = new QLineEdit(corpo);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    form->addRow(QStringLiteral("Parcelas"), Edit1);
    AdrockRadioGroup1 = grupo(corpo, form, QStringLiteral("Vencimento"),
                              {QStringLiteral("Data Fixa"), QStringLiteral("Dia Fixo"), u"Projeção Dias"_qs});
    cxDateEdit1 = campoData(corpo, "cxDateEdit1");
    form->addRow(QString(), cxDateEdit1);
    // Prepara leaves this field alone, so a term typed earlier stays when the same dialog is
    // prepared again.
    Edit2 = new QLineEdit(QStringLiteral("30"), corpo);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    form->addRow(QStringLiteral("Prazo"), Edit2);
    edtDiaFixo = new TNumEdit(corpo);
    edtDiaFixo->setObjectName(QStringLiteral("edtDiaFixo"));
    form->addRow(QStringLiteral("Dia"), edtDiaFixo);
    cxRadioGroup1 = grupo(corpo, form, QStringLiteral("Origem"), {QStringLiteral("Manter  Origem"), u"Previsão"_qs});
    // The forecast fields share this panel so that one setVisible call shows or hides them
    // together.
    Panel2 = new QWidget(corpo);
    auto *painel = new QFormLayout(Panel2);
    auto *local = new QHBoxLayout;
    EditEmpresaLocal = new QLineEdit(Panel2);
    EditEmpresaLocal->setObjectName(QStringLiteral("EditEmpresaLocal"));
    B_Local = new kavra::ui::SpeedButton(Panel2, QStringLiteral("B_Local"), QStringLiteral("..."));
    Label10 = new QLabel(Panel2);
    local->addWidget(EditEmpresaLocal);
    local->addWidget(B_Local);
    local->addWidget(Label10, 1);
    painel->addRow(QStringLiteral("Local"), local);
    cxDateEdit2 = campoData(Panel2, "cxDateEdit2");
    painel->addRow(u"Emissão"_qs, cxDateEdit2);
    form->addRow(Panel2);
    Label7 = new QLabel(corpo);
    form->addRow(QStringLiteral("Valor Parcela"), Label7);
    B_OK = new kavra::ui::SpeedButton(corpo, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    form->addRow(B_OK);
    FormLayout->addWidget(corpo, 1);

    // idClicked comes from user clicks, not from setChecked. Code that checks a button itself must
    // also update the fields that depend on it.
    QObject::connect(AdrockRadioGroup1, &QButtonGroup::idClicked, this, [this] { AdrockRadioGroup1Click(); });
    QObject::connect(cxRadioGroup1, &QButtonGroup::idClicked, this, [this] { cxRadioGroup1Click(); });
    // Edit1Exit can refuse the input, and an exception must not travel back through Qt's signal
    // code, so it runs inside guard.
    QObject::connect(Edit1, &QLineEdit::editingFinished, this, [this] { kavra::ui::Form::guard([this] { Edit1Exit(); }); });
    QObject::connect(EditEmpresaLocal, &QLineEdit::editingFinished, this, [this] { EditEmpresaLocalExit(); });
    B_Local->onClick = [this](QObject *) { B_LocalClick(); };
    B_OK->onClick = [this](QObject *) { B_OKClick(); };
    // The earlier onShow is copied into the capture before the assignment, so show(s) calls the
    // old handler and not this one again. Every showing goes back to the first origin option and
    // clears the last result.
    onShow = [this, show = onShow](QObject *s) {
        bool ok = false;
        const int n = Edit1->text().trimmed().toInt(&ok);
        // Tidies a valid count, so " 03 " becomes "3". Other text is left as typed for B_OKClick
        // to refuse.
        if (ok) Edit1->setText(QString::number(n));
        v_new_sequencial = 0;
        cxRadioGroup1->button(0)->setChecked(true);
        // Hidden by hand, because setChecked above does not run cxRadioGroup1Click.
        Panel2->setVisible(false);
        if (show) show(s);
    };
    resize(420, 330);
}

// Needs the title row to be current. The dialog starts with one instalment, the title's original
// due date and the days-projection rule.
void TF_GerarParcelasContasPagar::Prepara() {
    Edit1->setText(QStringLiteral("1"));
    // Brazilian format with two decimals: 1234.5 shows as 1.234,50.
    Label7->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(FTitulo->fieldByName(QStringLiteral("VALOR")).asFloat(), 'f', 2));
    cxDateEdit1->setDate(DateTime(FTitulo->fieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).asFloat()).date());
    AdrockRadioGroup1->button(2)->setChecked(true);
    // Called directly because setChecked emits no idClicked; without it the three rule fields
    // would not match the checked button.
    AdrockRadioGroup1Click();
}

void TF_GerarParcelasContasPagar::AdrockRadioGroup1Click() {
    const int regra = AdrockRadioGroup1->checkedId();
    cxDateEdit1->setVisible(regra == 0);
    // Going back to the fixed date reloads the original due date, dropping a date typed before.
    if (regra == 0) cxDateEdit1->setDate(DateTime(FTitulo->fieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).asFloat()).date());
    edtDiaFixo->setVisible(regra == 1);
    Edit2->setVisible(regra == 2);
}

// Choosing the forecast reloads the panel from the title each time, so earlier edits to the
// company or issue date are replaced.
void TF_GerarParcelasContasPagar::cxRadioGroup1Click() {
    const bool previsao = cxRadioGroup1->checkedId() == 1;
    Panel2->setVisible(previsao);
    if (!previsao) return;
    // The two company columns may be missing from the dataset: findField then gives null and the
    // text is empty. DATA_EMISSAO below is read with fieldByName instead.
    auto campo = [&](const char *c) {
        kavra::db::Field *f = FTitulo->findField(QString::fromLatin1(c));
        return f ? f->asString() : QString();
    };
    EditEmpresaLocal->setText(campo("CODIGO_EMPRESA_LOCAL"));
    Label10->setText(campo("RAZAO_SOCIAL_LOCAL"));
    cxDateEdit2->setDate(DateTime(FTitulo->fieldByName(QStringLiteral("DATA_EMISSAO")).asFloat()).date());
}

// Blanks count as empty. Text that is not a number passes here and is stopped in B_OKClick.
void TF_GerarParcelasContasPagar::Edit1Exit() {
    if (Edit1->text().trimmed().isEmpty()) {
        Edit1->setFocus();
        Mensagens::Recusa(kavra::ui::MessageKind::Error, u"Digite a quantidade de parcelas !"_qs);
    }
    Label7->setVisible(true);
}

// Serves both a typed code and one picked in the lookup; B_LocalClick calls it after filling the
// field.
void TF_GerarParcelasContasPagar::EditEmpresaLocalExit() {
    if (EditEmpresaLocal->text().trimmed().isEmpty()) return;
    Label10->setText(BuscaValor(QStringLiteral("KAVRA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"),
                                EditEmpresaLocal->text().trimmed())
                         .toString());
}

void TF_GerarParcelasContasPagar::B_LocalClick() {
    TF_PesquisaGlobal pesquisa(this);
    // The choice is limited to the companies listed in KAVRA.EMPRESAS_PERMITIDAS. The code is the
    // first column because it is the value that goes back into the field.
    pesquisa.Query.sql().setText(QStringLiteral(
        "SELECT CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\" FROM KAVRA_FIS.EMPRESA\n"
        " WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KAVRA.EMPRESAS_PERMITIDAS)\n"
        "   AND UPPER(RAZAO_SOCIAL) LIKE :wordsearch ORDER BY RAZAO_SOCIAL"));
    pesquisa.ResultField = 1;
    pesquisa.WordSearch = true;
    const QVariant escolhido = pesquisa.Open();
    if (escolhido.isNull()) return;
    EditEmpresaLocal->setText(escolhido.toString());
    // setText does not emit editingFinished, so the company name has to be looked up here.
    EditEmpresaLocalExit();
}

// The order matters: the count is checked and the user asked before anything is saved, and the
// title is saved before the instalments are generated. An exception at any step skips the ones
// after it.
void TF_GerarParcelasContasPagar::B_OKClick() {
    P::Pedido p;
    p.modelo = FTitulo->fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat();
    p.quantidade = Edit1->text();
    bool ok = false;
    // Used just to test the text: "3" passes, while "3x" or an empty field sets ok to false. The
    // request carries the text itself.
    p.quantidade.trimmed().toInt(&ok);
    if (!ok) throw kavra::Exception(u"'"_qs + p.quantidade + u"' não é um valor inteiro válido"_qs);
    if (!Mensagens::Confirma(u"Confirma a criação das parcelas?"_qs)) {
        Edit1->setFocus();
        return;
    }
    // Optional callback: calling an empty std::function would throw.
    if (GravaTitulo) GravaTitulo();
    // The button id is cast straight to the rule, so the order of the captions in the constructor
    // must match the values of RegraVencimento.
    p.regra = P::RegraVencimento(AdrockRadioGroup1->checkedId());
    // Read under every rule, even when the field is hidden; Prepara has already given it the
    // original due date.
    p.inicio = DateTime::fromDate(cxDateEdit1->date());
    p.prazo = Edit2->text().trimmed().toInt();
    // Zero or less leaves diaFixo at the default set by Pedido.
    if (edtDiaFixo->Value() > 0) p.diaFixo = int(edtDiaFixo->Value());
    // isVisibleTo tells whether the panel would show along with the dialog, so the test also holds
    // while the dialog itself is not on screen.
    p.previsao = cxRadioGroup1->checkedId() == 1 && Panel2->isVisibleTo(this);
    if (p.previsao) {
        p.empresaLocal = EditEmpresaLocal->text().trimmed();
        if (cxDateEdit2->date().isValid()) p.emissao = DateTime::fromDate(cxDateEdit2->date());
    }
    p.verificaRateio = VerificaRateio;
    // Cleared before the call, so if GeraParcelas throws, the opener finds 0 and not the number of
    // an earlier run.
    v_new_sequencial = 0;
    const P::Resultado r = P::GeraParcelas(p);
    v_new_sequencial = r.novoSequencial;
    v_numero_titulo = r.numeroTitulo;
    Edit1->setFocus();
}
