/*
 * Edits one receivable title directly on the row held by the list form's query, so both forms
 * share its state, cursor and pending changes. The constructor builds the tabs, queries and helper
 * forms once; each time the form is shown, mostraTitulo loads the tabs and decides which fields
 * are open. Leaving a field runs an exit handler that fills dependent columns or refuses the value
 * with a message and an Abort. Grava saves the note lines along with the title. Instructions are
 * written in the same transaction as RecarregaTitulo, which copies what the server changed back
 * into the row.
 */
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "receivables/AbaBoletoTituloReceber.h"

#include "frame/CampoColuna.h"
#include "frame/C_PesquisaGlobal.h"
#include "frame/TeclaAtalho.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/RecordThenShow.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "receivables/TituloDevolucao.h"
#include "receivables/TituloReceberDetalheSql.h"
#include "receivables/TituloReceberHistoricoSql.h"
#include "receivables/U_Acompanhamento_Titulo_Receber.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "receivables/U_GerarParcelasContasReceber.h"
#include "receivables/U_Titulo_Receber_Novo_Observacao_Instrucao.h"
#include "platform/core/Format.h"
#include "receivables/InstrucaoTituloRegras.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace kavra;
namespace Regras = TituloReceberDetalheRegras;

// Points to the form built last. The constructor sets it, and the destroy handler clears it if it
// still refers to the form being destroyed.
TF_Titulo_Receber_Novo_Detalhe *F_Titulo_Receber_Novo_Detalhe = nullptr;

namespace {

// The document tab, row by row: edit name, column, label, name column shown
// beside it, lookup button.
const CampoColuna kDocumento[] = {
    {"DBEdit30", "CODIGO_EMPRESA", "Empresa", "RAZAO_SOCIAL_EMPRESA", "b_empresa"},
    {"DBEdit11", "CODIGO_EMPRESA_LOCAL", "Local", "RAZAO_SOCIAL_EMPRESA_ORIGEM", "b_Local"},
    {"DBEdit12", "CODIGO_ESPECIE", "Espécie", "DESCRICAO_ESPECIE_TITULO", "B_Especie"},
    {"DBEdit1", "NUMERO_TITULO", "Número", nullptr, nullptr},
    {"DBEdit2", "CODIGO_CLIENTE", "Cliente", "RAZAO_SOCIAL_CLIENTE", "b_cliente"},
    {"edtCedente", "CODIGO_CEDENTE", "Cedente", "RAZAO_SOCIAL_CEDENTE", "btnCedente"},
    {"DBEdit14", "CODIGO_CLIENTE_EMITENTE", "Emitente", "EMITENTE", "b_emitente"},
    {"DBEdit16", "CODIGO_REPRESENTANTE", "Agente", "RAZAO_SOCIAL_REPRESENTANTE", "b_representante"},
    {"DBEdit3", "CODIGO_EMPENHO", "Empenho", "DESCRICAO_EMPENHO", "b_empenho"},
    {"DBEdit15", "CODIGO_OBJETO_CUSTO", "Objeto Custo", "DESCRICAO_OBJETO_CUSTO", "b_objeto_custo"},
    {"DBEdit8", "ID_ESPECIE_COBRANCA", "Espécie Cobrança", "DESCRICAO_ESPECIE_COBRANCA", "b_Especie_Cobranca"},
    {"DBEdit27", "CODIGO_BANCO", "Banco", "NOME_BANCO", "b_banco"},
    {"DBEdit17", "NUMERO_CONTA", "Conta Corrente", "NOME_CONTA_CORRENTE", "b_conta_corrente"},
    {"DBEdit13", "CODIGO_INDICE", "Moeda", "DESCRICAO_INDICE", "b_indice"},
    {"AdrockDBDateTimeEdit1", "DATA_EMISSAO", "Emissão", nullptr, nullptr},
    {"AdrockDBDateTimeEdit2", "DATA_VENCIMENTO_ORIGINAL", "Vencimento Original", nullptr, nullptr},
    {"AdrockDBDateTimeEdit3", "DATA_VENCIMENTO", "Vencimento", nullptr, nullptr},
    {"DBEdit4", "VALOR", "Valor", "VALOR_ATUALIZADO", nullptr},
    {"DBEdit5", "MULTA", "Multa", nullptr, nullptr},
    {"DBEdit6", "MORA_DIARIA", "Mora Diária", nullptr, nullptr},
    {"DBEdit7", "DESCONTO", "Desconto", nullptr, nullptr},
    {"DBDateEdit4", "DATA_DESCONTO", "%  até", nullptr, nullptr},
    {"DBEdit9", "DESPESAS", "Despesas", nullptr, nullptr},
    {"DBEdit10", "NUMERO_TITULO_BANCO", "Nº Título Banco", nullptr, nullptr},
    {"DBText28", "COTACAO_DIA", "Cotação do Dia", nullptr, nullptr},
    {"cxDBDateEdit1", "DATA_FECHAMENTO_CAMBIO", "Fechamento Câmbio", nullptr, nullptr},
    {"DBEdit20", "VALOR_FECHAMENTO_CAMBIO", "Valor Fechamento", nullptr, nullptr},
    {"DBEdit21", "NOTA_SAIDA", "Nota Saída", nullptr, nullptr},
    {"DBEdit22", "ESPECIE_NOTA", "Espécie", nullptr, nullptr},
    {"DBEdit23", "SERIE_NOTA", "Série", nullptr, nullptr},
};

// The lookup of each code button: its statement (the search text binds to
// :WordSearch), the 1-based column returned, and the column it writes. The
// edit's exit runs afterwards, as if the user had typed the code.
struct Pesquisa {
    const char *botao, *sql;
    // Depends on the order of the selected columns: most statements select the name first and the
    // code second and so return 2, while b_Especie_Cobranca selects the code first and returns 1.
    int resultado;
    const char *coluna;
};
// The buttons b_empenho, b_objeto_custo and b_conta_corrente are missing here because their
// statements depend on settings or on the row; they are connected separately. The click handlers
// keep references to these entries, so the table has to stay static.
const Pesquisa kPesquisas[] = {
    {"b_cliente", "SELECT /*PRG #4050*/ C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\", C.CGC \"CGC\" FROM KAVRA_FIN.CLIENTE C "
                  "WHERE C.RAZAO_SOCIAL LIKE :WordSearch ORDER BY 1", 2, "CODIGO_CLIENTE"},
    {"btnCedente", "SELECT /*PRG #4050*/ C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\", C.CGC \"CGC\" FROM KAVRA_FIN.CLIENTE C "
                   "WHERE C.RAZAO_SOCIAL LIKE :WordSearch ORDER BY 1", 2, "CODIGO_CEDENTE"},
    {"b_emitente", "SELECT /*PRG #4050*/ C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\" FROM KAVRA_FIN.CLIENTE C "
                   "WHERE C.RAZAO_SOCIAL LIKE :WordSearch ORDER BY 1", 2, "CODIGO_CLIENTE_EMITENTE"},
    {"b_representante", "SELECT /*PRG #4050*/ R.RAZAO_SOCIAL \"Razão Social\", R.CODIGO_REPRESENTANTE \"Código\" FROM KAVRA_FIN.REPRESENTANTE R "
                        "WHERE R.RAZAO_SOCIAL LIKE :WordSearch ORDER BY 1", 2, "CODIGO_REPRESENTANTE"},
    {"b_banco", "SELECT /*PRG #4050*/ NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KAVRA_FIN.BANCO WHERE NOME LIKE :WordSearch ORDER BY 1", 2,
     "CODIGO_BANCO"},
    {"b_empresa", "SELECT /*PRG #4050*/ RAZAO_SOCIAL \"Empresa\", CODIGO_EMPRESA \"Código\" FROM KAVRA_FIS.EMPRESA "
                  "WHERE RAZAO_SOCIAL LIKE :WordSearch AND KAVRA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1 ORDER BY 1", 2, "CODIGO_EMPRESA"},
    {"b_Local", "SELECT /*PRG #4050*/ RAZAO_SOCIAL \"Empresa\", CODIGO_EMPRESA \"Código\" FROM KAVRA_FIS.EMPRESA "
                "WHERE RAZAO_SOCIAL LIKE :WordSearch AND KAVRA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1 ORDER BY 1", 2, "CODIGO_EMPRESA_LOCAL"},
    {"B_Especie", "SELECT /*PRG #4050*/ DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\" FROM KAVRA_FIN.ESPECIE_TITULO ORDER BY DESCRICAO", 2,
     "CODIGO_ESPECIE"},
    {"b_indice", "SELECT /*PRG #4050*/ DESCRICAO \"Descricao\", CODIGO_INDICE \"Código\" FROM KAVRA_FIN.INDICE", 2, "CODIGO_INDICE"},
    {"b_Especie_Cobranca", "SELECT /*PRG #4050*/ ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM KAVRA_FIN.ESPECIE_COBRANCA "
                           "WHERE DESCRICAO LIKE :WordSearch", 1, "ID_ESPECIE_COBRANCA"},
};

// The name shown beside a code, filled when the code's edit is left; a
// party's code is refused when its entity is inactive.
struct Nome {
    // Reads as: look up campo in tabela where chave equals the code in coluna, and write the
    // result to nome.
    const char *coluna, *nome, *tabela, *campo, *chave;
    // The party's role as used in the refusal message. Null means that the code is not tested for
    // an inactive entity.
    const char *papel = nullptr;
};
// For example, leaving CODIGO_CEDENTE reads RAZAO_SOCIAL from KAVRA_FIN.CLIENTE by CODIGO_CLIENTE
// and writes RAZAO_SOCIAL_CEDENTE. Client, bank and collection species are absent, since their
// exits do more than fill a name and have methods of their own.
const Nome kNomes[] = {
    {"CODIGO_EMPRESA", "RAZAO_SOCIAL_EMPRESA", "KAVRA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA"},
    {"CODIGO_EMPRESA_LOCAL", "RAZAO_SOCIAL_EMPRESA_ORIGEM", "KAVRA_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA"},
    {"CODIGO_ESPECIE", "DESCRICAO_ESPECIE_TITULO", "KAVRA_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE"},
    {"CODIGO_CEDENTE", "RAZAO_SOCIAL_CEDENTE", "KAVRA_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "Cedente"},
    {"CODIGO_CLIENTE_EMITENTE", "EMITENTE", "KAVRA_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "Emitente"},
    {"CODIGO_REPRESENTANTE", "RAZAO_SOCIAL_REPRESENTANTE", "KAVRA_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE", "Agente"},
    {"CODIGO_EMPENHO", "DESCRICAO_EMPENHO", "KAVRA_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO"},
    {"CODIGO_OBJETO_CUSTO", "DESCRICAO_OBJETO_CUSTO", "KAVRA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO"},
    {"CODIGO_INDICE", "DESCRICAO_INDICE", "KAVRA_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE"},
};

// The caption a field shows, which names it in a refusal.
QString rotuloDe(const char *coluna) {
    // Returns the caption from the document table, or the column name itself when the table does
    // not have the column.
    for (const CampoColuna &c : kDocumento)
        if (!qstrcmp(c.coluna, coluna)) return QString::fromUtf8(c.rotulo);
    return QString::fromLatin1(coluna);
}

// Exits only write what changed, so leaving a field is no change of the row.
void atribui(db::Field &f, const QVariant &v) {
    // Null against null is no change, but null against a value is one in either direction. Two
    // values are compared as text, so a number and a string that read the same count as equal.
    if (f.isNull() && v.isNull()) return;
    if (!f.isNull() && !v.isNull() && f.asString() == v.toString()) return;
    f.setValue(v);
}

// Sets read-only and the background together, so a locked field also looks locked. It does not
// touch the enabled state, which some callers change separately.
void abre(QWidget *w, bool aberto) {
    ui::setReadOnly(w, !aberto);
    ui::setColor(w, aberto ? ui::colors::Window : ui::colors::BtnFace);
}

double valor(db::DataSet &q, const char *c) { return q.fieldByName(QString::fromLatin1(c)).asFloat(); }
QString texto(db::DataSet &q, const char *c) { return q.fieldByName(QString::fromLatin1(c)).asString(); }

} // namespace

// Keeps a plain pointer to the list form, which must outlive this one because the title's query
// and data source belong to it. Existing base handlers are captured and wrapped further down
// instead of being replaced, so the inherited behaviour still runs.
TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(QWidget *parent, TF_Titulo_Receber_Novo *Lista)
    : TF_DetailGrid2(parent), m_lista(Lista) {
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"));
    setCaption(QStringLiteral("Detalhes do Título a Receber"));
    resize(900, 640);

    // Approval and instalments sit beside the record buttons.
    auto *barra = m_barra = new QWidget(this);
    auto *barraLayout = new QHBoxLayout(barra);
    barraLayout->setContentsMargins(4, 0, 4, 0);
    B_EnviarAprovacao = new QPushButton(QStringLiteral("Enviar Aprovação"), barra);
    B_EnviarAprovacao->setObjectName(QStringLiteral("B_EnviarAprovacao"));
    B_EnviarAprovacao->setToolTip(QStringLiteral("Enviar para Aprovação"));
    b_parcela = new QPushButton(QStringLiteral("G&erar Parcelas"), barra);
    b_parcela->setObjectName(QStringLiteral("b_parcela"));
    b_parcela->setToolTip(QStringLiteral("Gera as parcelas do Título"));
    pnlSituacaoAprovacao = new QWidget(barra);
    auto *aprovLayout = new QHBoxLayout(pnlSituacaoAprovacao);
    aprovLayout->setContentsMargins(6, 2, 6, 2);
    Label36 = new QLabel(QStringLiteral("Aprovação"), pnlSituacaoAprovacao);
    DBText_DESCRICAO_SITUACAO = new QLabel(pnlSituacaoAprovacao);
    aprovLayout->addWidget(Label36);
    aprovLayout->addWidget(DBText_DESCRICAO_SITUACAO);
    // Without this the panel would not paint the background colour that pintaSituacaoAprovacao
    // puts in its palette.
    pnlSituacaoAprovacao->setAutoFillBackground(true);
    barraLayout->addWidget(B_EnviarAprovacao);
    barraLayout->addWidget(b_parcela);
    barraLayout->addStretch(1);
    barraLayout->addWidget(pnlSituacaoAprovacao);
    FormLayout->addWidget(barra);
    QObject::connect(B_EnviarAprovacao, &QPushButton::clicked, this, [this] { guard([this] { B_EnviarAprovacaoClick(); }); });

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabSheet1 = new QWidget;
    montaDocumento(TabSheet1);
    PageControl1->addTab(TabSheet1, QStringLiteral("Documento"));
    montaAbas();
    montaAbasHistorico();
    FormLayout->addWidget(PageControl1, 1);
    // Connected after the tabs have been added: the first tab added to a QTabWidget becomes
    // current and emits this signal, and PageControl1Change needs queries and widgets that are not
    // ready before this point.
    QObject::connect(PageControl1, &QTabWidget::currentChanged, this, [this] { guard([this] { PageControl1Change(); }); });

    TituloReceberDetalheSql::ConfiguraInstrucao(Upd_Instrucao);
    Q_Instrucao.sql().setLines(TituloReceberDetalheSql::Instrucao());
    // Edits stay in the cache until applyUpdates sends them through Upd_Instrucao. That lets an
    // instruction and the refresh of its title go into one transaction.
    Q_Instrucao.cachedUpdates = true;
    Q_Instrucao.updateObject = &Upd_Instrucao;
    Q_Instrucao.afterScroll = [this](db::DataSet &) { atualizaBotoesInstrucao(); };
    Q_Instrucao.afterInsert = [this](db::DataSet &q) {
        // The key is drawn from the sequence on insertion, so the row carries its id before it is
        // posted. The title's CHAVE is copied next, which is why a new title is saved before an
        // instruction is added to it.
        q.fieldByName(QStringLiteral("SEQUENCIAL_INSTRUCAO_RECEBER")).setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_INSTRUCAO_TITULO")));
        q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(valor(titulo(), "CHAVE"));
        q.fieldByName(QStringLiteral("USUARIO")).setAsFloat(CodigoUsuarioAtual());
        q.fieldByName(QStringLiteral("USERNAME")).setAsString(UsuarioAtual());
        // The server time is read once, so DATA and DATA_CRIACAO of a new instruction are
        // identical.
        const DateTime agora = DataServidor();
        q.fieldByName(QStringLiteral("DATA")).setAsDateTime(agora);
        q.fieldByName(QStringLiteral("DATA_CRIACAO")).setAsDateTime(agora);
    };
    Q_Instrucao.beforePost = [this](db::DataSet &q) {
        // The focus is moved to the missing code before the validation, so that a refusal leaves
        // the user on the field to fill. F_Instrucao is created further down; that works because
        // this handler does not run until a row is posted.
        if (q.fieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")).isNull() && F_Instrucao->DBEdit1->isEnabled())
            F_Instrucao->DBEdit1->setFocus();
        InstrucaoTituloRegras::ValidaAntesGravar(q, F_Instrucao->ComplementoExigido());
    };
    Q_Baixa.sql().setLines(TituloReceberDetalheSql::Baixa());
    TituloReceberDetalheSql::ConfiguraObservacao(Upd_Observacao);
    Q_Observacao.sql().setLines(TituloReceberDetalheSql::Observacao());
    Q_Observacao.cachedUpdates = true;
    Q_Observacao.updateObject = &Upd_Observacao;
    Q_Observacao.afterInsert = [this](db::DataSet &q) {
        q.fieldByName(QStringLiteral("ID_TITULO_RECEBER_OBSERVACAO")).setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_TITULO_RECEBER_OBSERVACAO")));
        q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(valor(titulo(), "CHAVE"));
    };
    // A note line without day or value is not kept.
    Q_Observacao.afterPost = [](db::DataSet &q) {
        // The test runs after the post, so an incomplete line is dropped without a message rather
        // than refused. It never reaches Upd_Observacao as a finished line.
        if (q.fieldByName(QStringLiteral("DIA")).isNull() || q.fieldByName(QStringLiteral("VALOR")).isNull()) q.remove();
    };
    Q_Comentario.sql().setLines(TituloReceberDetalheSql::Comentario());
    TituloReceberDetalheSql::ConfiguraComentario(Upd_Comentario);
    Q_Comentario.cachedUpdates = true;
    Q_Comentario.updateObject = &Upd_Comentario;
    Q_Comentario.afterInsert = [this](db::DataSet &q) {
        q.fieldByName(QStringLiteral("ID_COMENTARIO_TITULO_RECEBER"))
            .setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_COMENTARIO_TITULO_RECEBER")));
        // The comment is stamped with DateTime::now(), whereas the instruction handler above asks
        // DataServidor().
        q.fieldByName(QStringLiteral("DATA_OCORRENCIA")).setAsDateTime(DateTime::now());
        q.fieldByName(QStringLiteral("USUARIO")).setAsString(UsuarioAtual());
        q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(valor(titulo(), "CHAVE"));
    };
    // The three helper forms are created once and reused for each title. They receive pointers to
    // data sources of this form and to the list's title query, so they follow whatever row is
    // current.
    F_Acompanhamento_Titulo_Receber = new TF_Acompanhamento_Titulo_Receber(this, &Ds_Comentario);
    F_Acompanhamento_Titulo_Receber->create();
    F_Instrucao = new TF_Titulo_Receber_Novo_Detalhe_Instrucao(this, &DSQ_Instrucao_Titulo, &titulo());
    F_Instrucao->create();
    F_GerarParcelas = new TF_GerarParcelasContasReceber(this, this);
    F_GerarParcelas->create();
    QObject::connect(b_parcela, &QPushButton::clicked, this, [this] { guard([this] { b_parcelaClick(); }); });

    FirstTabField = DBEdit11;
    // F3 on a code field opens its lookup, when the lookup is available.
    LigaPesquisaF3(*this, [this](QWidget *campo) { return m_botaoDoCampo.value(campo); });
    onShow = [this, show = onShow](QObject *s) {
        // The inherited handler is skipped while the form is used for printing a boleto, but the
        // title is loaded in both cases. The handler was captured by value, so the new one calls
        // the old one and not itself.
        if (show && !ImpressaoBoletoPelaTelaTituloReceber) show(s);
        mostraTitulo();
    };
    // While a goods return creates this title its flow saves and commits:
    // the save only applies, and closing asks nothing.
    B_Grava->onClick = [this, grava = B_Grava->onClick](QObject *s) {
        if (TituloDevolucao::Ativo())
            gravaNaDevolucao();
        else if (grava)
            grava(s);
    };
    onClose = [this, close = onClose](QObject *s, ui::CloseAction &a) {
        // During a goods return the inherited close handler, which could ask or veto, is passed
        // over.
        if (close && !TituloDevolucao::Ativo()) close(s, a);
        // The close was vetoed and the form stays open, so the clean-up below must wait.
        if (a == ui::CloseAction::None) return;
        // A full abatement was generated while the form was open, so the list repeats its search
        // to show the result.
        if (gerou_abatimento_integral == 1) m_lista->B_PesquisaClick();
        m_lista->Estado.id_adiantamento_fornecedor = 0;
    };
    F_Titulo_Receber_Novo_Detalhe = this;
    onDestroy = [this, destroy = onDestroy](QObject *s) {
        if (destroy) destroy(s);
        // A form created later may have taken over the global pointer; in that case it must not be
        // cleared here.
        if (F_Titulo_Receber_Novo_Detalhe == this) F_Titulo_Receber_Novo_Detalhe = nullptr;
    };
}

// Hands out the list's own query, not a copy. Moving, closing or editing it here has the same
// effect on the list.
db::Query &TF_Titulo_Receber_Novo_Detalhe::titulo() { return m_lista->Q_Titulo_Receber; }

// Builds the document page from kDocumento and then wires the behaviour. Edits are stored in
// m_campos by column and buttons in Botoes by name, and later code finds them through those maps.
// The exit handlers are attached in a fixed order, because some of them wrap the one set before.
void TF_Titulo_Receber_Novo_Detalhe::montaDocumento(QWidget *page) {
    auto *grid = new QGridLayout(page);
    db::DataSource *ds = &m_lista->DS_Titulo_Receber;
    // For controls that are not in kDocumento and therefore do not get their binding from
    // CriaCampoColuna.
    auto liga = [&](ui::DataControl *c, const QString &coluna) {
        c->setDataSource(ds);
        c->setDataField(coluna);
    };
    // Two columns of fields: codes on the left, dates and amounts on the
    // right, each a panel of its own so that Tab runs down one, then the other.
    QWidget *lados[2];
    QGridLayout *colunas[2];
    for (int l = 0; l < 2; ++l) {
        lados[l] = new QWidget(page);
        lados[l]->setObjectName(l ? u"PanelValores"_qs : u"PanelCodigos"_qs);
        colunas[l] = new QGridLayout(lados[l]);
        colunas[l]->setContentsMargins(0, 0, 0, 0);
        colunas[l]->setAlignment(Qt::AlignTop);
        lados[l]->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);   // never narrower than its fields
        // The left panel takes grid columns 0 to 3 and the right one 4 to 7. The stretch set on
        // columns 3 and 7 then shares spare width three to one in favour of the codes.
        grid->addWidget(lados[l], 0, l * 4, 1, 4);
    }
    int linha[2] = {0, 0};
    for (const CampoColuna &c : kDocumento) {
        const QString coluna = QString::fromLatin1(c.coluna);
        // Dates and the six named amounts go to the right, the rest to the left. The names are
        // compared whole, so VALOR goes right but VALOR_FECHAMENTO_CAMBIO stays left, while
        // DATA_FECHAMENTO_CAMBIO goes right by its prefix.
        const int lado = coluna.startsWith(u"DATA_") || QStringList{u"VALOR"_qs, u"MULTA"_qs, u"MORA_DIARIA"_qs, u"DESCONTO"_qs,
                                                                     u"DESPESAS"_qs, u"NUMERO_TITULO_BANCO"_qs}.contains(coluna) ? 1 : 0;
        const WidgetsCampo w = CriaCampoColuna(lados[lado], c, ds, lado ? 130 : 90);
        m_campos.insert(coluna, w.edit);
        QGridLayout *g = colunas[lado];
        g->addWidget(w.rotulo, linha[lado], 0);
        g->addWidget(w.edit, linha[lado], 1);
        if (QPushButton *b = w.botao) {
            Botoes.insert(b->objectName(), b);
            // Lets F3 find the button that belongs to the focused edit; fields without a button
            // are not in this map.
            m_botaoDoCampo.insert(w.edit, b);
            g->addWidget(b, linha[lado], 2);
        }
        if (w.nome) g->addWidget(w.nome, linha[lado], 3);
        // Each side counts its own rows, so a field on one side leaves no gap on the other.
        ++linha[lado];
    }
    colunas[0]->setColumnStretch(3, 1);
    colunas[1]->setColumnStretch(3, 1);
    grid->setColumnStretch(3, 3);
    grid->setColumnStretch(7, 1);
    // Yields null when the column is not in kDocumento or its control is not a DBEdit. The members
    // set below are used without a test, so a column cannot be dropped from the table without
    // going through them.
    auto edit = [&](const char *n) { return qobject_cast<ui::DBEdit *>(m_campos.value(QString::fromLatin1(n))); };
    DBEdit30 = edit("CODIGO_EMPRESA"), DBEdit11 = edit("CODIGO_EMPRESA_LOCAL"), DBEdit12 = edit("CODIGO_ESPECIE");
    DBEdit1 = edit("NUMERO_TITULO"), DBEdit2 = edit("CODIGO_CLIENTE"), edtCedente = edit("CODIGO_CEDENTE");
    DBEdit14 = edit("CODIGO_CLIENTE_EMITENTE"), DBEdit16 = edit("CODIGO_REPRESENTANTE"), DBEdit3 = edit("CODIGO_EMPENHO");
    DBEdit15 = edit("CODIGO_OBJETO_CUSTO"), DBEdit8 = edit("ID_ESPECIE_COBRANCA"), DBEdit27 = edit("CODIGO_BANCO");
    DBEdit17 = edit("NUMERO_CONTA"), DBEdit13 = edit("CODIGO_INDICE"), DBEdit4 = edit("VALOR"), DBEdit5 = edit("MULTA");
    DBEdit6 = edit("MORA_DIARIA"), DBEdit7 = edit("DESCONTO"), DBEdit9 = edit("DESPESAS"), DBEdit10 = edit("NUMERO_TITULO_BANCO");
    // These casts are not checked at run time: the four columns must be ones for which
    // CriaCampoColuna creates a date edit.
    AdrockDBDateTimeEdit1 = static_cast<ui::DBDateEdit *>(edit("DATA_EMISSAO"));
    AdrockDBDateTimeEdit2 = static_cast<ui::DBDateEdit *>(edit("DATA_VENCIMENTO_ORIGINAL"));
    AdrockDBDateTimeEdit3 = static_cast<ui::DBDateEdit *>(edit("DATA_VENCIMENTO"));
    DBDateEdit4 = static_cast<ui::DBDateEdit *>(edit("DATA_DESCONTO"));
    abre(DBEdit10, false);
    // Today's rate of a title in another currency, shown only for one.
    DBText28 = edit("COTACAO_DIA");
    abre(DBText28, false);
    // Tab and mouse skip a field that is only shown; read-only alone would still let it take the
    // focus.
    DBText28->setFocusPolicy(Qt::NoFocus);
    DBText28->setMaximumWidth(220);
    // Labels are found by the name Label_ plus the column. It stays null when no such label
    // exists, and DBEdit13Exit tests for that.
    Label45 = page->findChild<QLabel *>(QStringLiteral("Label_COTACAO_DIA"));
    // The invoice of a billed title is shown, never typed.
    for (const char *c : {"NOTA_SAIDA", "ESPECIE_NOTA", "SERIE_NOTA"}) {
        ui::DBEdit *nota = edit(c);
        abre(nota, false);
        nota->setFocusPolicy(Qt::NoFocus);
    }
    DBEdit20 = edit("VALOR_FECHAMENTO_CAMBIO");
    // Leaving the exchange closing amount runs the discount's exit too, so a null discount becomes
    // 0 and the discount date is adjusted.
    DBEdit20->onExit = [this](QObject *) { DBEdit7Exit(); };
    DBEdit10->setEnabled(false);
    // Label4 and Label5 are kept because mostraTitulo changes their captions according to the
    // settings of the installation and the company.
    Label4 = page->findChild<QLabel *>(QStringLiteral("Label_CODIGO_EMPENHO"));
    Label5 = page->findChild<QLabel *>(QStringLiteral("Label_DATA_EMISSAO"));

    // First page row below the two panels, which occupy row 0. The rows that follow are counted
    // from it.
    const int fim = 1;
    Label32 = new QLabel(lados[1]);
    Label32->setObjectName(QStringLiteral("Label32"));   // the client's CNPJ
    // At this point linha[1] is the first free row on the right. Eleven fields use rows 0 to 10,
    // so the CNPJ line lands in row 11.
    colunas[1]->addWidget(new QLabel(QStringLiteral("CNPJ"), lados[1]), linha[1], 0);
    colunas[1]->addWidget(Label32, linha[1], 1, 1, 3);
    // The chosen account of a bank that collects through a correspondent.
    Panel8 = new QWidget(page);
    auto *p8 = new QHBoxLayout(Panel8);
    p8->setContentsMargins(0, 0, 0, 0);
    p8->addWidget(new QLabel(QStringLiteral("Banco Correspondente"), Panel8));
    DBEdit18 = new ui::DBEdit(Panel8, QStringLiteral("DBEdit18"));
    liga(DBEdit18, QStringLiteral("BANCO_CORRESPONDENTE"));
    p8->addWidget(DBEdit18);
    p8->addWidget(new QLabel(QStringLiteral("Conta Correspondente"), Panel8));
    DBEdit19 = new ui::DBEdit(Panel8, QStringLiteral("DBEdit19"));
    liga(DBEdit19, QStringLiteral("NUMERO_CONTA_CORRES"));
    p8->addWidget(DBEdit19);
    abre(DBEdit18, false);
    abre(DBEdit19, false);
    grid->addWidget(Panel8, fim, 0, 1, 8);

    AdrockDBRadioGroup1 = new ui::DBRadioGroup(page, QStringLiteral("AdrockDBRadioGroup1"), QStringLiteral("Origem"));
    QStringList legendas, valores;
    // The option list depends on the utiliza_academico setting. Its order matters: other methods
    // treat index 0 as the manual origin, and mostraTitulo enables just the first two options for
    // a new title.
    for (const auto &o : TituloReceberRegras::Origens(LeConfiguracao(QStringLiteral("utiliza_academico")).toInt() == 1)) {
        legendas << QString::fromUtf8(o.legenda);
        valores << QString::fromLatin1(o.valor);
    }
    AdrockDBRadioGroup1->setItems(legendas, valores);
    liga(AdrockDBRadioGroup1, QStringLiteral("ORIGEM"));
    // The origins side by side: the choice is short and the page is tall.
    const QList<QRadioButton *> origens = AdrockDBRadioGroup1->findChildren<QRadioButton *>();
    // A widget accepts a new layout only after the old one is gone. Deleting a layout does not
    // delete its widgets, so the radio buttons collected above survive as children of the group
    // and are added to the new row.
    delete AdrockDBRadioGroup1->layout();
    auto *linhaOrigens = new QHBoxLayout(AdrockDBRadioGroup1);
    for (QRadioButton *b : origens) linhaOrigens->addWidget(b);
    linhaOrigens->addStretch(1);
    grid->addWidget(AdrockDBRadioGroup1, fim + 1, 0, 1, 8);
    DBMemo1 = new ui::DBMemo(page, QStringLiteral("DBMemo1"));
    liga(DBMemo1, QStringLiteral("OBSERVACAO"));
    DBMemo1->setMaximumHeight(60);
    grid->addWidget(new QLabel(QStringLiteral("Observação"), page), fim + 2, 0);
    grid->addWidget(DBMemo1, fim + 2, 1, 1, 7);
    grid->setRowStretch(fim + 3, 1);

    for (const Pesquisa &p : kPesquisas) {
        QPushButton *b = Botoes.value(QString::fromLatin1(p.botao));
        if (!b) continue;
        // Captures the table entry by reference, which is valid because kPesquisas has static
        // storage.
        QObject::connect(b, &QPushButton::clicked, this, [this, &p] { guard([this, &p] { pesquisa(QString::fromUtf8(p.sql), p.resultado, p.coluna); }); });
    }
    // The statement is chosen on the click, not here: plano_contas_unificado is not read until
    // mostraTitulo runs.
    QObject::connect(Botoes.value(QStringLiteral("b_empenho")), &QPushButton::clicked, this, [this] {
        guard([this] {
            // Only the unified chart's statement names the company.
            QList<std::pair<QString, QVariant>> empresa;
            if (plano_contas_unificado) empresa.append({QStringLiteral("empresa"), valor(titulo(), "CODIGO_EMPRESA")});
            pesquisa(Regras::SqlPesquisaContaContabil(plano_contas_unificado), 2, "CODIGO_EMPENHO", empresa);
        });
    });
    QObject::connect(Botoes.value(QStringLiteral("b_objeto_custo")), &QPushButton::clicked, this,
                     [this] { guard([this] { b_objeto_custoClick(); }); });
    for (const Nome &n : kNomes) {
        // The same table entry drives both the registration check and the exit handler, so each
        // column listed in kNomes must also exist in kDocumento.
        auto *e = qobject_cast<ui::DBEdit *>(m_campos.value(QString::fromLatin1(n.coluna)));
        ExigeCadastro(e, rotuloDe(n.coluna), QString::fromLatin1(n.tabela), QString::fromLatin1(n.chave));
        e->onExit = [this, &n](QObject *) {
            db::Query &t = titulo();
            // Tabbing through a title that is not being edited also runs exits; without this test
            // they would write to a row that is not open for changes.
            if (t.state() != db::DataSetState::Edit && t.state() != db::DataSetState::Insert) return;
            const QVariant codigo = t.fieldByName(QString::fromLatin1(n.coluna)).value();
            // The name is written before the checks, so a refused code already shows which entity
            // it belongs to. An empty code clears the name. The refusals below throw, so the first
            // one that applies ends the handler.
            atribui(t.fieldByName(QString::fromLatin1(n.nome)),
                    codigo.isNull() ? QVariant()
                                          : BuscaValor(QString::fromLatin1(n.tabela), QString::fromLatin1(n.campo), QString::fromLatin1(n.chave),
                                                       codigo));
            if (n.papel) recusa(m_campos.value(QString::fromLatin1(n.coluna)),
                                Regras::ParteInativa(n.papel, QString::fromLatin1(n.tabela), QString::fromLatin1(n.chave), codigo), true);
            if (!qstrcmp(n.coluna, "CODIGO_EMPENHO") && !codigo.isNull()) {
                // Without the unified chart the code is checked as an empenho. With it, the code
                // is an account: its cost object rule is applied first, and then it is checked for
                // the title's company.
                if (!plano_contas_unificado) recusa(DBEdit3, Regras::VerificaEmpenho(codigo));
                else {
                    verifica_conta_contabil(codigo);
                    recusa(DBEdit3, Regras::VerificaContaContabil(codigo.toString(), valor(t, "CODIGO_EMPRESA")));
                }
            }
            if (!qstrcmp(n.coluna, "CODIGO_OBJETO_CUSTO") && !codigo.isNull()) recusa(DBEdit15, Regras::VerificaObjetoCusto(codigo));
        };
    }
    // Codes whose exits fill more than a name are checked all the same.
    const std::tuple<ui::DBEdit *, const char *, const char *, const char *> outrosCodigos[] = {
        {DBEdit2, "CODIGO_CLIENTE", "KAVRA_FIN.CLIENTE", "CODIGO_CLIENTE"},
        {DBEdit27, "CODIGO_BANCO", "KAVRA_FIN.BANCO", "CODIGO_BANCO"},
        {DBEdit8, "ID_ESPECIE_COBRANCA", "KAVRA_FIN.ESPECIE_COBRANCA", "ID_ESPECIE_COBRANCA"},
    };
    for (const auto &[edit, coluna, tabela, chave] : outrosCodigos)
        ExigeCadastro(edit, rotuloDe(coluna), QString::fromLatin1(tabela), QString::fromLatin1(chave));
    // The company decides whether its titles carry a cost object.
    DBEdit30->onExit = [this, nome = DBEdit30->onExit](QObject *o) {
        // Runs the name handler installed by the kNomes loop, so this wrapper has to be attached
        // after that loop.
        nome(o);
        mostraObjetoCusto(valor(titulo(), "CODIGO_EMPRESA"));
    };
    DBEdit17->onChange = [this](QObject *) {
        // Marks the number as typed only while the row is being edited. Moving to another title
        // changes the text as well, and that must not start a lookup on exit.
        const db::DataSetState estado = titulo().state();
        if (estado == db::DataSetState::Edit || estado == db::DataSetState::Insert) PesquisarConta = true;
    };
    DBEdit17->onExit = [this](QObject *) { DBEdit17Exit(); };
    QObject::connect(Botoes.value(QStringLiteral("b_conta_corrente")), &QPushButton::clicked, this,
                     [this] { guard([this] { b_conta_correnteClick(); }); });
    DBEdit7->onEnter = [this](QObject *) {
        // Opens the limit date as soon as the discount is entered, so that Tab can reach it.
        // Leaving the discount at zero locks the date again through ajustaDataDesconto.
        ui::setReadOnly(DBDateEdit4, false);
        ui::setColor(DBDateEdit4, ui::colors::Window);
    };
    DBEdit7->onExit = [this](QObject *) { DBEdit7Exit(); };
    AdrockDBDateTimeEdit2->onExit = [this](QObject *) { AdrockDBDateTimeEdit2Exit(); };
    DBEdit13->onExit = [this, nome = DBEdit13->onExit](QObject *o) {
        // As with the company, the name handler from the loop runs first and the currency work
        // follows.
        nome(o);
        DBEdit13Exit();
    };
    // The value, collection species, bank and client columns are not in kNomes, so these plain
    // assignments do not replace a handler set by that loop.
    DBEdit4->onExit = [this](QObject *) { DBEdit4Exit(); };
    DBEdit8->onExit = [this](QObject *) { DBEdit8Exit(); };
    DBEdit27->onExit = [this](QObject *) { DBEdit27Exit(); };
    DBEdit2->onExit = [this](QObject *) { DBEdit2Exit(); };
}

// Builds the remaining tabs with a few local helpers. Instructions and comments are edited through
// their own forms, the notes directly in the grid, and receipts are only displayed.
void TF_Titulo_Receber_Novo_Detalhe::montaAbas() {
    // Takes the member pointer by reference and fills it in, so the tab exists both as a member
    // and in the page control. The returned layout receives the content.
    auto pagina = [&](QWidget *&tab, const char *nome, const char *legenda) {
        tab = new QWidget;
        tab->setObjectName(QString::fromLatin1(nome));
        PageControl1->addTab(tab, QString::fromUtf8(legenda));
        return new QHBoxLayout(tab);
    };
    auto grade = [&](QWidget *tab, const char *nome, db::DataSource *ds, const QList<ui::GridColumn> &colunas) {
        auto *g = new ui::DBGrid(tab, QString::fromLatin1(nome));
        g->setDataSource(ds);
        g->setColumns(colunas);
        // Grids are read-only unless the caller says otherwise, as the notes grid does below.
        g->setReadOnly(true);
        return g;
    };
    // The buttons do not exist yet, so the addresses of the member pointers are passed and filled
    // here. Captions and click handlers can be set only after this call.
    auto botoes = [&](QHBoxLayout *l, QWidget *tab, std::initializer_list<std::pair<QPushButton **, const char *>> lista) {
        auto *coluna = new QVBoxLayout;
        for (auto [b, nome] : lista) {
            *b = new QPushButton(tab);
            (*b)->setObjectName(QString::fromLatin1(nome));
            coluna->addWidget(*b);
        }
        coluna->addStretch(1);
        l->addLayout(coluna);
    };
    const QString dinheiro = QStringLiteral("##,###,##0.00");
    // Texts that a clerk reads whole get room; the rest keep the default width.
    const QMap<QString, int> largura{{u"DATA"_qs, 150},       {u"DESCRICAO"_qs, 180},       {u"DESCRICAO_BAIXA"_qs, 160},
                                     {u"OBSERVACAO"_qs, 220}, {u"OBSERVACAO_MOSTRAR"_qs, 220}, {u"COMENTARIO"_qs, 420},
                                     {u"DATA_OCORRENCIA"_qs, 150}, {u"DATA_CRIACAO"_qs, 150}, {u"DATA_PROX_OCORRENCIA"_qs, 150}};
    auto col = [&largura](const char *f, const char *t, const QString &fmt = {}) {
        ui::GridColumn c;
        c.fieldName = QString::fromLatin1(f);
        c.title = QString::fromUtf8(t);
        c.displayFormat = fmt;
        // A column that is not in the map gets 0, which leaves its width at the default.
        c.width = largura.value(c.fieldName, 0);
        return c;
    };

    QHBoxLayout *l = pagina(TabSheet2, "TabSheet2", "Histórico Recebimento");
    DBGrid1 = grade(TabSheet2, "DBGrid1", &DS_Baixa,
                    {col("DATA", "Recebimento"), col("DATA_LIQUIDACAO", "Crédito Conta"), col("TIPO_BAIXA", "Tipo Baixa"),
                     col("DESCRICAO_BAIXA", "Descrição"), col("ESPECIE", "Espécie"), col("DOCUMENTO", "Documento"), col("BANCO", "Banco"),
                     col("AGENCIA", "Agência"), col("CONTA", "Conta"), col("SITUACAO", "Situação"), col("CIFRA", "Moeda"),
                     col("VALOR", "Valor", dinheiro), col("ACRESCIMOS", "Acréscimos", dinheiro), col("DESCONTOS", "Descontos", dinheiro),
                     col("VALOR_LIQUIDO", "Valor Líquido", dinheiro), col("VALOR_COTACAO", "Cotação", dinheiro), col("USUARIO", "Usuário"),
                     col("DATA_CRIACAO", "Data Criação"), col("NUMERO_COMPROVANTE_RETENCAO", "Comprov. Retenção"),
                     col("DATA_PAGAMENTO", "Data Pagto"), col("NUMERO_FATURA", "Fatura"), col("OBSERVACAO", "Observação"),
                     col("DESCRICAO_ORIGEM_LANCAMENTO", "Origem")});
    // The receipts grid takes the spare height and the totals built by montaResumoRecebimentos sit
    // under it.
    auto *recebimentos = new QVBoxLayout;
    recebimentos->addWidget(DBGrid1, 1);
    recebimentos->addWidget(montaResumoRecebimentos(TabSheet2));
    l->addLayout(recebimentos);

    l = pagina(TabSheet4, "TabSheet4", "Negociação");
    {
        auto *painel = new QFormLayout;
        const char *const campos[][2] = {{"SEQUENCIAL_BORDERO", "Borderô"}, {"DATA", "Data "}, {"NOME_BANCO", "Banco"},
                                         {"CONTA_CORRENTE", "Conta Corrente"}, {"QTD_TITULOS", "Qtde. Títulos"}};
        for (const auto &c : campos) {
            auto *e = new ui::DBEdit(TabSheet4, u"DBText_Bordero_"_qs + QString::fromLatin1(c[0]));
            e->setDataSource(&DS_Bordero);
            e->setDataField(QString::fromLatin1(c[0]));
            // Data-bound edits serve as plain text here: locked, and outside the Tab order.
            abre(e, false);
            e->setFocusPolicy(Qt::NoFocus);
            painel->addRow(QString::fromUtf8(c[1]), e);
        }
        l->addLayout(painel, 1);
        l->addStretch(1);
    }
    // Only the statement is set here. abreAbas binds the title's bordero and opens the query.
    Q_Bordero.sql().setLines(TituloReceberDetalheSql::Bordero());

    l = pagina(TabSheet5, "TabSheet5", "Instruções");
    DBGrid2 = grade(TabSheet5, "DBGrid2", &DSQ_Instrucao_Titulo,
                    {col("SEQUENCIAL_INSTRUCAO_RECEBER", "Chave"), col("DATA", "Data", QStringLiteral("DD/MM/YYYY HH:NN")),
                     col("USERNAME", "Usuário"), col("CODIGO_INSTRUCAO_COBRANCA", "Instrução"), col("DESCRICAO", "Descrição"),
                     col("COMPLEMENTO", "Complemento"), col("OBSERVACAO_MOSTRAR", "Observação"), col("NUMERO_REMESSA", "Remessa"),
                     col("SEQUENCIAL_RETORNO", "Retorno"), col("DATA_REMESSA", "Data Remessa"), col("DATA_RETORNO", "Data Retorno"),
                     col("USUARIO_VISTO", "Usuário Visto"), col("DATA_VISTO", "Data Visto"), col("USUARIO_APROVACAO", "Usuário Aprovação"),
                     col("DATA_APROVACAO", "Data Aprovação"), col("DATA_CRIACAO", "Data Criação")});
    DBGrid2->setToolTip(QStringLiteral("Duplo clique para mostrar a observação"));
    DBGrid2->onDblClick = [this](QObject *) { guard([this] { DBGrid2DblClick(); }); };
    l->addWidget(DBGrid2, 1);
    botoes(l, TabSheet5, {{&b_add_instrucao, "b_add_instrucao"}, {&b_mod_Instrucao, "b_mod_Instrucao"}, {&b_del_instrucao, "b_del_instrucao"}});
    b_add_instrucao->setText(QStringLiteral("Adiciona"));
    b_mod_Instrucao->setText(QStringLiteral("Modifica"));
    b_del_instrucao->setText(QStringLiteral("Exclui"));
    QObject::connect(b_add_instrucao, &QPushButton::clicked, this, [this] { guard([this] { b_add_instrucaoClick(); }); });
    QObject::connect(b_mod_Instrucao, &QPushButton::clicked, this, [this] { guard([this] { b_mod_InstrucaoClick(); }); });
    QObject::connect(b_del_instrucao, &QPushButton::clicked, this, [this] { guard([this] { b_del_instrucaoClick(); }); });

    l = pagina(TabSheet3, "TabSheet3", "Observações");
    DBGrid3 = grade(TabSheet3, "DBGrid3", &DS_Observacao,
                    {col("DIA", "Dia"), col("N_NOTA", "Nota Nº"), col("SERIE", "Série"), col("VALOR", "Valor", dinheiro)});
    // Note lines are typed straight into the grid, so the read-only state given by grade is
    // undone.
    DBGrid3->setReadOnly(false);
    l->addWidget(DBGrid3, 1);
    botoes(l, TabSheet3, {{&b_add_pagar, "b_add_pagar"}, {&b_modifica_pagar, "b_modifica_pagar"}, {&b_exclui_pagar, "b_exclui_pagar"}});
    b_add_pagar->setText(QStringLiteral("Adiciona"));
    b_modifica_pagar->setText(QStringLiteral("Modifica"));
    b_exclui_pagar->setText(QStringLiteral("Exclui"));
    QObject::connect(b_add_pagar, &QPushButton::clicked, this, [this] { guard([this] { b_add_pagarClick(); }); });
    QObject::connect(b_modifica_pagar, &QPushButton::clicked, this, [this] {
        guard([this] {
            // Puts the current line in edit state and moves to the grid. The change is posted and
            // written later by Grava or gravaNaDevolucao.
            Q_Observacao.edit();
            DBGrid3->setFocus();
        });
    });
    QObject::connect(b_exclui_pagar, &QPushButton::clicked, this, [this] { guard([this] { b_exclui_pagarClick(); }); });

    l = pagina(TabSheet6, "TabSheet6", "Comentários");
    DBGrid4 = grade(TabSheet6, "DBGrid4", &Ds_Comentario,
                    {col("DATA_OCORRENCIA", "Data"), col("COMENTARIO", "Comentário"), col("DATA_PROX_OCORRENCIA", "Próx. Acompanhamento"),
                     col("USUARIO", "Usuário")});
    DBGrid4->setToolTip(QStringLiteral("Duplo clique para visualizar o comentário"));
    l->addWidget(DBGrid4, 1);
    botoes(l, TabSheet6, {{&b_add_adiciona, "b_add_adiciona"}, {&b_Mod_Comentario, "b_Mod_Comentario"}, {&b_Del_comentario, "b_Del_comentario"}});
    b_add_adiciona->setText(QStringLiteral("Adiciona"));
    b_Mod_Comentario->setText(QStringLiteral("Modifica"));
    b_Mod_Comentario->setToolTip(QStringLiteral("O comentário só poderá ser alterado pelo mesmo usuário que criou."));
    b_Del_comentario->setText(QStringLiteral("Exclui"));
    b_Del_comentario->setToolTip(QStringLiteral("A exclusão só será possível caso os paramêtros de venda estejam configurados."));
    QObject::connect(b_add_adiciona, &QPushButton::clicked, this, [this] { guard([this] { b_add_adicionaClick(); }); });
    QObject::connect(b_Mod_Comentario, &QPushButton::clicked, this, [this] { guard([this] { b_Mod_ComentarioClick(); }); });
    QObject::connect(b_Del_comentario, &QPushButton::clicked, this, [this] { guard([this] { b_exclui_comentarioClick(); }); });

    // Supplies the widgets of two tabs, which are added last. Its data is loaded by the Abre call
    // in abreAbas.
    AbaBoleto = new AbaBoletoTituloReceber(this, m_lista);
    PageControl1->addTab(AbaBoleto->TabBoleto, QStringLiteral("Boleto"));
    PageControl1->addTab(AbaBoleto->TabSerasa, QStringLiteral("Serasa/PEFIN"));
}

// Runs a global lookup and writes the chosen value as if it had been typed: focus, edit, set, then
// the field's exit handler, which fills the names and applies the refusals.
void TF_Titulo_Receber_Novo_Detalhe::pesquisa(const QString &Sql, int Resultado, const char *Coluna,
                                               const QList<std::pair<QString, QVariant>> &Parametros) {
    const QString coluna = QString::fromLatin1(Coluna);
    QWidget *edit = m_campos.value(coluna);
    if (edit && edit->isEnabled()) edit->setFocus();
    const QVariant escolhido = PesquisaGlobal(Sql, Resultado, Parametros, this);
    // Nothing was chosen, so the row is neither changed nor put in edit state.
    if (escolhido.isNull()) return;
    db::Query &t = titulo();
    if (t.state() == db::DataSetState::Browse) t.edit();
    t.fieldByName(coluna).setValue(escolhido);
    // Setting the value in code does not make the focus leave the field, so the exit handler is
    // called by hand. It may throw Abort when the chosen code is refused.
    if (auto *e = qobject_cast<ui::DBEdit *>(edit); e && e->onExit) e->onExit(e);
}

// Prepares the form for the current row each time it is shown. The tabs are loaded before Situacao
// is filled because that needs the receipts, and Situacao comes before the controls. The special
// cases at the end override what AplicaControles has set, so they must stay after it.
void TF_Titulo_Receber_Novo_Detalhe::mostraTitulo() {
    db::Query &t = titulo();
    MainTable = &t;
    // Left over from the previous title otherwise: the rates come from the collection species
    // chosen on the form, and the flag makes the list search again on closing.
    mora = multa = 0;
    gerou_abatimento_integral = 0;
    plano_contas_unificado = LeConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt() == 1;
    // mostraObjetoCusto never hides the field by itself once it has been shown, so the flag has to
    // be reset before each title.
    m_objetoCustoVisivel = false;
    mostraObjetoCusto(valor(t, "CODIGO_EMPRESA"));
    PesquisarConta = false;
    nUtilizaEmpresaLocal = LeConfiguracao(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toInt() == 1;
    if (Label4) Label4->setText(plano_contas_unificado ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    auto parametros = TituloReceberRegras::Consulta(
        QStringLiteral("SELECT /*PRG #4050*/ codigo_especie_cobranca, juros_mora, obrig_aprov_receber_manuais FROM KAVRA_FIN.PARAMETROS "
                       "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
        {{QStringLiteral("CODIGO_EMPRESA"), valor(t, "CODIGO_EMPRESA")}});
    const bool semParametros = parametros->isEmpty();
    // A company without a parameter row is treated as one that collects by species, but for the
    // approval two lines below the missing row means not required.
    const bool cobraPorEspecie = semParametros || parametros->fieldByName(QStringLiteral("CODIGO_ESPECIE_COBRANCA")).asFloat() != 0;
    if (Label5) Label5->setText(cobraPorEspecie ? QStringLiteral("Emissão") : QStringLiteral("Movimento"));
    m_aprovacaoObrigatoria = !semParametros && parametros->fieldByName(QStringLiteral("OBRIG_APROV_RECEBER_MANUAIS")).asFloat() == 1;
    // A title being inserted is skipped; for an existing one this sets whether the cost object may
    // be typed, according to its account.
    if (t.state() != db::DataSetState::Insert && plano_contas_unificado) verifica_conta_contabil(t.fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
    Panel8->setVisible(!t.fieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).isNull());

    abreAbas();
    // The notes tab is shown just for installations with a cooperative code above zero.
    mostraAba(TabSheet3, LeConfiguracao(QStringLiteral("codigo_cooperativa")).toDouble() > 0);
    Label32->setText(BuscaValor(QStringLiteral("KAVRA_FIN.CLIENTE"), QStringLiteral("CGC"), QStringLiteral("CODIGO_CLIENTE"),
                                t.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value())
                         .toString());
    PageControl1->setCurrentWidget(TabSheet1);

    const bool inserindo = t.state() == db::DataSetState::Insert;
    // Starts from a blank value so that nothing decided for the previous title survives.
    Situacao = {};
    Situacao.inserindo = inserindo;
    Situacao.origem = texto(t, "ORIGEM");
    Situacao.alterarTitulo = Regras::DireitoDoUsuario(QStringLiteral("ALTERAR_TITULO")).toString() == u"1";
    Situacao.replicacaoDados = LeConfiguracao(QStringLiteral("utiliza_replicacao_dados")).toInt() == 1;
    Situacao.cobraPorEspecie = cobraPorEspecie;
    // The column is optional in the list's statement, so findField is used and a missing column
    // counts as not integrated. Both the date and the record number must be filled.
    const db::Field *integracao = t.findField(QStringLiteral("DATA_INTEGRACAO"));
    Situacao.integradoExterno = integracao && !integracao->isNull() && !t.fieldByName(QStringLiteral("NUMERO_RECNO_DATAFLEX")).isNull();
    Situacao.manual = valor(t, "MANUAL") == 1;
    Situacao.situacaoAprovacao = texto(t, "SITUACAO_APROVACAO");
    // Relies on abreAbas having opened Q_Baixa for this title.
    Situacao.possuiRecebimentos = !Q_Baixa.isEmpty();
    Situacao.romaneio = valor(t, "SEQUENCIAL_ROMANEIO") != 0;
    AplicaControles(Regras::ControlesDoTitulo(Situacao));

    // A bank-collection species of a manual title fixes the bank.
    if (Situacao.origem == u"D" && !t.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).isNull()) {
        const bool cobranca = BuscaValor(QStringLiteral("KAVRA_FIN.ESPECIE_COBRANCA"), QStringLiteral("TIPO"), QStringLiteral("ID_ESPECIE_COBRANCA"),
                                         valor(t, "ID_ESPECIE_COBRANCA"))
                                  .toString()
                              == u"CO";
        // The bank is locked when the species is of type CO and no correspondent bank is set. With
        // a correspondent bank, or another type, it is opened, whatever AplicaControles decided.
        const bool livre = !(cobranca && t.fieldByName(QStringLiteral("BANCO_CORRESPONDENTE")).isNull());
        abre(DBEdit27, livre);
        Botoes.value(QStringLiteral("b_banco"))->setEnabled(livre);
    }
    // The issuer of a manual title, only where titles record one.
    if (AdrockDBRadioGroup1->itemIndex() == 0) {
        const bool emitente = Regras::UtilizaEmitenteTitulo();
        abre(DBEdit14, emitente);
        Botoes.value(QStringLiteral("b_emitente"))->setEnabled(emitente);
    }
    // One setting shows or hides the whole account row. The caption and the name are looked up by
    // their generated names because no member holds them.
    const bool comConta = LeConfiguracao(QStringLiteral("conta_corrente_titulo_receber")).toInt() == 1;
    for (QWidget *w : {static_cast<QWidget *>(DBEdit17), static_cast<QWidget *>(Botoes.value(QStringLiteral("b_conta_corrente")))})
        w->setVisible(comConta);
    if (auto *r = TabSheet1->findChild<QLabel *>(QStringLiteral("Label_NUMERO_CONTA"))) r->setVisible(comConta);
    if (auto *n = TabSheet1->findChild<QWidget *>(QStringLiteral("DBText_NOME_CONTA_CORRENTE"))) n->setVisible(comConta);
    // Remembers bank and account as they were on opening; ValidaContaCorrente hands them to its
    // rule together with the current row.
    ContaAnterior = {valor(t, "CODIGO_BANCO"), valor(t, "SEQUENCIAL_CONTA_CORRENTE")};
    // A new title is manual or a forecast; an existing one keeps its origin.
    QList<bool> origens;
    for (int i = 0; i < AdrockDBRadioGroup1->items().size(); ++i)
        origens << (inserindo && Situacao.origem != u"F" && i < 2 && !Situacao.romaneio);
    // For a new title that is neither of origin F nor from a romaneio the list reads true, true,
    // then false for the rest. In all other cases it is false throughout.
    HabilitaOrigens(origens);
    // Must follow AplicaControles, since it sets the discount, its date and the local company
    // again according to the instructions.
    habilitaPorInstrucoes();
    const bool dataLivre = m_lista->habilitarDataEmissao(t);
    // The issue date opens only if the list allows it for this row and, for an existing title, the
    // general rules leave the field open as well.
    abre(AdrockDBDateTimeEdit1, dataLivre && (Situacao.inserindo || Regras::ControlesDoTitulo(Situacao).aberto(u"DATA_EMISSAO"_qs)));
    configuraAprovacao();
}

// Reopens the tab queries for the current title. Each one is closed before its parameter changes,
// so the rows of the previous title are not shown. Comments are not loaded here;
// PageControl1Change does that when their tab is selected.
void TF_Titulo_Receber_Novo_Detalhe::abreAbas() {
    db::Query &t = titulo();
    const double chave = valor(t, "CHAVE");
    Q_Baixa.close();
    Q_Baixa.paramByName(QStringLiteral("sequencial")).setAsFloat(chave);
    Q_Baixa.open();
    Q_Instrucao.close();
    Q_Instrucao.paramByName(QStringLiteral("sequencial")).setAsFloat(chave);
    Q_Instrucao.open();
    atualizaBotoesInstrucao();
    // The negotiation tab shows only for a title in a bordero.
    Q_Bordero.close();
    Q_Bordero.paramByName(QStringLiteral("SEQUENCIAL")).setAsFloat(valor(t, "SEQUENCIAL_BORDERO"));
    Q_Bordero.open();
    mostraAba(TabSheet4, !Q_Bordero.isEmpty());
    Q_Observacao.close();
    Q_Observacao.paramByName(QStringLiteral("SEQUENCIAL")).setAsFloat(chave);
    Q_Observacao.open();
    abreHistoricos(chave);
    AbaBoleto->Abre();
}

// Applies just the entries present in the maps; fields and buttons that are not mentioned keep
// their state, and names without a widget are ignored. It can disable the origin group but does
// not enable it again.
void TF_Titulo_Receber_Novo_Detalhe::AplicaControles(const Regras::Controles &e) {
    for (auto it = e.campos.cbegin(); it != e.campos.cend(); ++it)
        if (QWidget *w = m_campos.value(it.key())) abre(w, it.value());
    for (auto it = e.botoes.cbegin(); it != e.botoes.cend(); ++it)
        if (QPushButton *b = Botoes.value(it.key())) b->setEnabled(it.value());
    if (e.origemFixa) AdrockDBRadioGroup1->setEnabled(false);
}

// Starts from an empty set, so only what the rule fills in changes on screen. It uses Situacao as
// last computed by mostraTitulo.
void TF_Titulo_Receber_Novo_Detalhe::habilitaCamposTitulo(bool Habilita) {
    Regras::Controles e;
    Regras::HabilitaCamposTitulo(e, Habilita, Situacao);
    AplicaControles(e);
}

void TF_Titulo_Receber_Novo_Detalhe::habilitaPorInstrucoes() {
    const double chave = valor(titulo(), "CHAVE");
    // An instruction that changes the discount or the local company locks the field.
    const bool desconto = !Regras::ExisteInstrucaoCampo(chave, QStringLiteral("T"));
    for (QWidget *w : {static_cast<QWidget *>(DBEdit7), static_cast<QWidget *>(DBDateEdit4)}) {
        // A field locked by an instruction gets the Menu colour, unlike the BtnFace that abre
        // uses.
        ui::setReadOnly(w, !desconto);
        ui::setColor(w, desconto ? ui::colors::Window : ui::colors::Menu);
    }
    // Has to come after the loop, because it tests whether the discount is read-only. With a
    // locked discount it keeps the stored date and just locks the field.
    ajustaDataDesconto();
    // A title from a romaneio keeps its local company even without such an instruction.
    const bool local = !Regras::ExisteInstrucaoCampo(chave, QStringLiteral("L")) && !Situacao.romaneio;
    ui::setReadOnly(DBEdit11, !local);
    ui::setColor(DBEdit11, local ? ui::colors::Window : ui::colors::Menu);
    Botoes.value(QStringLiteral("b_Local"))->setEnabled(local);
}

// Shows the approval button and panel when the rules ask for approval, and sets their text and
// colour. The first radio option is passed as "D", the manual origin; for the others the stored
// origin is used.
void TF_Titulo_Receber_Novo_Detalhe::configuraAprovacao() {
    db::Query &t = titulo();
    const bool mostra = Regras::AprovacaoObrigatoria(m_aprovacaoObrigatoria, valor(t, "MANUAL") == 1, AdrockDBRadioGroup1->itemIndex() == 0
                                                                                                        ? QStringLiteral("D")
                                                                                                        : texto(t, "ORIGEM"));
    B_EnviarAprovacao->setVisible(mostra);
    pnlSituacaoAprovacao->setVisible(mostra);
    // Tests isHidden, the button's own flag. isVisible is also false while a parent is hidden, so
    // with it a bar hidden once would not come back for the instalment button.
    m_barra->setVisible(mostra || !b_parcela->isHidden());
    if (!mostra) return;
    pintaSituacaoAprovacao();
    // A null situation counts as pending, the same as "P".
    const bool pendente = texto(t, "SITUACAO_APROVACAO") == u"P" || t.fieldByName(QStringLiteral("SITUACAO_APROVACAO")).isNull();
    // B_EnviarAprovacaoClick reads this caption back to tell sending from returning, so the two
    // texts must change together.
    B_EnviarAprovacao->setText(pendente ? QStringLiteral("Enviar Aprovação") : QStringLiteral("Retornar Edição"));
    B_EnviarAprovacao->setToolTip(pendente ? QStringLiteral("Enviar Título para Aprovação") : QStringLiteral("Retornar Enviar Título Edição"));
}

void TF_Titulo_Receber_Novo_Detalhe::pintaSituacaoAprovacao() {
    QString s = texto(titulo(), "SITUACAO_APROVACAO");
    // An empty situation is painted as pending. N gives black on yellow, A white on green and R
    // white on red; the rest, P included, gives white on blue.
    if (s.isEmpty()) s = QStringLiteral("P");
    Label36->setText(s == u"R" ? QStringLiteral("Reprovação") : QStringLiteral("Aprovação"));
    DBText_DESCRICAO_SITUACAO->setText(texto(titulo(), "DESCRICAO_SITUACAO_APROVACAO"));
    const QColor fundo = s == u"N" ? QColor(Qt::yellow) : s == u"A" ? QColor(0, 158, 15) : s == u"R" ? QColor(Qt::red) : QColor(43, 120, 228);
    const QColor letra = s == u"N" ? QColor(Qt::black) : QColor(Qt::white);
    QPalette p = pnlSituacaoAprovacao->palette();
    p.setColor(QPalette::Window, fundo);
    p.setColor(QPalette::WindowText, letra);
    pnlSituacaoAprovacao->setPalette(p);
}

// Sends the title for approval or takes it back for editing, depending on the button's caption.
// Changes are saved first, so the decision and the report concern the stored title. After sending,
// the report is archived and the fields are locked; after a return they are opened.
void TF_Titulo_Receber_Novo_Detalhe::B_EnviarAprovacaoClick() {
    db::Query &t = titulo();
    const bool editando = t.state() == db::DataSetState::Edit || t.state() == db::DataSetState::Insert;
    if (editando) {
        if (t.modified()) Grava();
        // Grava can leave the row in browse state, so it is put back in edit for the approval
        // step.
        if (t.state() == db::DataSetState::Browse) t.edit();
    }
    const bool enviar = B_EnviarAprovacao->text() == u"Enviar Aprovação";
    if (!Regras::EnviaAprovacao(t, enviar)) return;
    // Passes the server's date without the time. The final 1 makes GeraRelatorio store the PDF
    // instead of showing it.
    if (enviar) m_lista->GeraRelatorio(valor(t, "CHAVE"), DateTime::fromDate(DataServidor().date()), 1);
    configuraAprovacao();
    habilitaCamposTitulo(!enviar);
}

// Saves the title through the base class and adds the note lines by wrapping OnCommit for the
// length of this call. The base hook runs first and the notes are applied after it, inside the
// same save.
void TF_Titulo_Receber_Novo_Detalhe::Grava() {
    // The note lines go in the title's own transaction.
    if (Q_Observacao.isActive() && (Q_Observacao.state() == db::DataSetState::Edit || Q_Observacao.state() == db::DataSetState::Insert))
        Q_Observacao.post();
    auto commit = OnCommit;
    OnCommit = [this, commit](int tipo) {
        if (commit) commit(tipo);
        if (Q_Observacao.isActive()) Q_Observacao.applyUpdates();
    };
    try {
        TF_DetailGrid2::Grava();
    } catch (...) {
        // The earlier hook is restored on failure too; otherwise the next save would wrap the
        // wrapper and apply the notes twice.
        OnCommit = commit;
        throw;
    }
    OnCommit = commit;
    // The cache is cleared only after the base save has returned. If it throws, the note lines are
    // still pending and go with the next attempt.
    if (Q_Observacao.isActive()) Q_Observacao.commitUpdates();
    habilitaPorInstrucoes();
}

// Applies notes and title without starting or committing a transaction, which is left to the goods
// return that opened the form. The form then closes, and the close handler asks nothing because
// the return is still active.
void TF_Titulo_Receber_Novo_Detalhe::gravaNaDevolucao() {
    if (Q_Observacao.isActive()) {
        if (Q_Observacao.state() == db::DataSetState::Edit || Q_Observacao.state() == db::DataSetState::Insert) Q_Observacao.post();
        Q_Observacao.applyUpdates();
    }
    db::Query &t = titulo();
    if (t.state() == db::DataSetState::Edit || t.state() == db::DataSetState::Insert) t.post();
    t.applyUpdates();
    close();
}

// Reads the title again from the server and copies the values into the row held by the list, then
// leaves that row in edit state. The callers run it inside the transaction that writes an
// instruction, so the row also reflects what that write changed.
void TF_Titulo_Receber_Novo_Detalhe::RecarregaTitulo() {
    db::Query &t = titulo();
    db::UpdateSql &upd = m_lista->Upd_Titulo_Receber;
    // Kept so that it can be put back on both ways out. If the substitute statement stayed in
    // place, later saves of a title would no longer update it.
    const QString modifica = upd.modifySql;
    try {
        auto r = TituloReceberRegras::Consulta(QStringLiteral("%1").arg(TituloReceberDetalheSql::Recarrega().join(u'\n')),
                                               {{QStringLiteral("sequencial"), valor(t, "CHAVE")}});
        if (!r->isEmpty()) {
            // Clears the entries under key 43, the same key that the substitute statement inserts.
            LimpaClausulaIn(43);
            if (t.state() == db::DataSetState::Browse) t.edit();
            // Applying the row must not overwrite what the server just wrote.
            upd.modifySql = QStringLiteral("INSERT INTO kavra.clausula_in(chave, numero) VALUES (43,1)");
            for (int i = 0; i < r->fieldCount(); ++i) {
                db::Field &f = r->field(i);
                // Columns that the list's row does not have are skipped.
                if (db::Field *destino = t.findField(f.fieldName())) destino->setValue(f.value());
            }
            t.post();
            // Sends the substitute insert in place of the title's update. The commitUpdates after
            // it marks the copied values as saved, so they do not look like changes made by the
            // user.
            t.applyUpdates();
            t.commitUpdates();
        }
        if (t.state() == db::DataSetState::Browse) t.edit();
    } catch (...) {
        upd.modifySql = modifica;
        throw;
    }
    upd.modifySql = modifica;
}

void TF_Titulo_Receber_Novo_Detalhe::ValidaContaCorrente() {
    try {
        Regras::ValidaContaCorrente(titulo(), ContaAnterior, nUtilizaEmpresaLocal);
    } catch (...) {
        // A refused account is looked up again when its field is left.
        PesquisarConta = true;
        // The refusal still goes to the caller; the flag only makes DBEdit17Exit search again.
        throw;
    }
}

// Leaving the value does two things: for a title being inserted it fills the converted amounts,
// and for the manual origin it computes daily interest and fine. The existing title keeps its
// converted amounts.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit4Exit() {
    db::Query &t = titulo();
    if (t.state() != db::DataSetState::Edit && t.state() != db::DataSetState::Insert) return;
    if (t.state() == db::DataSetState::Insert) {
        abreCotacao();
        const double valorTitulo = valor(t, "VALOR");
        const double cotacao = TituloReceberHistoricoSql::CotacaoIndiceHoje(t.fieldByName(QStringLiteral("CODIGO_INDICE")).value());
        // With value 100, a rate of 5 and an index other than 1, VALOR_ABERTO becomes 500 and
        // VALOR_TOTAL_CONVERTIDO 100. VALOR_CONVERTIDO and VALOR_ATUALIZADO become 500 as well;
        // those two are written for index 1 too.
        if (t.fieldByName(QStringLiteral("CODIGO_INDICE")).asFloat() != 1) {
            atribui(t.fieldByName(QStringLiteral("VALOR_ABERTO")), valorTitulo * cotacao);
            atribui(t.fieldByName(QStringLiteral("VALOR_TOTAL_CONVERTIDO")), valorTitulo);
        }
        atribui(t.fieldByName(QStringLiteral("VALOR_CONVERTIDO")), valorTitulo * cotacao);
        atribui(t.fieldByName(QStringLiteral("VALOR_ATUALIZADO")), valorTitulo * cotacao);
        if (!Q_Cotacao.isEmpty())
            for (const char *c : {"VALOR_CAMBIO", "COTACAO_HOJE"})
                atribui(t.fieldByName(QString::fromLatin1(c)), Q_Cotacao.fieldByName(QString::fromLatin1(c)).value());
    }
    if (AdrockDBRadioGroup1->itemIndex() != 0) return;
    // The rates mora and multa are those left by DBEdit8Exit, or 0 when no species of type CO was
    // chosen since the form was shown.
    const auto r = Regras::CalculaMoraMulta(valor(t, "VALOR"), mora, multa, LeConfiguracao(QStringLiteral("CALCULO_MORA")).toString(),
                                            LeConfiguracao(QStringLiteral("CALCULO_MULTA")).toString());
    if (r.moraDiaria) t.fieldByName(QStringLiteral("MORA_DIARIA")).setAsFloat(*r.moraDiaria);
    if (r.multa) t.fieldByName(QStringLiteral("MULTA")).setAsFloat(*r.multa);
    // An amount that was computed is locked; one for which the rule returned nothing stays open
    // for typing.
    abre(DBEdit6, !r.moraDiaria);
    abre(DBEdit5, !r.multa);
}

// The collection species of a manual title can fix the bank and the rates. For other origins, and
// for species not of type CO, bank, interest and fine stay open for typing.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit8Exit() {
    db::Query &t = titulo();
    if (t.state() != db::DataSetState::Edit && t.state() != db::DataSetState::Insert) return;
    const QVariant id = t.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).value();
    atribui(t.fieldByName(QStringLiteral("DESCRICAO_ESPECIE_COBRANCA")),
            id.isNull() ? QVariant(QStringLiteral("< Todos >"))
                              : BuscaValor(QStringLiteral("KAVRA_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO"),
                                           QStringLiteral("ID_ESPECIE_COBRANCA"), id));
    QPushButton *bBanco = Botoes.value(QStringLiteral("b_banco"));
    if (AdrockDBRadioGroup1->itemIndex() != 0) {
        abre(DBEdit27, true), bBanco->setEnabled(true), abre(DBEdit6, true), abre(DBEdit5, true);
        return;
    }
    auto especie = TituloReceberRegras::Consulta(
        QStringLiteral("SELECT /*PRG #4050*/ tipo, codigo_banco, percentual_mora_diaria, multa FROM KAVRA_FIN.ESPECIE_COBRANCA "
                       "WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"),
        {{QStringLiteral("ID_ESPECIE_COBRANCA"), id}});
    // An account belongs to a bank, and the bank may be replaced below, so the three account
    // columns are emptied first.
    for (const char *c : {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME_CONTA_CORRENTE"}) atribui(t.fieldByName(QString::fromLatin1(c)), {});
    if (especie->isEmpty() || especie->fieldByName(QStringLiteral("TIPO")).asString() != u"CO") {
        abre(DBEdit27, true), bBanco->setEnabled(true), abre(DBEdit6, true), abre(DBEdit5, true);
        // Clears rates left by a species chosen earlier, so DBEdit4Exit does not compute with
        // them.
        mora = multa = 0;
        return;
    }
    atribui(t.fieldByName(QStringLiteral("CODIGO_BANCO")), especie->fieldByName(QStringLiteral("CODIGO_BANCO")).value());
    // Called directly to fill in the bank's name, because the bank was set in code and its field
    // was never left.
    DBEdit27Exit();
    abre(DBEdit27, false);
    bBanco->setEnabled(false);
    // Only remembered here. The amounts are computed from these rates when the value field is
    // left.
    mora = especie->fieldByName(QStringLiteral("PERCENTUAL_MORA_DIARIA")).asFloat();
    multa = especie->fieldByName(QStringLiteral("MULTA")).asFloat();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Exit() {
    db::Query &t = titulo();
    if (t.state() != db::DataSetState::Edit && t.state() != db::DataSetState::Insert) return;
    // With no bank given the name column stays as it is.
    if (t.fieldByName(QStringLiteral("CODIGO_BANCO")).isNull()) return;
    atribui(t.fieldByName(QStringLiteral("NOME_BANCO")),
            BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), valor(t, "CODIGO_BANCO")));
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit2Exit() {
    db::Query &t = titulo();
    if (t.state() != db::DataSetState::Edit && t.state() != db::DataSetState::Insert) return;
    // Tests the text on screen, so leaving a blank field neither clears the name nor runs the
    // checks.
    if (DBEdit2->text().trimmed().isEmpty()) return;
    const QVariant cliente = t.fieldByName(QStringLiteral("CODIGO_CLIENTE")).value();
    atribui(t.fieldByName(QStringLiteral("RAZAO_SOCIAL_CLIENTE")),
            BuscaValor(QStringLiteral("KAVRA_FIN.CLIENTE"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_CLIENTE"), cliente));
    Label32->setText(BuscaValor(QStringLiteral("KAVRA_FIN.CLIENTE"), QStringLiteral("CGC"), QStringLiteral("CODIGO_CLIENTE"), cliente).toString());
    // An inactive client throws here, so it is not taken over as payee below.
    recusa(DBEdit2, Regras::ParteInativa("Cliente", QStringLiteral("KAVRA_FIN.CLIENTE"), QStringLiteral("CODIGO_CLIENTE"), cliente), true);
    // The payee defaults to the client given to a new title or a changed
    // client; a stored title merely tabbed through keeps its row as stored.
    if (ValorInformado(t.fieldByName(QStringLiteral("CODIGO_CLIENTE"))) && valor(t, "CODIGO_CEDENTE") == 0)
        t.fieldByName(QStringLiteral("CODIGO_CEDENTE")).setValue(cliente);
}

// Three cases. With an open discount other than zero nothing changes; with an open discount of
// zero the date is cleared and locked; with a locked discount the date keeps its value and is
// locked too.
void TF_Titulo_Receber_Novo_Detalhe::ajustaDataDesconto() {
    db::Query &t = titulo();
    const bool editando = t.state() == db::DataSetState::Edit || t.state() == db::DataSetState::Insert;
    // With a discount the date stays as the user gave it.
    if (!ui::isReadOnly(DBEdit7) && t.fieldByName(QStringLiteral("DESCONTO")).asFloat() != 0) return;
    if (!ui::isReadOnly(DBEdit7) && editando) atribui(t.fieldByName(QStringLiteral("DATA_DESCONTO")), {});
    ui::setReadOnly(DBDateEdit4, true);
    ui::setColor(DBDateEdit4, ui::colors::Menu);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit7Exit() {
    db::Query &t = titulo();
    if (t.state() != db::DataSetState::Edit && t.state() != db::DataSetState::Insert) return;
    // A blank discount is stored as 0, so that later reads do not meet a null.
    if (t.fieldByName(QStringLiteral("DESCONTO")).isNull()) t.fieldByName(QStringLiteral("DESCONTO")).setAsFloat(0);
    ajustaDataDesconto();
}

void TF_Titulo_Receber_Novo_Detalhe::AdrockDBDateTimeEdit2Exit() {
    db::Query &t = titulo();
    // Applies to a title being inserted, or after instalments were generated on this form, when
    // the existing title is worked on again.
    if (t.state() != db::DataSetState::Insert && !gerou_parcelas) return;
    atribui(t.fieldByName(QStringLiteral("DATA_VENCIMENTO")), t.fieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).value());
    // The due date has just been copied and is closed, so the focus is sent on to the currency if
    // that can be edited.
    AdrockDBDateTimeEdit3->setEnabled(false);
    if (DBEdit13->isEnabled() && !ui::isReadOnly(DBEdit13)) DBEdit13->setFocus();
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit13Exit() {
    db::Query &t = titulo();
    const QVariant indice = t.fieldByName(QStringLiteral("CODIGO_INDICE")).value();
    // An empty index counts as national. Otherwise the title is foreign when its index differs
    // from the MOEDA_NACIONAL setting.
    const bool estrangeira = !indice.isNull() && indice.toDouble() != LeConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toDouble();
    if (t.state() == db::DataSetState::Edit || t.state() == db::DataSetState::Insert) {
        if (estrangeira) {
            // The database builds the whole text, today's date and the rate with five decimals, so
            // that the field can show it as it comes.
            const auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #4050*/ trunc(sysdate) || ' - R$ ' || "
                                                       "TO_CHAR(kavra_fin.valor_indice(:codigo_indice,TRUNC(SYSDATE)),'FM9999D00000') Cotacao_Dia From dual"),
                                        {{QStringLiteral("codigo_indice"), indice}});
            atribui(t.fieldByName(QStringLiteral("COTACAO_DIA")), q->field(0).value());
        }
        // The rate's visibility changes while the row is being edited; the formats below are
        // applied in any state.
        DBText28->setVisible(estrangeira);
        if (Label45) Label45->setVisible(estrangeira);
    }
    // The amounts of the title read in the value's format.
    const QString formato = t.fieldByName(QStringLiteral("VALOR")).displayFormat();
    for (const char *c : {"MULTA", "VALOR_ATUALIZADO", "VALOR_CONVERTIDO", "VALOR_ABERTO", "DESPESAS", "ABATIMENTO"})
        if (db::Field *f = t.findField(QString::fromLatin1(c))) f->setDisplayFormat(formato);
}

// Shared by the account field and its button. The company parameter is added under the same flag
// that selects the statement, so the two must stay in step. Both callers ask for column 5, which
// they store as SEQUENCIAL_CONTA_CORRENTE.
QVariant TF_Titulo_Receber_Novo_Detalhe::pesquisaContaCorrente(int ColunaRetorno) {
    db::Query &t = titulo();
    QList<std::pair<QString, QVariant>> parametros{{QStringLiteral("banco"), t.fieldByName(QStringLiteral("CODIGO_BANCO")).value()}};
    if (nUtilizaEmpresaLocal) parametros.append({QStringLiteral("empresa"), t.fieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).value()});
    return PesquisaGlobal(Regras::SqlPesquisaContaCorrente(nUtilizaEmpresaLocal), ColunaRetorno, parametros, this);
}

// Turns a typed account number into the account's key and name. A blank number clears both, a
// number found once or not at all takes what the search returned, and several matches open the
// lookup for a choice.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Exit() {
    if (!PesquisarConta) return;
    // Cleared before the work starts, so leaving the field again without typing does not repeat
    // the search.
    PesquisarConta = false;
    db::Query &t = titulo();
    db::Field &sequencial = t.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")), &nome = t.fieldByName(QStringLiteral("NOME_CONTA_CORRENTE"));
    const QString numero = texto(t, "NUMERO_CONTA").trimmed();
    if (numero.isEmpty()) {
        atribui(sequencial, {});
        atribui(nome, {});
        return;
    }
    try {
        // The number is looked up at the title's bank only.
        const auto contas = Regras::BuscaContasDoNumero(t.fieldByName(QStringLiteral("CODIGO_BANCO")).value(), numero,
                                                        t.fieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).value(), nUtilizaEmpresaLocal);
        if (contas.quantidade < 2) {
            atribui(sequencial, contas.sequencial);
            atribui(nome, contas.nome);
            return;
        }
        ui::Application::instance().dialogs().warning(Regras::MsgVariasContas);
        const QVariant escolhida = pesquisaContaCorrente(5);
        atribui(sequencial, escolhida);
        // When no account is chosen the number is erased too; otherwise a number would remain
        // without its account.
        if (escolhida.isNull()) {
            atribui(t.fieldByName(QStringLiteral("NUMERO_CONTA")), {});
            atribui(nome, {});
        } else {
            atribui(nome, BuscaValor(QStringLiteral("KAVRA_FIN.CONTA_CORRENTE"), QStringLiteral("NOME"),
                                     QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), escolhida));
        }
    } catch (const Abort &) {
        // An Abort passes without clearing the account columns, unlike the failures handled next.
        throw;
    } catch (...) {
        // A failed lookup leaves no half-chosen account, and says why.
        for (const char *c : {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME_CONTA_CORRENTE"}) atribui(t.fieldByName(QString::fromLatin1(c)), {});
        throw;
    }
}

void TF_Titulo_Receber_Novo_Detalhe::b_conta_correnteClick() {
    if (DBEdit17->isEnabled()) DBEdit17->setFocus();
    const QVariant escolhida = pesquisaContaCorrente(5);
    if (escolhida.isNull()) return;
    db::Query &t = titulo();
    if (t.state() == db::DataSetState::Browse) t.edit();
    const QString conta = QStringLiteral("KAVRA_FIN.CONTA_CORRENTE"), chave = QStringLiteral("SEQUENCIAL_CONTA_CORRENTE");
    t.fieldByName(chave).setValue(escolhida);
    atribui(t.fieldByName(QStringLiteral("NUMERO_CONTA")), BuscaValor(conta, QStringLiteral("NUMERO_CONTA"), chave, escolhida));
    atribui(t.fieldByName(QStringLiteral("NOME_CONTA_CORRENTE")), BuscaValor(conta, QStringLiteral("NOME"), chave, escolhida));
    // Writing the number above can trigger the field's change handler, which marks it as typed.
    // The account is already known, so the mark is removed to spare a second search.
    PesquisarConta = false;
}

void TF_Titulo_Receber_Novo_Detalhe::mostraObjetoCusto(double Empresa) {
    // Once one company has required the cost object the field stays visible until mostraTitulo
    // resets the flag, even if the user then picks a company that does not require it.
    if (!m_objetoCustoVisivel)
        m_objetoCustoVisivel = BuscaValor(QStringLiteral("KAVRA_FIN.PARAMETROS"), QStringLiteral("OBRIGATORIO_OBJETO_CUSTO"),
                                          QStringLiteral("CODIGO_EMPRESA"), Empresa)
                                   .toInt() == 1;
    for (const QString &nome : {u"DBEdit15"_qs, u"Label_CODIGO_OBJETO_CUSTO"_qs, u"b_objeto_custo"_qs, u"DBText_DESCRICAO_OBJETO_CUSTO"_qs})
        if (QWidget *w = TabSheet1->findChild<QWidget *>(nome)) w->setVisible(m_objetoCustoVisivel);
}

// Reads the account for the title's company into Q_ContaContabil, applies its cost object to the
// row and opens or locks that field accordingly. Since it can write to the row, mostraTitulo does
// not call it for a title being inserted.
void TF_Titulo_Receber_Novo_Detalhe::verifica_conta_contabil(const QVariant &codigo_empenho) {
    db::Query &t = titulo();
    Q_ContaContabil = ContaContabilRegras::LeContaContabil(codigo_empenho, valor(t, "CODIGO_EMPRESA"));
    const bool livre = ContaContabilRegras::AplicaObjetoCusto(t, Q_ContaContabil) == ContaContabilRegras::ObjetoCusto::Livre;
    if (QPushButton *b = Botoes.value(QStringLiteral("b_objeto_custo"))) b->setEnabled(livre);
    ui::setReadOnly(DBEdit15, !livre);
}

void TF_Titulo_Receber_Novo_Detalhe::b_objeto_custoClick() {
    QString sql = u"SELECT /*PRG #4050*/ DESCRICAO \"Descrição\", CODIGO_OBJETO_CUSTO \"Código\" FROM KAVRA_GER.OBJETO_CUSTO "
                  "WHERE ATIVO = 1 AND DESCRICAO LIKE :WordSearch"_qs;
    QList<std::pair<QString, QVariant>> parametros;
    if (plano_contas_unificado) {
        // The account is read again so that the filter below matches the code now in the row and
        // not an earlier one.
        verifica_conta_contabil(titulo().fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
        // An account that allows several cost objects offers only those.
        if (Q_ContaContabil.possuiObjetoCusto > 1) {
            // With one cost object or none the statement stays unrestricted. The parameter is
            // added together with the text that names it.
            sql += u" AND CODIGO_OBJETO_CUSTO IN (SELECT CO.CODIGO_OBJETO_CUSTO FROM KAVRA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO "
                   "WHERE CO.CODIGO_CONTA_CONTABIL = :codigo_conta_contabil)"_qs;
            parametros.append({QStringLiteral("codigo_conta_contabil"), Q_ContaContabil.codigo});
        }
    }
    if (DBEdit15->isEnabled()) DBEdit15->setFocus();
    const QVariant escolhido = PesquisaGlobal(sql, 2, parametros, this);
    if (escolhido.isNull()) return;
    db::Query &t = titulo();
    if (t.state() == db::DataSetState::Browse) t.edit();
    t.fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).setValue(escolhido);
    // Runs the same exit as typing would, which fills the description and checks the cost object.
    if (DBEdit15->onExit) DBEdit15->onExit(DBEdit15);
}

// Takes the result of a rule directly: without a message it returns and the caller goes on. With
// one it shows it, puts the focus on the field and throws, so nothing after the call is executed.
void TF_Titulo_Receber_Novo_Detalhe::recusa(QWidget *Campo, const std::optional<QString> &Mensagem, bool Erro) {
    if (!Mensagem) return;
    auto &dialogs = ui::Application::instance().dialogs();
    if (Erro) dialogs.error(*Mensagem);
    else dialogs.warning(*Mensagem);
    if (Campo) Campo->setFocus();
    throw Abort();
}

void TF_Titulo_Receber_Novo_Detalhe::atualizaBotoesInstrucao() {
    // Runs on each scroll of the instruction query and after each change to it, so the buttons
    // match the current row.
    const auto b = Regras::EstadoBotoesInstrucao(Q_Instrucao, LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO")).toInt() != 0);
    b_del_instrucao->setEnabled(b.exclui);
    b_mod_Instrucao->setEnabled(b.modifica);
}

void TF_Titulo_Receber_Novo_Detalhe::gravaAntesDaInstrucao() {
    db::Query &t = titulo();
    // Only a title with something to save is saved first: saving an
    // unchanged one would write its defaults into a row the clerk only looked at.
    const bool inserindo = t.state() == db::DataSetState::Insert;
    // While a goods return is active nothing is saved here, since that flow does its own saving.
    if ((inserindo || (t.state() == db::DataSetState::Edit && AlteracoesAGravar(&t))) && !TituloDevolucao::Ativo()) Grava();
}

// Opens the instruction form on a new or on the current row. After the form returns, buttons and
// fields are worked out again, because the instruction may have locked the discount or the local
// company.
void TF_Titulo_Receber_Novo_Detalhe::editaInstrucao(bool Nova) {
    if (!Q_Instrucao.isActive()) abreAbas();
    // The instruction is applied with the refresh of the title in one transaction.
    F_Instrucao->OnCommit = [this](int) { RecarregaTitulo(); };
    if (Nova) F_Instrucao->NovoRegistro(Q_Instrucao);
    else F_Instrucao->AlteraRegistro(Q_Instrucao);
    atualizaBotoesInstrucao();
    habilitaPorInstrucoes();
}

// Saves pending changes, opens the instalment form filled with the due date and value, and then
// reloads the title's query on the result. That changes the rows held by the list as well, since
// the query is shared.
void TF_Titulo_Receber_Novo_Detalhe::b_parcelaClick() {
    db::Query &t = titulo();
    if (t.fieldByName(QStringLiteral("VALOR")).isNull()) {
        ui::Application::instance().dialogs().message(ui::MessageKind::Information, QStringLiteral("Valor deve ser digitado !"), {},
                                                      int(ui::Button::Ok));
        return;
    }
    // Only a title with something to save is saved first: saving an
    // unchanged one would write its defaults into a row the clerk only looked at.
    const bool inserindo = t.state() == db::DataSetState::Insert;
    if ((inserindo || (t.state() == db::DataSetState::Edit && AlteracoesAGravar(&t))) && !TituloDevolucao::Ativo()) Grava();
    TF_GerarParcelasContasReceber &p = *F_GerarParcelas;
    p.DataBase = t.fieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).asDateTime();
    p.Label3->setText(t.fieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).isNull() ? QString() : p.DataBase.date().toString(QStringLiteral("dd/MM/yyyy")));
    p.Label7->setText(ptbr::formatFloat(QStringLiteral("##,###,##0.00"), t.fieldByName(QStringLiteral("VALOR")).asFloat()));
    p.Edit1->setText(QStringLiteral("1"));
    for (QWidget *w : {static_cast<QWidget *>(p.Label5), static_cast<QWidget *>(p.Label8), static_cast<QWidget *>(p.Label6),
                       static_cast<QWidget *>(p.DBText1)})
        w->hide();
    p.rbProjecao->setChecked(true);
    // Calls the group's click handler directly after the preset, so that the form reacts as if the
    // user had made the choice.
    p.AdrockRadioGroup1Click();
    p.showModal();
    // The list moves to the last instalment created, or stays on the title.
    const double chave = p.v_new_sequencial != 0 ? p.v_new_sequencial : valor(t, "CHAVE");
    t.close();
    // The statement's filters are opened up, with no company and with open, settled and overdue
    // all set to "S", so that CHAVE alone decides which title comes back.
    t.paramByName(QStringLiteral("EMPRESA")).setAsFloat(0);
    t.paramByName(QStringLiteral("CHAVE")).setAsFloat(chave);
    for (const char *f : {"ABERTO", "LIQUIDADO", "VENCIDO"}) t.paramByName(QString::fromLatin1(f)).setAsString(QStringLiteral("S"));
    t.open();
    if (!t.isEmpty()) t.edit();
    PageControl1->setCurrentWidget(TabSheet1);
    if (AdrockDBDateTimeEdit2->isEnabled()) AdrockDBDateTimeEdit2->setFocus();
    // From here on leaving the original due date copies it to the due date even though the title
    // is no longer being inserted.
    gerou_parcelas = true;
}

void TF_Titulo_Receber_Novo_Detalhe::DBGrid2DblClick() {
    // A double click without an instruction, or on one without a note, does nothing. The note
    // window lives on the stack and is gone once it is closed.
    if (!Q_Instrucao.isActive() || Q_Instrucao.isEmpty() || Q_Instrucao.fieldByName(QStringLiteral("OBSERVACAO")).asString().isEmpty())
        return;
    TF_Titulo_Receber_Novo_Observacao_Instrucao observacao(this, &DSQ_Instrucao_Titulo);
    observacao.DBMemo1->setReadOnly(true);
    observacao.showModal();
}

void TF_Titulo_Receber_Novo_Detalhe::b_add_instrucaoClick() {
    // The instruction copies the title's CHAVE, so a new title has to be stored before the
    // instruction is created.
    gravaAntesDaInstrucao();
    editaInstrucao(true);
}

void TF_Titulo_Receber_Novo_Detalhe::b_mod_InstrucaoClick() {
    // Leaves before the save, so pressing the button without an instruction does not store the
    // title.
    if (!Q_Instrucao.isActive() || Q_Instrucao.isEmpty()) return;
    gravaAntesDaInstrucao();
    editaInstrucao(false);
}

void TF_Titulo_Receber_Novo_Detalhe::b_del_instrucaoClick() {
    // The results of these two checks are not tested here; they stop the deletion by throwing,
    // before the user is asked to confirm.
    Regras::ValidaPermissaoExcluirInstrucao();
    Regras::ValidaExclusaoInstrucao(Q_Instrucao);
    if (ui::Application::instance().dialogs().confirm(deleteQuestion()) != ui::mrYes) return;
    db::Database *banco = db::Database::find(QStringLiteral("Data_Base"));
    // Deletes the instruction and refreshes the title in one transaction, so either both take
    // effect or neither does.
    const auto exclui = [&] {
        banco->startTransaction();
        try {
            Q_Instrucao.remove();
            Q_Instrucao.applyUpdates();
            RecarregaTitulo();
            banco->commit();
        } catch (...) {
            banco->rollback();
            // The removal exists only in the cache, so after the rollback it is cancelled there
            // too and the instruction appears again in the grid.
            Q_Instrucao.cancelUpdates();
            throw;
        }
        // After the commit the deletion is final, and clearing the cache keeps it from being sent
        // again.
        Q_Instrucao.commitUpdates();
        return true;
    };
    // The screen update is handed over separately from the writing step. A deleted instruction may
    // free the discount or the local company, so the fields are worked out again.
    const auto mostra = [this] {
        atualizaBotoesInstrucao();
        habilitaPorInstrucoes();
    };
    ui::recordThenShow(*banco, exclui, mostra, QStringLiteral("Instrução excluída."));
}

void TF_Titulo_Receber_Novo_Detalhe::b_add_pagarClick() {
    db::Query &t = titulo();
    // A note line carries the title's CHAVE, so a title still being inserted is saved first and
    // then reopened for editing. During a goods return the save is left to that flow.
    if (t.state() == db::DataSetState::Insert && !TituloDevolucao::Ativo()) {
        Grava();
        t.edit();
    }
    Q_Observacao.append();
    DBGrid3->setFocus();
}

void TF_Titulo_Receber_Novo_Detalhe::b_exclui_pagarClick() {
    if (Q_Observacao.isEmpty()) return;
    // Deleting writes the whole cache at once, pending lines included.
    Q_Observacao.remove();
    db::Database *banco = db::Database::find(QStringLiteral("Data_Base"));
    // Joins a transaction that is already open and leaves commit and rollback to whoever opened
    // it; otherwise it runs its own.
    const bool propria = !banco->inTransaction();
    if (propria) banco->startTransaction();
    try {
        Q_Observacao.applyUpdates();
        if (propria) banco->commit();
    } catch (...) {
        if (propria) banco->rollback();
        throw;
    }
    // Clears the cache after the write, so that a later Grava does not apply the same lines again.
    Q_Observacao.commitUpdates();
}

// Loads the comments, conversion and transferred commission when their tab is selected, since
// abreAbas does not open the comments. The field locks and the quotation figure are refreshed for
// whichever tab is chosen.
void TF_Titulo_Receber_Novo_Detalhe::PageControl1Change() {
    db::Query &t = titulo();
    const double chave = valor(t, "CHAVE");
    // Hidden on each change, before the branches decide what the new tab shows.
    Pnl_ComissaoConversao->hide();
    QWidget *aba = PageControl1->currentWidget();
    if (aba == TabSheet6) {
        Q_Comentario.close();
        Q_Comentario.paramByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(chave);
        Q_Comentario.open();
    } else if (aba == TabConversao) {
        abreConversao(chave);
    } else if (aba == TabSheet8) {
        abreComissaoTransferida(chave);
    }
    habilitaPorInstrucoes();
    mostraCotacaoHoje();
}

// Nothing open and something received: no quotation of today to show. Only
// the figure shows the zero; written into the row it would read as the
// clerk's change and ask to save on leaving.
void TF_Titulo_Receber_Novo_Detalhe::mostraCotacaoHoje() {
    db::Query &t = titulo();
    // Without an open summary that has a row the stored quotation is shown. The rule gets the open
    // amount and three received amounts from the summary.
    const bool zera = Q_Resumo.isActive() && !Q_Resumo.isEmpty() &&
                      TituloReceberHistoricoSql::ZeraCotacaoHoje(valor(t, "VALOR_ABERTO"),
                                                                 Q_Resumo.fieldByName(QStringLiteral("VALOR_LIQUIDO_N")).asFloat(),
                                                                 Q_Resumo.fieldByName(QStringLiteral("VALOR_LIQUIDO_E1")).asFloat(),
                                                                 Q_Resumo.fieldByName(QStringLiteral("VALOR_LIQUIDO_E2")).asFloat());
    // The control is detached from the row while it shows the zero, so the text set below is not
    // data of the title. It is attached again as soon as the rule no longer applies.
    DBText_COTACAO_HOJE->setDataSource(zera ? nullptr : &m_lista->DS_Titulo_Receber);
    if (zera) DBText_COTACAO_HOJE->setText(ptbr::formatFloat(t.fieldByName(QStringLiteral("COTACAO_HOJE")).displayFormat(), 0));
}

void TF_Titulo_Receber_Novo_Detalhe::b_add_adicionaClick() {
    // Opens the comments through the tab's change handler, which works because this button sits on
    // the comments tab and that tab is then current.
    if (!Q_Comentario.isActive()) PageControl1Change();
    F_Acompanhamento_Titulo_Receber->NovoRegistro(Q_Comentario);
}

void TF_Titulo_Receber_Novo_Detalhe::b_Mod_ComentarioClick() {
    // Without a current comment the author is passed as an empty text, and the same rule then
    // decides whether editing may go on.
    const QString autor = Q_Comentario.isActive() && !Q_Comentario.isEmpty() ? texto(Q_Comentario, "USUARIO") : QString();
    if (!Regras::PodeAlterarComentario(autor)) {
        ui::Application::instance().dialogs().message(ui::MessageKind::Information, Regras::MsgAlterarComentario,
                                                      QStringLiteral("Mensagem do Sistema"), int(ui::Button::Ok));
        return;
    }
    F_Acompanhamento_Titulo_Receber->AlteraRegistro(Q_Comentario);
}

void TF_Titulo_Receber_Novo_Detalhe::b_exclui_comentarioClick() {
    if (!Q_Comentario.isActive() || Q_Comentario.isEmpty()) return;
    // The right to delete depends on the title's company and on the comment's author, whereas the
    // right to change looks at the author alone.
    if (!Regras::PodeExcluirComentario(valor(titulo(), "CODIGO_EMPRESA"), texto(Q_Comentario, "USUARIO"))) {
        ui::Application::instance().dialogs().message(ui::MessageKind::Information, Regras::MsgExcluirComentario,
                                                      QStringLiteral("Mensagem do Sistema"), int(ui::Button::Ok));
        return;
    }
    F_Acompanhamento_Titulo_Receber->ExcluiRegistro(Q_Comentario, true, 0);
}

void TF_Titulo_Receber_Novo_Detalhe::HabilitaOrigens(const QList<bool> &Habilitadas) {
    const QList<QRadioButton *> buttons = AdrockDBRadioGroup1->findChildren<QRadioButton *>();
    // The positions follow the order of the options. Buttons beyond the end of the list are
    // enabled, so an empty list enables the whole group.
    for (int i = 0; i < buttons.size(); ++i) buttons[i]->setEnabled(i >= Habilitadas.size() || Habilitadas[i]);
}

// Gives the list's title rules access to this form without exposing its widgets: two values read
// now and callbacks that act later. The callbacks hold this, so they must not be called after the
// form is destroyed. Inside this method Regras is the parameter and hides the namespace alias of
// the same name.
void TF_Titulo_Receber_Novo_Detalhe::PreencheRegras(TituloReceberRegras::Detalhe &Regras) {
    Regras.mostrando = isVisible();
    Regras.objetoCusto = DBEdit15->text();
    Regras.dataEmissaoSomenteLeitura = [this](bool readOnly) { abre(AdrockDBDateTimeEdit1, !readOnly); };
    Regras.empresaSomenteLeitura = [this] { abre(DBEdit30, false); };
    Regras.validaContaCorrente = [this] { ValidaContaCorrente(); };
    Regras.verificaContaContabil = [this] {
        verifica_conta_contabil(titulo().fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
        // Returns what the call above has just read, so the rules work with the account now in the
        // row.
        return Q_ContaContabil;
    };
    Regras.painelCorrespondente = [this](bool visivel) { Panel8->setVisible(visivel); };
    // Lets the rules replace the remembered bank and account, which the next ValidaContaCorrente
    // compares with.
    Regras.contaAnterior = [this](double banco, double conta) { ContaAnterior = {banco, conta}; };
}

void TF_Titulo_Receber_Novo_Detalhe::mostraAba(QWidget *Aba, bool Visivel) {
    // Looked up on each call, so the order of the tabs can change freely. For a page that is not
    // in the control the index is -1, which QTabWidget ignores.
    const int i = PageControl1->indexOf(Aba);
    PageControl1->setTabVisible(i, Visivel);
    PageControl1->setTabEnabled(i, Visivel);
}
