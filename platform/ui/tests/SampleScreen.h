/*
 * Builds a record-editing window whose constructor does everything: it creates the controls and
 * lays them out, binds them to data, then wires menu, keys and translations. Edits and grid share
 * `source`, so moving in the grid moves the record the edits show; the bank lookup also needs
 * `banks` for its list. Menu items act through the buttons, so a handler that a test puts on a
 * button also serves the shortcut. Object names matter as much as pointers here, because
 * translations are looked up by name.
 */
#pragma once
#include "platform/ui/BaseFormTexts.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Form.h"
#include "platform/ui/Translation.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kavra::ui::test {

// A small record screen over KAVRA.T: a toolbar, data-aware controls for
// each column and a grid of all rows with a total.
class SampleScreen : public Form {
public:
    SampleScreen(QWidget *parent, db::DataSource *source, db::DataSource *banks) : Form(parent) {
        setObjectName(QStringLiteral("F_Cadastro"));
        setCaption(QStringLiteral("Cadastro de Contas"));
        auto *layout = new QVBoxLayout(this);
        auto *toolbar = new QHBoxLayout;
        // Only B_Sair gets a click handler in this constructor. A test that uses B_Novo or B_Grava
        // has to assign its own `onClick`.
        B_Novo = new SpeedButton(this, QStringLiteral("B_Novo"), QStringLiteral("&Novo"));
        B_Grava = new SpeedButton(this, QStringLiteral("B_Grava"), QStringLiteral("&Grava"));
        B_Sair = new SpeedButton(this, QStringLiteral("B_Sair"), QStringLiteral("&Sair"));
        B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
        for (auto *b : {B_Novo, B_Grava, B_Sair}) toolbar->addWidget(b);
        toolbar->addStretch();
        layout->addLayout(toolbar);

        auto *fields = new QFormLayout;
        DBEdit_Nome = new DBEdit(this, QStringLiteral("DBEdit_Nome"));
        DBEdit_Valor = new DBNumberEdit(this, QStringLiteral("DBEdit_Valor"));
        DBDateEdit1 = new DBDateEdit(this, QStringLiteral("DBDateEdit1"));
        DBCheckBox1 = new DBCheckBox(this, QStringLiteral("DBCheckBox1"), QStringLiteral("Ativo"));
        RG_Origem = new DBRadioGroup(this, QStringLiteral("RG_Origem"), QStringLiteral("Origem"));
        // Labels and stored values pair up by position: a row with ORIGEM 'P' selects "Previsões".
        // Both lists must keep the same length and order.
        RG_Origem->setItems({QStringLiteral("Diversos"), QStringLiteral("Previsões"), QStringLiteral("Faturamento")},
                            {QStringLiteral("D"), QStringLiteral("P"), QStringLiteral("F")});
        DBLookupComboBox1 = new DBLookupComboBox(this, QStringLiteral("DBLookupComboBox1"));
        // The value in BANCO is matched with CODIGO in the list source and NOME is what the user
        // sees, so with TableTest's rows 341 shows as "Itaú".
        DBLookupComboBox1->keyField = QStringLiteral("CODIGO");
        DBLookupComboBox1->listField = QStringLiteral("NOME");
        DBMemo1 = new DBMemo(this, QStringLiteral("DBMemo1"));
        // The same length as the OBS column, VARCHAR2(200), so the text typed fits the table.
        DBMemo1->maxLength = 200;
        DBMemo1->setFixedHeight(48);
        // This label is a named member because its translation below is keyed by "Label_Nome". The
        // labels that `addRow` makes from plain strings have no name, and no text is registered
        // for them here.
        Label_Nome = new QLabel(QStringLiteral("Nome"), this);
        Label_Nome->setObjectName(QStringLiteral("Label_Nome"));
        fields->addRow(Label_Nome, DBEdit_Nome);
        fields->addRow(QStringLiteral("Valor"), DBEdit_Valor);
        fields->addRow(QStringLiteral("Vencimento"), DBDateEdit1);
        // The check box and the radio group carry their own captions, so the label column stays
        // empty for them.
        fields->addRow(QString(), DBCheckBox1);
        fields->addRow(QString(), RG_Origem);
        fields->addRow(QStringLiteral("Banco"), DBLookupComboBox1);
        fields->addRow(QStringLiteral("Observação"), DBMemo1);
        layout->addLayout(fields);

        DBGrid1 = new DBGrid(this, QStringLiteral("DBGrid1"));
        GridColumn id;
        id.fieldName = QStringLiteral("ID");
        id.title = QStringLiteral("Código");
        id.width = 60;
        GridColumn nome;
        nome.fieldName = QStringLiteral("NOME");
        nome.title = QStringLiteral("Nome");
        nome.width = 140;
        GridColumn valor;
        valor.fieldName = QStringLiteral("VALOR");
        valor.title = QStringLiteral("Valor");
        valor.width = 110;
        valor.displayFormat = QStringLiteral("#,##0.00");
        // The footer adds up the column over the rows: TableTest's 100.5, 1234.25 and 10 give
        // 1344.75. It needs `setFooterVisible(true)` below to be seen.
        valor.summary = Summary::Sum;
        valor.summaryFormat = QStringLiteral("Total:,0.00");
        GridColumn ativo;
        ativo.fieldName = QStringLiteral("ATIVO");
        ativo.title = QStringLiteral("Ativo");
        ativo.width = 50;
        // ATIVO is stored as 1 or 0, so it is drawn as a check box instead of a number.
        ativo.checkBox = true;
        DBGrid1->setColumns({id, nome, valor, ativo});
        DBGrid1->setFooterVisible(true);
        DBGrid1->setMinimumHeight(140);
        layout->addWidget(DBGrid1);

        // The element type is spelled out because the controls are of different classes; a bare
        // braced list would not deduce a common one. The grid is bound separately, as it takes no
        // single field.
        for (DataControl *c : std::initializer_list<DataControl *>{DBEdit_Nome, DBEdit_Valor, DBDateEdit1, DBCheckBox1,
                                                                  RG_Origem, DBLookupComboBox1, DBMemo1})
            c->setDataSource(source);
        DBEdit_Nome->setDataField(QStringLiteral("NOME"));
        DBEdit_Valor->setDataField(QStringLiteral("VALOR"));
        DBDateEdit1->setDataField(QStringLiteral("VENCIMENTO"));
        DBCheckBox1->setDataField(QStringLiteral("ATIVO"));
        RG_Origem->setDataField(QStringLiteral("ORIGEM"));
        DBLookupComboBox1->setDataField(QStringLiteral("BANCO"));
        // The lookup has two sources: `source` for the BANCO value of the current record and
        // `banks` for the rows offered.
        DBLookupComboBox1->setListSource(banks);
        DBMemo1->setDataField(QStringLiteral("OBS"));
        DBGrid1->setDataSource(source);

        PopupMenu1 = new PopupMenu(this, QStringLiteral("PopupMenu1"));
        Grava1 = PopupMenu1->addItem(QStringLiteral("Grava1"), QStringLiteral("&Grava"), QKeySequence(QStringLiteral("Ctrl+S")));
        Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("&Sair"), QKeySequence(Qt::Key_Escape));
        setPopupMenu(PopupMenu1);
        // The buttons are looked up when the item is chosen, so a handler assigned to B_Grava
        // after construction also runs on Ctrl+S.
        Grava1->onClick = [this](QObject *) { B_Grava->click(); };
        Sair1->onClick = [this](QObject *) { B_Sair->click(); };
        B_Sair->onClick = [this](QObject *) { close(); };
        // Key preview lets the form's `onKeyPress` see keys typed in its child controls; without
        // it the Enter handling below would miss them. The key comes by reference, so a handler
        // can change it.
        setKeyPreview(true);
        onKeyPress = [this](QObject *, QChar &key) { applyEnterKey(key, EnterKey::GridStepMemoKeeps); };

        // Created after the controls, because the entries refer to them by object name. Each list
        // gives Portuguese, Spanish and English, in that order.
        siLang = new Translation(this, QStringLiteral("siLang_F_Cadastro"));
        addDetailGridTexts(*siLang);
        // "F_Cadastro" is the object name set at the top of the constructor, so this entry
        // translates the window's own caption.
        siLang->addCaption(QStringLiteral("F_Cadastro"), {QStringLiteral("Cadastro de Contas"),
                                                          QStringLiteral("Registro de Cuentas"),
                                                          QStringLiteral("Accounts")});
        siLang->addCaption(QStringLiteral("Label_Nome"), {QStringLiteral("Nome"), QStringLiteral("Nombre"),
                                                          QStringLiteral("Name")});
        siLang->addHint(QStringLiteral("B_Sair"), {QStringLiteral("Fechar a janela"), QStringLiteral("Cierre la ventana"),
                                                   QStringLiteral("Close the window")});
        resize(460, 560);
    }

    // Set once in the constructor and public so that tests can drive each control directly. The
    // pointers must not be used after the form is destroyed.
    SpeedButton *B_Novo, *B_Grava, *B_Sair;
    DBEdit *DBEdit_Nome;
    DBNumberEdit *DBEdit_Valor;
    DBDateEdit *DBDateEdit1;
    DBCheckBox *DBCheckBox1;
    DBRadioGroup *RG_Origem;
    DBLookupComboBox *DBLookupComboBox1;
    DBMemo *DBMemo1;
    QLabel *Label_Nome;
    DBGrid *DBGrid1;
    PopupMenu *PopupMenu1;
    MenuItem *Grava1, *Sair1;
    Translation *siLang;
};

} // namespace kavra::ui::test
