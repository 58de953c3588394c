/*
 * Builds the return screen in code, with no form file: one column table gives both the statement
 * of Q_Retorno and the columns of the grid, so the two stay in step. The constructor makes the
 * queries and the data source first, then the widgets that show them, and ends by hiding the
 * summary widgets. Picking a file only writes its path into Edit2; reading it is left to a job,
 * which fills the cached query, sets Resumo and SemPagamento and calls MostraResumo. The process
 * button shows a message and touches no data.
 */
#include "host_api/TF_Processar_Retorno.h"

#include "host_api/SaidaPorEsc.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

using kavra::db::Query;

namespace {

// The result columns: name, the type the statement gives it, grid caption.
struct ColunaRetorno {
    // Serves as the alias in the statement and as the field name in the grid; a name changed here
    // changes in both places.
    const char *nome;
    const char *tipo;
    const char *titulo;   // empty: the column's name
};
// The order here is the order of the select list and of the grid columns from left to right.
constexpr ColunaRetorno kColunas[] = {
    {"ID", "NUMBER", ""},
    {"SITUACAO", "VARCHAR2(26)", "Situação"},
    {"CGC", "VARCHAR2(26)", "CPF/CNPJ"},
    {"FORNECEDOR", "VARCHAR2(26)", "Nome Fornecedor"},
    {"BANCO", "NUMBER", "Banco"},
    {"AGENCIA", "VARCHAR2(26)", "Agência"},
    {"DIGITO_AGENCIA", "VARCHAR2(26)", "Dígito"},
    {"CONTA_CORRENTE", "NUMBER", "Conta Corrente"},
    {"DIGITO_CONTA_CORRENTE", "VARCHAR2(26)", "Dígito"},
    {"CAMPO_TOTAL", "VARCHAR2(51)", "Campo Total"},
    {"NUMERO_PAGAMENTO", "VARCHAR2(26)", "Nr. Pagamento"},
    {"VALOR_DOCUMENTO", "NUMBER", "Valor Documento"},
    {"VALOR_PAGAMENTO", "NUMBER", "Valor Pagamento"},
    {"TIPO_DOCUMENTO", "NUMBER", "Tipo Documento"},
    {"FORMA_PAGAMENTO", "NUMBER", "Forma Pagamento"},
    {"DATA_VENCIMENTO", "DATE", "Data Vencimento"},
    {"DATA_PAGAMENTO", "DATE", "Data Pagamento"},
    {"IR1", "VARCHAR2(26)", ""},
    {"IR2", "VARCHAR2(26)", ""},
    {"IR3", "VARCHAR2(26)", ""},
    {"IR4", "VARCHAR2(26)", ""},
    {"IR5", "VARCHAR2(26)", ""},
    {"NUMERO_TITULO", "VARCHAR2(26)", "Chave Título"},
    {"TIPO", "VARCHAR2(1)", ""},
    {"CODIGO_BANCO", "NUMBER", ""},
    {"ID_TITULO_PAGAR_MODALIDADE", "NUMBER", ""},
    {"PROCESSAR", "NUMBER", ""},
    {"AGENDAMENTO", "NUMBER", ""},
};

// A null database is not an error: the query is then bound by the name "Data_Base" instead of by
// pointer.
std::unique_ptr<Query> makeQuery(kavra::db::Database *database, const char *name) {
    auto query = database ? std::make_unique<Query>(database) : std::make_unique<Query>(QStringLiteral("Data_Base"));
    query->name = QString::fromLatin1(name);
    return query;
}

} // namespace

// Each table row becomes one typed null: the first gives CAST(NULL AS NUMBER) ID and the second
// CAST(NULL AS VARCHAR2(26)) SITUACAO. The casts give the fields a type and a width although the
// row holds no value.
QString TF_Processar_Retorno::SQLRetorno() {
    QStringList colunas;
    for (const ColunaRetorno &c : kColunas)
        colunas << QStringLiteral("CAST(NULL AS %1) %2").arg(QLatin1String(c.tipo), QLatin1String(c.nome));
    return QStringLiteral("SELECT /*PRG# 3756*/ ") + colunas.join(QStringLiteral(",\n       ")) +
           QStringLiteral("\n  FROM DUAL");
}

QString TF_Processar_Retorno::FiltroArquivo() {
    return QStringLiteral("ret (*.ret);;txt (*.txt);;dat (*.dat)");
}

// Members are initialised in the order the class declares them, so m_retorno has to stay declared
// before m_dsRetorno, which takes its pointer.
TF_Processar_Retorno::TF_Processar_Retorno(QWidget *parent, kavra::db::Database *database)
    : kavra::ui::Form(parent),
      m_retorno(makeQuery(database, "Q_Retorno")),
      m_localiza(makeQuery(database, "Q_LocalizaPagamento")),
      m_updRetorno(std::make_unique<kavra::db::UpdateSql>()),
      m_dsRetorno(std::make_unique<kavra::db::DataSource>(m_retorno.get())) {
    setObjectName(QStringLiteral("F_Processar_Retorno"));
    setCaption(QStringLiteral("Processar Arquivo Retorno"));
    resize(900, 520);
    // The public pointers are borrowed views of what the private unique_ptrs own; whoever uses
    // them must not delete them, and they end with the screen.
    Q_Retorno = m_retorno.get();
    Q_LocalizaPagamento = m_localiza.get();
    Upd_Retorno = m_updRetorno.get();
    DS_Retorno = m_dsRetorno.get();
    Q_Retorno->sql().setText(SQLRetorno());
    // The unconfirmed item that pays a modality (a re-sent payment has an
    // earlier item already settled).
    Q_LocalizaPagamento->sql().setLines({QStringLiteral("select i.sequencial_item_pagamento "),
                                         QStringLiteral(" from kavra_fin.item_pagamento_eletronico i"),
                                         QStringLiteral("where id_titulo_pagar_modalidade = :id_titulo_pagar_modalidade"),
                                         QStringLiteral("  and (i.retorno <> 'O' or i.retorno is null)")});
    // Rows put into the query stay in its cache, with Upd_Retorno attached as the object that
    // would write them.
    Q_Retorno->cachedUpdates = true;
    Q_Retorno->updateObject = Upd_Retorno;

    auto *topo = new QGridLayout;
    edtBanco = new QLineEdit(this);
    edtBanco->setObjectName(QStringLiteral("edtBanco"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    b_arquivo = new kavra::ui::SpeedButton(this, QStringLiteral("b_arquivo"), QStringLiteral("..."));
    b_arquivo->onClick = [this](QObject *) { escolheArquivo(); };
    b_arquivo->setFocusPolicy(Qt::StrongFocus);   // the file is picked from the keyboard too
    topo->addWidget(new QLabel(QStringLiteral("Banco"), this), 0, 0);
    topo->addWidget(edtBanco, 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("Arquivo"), this), 1, 0);
    topo->addWidget(Edit2, 1, 1);
    topo->addWidget(b_arquivo, 1, 2);

    Label8 = new QLabel(QStringLiteral("Confirmação de Agendamento"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setAlignment(Qt::AlignCenter);

    DBGrid1 = new kavra::ui::DBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    QList<kavra::ui::GridColumn> colunas;
    for (const ColunaRetorno &c : kColunas) {
        kavra::ui::GridColumn coluna;
        coluna.fieldName = QLatin1String(c.nome);
        // The captions carry accents and are read as UTF-8, while the column names are plain ASCII
        // and Latin-1 is enough.
        coluna.title = QString::fromUtf8(c.titulo);
        colunas << coluna;
    }
    DBGrid1->setColumns(colunas);
    DBGrid1->setDataSource(DS_Retorno);

    b_processa = new kavra::ui::SpeedButton(this, QStringLiteral("b_processa"), QStringLiteral("&Processa Retorno"));
    b_processa->setEnabled(false);
    b_processa->onClick = [](QObject *) { InformaProcessamento(); };

    lbResumo = new QLabel(this);
    lbResumo->setObjectName(QStringLiteral("lbResumo"));
    lbResumo->setWordWrap(true);
    mmSemPagamento = new QPlainTextEdit(this);
    mmSemPagamento->setObjectName(QStringLiteral("mmSemPagamento"));
    mmSemPagamento->setReadOnly(true);
    mmSemPagamento->setMaximumHeight(90);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(Label8);
    // The stretch of 1 gives the grid the spare height; the list of unmatched records is capped at
    // 90 pixels.
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(mmSemPagamento);
    layout->addWidget(lbResumo);
    layout->addWidget(b_processa, 0, Qt::AlignRight);
    // Both texts are still empty, so this call hides their widgets. It has to come after lbResumo
    // and mmSemPagamento are created.
    MostraResumo();
    kavra::host_api::SaidaPorEsc(this, [this] { close(); });
}

// The two widgets are judged separately: a run in which each record found its payment shows the
// summary line alone. Changing Resumo or SemPagamento shows nothing until this is called.
void TF_Processar_Retorno::MostraResumo() {
    lbResumo->setText(Resumo);
    lbResumo->setVisible(!Resumo.isEmpty());
    mmSemPagamento->setPlainText(SemPagamento.join(u'\n'));
    mmSemPagamento->setVisible(!SemPagamento.isEmpty());
}

// The owned source and queries are destroyed right after this body, but the grid is a child widget
// and lives until the base class deletes its children. Without the detach it would hold a dangling
// source in between.
TF_Processar_Retorno::~TF_Processar_Retorno() {
    // The grid lets go of its source before the source and query go.
    DBGrid1->setDataSource(nullptr);
}

void TF_Processar_Retorno::InformaProcessamento() {
    kavra::ui::Application::instance().dialogs().information(MensagemProcessamento());
}

QString TF_Processar_Retorno::MensagemProcessamento() {
    return QStringLiteral("A baixa dos títulos a pagar a partir destas linhas é feita pelo próprio ERP. "
                          "Esta tela apenas lê o arquivo de retorno e mostra o que o banco informou; nada foi gravado.");
}

void TF_Processar_Retorno::escolheArquivo() {
    kavra::ui::FileDialogOptions options;
    options.filter = FiltroArquivo();
    options.fileName = Edit2->text();
    // A dialog that returns no file leaves the earlier path in Edit2.
    if (auto arquivo = kavra::ui::Application::instance().dialogs().openFile(options))
        Edit2->setText(*arquivo);
}
