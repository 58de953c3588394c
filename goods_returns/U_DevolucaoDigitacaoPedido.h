#pragma once
#include "frame/C_DetailGrid2.h"
#include "goods_returns/DevolucaoMercadoria.h"
#include "goods_returns/DevolucaoPedidoRegras.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
namespace kavra::ui {
class DBEdit;
class DBDateEdit;
class DBGrid;
class DBMemo;
class DBNumberEdit;
class DBText;
}

// The header and items of the order a goods return re-invoices. The order
// record is the return's order query (its MainTable); items come from the
// returned products and are then priced in the grid.
class TF_DevolucaoDigitacaoPedido : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_DevolucaoDigitacaoPedido(QWidget *parent, PedidoDevolucao &Pedido, DadosDevolucao &Devolucao);
    ~TF_DevolucaoDigitacaoPedido() override;

    kavra::db::Query Q_Item_Pedido{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql UpdQ_Item_Pedido;
    kavra::db::DataSource DS_Item_Pedido{&Q_Item_Pedido};
    kavra::db::Query Q_Peso{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Peso{&Q_Peso};
    kavra::db::Query Q_Credito_Cliente{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Credito_Cliente{&Q_Credito_Cliente};
    kavra::db::Query Q_VerificaPermissao{QStringLiteral("Data_Base")};
    kavra::db::Query Q_Cliente{QStringLiteral("Data_Base")};

    // Header edits and their lookup buttons.
    kavra::ui::DBEdit *DBEdit2, *DBEdit7, *dbEquipeVenda, *DBEdit1, *DBEdit4, *DBEdit9, *DBEdit3, *DBEdit5, *DBEdit6, *DBEdit11;
    kavra::ui::SpeedButton *SpeedButton1, *SpeedButton2, *b_EquipeVenda, *b_representante, *b_Cliente, *b_secao, *B_Categoria,
        *B_TabelaPreco, *B_CondicaoPagamento, *B_EspeciePagamento;
    QWidget *pnlRegiao, *pnlEquipe, *pnlSecao;
    QCheckBox *cbDataEntrega;
    kavra::ui::DBDateEdit *DBDataEntrega;
    QTabWidget *PageControl1;
    QWidget *tsProdutos, *tsObservacoes, *tsDescontos;
    QPlainTextEdit *mmObsRomaneio;
    QWidget *pnlPromocional, *pnlFinanceiro, *pnlEspecial;
    kavra::ui::DBGrid *DBGrid1;
    kavra::ui::SpeedButton *b_adiciona, *b_Composicao, *SpeedButton4, *b_devolucao;
    QLabel *lbValorTotal, *lbPesoTotal;

    int vFiltroCategoriaVenda = 0;
    QString vFiltro_digitacao_pedido;
    int especie_pagamento_cliente = 0;
    int tabela_preco_descentralizada = 0;
    int LimiteItensPedido = 0;
    int sequencial_linha = 0;
    bool efetivado = false;
    bool Historico_Pedido = false;
    // The receivable title the return details show in history mode.
    double SequencialTituloHistorico = 0;

    // The exits of the header edits, as leaving the edit runs them.
    void DBEdit2Exit();
    void DBEdit7Exit();
    void dbEquipeVendaExit();
    void DBEdit1Exit();
    void DBEdit4Exit();
    void DBEdit9Exit();
    void DBEdit3Exit();
    void DBEdit5Exit();
    void DBEdit6Exit();
    void DBEdit11Exit();
    void Visualiza_Descontos();

    void b_adicionaClick();
    void b_ComposicaoClick();
    void SpeedButton4Click();
    void b_devolucaoClick();
    void cbDataEntregaClick();
    // The "Und" column's keys: G, K or P set "KG"; N or U set "UN".
    bool TeclaUnidade(QChar Key);
    // The row total after the quantity or the price changed.
    void RecalculaTotal();

    void Grava() override;

private:
    void montaCabecalho(QWidget *area);
    void montaItens();
    void ligaPesquisas();
    void ligaConsultas();
    void mostra();
    bool fecha();
    void abreItens();
    void itemAntesDeGravar(kavra::db::DataSet &Item);
    void itemDepoisDeGravar(kavra::db::DataSet &Item);
    void pesquisa(kavra::ui::DBEdit *Edit, const QString &Sql, const QList<std::pair<QString, QVariant>> &Valores,
                  int Resultado, int Coluna, int Operador, const std::function<void()> &Saida);
    bool podeVerificar(const char *Campo) const;
    static QVariant valor(kavra::db::DataSet &d, const char *campo);
    // A code field counts as given when it is neither null nor 0.
    static bool informado(const QVariant &v);
    // An edit editable (white) or locked (grey).
    static void pinta(QWidget *w, bool habilitado);
    kavra::db::Query &pedido() const { return m_pedido.Q_Pedido; }
    PedidoDevolucao &m_pedido;
    DadosDevolucao &m_devolucao;
    bool m_representanteDigitando = false;
    QString m_tipoRepresentante;
    int m_visualizarPedidos = 0;
};

extern TF_DevolucaoDigitacaoPedido *F_DevolucaoDigitacaoPedido;
