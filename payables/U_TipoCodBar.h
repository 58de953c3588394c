#pragma once
#include "frame/C_DetailGrid2.h"
#include "frame/C_Filter.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TF_Config_Boleto;
namespace kavra::ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
class DBRadioGroup;
class DBText;
}

// One barcode type of a bank (the bank detail's type row) with the
// positions of its fields in the barcode and in the digitable line.
class TF_TipoCodBar : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_TipoCodBar(QWidget *parent, kavra::db::DataSource *Tipo);

    kavra::db::Query Q_Config_Boleto{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql Upd_Config_Boleto;
    kavra::db::DataSource DS_Config_Boleto{&Q_Config_Boleto};
    kavra::ui::DBText *DBText1;       // the type's id
    kavra::ui::DBEdit *DBEdit1;       // description
    kavra::ui::DBCheckBox *cbPadrao;
    kavra::ui::DBGrid *DBGrid1;
    QPushButton *b_Adiciona, *b_Modifica, *b_Exclui;
    TF_Config_Boleto *ConfigBoleto = nullptr;

    double IdTipoCodBar() const;
    void ChamaCadastroConfigBoleto(QObject *Sender);
};

// One field position of a barcode type.
class TF_Config_Boleto : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Config_Boleto(QWidget *parent, kavra::db::DataSource *Campo);

    kavra::ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5;   // order, field, description, position, size
    QPushButton *B_Campo;
    kavra::ui::DBRadioGroup *rgTipo;

    void DBEdit2Exit();
    void B_CampoClick();
};

// Copies one barcode type with its fields to another bank.
class TF_Copia_Config_Boleto : public TFilter {
    Q_OBJECT
public:
    explicit TF_Copia_Config_Boleto(QWidget *parent = nullptr);

    double codigoBancoOrigem = 0;
    double idTipoCodBarOrigem = 0;
    QLabel *lblBancoOrigem, *lblTipoCodBar, *lblBancoDestino;
    QLineEdit *edtBanco;
    QPushButton *b_banco;

    void b_bancoClick();
    void edtBancoExit();
    void B_OKClick(QObject *Sender);
};

// The global lookup over a statement (searched through its :WordSearch when
// WordSearch is set), with further values bound; the chosen row's column
// ResultField, Null on cancel.
QVariant PesquisaBanco(const QString &Sql, int ResultField, bool WordSearch,
                       const QList<std::pair<QString, QVariant>> &Params = {});
