#pragma once
#include "frame/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "receivables/TituloReceberDetalheRegras.h"
#include "receivables/TituloReceberRegras.h"

#include <QMap>

class QAbstractButton;
class QLabel;
class QPushButton;
class QTabWidget;
class TF_Titulo_Receber_Novo;
class TF_Acompanhamento_Titulo_Receber;
class TF_Titulo_Receber_Novo_Detalhe_Instrucao;
class TF_GerarParcelasContasReceber;
class AbaBoletoTituloReceber;
namespace kavra::ui {
class DBEdit;
class DBDateEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
}

// The title dialog of the receivables list. It owns no row: it edits the
// list's current row, and the list's query handlers are its save rules. Its
// tabs show the title's receipts, collection instructions, note lines and
// follow-up comments.
class TF_Titulo_Receber_Novo_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Receber_Novo_Detalhe(QWidget *parent, TF_Titulo_Receber_Novo *Lista);

    // Document tab, named after the columns they show.
    kavra::ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8, *DBEdit9, *DBEdit10,
        *DBEdit11, *DBEdit12, *DBEdit13, *DBEdit14, *DBEdit15, *DBEdit16, *DBEdit17, *DBEdit18, *DBEdit19, *DBEdit27, *DBEdit30,
        *edtCedente, *DBText28, *DBEdit20 = nullptr;
    kavra::ui::DBDateEdit *AdrockDBDateTimeEdit1, *AdrockDBDateTimeEdit2, *AdrockDBDateTimeEdit3, *DBDateEdit4;
    kavra::ui::DBMemo *DBMemo1;
    kavra::ui::DBRadioGroup *AdrockDBRadioGroup1;   // the title's origin
    QLabel *Label32, *Label4, *Label5, *Label36, *DBText_DESCRICAO_SITUACAO, *Label45 = nullptr;
    QWidget *Panel8, *pnlSituacaoAprovacao;
    QPushButton *b_parcela, *B_EnviarAprovacao;
    QMap<QString, QPushButton *> Botoes;   // lookup buttons by name (b_cliente, b_banco, ...)

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6;
    kavra::ui::DBGrid *DBGrid1, *DBGrid2, *DBGrid3, *DBGrid4;
    QPushButton *b_add_instrucao, *b_mod_Instrucao, *b_del_instrucao;
    QPushButton *b_add_pagar, *b_modifica_pagar, *b_exclui_pagar;
    QPushButton *b_add_adiciona, *b_Mod_Comentario, *b_Del_comentario;

    kavra::db::Query Q_Baixa{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Baixa{&Q_Baixa};
    kavra::db::Query Q_Bordero{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Bordero{&Q_Bordero};
    kavra::db::Query Q_Instrucao{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql Upd_Instrucao;
    kavra::db::DataSource DSQ_Instrucao_Titulo{&Q_Instrucao};
    kavra::db::Query Q_Observacao{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql Upd_Observacao;
    kavra::db::DataSource DS_Observacao{&Q_Observacao};
    // History tabs: conversions, commissions, cancelled settlements; the
    // currency totals of the receipts and the quotation of a new title.
    QWidget *TabConversao = nullptr, *TabSheet8 = nullptr, *TabSheet9 = nullptr, *TabSheet7 = nullptr;
    kavra::ui::DBLookupComboBox *DBLookupComboBox3 = nullptr;   // the profit and loss index
    kavra::db::Query Q_IndiceLucroPerda{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_IndiceLucroPerda{&Q_IndiceLucroPerda};
    void DBLookupComboBox3Exit();
    kavra::ui::DBGrid *DBGridOrigem = nullptr, *DBGridDestino = nullptr, *Grd_Comissao = nullptr,
                      *Grd_HistCancelamentoBaixa = nullptr;
    QWidget *Pnl_ComissaoConversao = nullptr;
    QLabel *Lbl_TituloConversao = nullptr;
    kavra::db::Query Q_Conversao{QStringLiteral("Data_Base")};
    kavra::db::Query Q_Origem{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Origem{&Q_Origem};
    kavra::db::Query Q_Destino{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Destino{&Q_Destino};
    kavra::db::Query Q_Comissao{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Comissao{&Q_Comissao};
    kavra::db::Query Q_Comissao_Transferida{QStringLiteral("Data_Base")};
    kavra::db::Query Q_HistCancelamentoBaixa{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_HistCancelamentoBaixa{&Q_HistCancelamentoBaixa};
    kavra::db::Query Q_ConfigKavra{QStringLiteral("Data_Base")};
    kavra::db::Query Q_Resumo{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Resumo{&Q_Resumo};
    // The receipt summary under the receipts grid.
    QWidget *Panel4 = nullptr, *pMoedaNacional = nullptr, *pCotacao = nullptr, *pMoedaEstrangeira = nullptr;
    QLabel *lbMoedaNacional = nullptr, *lbMoedaEstrangeira = nullptr, *LbEstrangeira1 = nullptr, *LbEstrangeira2 = nullptr;
    QWidget *DBText29 = nullptr, *DBText30 = nullptr;   // the two foreign totals
    kavra::db::Query Q_Cotacao{QStringLiteral("Data_Base")};
    kavra::ui::DBEdit *DBText_COTACAO_HOJE = nullptr;
    kavra::db::Query Q_Comentario{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql Upd_Comentario;
    kavra::db::DataSource Ds_Comentario{&Q_Comentario};
    TF_Acompanhamento_Titulo_Receber *F_Acompanhamento_Titulo_Receber = nullptr;   // the comment editor
    TF_Titulo_Receber_Novo_Detalhe_Instrucao *F_Instrucao = nullptr;               // the instruction editor
    TF_GerarParcelasContasReceber *F_GerarParcelas = nullptr;                      // the instalments dialog
    AbaBoletoTituloReceber *AbaBoleto = nullptr;                                  // the boleto and credit-bureau tabs
    bool gerou_parcelas = false;

    // State of one opening.
    double mora = 0, multa = 0;
    int gerou_abatimento_integral = 0;
    bool plano_contas_unificado = false;
    bool nUtilizaEmpresaLocal = false;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    TituloReceberDetalheRegras::ContaValidada ContaAnterior;   // old_banco, old_conta
    TituloReceberDetalheRegras::Situacao Situacao;             // what set the controls

    // What the list's rules need of this dialog.
    void PreencheRegras(TituloReceberRegras::Detalhe &Regras);
    // Enables the origin choices one by one (all of them for a new title).
    void HabilitaOrigens(const QList<bool> &Habilitadas);

    // Saves the title with its note lines in one transaction.
    void Grava() override;
    // Reloads the current title from the server into the list row (inside the
    // caller's transaction, after an instruction changed the title).
    void RecarregaTitulo();
    void AtualizaTituloReceber() { RecarregaTitulo(); }
    void ValidaContaCorrente();
    // Unified chart: the account behind the budget decides the cost object
    // (filled and locked, free, or cleared and locked).
    void verifica_conta_contabil(const QVariant &codigo_empenho);
    ContaContabilRegras::ContaContabil Q_ContaContabil;   // what the last check found
    void b_objeto_custoClick();

    void DBEdit4Exit();    // value: late interest and fine of the species
    void DBEdit8Exit();    // collection species
    void DBEdit27Exit();   // bank
    void DBEdit2Exit();    // client
    void DBEdit17Exit();   // account number, looked up at the title's bank
    void DBEdit7Exit();    // discount: empty is 0, no discount takes its date away
    void AdrockDBDateTimeEdit2Exit();   // original due date of a new title or instalment
    void DBEdit13Exit();   // currency: today's rate of a foreign title
    void ajustaDataDesconto();
    void b_conta_correnteClick();
    // The account lookup of the title's bank; Null when cancelled.
    QVariant pesquisaContaCorrente(int ColunaRetorno);
    bool PesquisarConta = false;   // a typed account number waits for its exit
    void B_EnviarAprovacaoClick();
    void b_parcelaClick();
    // Shows the whole observation of the current instruction, when it has one.
    void DBGrid2DblClick();
    void b_add_instrucaoClick();
    void b_mod_InstrucaoClick();
    void b_del_instrucaoClick();
    void b_add_pagarClick();
    void b_exclui_pagarClick();
    void PageControl1Change();
    void mostraCotacaoHoje();
    // The cost object shows when the company requires one; once shown it
    // stays for the rest of the opening.
    void mostraObjetoCusto(double Empresa);
    // The summary and the grids that follow the title, at every showing.
    void abreHistoricos(double Chave);
    void abreConversao(double Chave);
    void abreComissaoTransferida(double Chave);
    // The quotation of a title being entered, into its row.
    void abreCotacao();
    void b_add_adicionaClick();
    void b_Mod_ComentarioClick();
    void b_exclui_comentarioClick();

    // The controls a situation gives, applied to the widgets.
    void AplicaControles(const TituloReceberDetalheRegras::Controles &Estado);

private:
    // Shows or hides a tab; a hidden tab is also disabled, so Ctrl+Tab passes it by.
    void mostraAba(QWidget *Aba, bool Visivel);
    void montaDocumento(QWidget *page);
    void montaAbas();
    void montaAbasHistorico();
    QWidget *montaResumoRecebimentos(QWidget *Pagina);
    void mostraResumoRecebimentos(double Chave);
    // Shows why a code is refused (an error box, else a warning), puts the
    // focus back on its field and aborts; nothing when there is no message.
    void recusa(QWidget *Campo, const std::optional<QString> &Mensagem, bool Erro = false);
    bool m_objetoCustoVisivel = false;
    void pesquisa(const QString &Sql, int Resultado, const char *Coluna, const QList<std::pair<QString, QVariant>> &Parametros = {});
    void mostraTitulo();
    void configuraAprovacao();
    void pintaSituacaoAprovacao();
    void habilitaCamposTitulo(bool Habilita);
    void habilitaPorInstrucoes();
    void atualizaBotoesInstrucao();
    // Saves the title first when it has unsaved changes.
    void gravaAntesDaInstrucao();
    void gravaNaDevolucao();
    void editaInstrucao(bool Nova);
    void abreAbas();
    kavra::db::Query &titulo();
    TF_Titulo_Receber_Novo *m_lista;
    QMap<QString, QWidget *> m_campos;   // column -> edit
    bool m_aprovacaoObrigatoria = false;
    QWidget *m_barra;
    QMap<QWidget *, QPushButton *> m_botaoDoCampo;   // code edit -> its lookup button
};

extern TF_Titulo_Receber_Novo_Detalhe *F_Titulo_Receber_Novo_Detalhe;
