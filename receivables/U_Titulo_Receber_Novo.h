#pragma once
#include "frame/C_EntryGrid2.h"
#include "platform/core/DateTime.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/RowSelection.h"
#include "platform/db/UpdateSql.h"
#include "receivables/TituloReceberBusca.h"
#include "receivables/TituloReceberRegras.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TF_Titulo_Receber_Novo_Detalhe;
namespace kavra::ui {
class DBLookupComboBox;
}

// The receivable titles screen: searches titles by one field, status and
// company, sorts them on the server, ticks them for a batch boleto run, and
// opens one title in the detail dialog, which edits this screen's query.
class TF_Titulo_Receber_Novo : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Receber_Novo(QWidget *parent = nullptr);
    ~TF_Titulo_Receber_Novo() override;

    kavra::db::Query Q_Titulo_Receber{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql Upd_Titulo_Receber;
    kavra::db::DataSource DS_Titulo_Receber{&Q_Titulo_Receber};
    kavra::db::Query Q_Empresa{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Empresa{&Q_Empresa};

    kavra::ui::SpeedButton *b_exportar, *b_Boleto;
    kavra::ui::MenuItem *Exportar1;
    kavra::ui::DBLookupComboBox *DBLookupComboBox1;
    QGroupBox *GroupBoxFiltro;
    QComboBox *ComboBox1, *ComboBox2;
    QLineEdit *Word_Search;
    QWidget *pnlPeriodo;
    QDateEdit *edtDataInicial, *edtDataFinal;
    QRadioButton *rbMaiusculas, *rbMinusculas, *rbIdentico;
    QCheckBox *cbAbertos, *cbLiquidados, *cbVencidos, *ToggleSwitchFiltros;
    QPushButton *B_Pesquisa;
    kavra::ui::DBGrid *grd_TituloReceber;
    QPushButton *b_SelecionarTodos, *b_DesmarcarTodos, *b_InverterSelecao;

    TF_Titulo_Receber_Novo_Detalhe *Detalhe = nullptr;

    QString sql_anterior;
    QString OrdenacaoCxGrid;
    TituloReceberRegras::Lista Estado;   // the company and the supplier advance of a save
    // The titles ticked in "Gerar": the screen's own, never written.
    kavra::db::RowSelection Selecao;
    bool Marcado() const { return Selecao.contains(Q_Titulo_Receber.bookmark()); }
    bool plano_contas_unificado = false;
    // The batch boleto run's settings, shared with the boleto dialog.
    QString ImprimeVisualiza;
    int BoletosNovos = 0;
    kavra::DateTime ImpressaoBoletoDataBase;
    QString ImpressaoBoletoJustificativa;
    int ImpressaoBoletoValorDocumento = 0;

    // The search as the controls hold it.
    TituloReceberBusca::Pesquisa PesquisaAtual() const;
    double EmpresaEscolhida() const;

    void FormShow(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void B_PesquisaClick();
    void ComboBox1Change();
    void DBLookupComboBox1Click();
    void StatusClick(QCheckBox *Clicked);
    void B_NovoClick(QObject *Sender);
    void B_AlteraClick(QObject *Sender);
    void B_ExcluiClick(QObject *Sender);
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    // The grid's sorted columns (field, descending) become the server order.
    void OrdenaColunas(const QList<std::pair<QString, bool>> &Colunas);
    void MostraInconsistencias();

    // Part of the list's query protocol, public for the detail and others.
    bool habilitarDataEmissao(kavra::db::DataSet &dataSet);
    void InsereInconsistencia(double sequencial_titulo_receber, const QString &msg);
    // What the ticked titles add up to. After a whole-list tick it is one
    // aggregate of the list's statement less the rows ticked off: the rows
    // not read yet stay unread.
    struct ResumoMarcados {
        qint64 titulos = 0;
        qint64 semBoleto = 0;   // QTDE_BOLETOS 0
        double valor = 0;       // the sum of VALOR
    };
    ResumoMarcados Marcados();
    int QuantidadeTitulosMarcados() { return int(Marcados().titulos); }
    int QuantidadeBoletosNovos() { return int(Marcados().semBoleto); }
    // The named fields of each ticked title, in the list's order: from the
    // rows read, or from one pass over the statement that keeps no row when
    // a whole-list tick reaches rows not read yet.
    void ParaCadaMarcado(const QStringList &Campos, const std::function<void(const QVariantList &Valores)> &Titulo);

    // The toolbar actions.
    void b_BoletoClick(QObject *Sender);
    void b_exportarClick(QObject *Sender);
    void B_PrintClick(QObject *Sender);
    void ImprimeDivergenciasHomologacao();
    // The manual-title report: previewed (GeraArquivo 0) or archived with the
    // title (1).
    void GeraRelatorio(double Chave, kavra::DateTime Data, int GeraArquivo);

private:
    void montaTela();
    void montaGrade();
    void ligaEventos();
    void selecaoMudou();
    // The count and sums of the whole list's titles, composed at each opening.
    QString sqlResumo;
    TituloReceberRegras::Detalhe detalhe() const;
};

// The screen an export created (cleared once a modal showing frees it).
extern TF_Titulo_Receber_Novo *F_Titulo_Receber_Novo;
