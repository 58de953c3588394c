/*
 * Carries out the steps of a goods return that happen on other areas' screens: instructions,
 * settlement, receivable and payable. Each step creates its form, passes it to UsaTela, and
 * prepares queries, flags and fields in the callback before the user gets control. Data of the
 * return reaches the instructions screen through a callback on the host, and the settlement screen
 * through an object that supplies its statement. Only the payable step reports a result, the key
 * of the title that was stored.
 */
#include "goods_returns/PassosDevolucao.h"

#include "frame/U_KAVRA.h"
#include "goods_returns/TelaDoPasso.h"
#include "host_api/TF_DevolucaoMercadoria.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"
#include "receivables/U_Instrucao_Titulo.h"
#include "receivables/U_Recebimento_Titulo.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace kavra;

InstrucaoLote::DadosDevolucao DadosDaInstrucao(const TF_DevolucaoMercadoria &Host) {
    InstrucaoLote::DadosDevolucao d;
    d.tipo = Host.AdrockRadioGroup1->itemIndex();
    d.integral = Host.AdrockRadioGroup2->itemIndex() == 1;
    d.quebraPeso = Host.CheckBox1->isChecked();
    d.pedidoAgrupado = Host.pedido_agrupado == 1;
    d.pedido = Host.pedido_devolvido;
    d.idDevolucao = Host.id_devolucao_pedido;
    // Gives a null variant when the query is closed or empty, so the conversions below end in 0 or
    // an empty string. Otherwise it moves the host's query to its first row and leaves it there.
    const auto primeiro = [](db::Query &q, const char *coluna) -> QVariant {
        if (!q.isActive() || q.isEmpty()) return {};
        q.first();
        return q.fieldByName(QString::fromLatin1(coluna)).value();
    };
    db::Query &itens = *Host.Q_WorkItemPedido;
    // The host holds cents: 12345 becomes 123.45, and a missing total becomes 0.
    const auto reais = [&](const char *coluna) { return primeiro(itens, coluna).toDouble() / 100; };
    d.totalGeral = reais("TOTAL_GERAL");
    d.totalDesconto = reais("TOTAL_DESCONTO");
    d.totalDesconto2 = reais("TOTAL_DESCONTO_2");
    d.totalIcmsSt = reais("TOTAL_VALOR_ICMS_ST");
    d.descontoSobrepreco = reais("DESCONTO_SOBREPRECO");
    d.composicao = primeiro(*Host.Q_Representante, "COMPOSICAO").toString();
    d.codigoInstrucaoIntegral = primeiro(*Host.Q_Parametros, "CODIGO_INSTRUCAO_INTEGRAL");
    return d;
}

void PassosPadrao::Instrucao(double Pedido, double Codigo, bool SoOsTitulos) {
    auto *instrucao = ui::Application::instance().createForm<TF_Instrucao_Titulo>();
    F_Instrucao_Titulo = instrucao;
    UsaTela(instrucao, [&](TF_Instrucao_Titulo &tela) {
        // Set before anything else, so the screen is already in return mode when the titles are
        // opened and the code is applied.
        tela.devolucao = true;
        // Read when the screen needs it: the host's products may change meanwhile.
        tela.DadosDevolucao = [host = m_host] { return DadosDaInstrucao(*host); };
        tela.Q_Titulo.close();
        // The screen's own statement is replaced, which is why the query is closed first and the
        // parameter is set only after the new text is in place.
        tela.Q_Titulo.sql().setText(InstrucaoLote::SqlTitulosPedido());
        tela.Q_Titulo.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(Pedido);
        tela.Q_Titulo.open();
        if (SoOsTitulos) tela.b_seleciona->setEnabled(false);
        if (Codigo != 0) {
            // Fixed notation without decimals; the default format would write 1234567 as
            // 1.23457e+06.
            tela.Edit_Instrucao->setText(QString::number(Codigo, 'f', 0));
            // As if typed, so the species edit follows the code; a code the
            // user may not apply was told on the spot and the screen still opens.
            try {
                tela.Edit_InstrucaoExit();
            } catch (const Abort &) {
            }
            // Filled by a lookup of its own, so the description appears even when the exit handler
            // aborted.
            tela.Lb_Instrucao->setText(BuscaValor(QStringLiteral("KAVRA_FIN.INSTRUCAO_COBRANCA"), QStringLiteral("DESCRICAO"),
                                                  QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), Codigo)
                                           .toString());
        }
        // The destructor clears the flag when showModal returns and also when it throws, while the
        // form is still usable.
        struct Fim {
            TF_Instrucao_Titulo &t;
            ~Fim() { t.devolucao = false; }
        } fim{tela};
        tela.showModal();
    });
}

namespace {

// The open titles as the return hands them to the settlement: the screen's
// own statement, with local company 0 standing for every local company.
class TitulosDaDevolucao : public DevolucaoMercadoria {
public:
    explicit TitulosDaDevolucao(QString sql) : m_sql(std::move(sql)) {
        // With :LOCAL 0 the decode compares the column with itself, so any filled company passes;
        // with 3 only company 3 does. The searched text must match the screen's statement exactly,
        // closing parenthesis included, because a replace that finds nothing changes nothing and
        // gives no error.
        m_sql.replace(QStringLiteral("V.CODIGO_EMPRESA_LOCAL = :LOCAL)"),
                      QStringLiteral("V.CODIGO_EMPRESA_LOCAL = decode(:LOCAL, 0, V.CODIGO_EMPRESA_LOCAL, :LOCAL))"));
        // Overwrites the first six characters, so the statement must begin with the word SELECT,
        // without leading blanks.
        m_sql.replace(0, 6, QStringLiteral("SELECT /*PRG#4327*/"));
    }
    QString SqlTituloAberto() const override { return m_sql; }

private:
    QString m_sql;
};

} // namespace

void PassosPadrao::Baixa(double Cliente, bool Integral) {
    auto *recebimento = ui::Application::instance().createForm<TF_Recebimento_Titulo>();
    F_Recebimento_Titulo = recebimento;
    // The screen keeps only a pointer to this object, so it is declared outside the callback and
    // outlives the modal run.
    const TitulosDaDevolucao titulos(recebimento->sql_anterior_titulo);
    UsaTela(recebimento, [&](TF_Recebimento_Titulo &tela) {
        tela.Devolucao = &titulos;
        tela.devolucao = true;
        tela.devolucao_integral = Integral;
        tela.Q_Local.close();
        // The local company list takes over the company query's statement, and the lookup is
        // reloaded after the query opens so that it shows the new rows.
        tela.Q_Local.sql().setText(tela.Q_Empresa.sql().text());
        tela.Q_Local.open();
        tela.DBLookupComboBox1->reloadList();
        tela.DBLookupComboBox1->setKeyValue(0);
        tela.DBLookupComboBox3->setKeyValue(0);
        tela.DataBase->setDate(DateTime::today().date());
        tela.ComboBox1->setCurrentIndex(2);
        // Called directly so that the screen's reaction to the chosen entry has run before the
        // client is filled in.
        tela.ComboBox1Change();
        tela.Edit2->setText(QString::number(Cliente, 'f', 0));
        tela.Label2->setText(BuscaValor(QStringLiteral("KAVRA_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"),
                                        QStringLiteral("CODIGO_CLIENTE"), Cliente)
                                 .toString());
        // The settlement stays on the client's titles of every company, today.
        for (QWidget *w : std::initializer_list<QWidget *>{tela.DBLookupComboBox1, tela.DBLookupComboBox3, tela.DataBase,
                                                            tela.ComboBox1, tela.Edit2, tela.Edit_Mes})
            w->setEnabled(false);
        tela.showModal();
    });
}

void PassosPadrao::TituloReceber() {
    UsaTela(ui::Application::instance().createForm<TF_Titulo_Receber_Novo>(), [](TF_Titulo_Receber_Novo &tela) {
        tela.Q_Empresa.open();
        tela.Q_Titulo_Receber.close();
        // Without a company the parameter is null rather than a value read from an empty query.
        tela.Q_Titulo_Receber.paramByName(QStringLiteral("EMPRESA"))
            .setValue(tela.Q_Empresa.isEmpty() ? QVariant() : tela.Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
        tela.Q_Titulo_Receber.paramByName(QStringLiteral("CHAVE")).setValue(0);
        for (const char *p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            tela.Q_Titulo_Receber.paramByName(QString::fromLatin1(p)).setValue(QStringLiteral("S"));
        tela.Q_Titulo_Receber.open();
        // The new title starts through the button's own handler, with no sender, after the query
        // it works on has been opened.
        tela.B_NovoClick(nullptr);
    });
}

double PassosPadrao::TituloPagar(double Empresa, double Fornecedor, double Valor) {
    auto *lista = ui::Application::instance().createForm<TF_Titulo_Pagar>();
    F_Titulo_Pagar = lista;
    double chave = 0;
    UsaTela(lista, [&](TF_Titulo_Pagar &tela) {
        // Opened by key 0: the list holds nothing but the payable entered here.
        tela.Q_Empresa.open();
        tela.Q_TituloPagar.close();
        tela.Q_TituloPagar.paramByName(QStringLiteral("EMPRESA"))
            .setValue(tela.Q_Empresa.isEmpty() ? QVariant() : tela.Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
        tela.Q_TituloPagar.paramByName(QStringLiteral("CHAVE")).setValue(0);
        tela.Q_TituloPagar.open();
        // The return's company, client and value are in place before insert() creates the row and
        // before the detail is shown.
        tela.utiliza_devolucao = 1;
        tela.v_EmpresaDevolucao = Empresa;
        tela.v_ClienteDevolucao = Fornecedor;
        tela.v_ValorDevolucao = Valor;
        TF_Titulo_Pagar_Detalhe &detalhe = *tela.F_Titulo_Pagar_Detalhe;
        detalhe.AtivaOuDesativa = true;
        detalhe.b_parcela->setEnabled(false);
        tela.MainTable->insert();
        // The key the new row took; it counts only once the detail stored it.
        const double nova = tela.Q_TituloPagar.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat();
        detalhe.showModal();
        // Asks the database rather than the screen: if the new row took key 512 and the user gave
        // up, no title 512 is found and the result stays 0.
        if (!BuscaValor(QStringLiteral("KAVRA_FIN.TITULO_PAGAR"), QStringLiteral("SEQUENCIAL_TITULO_PAGAR"),
                        QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), nova)
                 .isNull())
            chave = nova;
    });
    return chave;
}
