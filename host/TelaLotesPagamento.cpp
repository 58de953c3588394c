/*
 * Lists the session company's payment batches in a grid and sends the selected one to the bank
 * layout. Rows flow from the query through the data source to the grid, and the query runs on the
 * host's own connection. The row under the query's cursor is the selection both actions work on.
 * Once a send attempt ends or is cancelled, the status line is set and the query is run again, so
 * the grid shows the stored state.
 */
#include "host/TelaLotesPagamento.h"

#include "host_api/SaidaPorEsc.h"

#include "host/LotesPagamento.h"
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavra::host {

namespace {

ui::GridColumn coluna(const char *campo, const QString &titulo, int largura, const QString &formato = {}) {
    ui::GridColumn c;
    c.fieldName = QString::fromLatin1(campo);
    c.title = titulo;
    c.width = largura;
    c.displayFormat = formato;
    return c;
}

} // namespace

// The database, query and data source are built in this order because each takes a pointer to the
// one before; as members they are destroyed in reverse.
TelaLotesPagamento::TelaLotesPagamento(QWidget *parent, HostContext &context)
    : ui::Form(parent),
      m_context(context),
      m_database(std::make_unique<db::Database>(QStringLiteral("Host_Lotes"))),
      m_lotes(std::make_unique<db::Query>(m_database.get())),
      m_source(std::make_unique<db::DataSource>(m_lotes.get())) {
    setObjectName(QStringLiteral("F_Lotes_Pagamento"));
    setCaption(QStringLiteral("Enviar Pagamento Eletrônico para o Banco"));
    m_database->attach(&context.connection);
    // A plain alias for use by the methods; m_lotes keeps ownership.
    Q_Lotes = m_lotes.get();
    Q_Lotes->sql().setText(SQLLotesPagamento());

    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Escolha o lote de pagamento e clique em Enviar para gerar o arquivo "
                                             "de remessa do banco."),
                              this);
    titulo->setWordWrap(true);
    layout->addWidget(titulo);

    Grade = new ui::DBGrid(this, QStringLiteral("Grade"));
    Grade->setColumns({coluna("NUMERO_PAGAMENTO", QStringLiteral("Número"), 70, QStringLiteral("0")),
                       coluna("DATA_PAGAMENTO", QStringLiteral("Data"), 90, QStringLiteral("dd/mm/yyyy")),
                       coluna("NOME_BANCO", QStringLiteral("Banco"), 220),
                       coluna("LEIAUTE", QStringLiteral("Leiaute"), 130),
                       coluna("DESCRICAO_SITUACAO", QStringLiteral("Situação"), 80),
                       coluna("VALOR_TOTAL", QStringLiteral("Total"), 120, QStringLiteral(",0.00")),
                       coluna("NOME_ARQUIVO", QStringLiteral("Arquivo"), 110)});
    Grade->setReadOnly(true);
    Grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grade->setMinimumHeight(220);
    Grade->setDataSource(m_source.get());
    layout->addWidget(Grade, 1);

    L_Situacao = new QLabel(this);
    L_Situacao->setObjectName(QStringLiteral("L_Situacao"));
    L_Situacao->setWordWrap(true);
    L_Situacao->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(L_Situacao);

    auto *botoes = new QHBoxLayout;
    B_Enviar = new QPushButton(QStringLiteral("&Enviar"), this);
    B_Atualizar = new QPushButton(QStringLiteral("&Atualizar"), this);
    B_Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    B_Enviar->setDefault(true);
    botoes->addStretch();
    for (QPushButton *b : {B_Enviar, B_Atualizar, B_Fechar}) botoes->addWidget(b);
    layout->addLayout(botoes);

    connect(B_Enviar, &QPushButton::clicked, this, [this] { guard([this] { EnviaSelecionado(); }); });
    connect(B_Atualizar, &QPushButton::clicked, this, [this] { guard([this] { Atualiza(); }); });
    connect(B_Fechar, &QPushButton::clicked, this, &QDialog::reject);
    // Leaving this way clicks the close button, so both ways out end in the same reject.
    host_api::SaidaPorEsc(this, [this] { B_Fechar->click(); });
    Grade->onDblClick = [this](QObject *) { EnviaSelecionado(); };
    resize(900, 420);

    // The company must be bound before the query is opened.
    Q_Lotes->paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(context.connection.session().company);
    Q_Lotes->open();
}

TelaLotesPagamento::~TelaLotesPagamento() {
    // The grid is a child widget, deleted by the base class only after this class's members are
    // gone. Detaching it here keeps it from holding a pointer to a destroyed data source.
    Grade->setDataSource(nullptr);
}

void TelaLotesPagamento::Atualiza() {
    // The selection is remembered by key, since row positions can shift when the query is read
    // again. Zero stands for an empty list and skips the locate below.
    const double atual = Q_Lotes->isEmpty() ? 0 : Q_Lotes->fieldByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).asFloat();
    Q_Lotes->close();
    Q_Lotes->open();
    if (atual > 0) Q_Lotes->locate(QStringLiteral("SEQUENCIAL_PAGAMENTO"), atual);
}

void TelaLotesPagamento::EnviaSelecionado() {
    ui::Dialogs &dialogs = ui::Application::instance().dialogs();
    if (Q_Lotes->isEmpty()) {
        dialogs.information(QStringLiteral("Não há lote de pagamento para enviar."));
        return;
    }
    // The batch is looked up by key, and this one value serves all the checks below and the send
    // itself.
    const LotePagamento lote =
        LotePorSequencial(m_context.connection, Q_Lotes->fieldByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).asFloat());
    // Fixed notation with no decimals: the default format would turn 1234567 into 1.23457e+06.
    const QString numero = QString::number(lote.numero, 'f', 0);
    // Tested before the resend question, so the clerk is not asked to confirm a batch that has no
    // usable layout.
    if (lote.leiaute.isEmpty() || !LeiautesDisponiveis(m_context).contains(lote.leiaute)) {
        dialogs.warning(u"O banco "_qs + lote.banco + u" não tem leiaute de remessa de pagamentos."_qs);
        return;
    }
    if (lote.enviado() &&
        dialogs.confirm(u"O pagamento "_qs + numero + u" já foi enviado ao banco. Gerar o arquivo de novo?"_qs) != ui::mrYes)
        return;
    QString situacao;
    try {
        // The last argument is true only for a batch already sent, and such a batch gets here only
        // after the clerk answered yes.
        const ResultadoEnvio resultado = EnviaLote(m_context, lote, lote.enviado());
        // enviadoSemLeitura is tested first, so its message wins even if a file was also
        // generated. Otherwise a generated file gives its name and line count, and anything else
        // gives the message.
        situacao = resultado.enviadoSemLeitura ? u"Pagamento "_qs + numero + u": "_qs + resultado.mensagem
                   : resultado.gerado() ? u"Pagamento "_qs + numero + u": arquivo "_qs + resultado.arquivo + u" ("_qs +
                                            QString::number(resultado.linhas) + u" linhas)."_qs
                                      : u"Pagamento "_qs + numero + u": "_qs + resultado.mensagem;
    } catch (const Abort &) {
        // Only Abort becomes a status text; another exception leaves the method before the label
        // and the grid are updated.
        situacao = u"Pagamento "_qs + numero + u": envio cancelado."_qs;
    }
    L_Situacao->setText(situacao);
    Atualiza();
}

} // namespace kavra::host
