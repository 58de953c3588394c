/*
 * Lists the cheque movements of the calling screen's account that can be added to its list, and
 * adds the one the user picks. EscolheSituacao ties the period fields to the printed option,
 * b_executaClick builds and opens Q_Movimento, and B_OKClick adds the current row and refreshes
 * both lists. The account is read from the calling screen on each search, so that screen must
 * outlive this dialog.
 */
#include "payables/U_Impressao_Cheque_Adiciona_Brisoma.h"

#include "payables/ColunaGrade.h"
#include "payables/TrabalhoCheque.h"
#include "payables/U_Impressao_Cheque_Brisoma.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace kavra;

TF_Impressao_Cheque_Adiciona_Brisoma::TF_Impressao_Cheque_Adiciona_Brisoma(QWidget *parent, TF_Impressao_Cheque_Brisoma *Tela)
    : TF_Single_Form(parent), FTela(Tela) {
    setObjectName(QStringLiteral("F_Impressao_Cheque_Adiciona_Brisoma"));
    setCaption(QStringLiteral("Adicionar Cheques"));
    resize(620, 420);
    B_OK = ToolBarStrip->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = ToolBarStrip->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));

    auto *filtro = new QHBoxLayout;
    filtro->setContentsMargins(8, 8, 8, 8);
    auto *situacao = new QGroupBox(this);
    auto *situacaoLayout = new QHBoxLayout(situacao);
    rbNaoImpressos = new QRadioButton(QStringLiteral("Não Impressos"), situacao);
    rbImpressos = new QRadioButton(QStringLiteral("Impressos"), situacao);
    rbNaoImpressos->setChecked(true);
    // The group supplies one signal for both radio buttons.
    auto *grupo = new QButtonGroup(situacao);
    grupo->addButton(rbNaoImpressos);
    grupo->addButton(rbImpressos);
    situacaoLayout->addWidget(rbNaoImpressos);
    situacaoLayout->addWidget(rbImpressos);
    filtro->addWidget(situacao);
    DateEdit1 = new QLineEdit(this);
    DateEdit2 = new QLineEdit(this);
    for (QLineEdit *data : {DateEdit1, DateEdit2}) {
        // With this mask an unfilled field still returns its slashes, so a blank date is detected
        // by parsing and not by isEmpty().
        data->setInputMask(QStringLiteral("99/99/9999;_"));
        data->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
    }
    filtro->addWidget(new QLabel(QStringLiteral("Período"), this));
    filtro->addWidget(DateEdit1);
    filtro->addWidget(new QLabel(QStringLiteral("a"), this));
    filtro->addWidget(DateEdit2);
    b_executa = new ui::SpeedButton(this, QStringLiteral("b_executa"), QStringLiteral("Executa a consulta"));
    b_executa->setFocusPolicy(Qt::StrongFocus);   // the only way to the list: the keyboard reaches it too
    filtro->addWidget(b_executa);
    filtro->addStretch();
    FormLayout->addLayout(filtro);

    DBGrid1 = new ui::DBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&DS_Movimento);
    DBGrid1->setReadOnly(true);
    ui::GridColumn valor = ColunaGrade("VALOR", "Valor", 14);
    valor.displayFormat = QStringLiteral("###,###,##0.00");
    DBGrid1->setColumns({ColunaGrade("DOCUMENTO", "Nº", 10), ColunaGrade("NOMINAL", "Nominal", 40), valor});
    FormLayout->addWidget(DBGrid1, 1);

    // Run once by hand because buttonClicked is not emitted for the setChecked above; it puts the
    // date fields in step with the initial choice.
    EscolheSituacao();
    QObject::connect(grupo, &QButtonGroup::buttonClicked, this, [this] { Form::guard([this] { EscolheSituacao(); }); });
    b_executa->onClick = [this](QObject *s) { b_executaClick(s); };
    B_OK->onClick = [this](QObject *s) { B_OKClick(s); };
    B_Cancela->onClick = [this](QObject *) { close(); };
    // A double click acts as OK and respects the button's enabled state.
    DBGrid1->onDblClick = [this](QObject *s) {
        if (B_OK->isEnabled()) B_OKClick(s);
    };
}

// DS_Movimento is a member and is destroyed before the grid, which is a child widget freed later
// by the QWidget base. Detaching first keeps the grid from using a dead source.
TF_Impressao_Cheque_Adiciona_Brisoma::~TF_Impressao_Cheque_Adiciona_Brisoma() { DBGrid1->setDataSource(nullptr); }

// Leaving the printed option also empties the dates, so coming back to it asks for a new period.
void TF_Impressao_Cheque_Adiciona_Brisoma::EscolheSituacao() {
    const bool impressos = rbImpressos->isChecked();
    for (QLineEdit *data : {DateEdit1, DateEdit2}) {
        if (!impressos) data->clear();
        data->setEnabled(impressos);
    }
}

// The SQL text is set before its parameters are filled, and the period parameters are set just for
// printed cheques.
void TF_Impressao_Cheque_Adiciona_Brisoma::b_executaClick(QObject *) {
    const bool impressos = rbImpressos->isChecked();
    // Closed before the period is checked. If the dates are refused the query stays closed, and
    // B_OKClick then has nothing to add.
    Q_Movimento.close();
    Q_Movimento.sql().setText(TrabalhoCheque::SqlAdicionaveis(impressos));
    Q_Movimento.paramByName(QStringLiteral("conta")).setValue(FTela->seq_conta);
    if (impressos) {
        const auto inicial = ptbr::parseDateTime(DateEdit1->text());
        const auto final = ptbr::parseDateTime(DateEdit2->text());
        auto &dialogos = ui::Application::instance().dialogs();
        // A half-typed or impossible date fails to parse and is refused in the same way as a blank
        // one.
        if (!inicial || !final) {
            dialogos.error(QStringLiteral("Período inicial e/ou final não pode ficar em branco !"));
            DateEdit1->setFocus();
            throw Abort();
        }
        // Equal dates are accepted, so 10/03/2020 to 10/03/2020 is a valid period.
        if (*final < *inicial) {
            dialogos.error(QStringLiteral("Período inicial não pode ser maior que o final !"));
            DateEdit1->setFocus();
            throw Abort();
        }
        Q_Movimento.paramByName(QStringLiteral("inicial")).setAsDateTime(*inicial);
        Q_Movimento.paramByName(QStringLiteral("final")).setAsDateTime(*final);
    }
    Q_Movimento.open();
}

// The dialog stays open after an addition, so several cheques can be added one after another.
void TF_Impressao_Cheque_Adiciona_Brisoma::B_OKClick(QObject *) {
    if (!Q_Movimento.isActive() || Q_Movimento.isEmpty()) return;
    try {
        TrabalhoCheque::AdicionaMovimento(Q_Movimento.fieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).asFloat());
    } catch (const Exception &e) {
        ui::Application::instance().dialogs().error(e.message());
        // The message has already been shown; Abort leaves the handler before either list is
        // refreshed.
        throw Abort();
    }
    FTela->AtualizaLista();
    // Runs the search again after the addition, with the same parameters, so the grid reflects the
    // change.
    Q_Movimento.refresh();
}
