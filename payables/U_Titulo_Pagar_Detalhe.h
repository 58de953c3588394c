#pragma once
#include "frame/C_DetailGrid2.h"
#include "payables/CustoTituloPagarRegras.h"
#include "payables/TituloPagarDetalheRegras.h"
#include "payables/TituloPagarRegras.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QMap>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TF_Titulo_Pagar;
class TF_Titulo_Pagar_Detalhe_Custo;
namespace kavra::ui {
class DBEdit;
class DBDateEdit;
class DBGrid;
class DBMemo;
class DBRadioGroup;
}

// One payable entered, changed or looked at. The row is the payables list's
// current row: the list's update object stores it and the list's record
// rules check it; this dialog decides what may be changed, fills names and
// derived values, keeps the cost distribution and runs the save.
class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe(QWidget *parent, TF_Titulo_Pagar *Lista);

    // Header and "Documento" fields, named after the columns they show.
    kavra::ui::DBEdit *DBEdit13, *DBEdit20, *DBEdit15, *DBEdit1, *DBEdit2, *DBEdit4, *DBEdit7, *dbMultaPerc, *DBEdit8, *dbMoraPerc,
        *DBEdit9, *DBEdit12, *AdrockDBCalcEdit4, *DBEdit16, *DBEdit14, *DBEdit11, *DBEdit10, *dbEdtTaxaBoleto, *DBEdit18, *dbdtDocumento,
        *DBEdit3;
    kavra::ui::DBDateEdit *DBDateEdit1, *DBDateEdit2, *DBDateEdit3, *DBDateEdit4, *cxDBDateEdit1;
    QComboBox *DBComboBox1;   // discount type "%" / "$"
    kavra::ui::DBMemo *DBMemoObservacao, *DBMemoPagFor;
    kavra::ui::DBRadioGroup *RG_Origem;
    QLabel *Label32, *Label6, *LabelCotacaoDia, *LabelValorLiquido, *LabelContrato, *LabelDocumento;
    QWidget *PanelFechamentoCambio;
    QMap<QString, QPushButton *> Botoes;   // lookup buttons by name (b_Empresa, B_Local, ...)
    QPushButton *b_parcela;

    QTabWidget *PageControl1;
    QWidget *TabDocumento, *TabDistribuicao, *TabObservacao, *TabSheet6;
    QTabWidget *PageControlObservacao;
    // Cost distribution tab.
    kavra::ui::DBGrid *GridCusto;
    QPushButton *b_adiciona, *b_modifica, *b_exclui, *SpeedButton4, *SpeedButton5;
    QLineEdit *Edit2;
    QLabel *LabelTabela, *LabelValorTitulo, *LabelDistribuido, *LabelADistribuir;
    QWidget *PanelTabela;

    kavra::db::Query Q_Custo_Titulo_Pagar{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql Upd_Custo_Titulo_Pagar;
    kavra::db::DataSource DS_Custo_Titulo_Pagar{&Q_Custo_Titulo_Pagar};
    kavra::db::Query Q_Total_Custo{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Total_Custo{&Q_Total_Custo};
    TF_Titulo_Pagar_Detalhe_Custo *F_Titulo_Pagar_Detalhe_Custo = nullptr;

    int oldOrigem = -1;
    int gerou_parcela = 0;
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;
    bool AtivaOuDesativa = false;
    int v_nota_entrada_fechado = 0;
    // The instalment generator, when one is built in: shows it and gives the
    // first generated payable's key (0 for none).
    std::function<double()> GeradorParcelas;
    // The further tabs: reopened for each title shown, and the step a save
    // runs before the title is posted.
    std::function<void()> AbreAbasExtras;
    std::function<void()> AntesDeGravar;

    kavra::db::Query &titulo();
    TF_Titulo_Pagar &lista() const { return *m_lista; }
    bool RetornoDevolucao() const;

    // The record rules' view of this dialog.
    TituloPagarRegras::Detalhe Regras();
    void AtivaDesativaControle();
    // Stores the title: post and apply, with Extra in the same transaction.
    void Gravar(const std::function<void()> &Extra = {});
    void Grava() override;
    // "&Novo": the distribution checked, the title stored, a new one started.
    void NovoClick();
    void Calcula_Valor_Liquido();
    void Verifica_Rateio();
    void GeraCustoTituloPagar();
    void desabilita_origem_avulso();
    void habilita_origem_previsao();
    void AplicaOrigens(const TituloPagarDetalheRegras::EstadoOrigem &Estado);
    // The server-side regeneration of an incoming invoice's distribution, on
    // the current transaction (the caller's save, or one of its own).
    void RegeneraCustoDaNota();

    // Field exits (the row's columns in brackets).
    void DBEdit13Exit();   // collection company
    void DBEdit20Exit();   // company
    void DBEdit15Exit();   // species
    void DBEdit1Exit();    // title number
    void DBEdit2Exit();    // supplier
    void DBEdit10Exit();   // bank
    void DBEdit18Exit();   // contract: one of the title's supplier
    void edtOrdemExpExit();   // sales order: its description
    void mostraOrdemVenda();
    kavra::ui::DBEdit *edtOrdemExp = nullptr;
    QLabel *lblOrdemVenda = nullptr, *LabelOrdemVenda = nullptr;
    void DBEdit4Exit();    // currency
    void DBEdit7Exit();    // value
    void DBDateEdit2Exit();   // original due date
    void DBDateEdit3Exit();   // due date
    void DataDescontoExit();  // fine and discount date
    void dbMultaPercExit();
    void dbMoraPercExit();
    void DBEdit12Exit();   // fixed interest
    void AdrockDBCalcEdit4Exit();   // discount
    void DBComboBox1Exit();         // discount type
    void DBEdit16Exit();   // daily discount
    void dbEdtTaxaBoletoExit();
    void RG_OrigemClick();
    void OrigemPadraoLocalCobranca();
    static QVariant NomeDaEmpresa(const QVariant &Codigo);
    // Enabled with the window colour, or disabled and greyed.
    static void AbreCampo(QWidget *Campo, bool Aberto);

    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    void SpeedButton4Click();   // choose an apportionment table
    void SpeedButton5Click();   // distribute by it
    void b_parcelaClick();
    void PageControl1Change();
    void AbreTotalCusto();

private:
    void montaCabecalho(QWidget *page);
    void montaDistribuicao(QWidget *page);
    void montaObservacoes(QWidget *page);
    void ligaSaidas();
    void mostraTitulo();
    void regrasDeAprovacao();
    void regrasDeOrigem();
    void fechamentoRetorno();
    bool fechamento();
    void pesquisa(const QString &Botao);
    void painelCambio();
    void mostraValorLiquido();
    void corPorEstado();
    bool editando();
    bool precisaRegenerarCusto();
    TF_Titulo_Pagar *m_lista;
    QMap<QString, QWidget *> m_campos;               // column -> edit
    QMap<QWidget *, QPushButton *> m_botaoDoCampo;   // code edit -> its lookup button
    kavra::db::SourceLink m_tipoDesconto;            // the discount-type list follows the row
};

extern TF_Titulo_Pagar_Detalhe *F_Titulo_Pagar_Detalhe;
