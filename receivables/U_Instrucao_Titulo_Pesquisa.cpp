/*
 * Builds the criteria panel and turns its state into an InstrucaoLote::Pesquisa. The constructor
 * creates the controls but leaves the company and column lists empty, so abreEmpresas() and
 * mostraColunas() have to run before the user searches. The click handlers then show, hide and
 * enable the controls that depend on a tick box, and pesquisa() reads the widgets directly, which
 * are the sole place the criteria are kept. A species code reaches edEspecie by typing or through
 * the lookup button, and both ways end in edEspecieExit(), which shows its description.
 */
#include "receivables/U_Instrucao_Titulo_Pesquisa.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/U_KAVRA.h"
#include "platform/core/DateTime.h"
#include "platform/ui/Components.h"
#include "platform/ui/DataControls.h"
#include "receivables/CamposBaixa.h"
#include "receivables/TituloReceberSql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace ui = kavra::ui;
using namespace CamposBaixa;

namespace {

// Returns the pointer it was given with its own type, so a control can be created, named and
// assigned in one expression. The name is read as Latin-1.
template <typename W>
W *nomeado(W *w, const char *nome) {
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

} // namespace

TPesquisaTitulosInstrucao::TPesquisaTitulosInstrucao(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnlPesquisa"));
    Q_Empresa.name = QStringLiteral("Q_Empresa");
    // The statement is just stored here; abreEmpresas() opens the query, so building the panel
    // reads no companies.
    Q_Empresa.sql().setLines(TituloReceberSql::Empresas());
    auto *g = new QGridLayout(this);
    DBLookupComboBox1 = new ui::DBLookupComboBox(this, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->keyField = QStringLiteral("CODIGO_EMPRESA");
    DBLookupComboBox1->listField = QStringLiteral("RAZAO_SOCIAL");
    DBLookupComboBox1->setListSource(&DS_Empresa);
    Rotulo(g, 0, 0, QStringLiteral("E&mpresa"), DBLookupComboBox1);
    g->addWidget(DBLookupComboBox1, 0, 1, 1, 3);

    CheckBox1 = nomeado(new QCheckBox(QStringLiteral("Período"), this), "CheckBox1");
    RadioButton1 = nomeado(new QRadioButton(QStringLiteral("Vencimento"), this), "RadioButton1");
    RadioButton2 = nomeado(new QRadioButton(QStringLiteral("Emissão"), this), "RadioButton2");
    RadioButton1->setChecked(true);
    AdrockDateTimeEdit1 = NovaData(this, QStringLiteral("AdrockDateTimeEdit1"));
    AdrockDateTimeEdit2 = NovaData(this, QStringLiteral("AdrockDateTimeEdit2"));
    g->addWidget(CheckBox1, 1, 0);
    g->addWidget(RadioButton1, 1, 1);
    g->addWidget(RadioButton2, 1, 2);
    g->addWidget(AdrockDateTimeEdit1, 1, 3);
    g->addWidget(AdrockDateTimeEdit2, 1, 4);

    CheckBox2 = nomeado(new QCheckBox(QStringLiteral("Todos os Títulos de Pastas Fechadas"), this), "CheckBox2");
    cbEspecie = nomeado(new QCheckBox(QStringLiteral("Espécie"), this), "cbEspecie");
    edEspecie = NovoCampo(this, QStringLiteral("edEspecie"));
    // The button is made from the field it serves, so edEspecie has to exist first.
    SpeedButton1 = BotaoPesquisa(edEspecie, QStringLiteral("SpeedButton1"));
    lbEspecie = NovaEtiqueta(this, QStringLiteral("lbEspecie"));
    g->addWidget(CheckBox2, 2, 0, 1, 2);
    g->addWidget(cbEspecie, 2, 2);
    g->addWidget(edEspecie, 2, 3);
    g->addWidget(SpeedButton1, 2, 4);
    g->addWidget(lbEspecie, 2, 5);

    ComboBox1 = nomeado(new QComboBox(this), "ComboBox1");
    ComboBox2 = nomeado(new QComboBox(this), "ComboBox2");
    // The operators are the same for every list and are filled once, whereas the columns in
    // ComboBox1 depend on the caller and come later through mostraColunas().
    ComboBox2->addItems(BuscaLista::OperadoresTexto());
    Word_Search = NovoCampo(this, QStringLiteral("Word_Search"));
    RadioMaiuscula = nomeado(new QRadioButton(QStringLiteral("&Maiúsculas"), this), "RadioMaiuscula");
    RadioMinuscula = nomeado(new QRadioButton(QStringLiteral("Mi&núsculas"), this), "RadioMinuscula");
    RadioIdentico = nomeado(new QRadioButton(QStringLiteral("&Idêntico"), this), "RadioIdentico");
    RadioMaiuscula->setChecked(true);
    // Neither this button nor SpeedButton2 gets a handler in this panel; whoever owns the panel
    // has to attach the searches.
    B_Pesquisa = new ui::SpeedButton(this, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"));
    SpeedButton2 = new ui::SpeedButton(this, QStringLiteral("SpeedButton2"), QStringLiteral("Pesquisar e &Incluir"));
    g->addWidget(ComboBox1, 3, 0);
    g->addWidget(ComboBox2, 3, 1);
    g->addWidget(Word_Search, 3, 2, 1, 2);
    g->addWidget(RadioMaiuscula, 3, 4);
    g->addWidget(RadioMinuscula, 3, 5);
    g->addWidget(RadioIdentico, 3, 6);
    g->addWidget(B_Pesquisa, 4, 0);
    g->addWidget(SpeedButton2, 4, 1);

    // CheckBox1 and CheckBox2 start unticked and no click has happened yet, so the controls that
    // depend on them are hidden by hand to match.
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton1, RadioButton2, AdrockDateTimeEdit1, AdrockDateTimeEdit2, cbEspecie,
                                                       edEspecie, SpeedButton1, lbEspecie})
        w->hide();
    edEspecie->setEnabled(false);
    SpeedButton1->setEnabled(false);
    // The clicked signal comes from the user and not from setChecked(), so code that changes a box
    // must call its handler itself.
    QObject::connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    QObject::connect(CheckBox2, &QCheckBox::clicked, this, [this] { CheckBox2Click(); });
    QObject::connect(cbEspecie, &QCheckBox::clicked, this, [this] { cbEspecieClick(); });
    SpeedButton1->onClick = [this](QObject *) { SpeedButton1Click(); };
    QObject::connect(edEspecie, &QLineEdit::editingFinished, this, [this] { ui::Form::guard([this] { edEspecieExit(); }); });
}

void TPesquisaTitulosInstrucao::abreEmpresas() {
    // Closing first makes the query run again on a repeated call, and the combo is reloaded after
    // the open, before a key is chosen in it.
    Q_Empresa.close();
    Q_Empresa.open();
    DBLookupComboBox1->reloadList();
    DBLookupComboBox1->setKeyValue(0);
}

void TPesquisaTitulosInstrucao::mostraColunas(const QStringList &campos) {
    ComboBox1->clear();
    ComboBox1->addItems(campos);
    // Index 4 is the fifth field. A list of three fields falls back to the first one, and an empty
    // list leaves the combo with no selection and an empty text.
    ComboBox1->setCurrentIndex(campos.size() > 4 ? 4 : 0);
    ComboBox2->setCurrentIndex(0);
}

InstrucaoLote::Pesquisa TPesquisaTitulosInstrucao::pesquisa() const {
    InstrucaoLote::Pesquisa p;
    // A key that is missing converts to 0, the same value abreEmpresas() selects at the start.
    p.empresa = DBLookupComboBox1->keyValue().toDouble();
    // Without the tick the period, inicio and fim keep the defaults of the Pesquisa structure,
    // whatever the hidden date fields contain.
    if (CheckBox1->isChecked()) {
        p.periodo = RadioButton1->isChecked() ? InstrucaoLote::Pesquisa::Vencimento : InstrucaoLote::Pesquisa::Emissao;
        p.inicio = AdrockDateTimeEdit1->date();
        p.fim = AdrockDateTimeEdit2->date();
    }
    // Both boxes must be ticked. Unticking cbEspecie disables edEspecie but does not clear it, so
    // an old code may still be there and must not be taken as a criterion.
    if (CheckBox2->isChecked() && cbEspecie->isChecked()) p.especie = edEspecie->text();
    p.coluna = ComboBox1->currentText();
    p.operador = ComboBox2->currentText();
    p.texto = Word_Search->text();
    p.caixa = RadioMaiuscula->isChecked()   ? BuscaLista::Caixa::Maiusculas
              : RadioMinuscula->isChecked() ? BuscaLista::Caixa::Minusculas
                                            : BuscaLista::Caixa::Identico;
    return p;
}

// Shows or hides the period controls to match the box. Both dates go back to today on each call,
// when the period is switched off as well, so dates typed earlier do not return.
void TPesquisaTitulosInstrucao::CheckBox1Click() {
    const bool periodo = CheckBox1->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{RadioButton1, RadioButton2, AdrockDateTimeEdit1, AdrockDateTimeEdit2})
        w->setVisible(periodo);
    AdrockDateTimeEdit1->setDate(QDate::currentDate());
    AdrockDateTimeEdit2->setDate(QDate::currentDate());
    if (CheckBox2->isChecked()) {
        // setChecked() emits no clicked signal, so CheckBox2Click() is called by hand to hide the
        // species controls along with the tick.
        CheckBox2->setChecked(false);
        CheckBox2Click();
    }
}

void TPesquisaTitulosInstrucao::CheckBox2Click() {
    const bool fechadas = CheckBox2->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{cbEspecie, edEspecie, SpeedButton1, lbEspecie}) w->setVisible(fechadas);
    // The species filter starts unticked each time this box changes, and cbEspecieClick() then
    // brings the field and its button into line with it.
    cbEspecie->setChecked(false);
    cbEspecieClick();
    // The closed folders are searched whatever their period.
    if (fechadas && CheckBox1->isChecked()) {
        CheckBox1->setChecked(false);
        CheckBox1Click();
    }
}

void TPesquisaTitulosInstrucao::cbEspecieClick() {
    const bool especie = cbEspecie->isChecked();
    edEspecie->setEnabled(especie);
    SpeedButton1->setEnabled(especie);
    // An empty style sheet removes the white background set here, and the field goes back to its
    // inherited look.
    edEspecie->setStyleSheet(especie ? QStringLiteral("background: white") : QString());
}

void TPesquisaTitulosInstrucao::SpeedButton1Click() {
    const QVariant codigo = PesquisaGlobal(QStringLiteral("SELECT DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\" FROM KAVRA_FIN.ESPECIE_TITULO"), 2);
    // Without a chosen code, the code and description already on the panel stay as they are.
    if (codigo.isNull()) return;
    edEspecie->setText(codigo.toString());
    // setText() does not emit editingFinished, so the description is refreshed by a direct call.
    edEspecieExit();
}

// Looks up the description for the trimmed code. A blank code clears the label without going to
// the database.
void TPesquisaTitulosInstrucao::edEspecieExit() {
    const QString codigo = edEspecie->text().trimmed();
    lbEspecie->setText(codigo.isEmpty() ? QString()
                                        : BuscaValor(QStringLiteral("KAVRA_FIN.ESPECIE_TITULO"), QStringLiteral("DESCRICAO"),
                                                     QStringLiteral("CODIGO_ESPECIE"), codigo)
                                              .toString());
}
