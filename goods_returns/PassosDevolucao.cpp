#include "goods_returns/PassosDevolucao.h"

#include "frame/U_KAVRA.h"
#include "goods_returns/DevolucaoPedidoRegras.h"
#include "goods_returns/TelaDoPasso.h"
#include "platform/core/DateTime.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"
#include "receivables/U_Recebimento_Titulo.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace kavra;
using DevolucaoPedidoRegras::Consulta;
using DevolucaoPedidoRegras::Executa;

void PassosPadrao::Instrucao(const QString &SqlTitulos, double Pedido, double Codigo) {
    if (Codigo == 0) return;   // nothing preset: the batch screen would ask for one
    auto titulos = Consulta(SqlTitulos, {{QStringLiteral("SEQUENCIAL_PEDIDO"), Pedido}});
    for (titulos->first(); !titulos->eof(); titulos->next())
        Executa(QStringLiteral("INSERT INTO KAVRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, SEQUENCIAL_TITULO_RECEBER,\n"
                               "  CODIGO_INSTRUCAO_COBRANCA, DATA, USUARIO, USUARIO_CRIACAO, DATA_CRIACAO)\n"
                               "VALUES (KAVRA_FIN.SQ_INSTRUCAO_TITULO.NEXTVAL, :TITULO, :CODIGO, TRUNC(SYSDATE), USER, USER, SYSDATE)"),
                {{QStringLiteral("TITULO"), titulos->fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).value()},
                 {QStringLiteral("CODIGO"), Codigo}});
}

namespace {

// The open titles as the return hands them to the settlement: the screen's
// own statement, with local company 0 standing for every local company.
class TitulosDaDevolucao : public DevolucaoMercadoria {
public:
    explicit TitulosDaDevolucao(QString sql) : m_sql(std::move(sql)) {
        m_sql.replace(QStringLiteral("V.CODIGO_EMPRESA_LOCAL = :LOCAL)"),
                      QStringLiteral("V.CODIGO_EMPRESA_LOCAL = decode(:LOCAL, 0, V.CODIGO_EMPRESA_LOCAL, :LOCAL))"));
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
    const TitulosDaDevolucao titulos(recebimento->sql_anterior_titulo);
    UsaTela(recebimento, [&](TF_Recebimento_Titulo &tela) {
        tela.Devolucao = &titulos;
        tela.devolucao = true;
        tela.devolucao_integral = Integral;
        tela.Q_Local.close();
        tela.Q_Local.sql().setText(tela.Q_Empresa.sql().text());
        tela.Q_Local.open();
        tela.DBLookupComboBox1->reloadList();
        tela.DBLookupComboBox1->setKeyValue(0);
        tela.DBLookupComboBox3->setKeyValue(0);
        tela.DataBase->setDate(DateTime::today().date());
        tela.ComboBox1->setCurrentIndex(2);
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
        tela.Q_Titulo_Receber.paramByName(QStringLiteral("EMPRESA"))
            .setValue(tela.Q_Empresa.isEmpty() ? QVariant() : tela.Q_Empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
        tela.Q_Titulo_Receber.paramByName(QStringLiteral("CHAVE")).setValue(0);
        for (const char *p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
            tela.Q_Titulo_Receber.paramByName(QString::fromLatin1(p)).setValue(QStringLiteral("S"));
        tela.Q_Titulo_Receber.open();
        tela.B_NovoClick(nullptr);
    });
}

double PassosPadrao::TituloPagar(double Empresa, double Fornecedor, double Valor) {
    const double chave = ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_TITULO_PAGAR"));
    const QVariant hoje = QVariant::fromValue(DateTime::fromDate(DataServidor().date()));
    Executa(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR,\n"
                           "  NUMERO_TITULO, PARCELA, ORIGEM, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR_TITULO)\n"
                           "VALUES (:CHAVE, :EMPRESA, :FORNECEDOR, :NUMERO, 1, 'D', :HOJE, :HOJE, :HOJE, :VALOR)"),
            {{QStringLiteral("CHAVE"), chave},
             {QStringLiteral("EMPRESA"), Empresa},
             {QStringLiteral("FORNECEDOR"), Fornecedor},
             {QStringLiteral("NUMERO"), u"DEV"_qs + QString::number(chave, 'f', 0)},
             {QStringLiteral("HOJE"), hoje},
             {QStringLiteral("VALOR"), Valor}});
    return chave;
}
