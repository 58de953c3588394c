#pragma once
#include "frame/C_EntryGrid2.h"
#include "payables/TituloPagarBusca.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TF_Titulo_Pagar_Detalhe;
namespace kavra::ui {
class DBLookupComboBox;
}

// The payables list: payables by company, state and one search field,
// coloured by state. Its query is the record the detail edits, so the record
// rules bound to it hold for every payable, whoever enters it.
class TF_Titulo_Pagar : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar(QWidget *parent = nullptr);
    ~TF_Titulo_Pagar() override;

    kavra::db::Query Q_TituloPagar{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql Upd_TituloPagar;
    kavra::db::DataSource DS_TituloPagar{&Q_TituloPagar};
    kavra::db::Query Q_Empresa{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Empresa{&Q_Empresa};
    // ALTERA_TITULO_PAGAR of the session company's parameters.
    kavra::db::Query Q_BloqueiaAlteracaoTitulo{QStringLiteral("Data_Base")};

    kavra::ui::DBLookupComboBox *Combo_Empresa;
    QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;   // Abertos, Liquidados, Vencidos, PagFor
    QComboBox *ComboBox1, *ComboBox2;                           // field, operator
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula, *RadioMinuscula, *RadioIdentico;
    QPushButton *B_Pesquisa;
    kavra::ui::DBGrid *DBGrid1;

    TF_Titulo_Pagar_Detalhe *F_Titulo_Pagar_Detalhe = nullptr;

    // Set by the goods-return wizard before it enters a payable.
    int utiliza_devolucao = 0;
    double v_EmpresaDevolucao = 0, v_ClienteDevolucao = 0, v_ValorDevolucao = 0;
    QString v_origem;
    bool titulo = false, v_CadastroContrato = false, vCapitalGiro = false, v_atualiza_modalidade = false;
    double v_ValorContrato = 0, v_valor_titulo = 0;
    QString sql_titulo_pagar;   // the statement as loaded, restored before every search

    TituloPagarBusca::Pesquisa PesquisaAtual() const;
    double EmpresaEscolhida() const;
    bool habilitarDataEmissao(kavra::db::DataSet &dataSet);

    void FormShow(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void B_PesquisaClick();
    void Combo_EmpresaCloseUp();
    void ComboBox1Change();
    void CheckBox2Click();
    void CheckBox4Click();
    void B_NovoClick(QObject *Sender);
    void B_AlteraClick(QObject *Sender);
    void B_ExcluiClick(QObject *Sender);

private:
    void montaTela();
    void montaGrade();
    void ligaEventos();
};

extern TF_Titulo_Pagar *F_Titulo_Pagar;

// Opens the payables list (modal or not), as the host's menu does.
void ExTituloPagar(bool Modal);
