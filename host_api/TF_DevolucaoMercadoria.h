#pragma once
#include "platform/ui/Form.h"

#include <QGroupBox>
#include <QString>
#include <QVariant>

#include <memory>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace kavra::db {
class Query;
class DataSource;
} // namespace kavra::db

namespace kavra::ui {
class DBGrid;
class SpeedButton;
} // namespace kavra::ui

// A group of radio buttons read and set by the index of the checked one.
class GrupoOpcoes : public QGroupBox {
public:
    GrupoOpcoes(QWidget *parent, const QString &name, const QString &caption, const QStringList &items);
    int itemIndex() const;
    void setItemIndex(int index);

private:
    QList<QRadioButton *> m_items;
};

// The host's goods-return screen ("Devolução de Produtos"): the returned
// order and invoice, the products coming back and the kind of return.
// Host and module share this declaration; the host owns every instance and
// the goods-return wizard reads it and writes back the return's key and
// whether the return was carried through.
class TF_DevolucaoMercadoria : public kavra::ui::Form {
public:
    explicit TF_DevolucaoMercadoria(QWidget *parent = nullptr);
    ~TF_DevolucaoMercadoria() override;

    GrupoOpcoes *AdrockRadioGroup1;   // kind of return, 0..8
    GrupoOpcoes *AdrockRadioGroup2;   // 0 partial, 1 integral
    QCheckBox *CheckBox1;             // "Quebra de Peso"
    QVariant DBLookupComboBox1KeyValue;   // the company of the return
    kavra::ui::DBGrid *DBGrid1;       // the returned products
    kavra::ui::SpeedButton *SpeedButton4;   // gives the current product back to the invoice
    QPushButton *B_Confirmar;               // closes with mrOk: the host starts the wizard
    QPushButton *B_Cancelar;

    // One row per returned product, with the totals of all of them in cents
    // (TOTAL_GERAL, TOTAL_DESCONTO, ...); cached, never applied: the host keeps it.
    kavra::db::Query *Q_WorkItemPedido;
    kavra::db::DataSource *DS_WorkItemPedido;
    // The company's finance parameters (KAVRA_FIN.PARAMETROS).
    kavra::db::Query *Q_Parametros;
    // Open receivable titles of one order (:SEQUENCIAL_PEDIDO).
    kavra::db::Query *Q_InstrucaoTitulo;
    // COMPOSICAO of the returned order's agent's commission type.
    kavra::db::Query *Q_Representante;

    double pedido_devolvido = 0;
    double nota_saida_devolvida = 0;
    double pedido_agrupado = 0;
    double cliente_devolucao = 0;
    double fornecedor_devolucao = 0;
    double valor_devolucao = 0;
    double id_devolucao_pedido = 0;
    bool processo_concluido = false;
    int assistente_ativo = 0;
    QString placa_devolucao, lacre_devolucao;
    double transportadora_devolucao = 0;

    // Prepares a return of an outgoing invoice (its SEQUENCIAL_NOTA_SAIDA):
    // its order, client and supplier code, grouped-order flag, and every
    // product of the order coming back whole with its value. Raises when the
    // invoice or its order does not exist.
    void CarregaNota(double SequencialNotaSaida, double Empresa);
    // Gives the current returned product back (SpeedButton4's click).
    void RetiraItem();

    static QString SQLWorkItemPedido();

private:
    // Every row carries the totals of the products still returned, in cents.
    void recalculaTotais();
    std::unique_ptr<kavra::db::Query> m_itens, m_parametros, m_instrucao, m_representante;
    std::unique_ptr<kavra::db::DataSource> m_dsItens;
};

// Where the goods-return wizard is started for the host's return screen:
// the address of the host's screen variable (read, never assigned).
using AssistenteDevolucaoProc = void (*)(TF_DevolucaoMercadoria **);
inline constexpr const char *kAssistenteDevolucao = "ex_assistente_devolucao";
