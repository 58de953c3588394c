#pragma once
#include "frame/C_Form.h"
#include "platform/core/DateTime.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "receivables/RecebimentoTitulo.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
namespace kavra::ui {
class DBGrid;
class DBLookupComboBox;
}

// What the settlement screen asks of the goods-return wizard that drives it:
// the open-titles statement of the goods-return screen.
class DevolucaoMercadoria {
public:
    virtual ~DevolucaoMercadoria() = default;
    virtual QString SqlTituloAberto() const = 0;
};

// The settlement screen: finds open receivable titles, splits their amounts
// into work rows and settles them by the chosen settlement type.
class TF_Recebimento_Titulo : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo(QWidget *parent = nullptr);
    ~TF_Recebimento_Titulo() override;

    kavra::db::Query Q_Local{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Local{&Q_Local};
    kavra::db::Query Q_Empresa{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Empresa{&Q_Empresa};
    kavra::db::Query Q_Titulo_Aberto{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Titulo_Aberto{&Q_Titulo_Aberto};

    kavra::ui::DBLookupComboBox *DBLookupComboBox1, *DBLookupComboBox3;
    QDateEdit *DataBase, *DateEdit1, *DateEdit2;
    QComboBox *ComboBox1;
    QLineEdit *Edit1, *Edit4, *Edit2, *Edit3;
    QSpinBox *Edit_Mes;
    QLabel *Label2, *Label4, *Label6;
    QPushButton *b_executa, *b_baixar;
    kavra::ui::SpeedButton *b_cliente, *b_tipobaixa;
    kavra::ui::SpeedButton *b_detalhes;
    kavra::ui::DBGrid *DBGrid3;

    // The settled tab: the settlements of a period and the titles of the current one.
    kavra::db::Query Q_Tipo_Baixa{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Tipo_Baixa{&Q_Tipo_Baixa};
    kavra::db::Query Q_Baixa{QStringLiteral("Data_Base")};
    kavra::db::DataSource DSQ_Baixa{&Q_Baixa};
    kavra::db::Query Q_Detalhe{QStringLiteral("Data_Base")};
    kavra::db::DataSource DSQ_Detalhe{&Q_Detalhe};
    QTabWidget *PageControl1;
    QDateEdit *AdrockDateTimeEdit1, *AdrockDateTimeEdit2;
    kavra::ui::DBLookupComboBox *DBLookupComboBox2;
    QPushButton *SpeedButton1, *b_cancelar, *SpeedButton2, *B_Imprime, *b_modifica;
    kavra::ui::DBGrid *DBGrid1, *DBGrid2;

    QString sql_anterior_titulo;
    QString clausula_in_titulo;
    kavra::DateTime v_data_base;
    QString v_tipo_baixa;
    int permite_cancelar = 0;
    bool devolucao = false;
    bool devolucao_integral = false;
    // Set by the goods-return wizard with `devolucao`.
    const DevolucaoMercadoria *Devolucao = nullptr;

    double Empresa() const;
    double EmpresaLocal() const;

    void FormShow(QObject *Sender);
    void ComboBox1Change();
    void Edit1Exit();
    void Edit4Exit();
    void b_executaClick();
    void Edit2Exit();
    void Reativa_Sql();
    void DataBaseExit();
    void Edit3Exit();
    void b_clienteClick();
    void b_tipobaixaClick();
    void b_baixarClick();
    void b_detalhesClick();
    void PageControl1Change();
    void SpeedButton1Click();
    void Q_BaixaAfterScroll();
    void b_cancelarClick();
    void SpeedButton2Click();
    void b_modificaClick();
    void B_ImprimeClick();

private:
    void montaTela();
    void montaLiquidados();
    void abreTitulos(const QString &linhaExtra, const kavra::db::Params &extras = {});
    void acrescentaChave(double chave, QLineEdit *campo);
    QList<RecebimentoTitulo::TituloAberto> titulosEscolhidos();
    // Each true when the settlement was recorded, false when the clerk gave up.
    bool baixaTituloUnico(double titulo);
    bool baixaPorBanco(const QString &documento);
    bool baixaPorCheques();
    bool baixaPorConversao();
    kavra::db::Params m_parametrosBusca;
    QString m_linhaBusca;
    bool m_ocupado = false;
};

extern TF_Recebimento_Titulo *F_Recebimento_Titulo;

// The settlement screen as the host's menu opens it: normal mode, created into
// F_Recebimento_Titulo and shown as MostraFormulario shows an export's screen.
void ExRecebimentoTitulo(bool Modal);
