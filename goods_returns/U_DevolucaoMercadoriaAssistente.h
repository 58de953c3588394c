#pragma once
#include "goods_returns/DevolucaoMercadoria.h"
#include "goods_returns/PassosDevolucao.h"
#include "platform/ui/Form.h"

#include <QHash>

#include <memory>

class GrupoOpcoes;
class QLabel;
class QLineEdit;
class QStackedWidget;
class TF_DevolucaoMercadoria;
namespace kavra::ui {
class SpeedButton;
}

// The goods-return wizard: carries one return prepared on the host's
// return screen through its reason, the returned order's update and, by the
// kind of return, instructions, settlements, titles, the re-invoiced order
// and the shipped boxes. Everything it and the screens it opens write is one
// transaction that it holds from its show: completing keeps it, cancelling
// undoes it.
class TF_DevolucaoMercadoriaAssistente : public kavra::ui::Form {
    Q_OBJECT
public:
    TF_DevolucaoMercadoriaAssistente(QWidget *parent, TF_DevolucaoMercadoria *Host);
    ~TF_DevolucaoMercadoriaAssistente() override;

    double pedido = 0;
    double sequencial_pedido_abatimento = 0;
    bool instrucao_parcial = false;
    bool titulo_devolucao = false;
    bool atualiza_item = false;
    int utiliza_devolucao = 0;
    double gerou_titulo = 0;
    QString tipo_devolucao;
    // The caption that makes a button complete the return.
    static inline const QString Concluir = QStringLiteral("&Concluir");

    QStackedWidget *Notebook1;
    QLineEdit *CurrencyEdit1, *CurrencyEdit2;
    QLabel *Label16;
    GrupoOpcoes *cxRadioGroup1;
    kavra::ui::SpeedButton *B_GerarPedido, *B_Instrucao, *B_BaixaTitulo, *b_Pedido, *b_ExpManual;
    // Every button by its name ("SpeedButton2").
    kavra::ui::SpeedButton *botao(const QString &Nome) const;
    int pagina() const;

    // The steps through other screens; tests and the host may replace them.
    std::unique_ptr<PassosDevolucao> Passos;
    // The re-invoiced order of Pagina4 (its query is the order entry's main table).
    PedidoDevolucao Pedido;

    void FormShow();
    void CurrencyEdit1Exit();
    void CurrencyEdit2Exit();
    void B_GerarPedidoClick();
    void SpeedButton2Click();
    void Cancela(bool Pergunta);
    void Conclui();

private:
    void montaPaginas();
    void vaiPara(int pagina);
    void habilita(std::initializer_list<const char *> nomes, bool sim);
    void instrucao();
    void instrucaoIntegral();
    void baixa();
    void tituloReceber();
    void tituloPagar(const char *Botao);
    void novoPedido();
    void transfereCaixas();
    void exportacaoManual();
    void escolhaPagina11();
    // A word-search lookup whose first column goes into the edit.
    void pesquisa(QLineEdit *Edit, const QString &Sql, const QList<std::pair<QString, QVariant>> &Valores);
    double representanteDevolvido() const;
    int tipo() const;
    bool integral() const;
    bool quebraPeso() const;
    double empresa() const;
    double codigoInstrucao(const QString &Coluna) const;
    double pedidoDosTitulos() const;
    DadosDevolucao dadosDevolucao() const;

    TF_DevolucaoMercadoria *m_host;
    QHash<QString, kavra::ui::SpeedButton *> m_botoes;
    bool m_transacao = false;
};

extern TF_DevolucaoMercadoriaAssistente *F_DevolucaoMercadoriaAssistente;

// Carries the return of the host's screen through the wizard, shown modally.
void ExAssistenteDevolucao(TF_DevolucaoMercadoria *Host);
