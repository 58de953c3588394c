#pragma once
#include "frame/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class QPushButton;
class QTabWidget;
class TF_Banco;
class TF_Banco_Detalhe_Extrato_Bancario;
class TF_TipoCodBar;
namespace kavra::ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
}

// One bank: its name, electronic-payment settings, cheque layout, barcode
// types, statement mapping and products. The bank's own fields edit the
// list's current row; each tab keeps its own query for the bank.
class TF_Banco_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Banco_Detalhe(QWidget *parent, TF_Banco *Lista);

    kavra::db::Query Q_TipoCodBar{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql Upd_TipoCodBar;
    kavra::db::DataSource DS_TipoCodBar{&Q_TipoCodBar};
    kavra::db::Query Q_HistConcBanco{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql Upd_HistConcBanco;
    kavra::db::DataSource DS_HistConcBanco{&Q_HistConcBanco};
    kavra::db::Query Q_ProdutoFinanceiro{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql Upd_ProdutoFinanceiro;
    kavra::db::DataSource DS_ProdutoFinanceiro{&Q_ProdutoFinanceiro};
    kavra::db::Query Q_Leiautes{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Leiautes{&Q_Leiautes};

    kavra::ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3;   // code, name, web page
    kavra::ui::DBCheckBox *DBCheckBox1;               // correspondent bank
    QTabWidget *PageControl1;
    kavra::ui::DBEdit *edtRemessa, *edtRetorno, *edtCodigoISPB, *edtVersao, *edtDensidade, *edtNumeroInicial;
    kavra::ui::DBLookupComboBox *cbLeiaute;
    kavra::ui::DBEdit *edtQuantidadeLinhas, *edtLargura, *edtDigitoImpressora, *edtQuantidadeCheques;
    QList<QPushButton *> BotoesCheque;   // b_valor ... b_ano
    kavra::ui::DBGrid *DBGrid1;          // barcode types
    QPushButton *bt_AdicionaTpCodBar, *bt_ModificaTpCodBar, *bt_ExcluirTpCodBar, *b_copiaTpCodBar;
    kavra::ui::DBGrid *grdExtrato;
    QPushButton *b_adiciona, *b_modifica, *b_exclui;
    kavra::ui::DBGrid *grdProdutos;
    QPushButton *SpeedButton2, *SpeedButton4;   // product add and remove

    TF_TipoCodBar *TipoCodBar = nullptr;
    TF_Banco_Detalhe_Extrato_Bancario *Extrato = nullptr;

    double CodigoBanco() const;
    void DBEdit1Exit();
    void HabilitaCamposChaveBanco(bool Habilita);
    void AbreCampoCheque(int Indice);
    void bt_AdicionaTpCodBarClick();
    void bt_ModificaTpCodBarClick();
    void bt_ExcluirTpCodBarClick();
    void b_copiaTpCodBarClick();
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void SpeedButton2Click();
    void SpeedButton4Click();

private:
    void montaCabecalho(QWidget *corpo);
    QWidget *montaPagamento();
    QWidget *montaCheque();
    QWidget *montaTipos();
    QWidget *montaExtrato();
    QWidget *montaProdutos();
    void reabreAbas();
    // A bank being edited is saved first, so that the tabs' rows refer to a
    // stored bank; it stays open for editing.
    void gravaBancoAntes();
    TF_Banco *m_lista;
};
