/*
 * Edits one title of a conversion through a private copy, titulo. Edita takes the copy, mostra
 * spreads it over the fields and showModal waits for the user; on saving, the codes are checked,
 * le collects the fields back into titulo and the result is stored. The flag novo tells a title
 * being created from one being changed. A table drives the search buttons and the register checks,
 * tied to the fields by their object names.
 */
#include "receivables/U_Recebimento_Titulo_Conversao_Detalhe.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/CampoColuna.h"
#include "frame/U_KAVRA.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DataControls.h"
#include "receivables/CamposBaixa.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace ui = kavra::ui;
namespace R = RecebimentoTitulo;
using kavra::DateTime;
using namespace CamposBaixa;

TF_Recebimento_Titulo_Conversao_Detalhe *F_Recebimento_Titulo_Conversao_Detalhe = nullptr;

namespace {

// The lookup of each code field: its statement (the search text binds to
// :WordSearch), the 1-based column that comes back, and the register a typed
// code must be on (its caption naming it in the refusal; none for the
// account, whose register depends on the chart in use).
struct Pesquisa {
    // Field names, button names and table names are plain ASCII and are read as Latin-1; sql and
    // rotulo carry accents and must be read as UTF-8.
    const char *campo, *botao, *sql;
    int resultado;
    const char *rotulo = nullptr, *tabela = nullptr, *chave = nullptr;
};
// The campo of each entry must be the object name of a field made by the constructor's campo
// helper. Most statements put the name first and the code second, hence 2; the one for DBEdit8
// starts with the code, hence 1.
const Pesquisa kPesquisas[] = {
    {"DBEdit11", "b_Local", "SELECT /*PRG# 8004*/ E.RAZAO_SOCIAL \"Empresa\", E.CODIGO_EMPRESA \"Código\" FROM KAVRA_FIS.EMPRESA E "
                            "WHERE KAVRA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1 AND E.RAZAO_SOCIAL LIKE :WordSearch ORDER BY 1", 2,
     "Local", "KAVRA_FIS.EMPRESA", "CODIGO_EMPRESA"},
    {"DBEdit30", "b_empresa", "SELECT /*PRG# 8004*/ E.RAZAO_SOCIAL \"Empresa\", E.CODIGO_EMPRESA \"Código\" FROM KAVRA_FIS.EMPRESA E "
                              "WHERE KAVRA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1 AND E.RAZAO_SOCIAL LIKE :WordSearch ORDER BY 1", 2,
     "Empresa", "KAVRA_FIS.EMPRESA", "CODIGO_EMPRESA"},
    {"DBEdit12", "B_Especie", "SELECT /*PRG# 8004*/ E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\" FROM KAVRA_FIN.ESPECIE_TITULO E "
                              "ORDER BY 1", 2, "Espécie", "KAVRA_FIN.ESPECIE_TITULO", "CODIGO_ESPECIE"},
    {"DBEdit16", "b_representante", "SELECT /*PRG# 8004*/ R.RAZAO_SOCIAL \"Razão Social\", R.CODIGO_REPRESENTANTE \"Código\" "
                                    "FROM KAVRA_FIN.REPRESENTANTE R WHERE R.RAZAO_SOCIAL LIKE :WordSearch ORDER BY 1", 2,
     "Agente", "KAVRA_FIN.REPRESENTANTE", "CODIGO_REPRESENTANTE"},
    {"DBEdit3", "b_empenho", "SELECT /*PRG# 8004*/ E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\" "
                             "FROM KAVRA_GER.EMPENHO E, KAVRA_GER.GRUPO_EMPENHO G WHERE G.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO "
                             "AND G.TIPO IN ('R', 'I') AND E.DESCRICAO LIKE :WordSearch ORDER BY 2", 2},
    {"DBEdit8", "b_Especie_Cobranca", "SELECT /*PRG# 8004*/ E.ID_ESPECIE_COBRANCA \"Código\", E.DESCRICAO \"Descrição\" "
                                      "FROM KAVRA_FIN.ESPECIE_COBRANCA E WHERE E.DESCRICAO LIKE :WordSearch ORDER BY 2", 1,
     "Espécie Cobrança", "KAVRA_FIN.ESPECIE_COBRANCA", "ID_ESPECIE_COBRANCA"},
    {"DBEdit27", "b_banco", "SELECT /*PRG# 8004*/ B.NOME \"Nome\", B.CODIGO_BANCO \"Código\" FROM KAVRA_FIN.BANCO B "
                            "WHERE B.NOME LIKE :WordSearch ORDER BY 1", 2, "Banco", "KAVRA_FIN.BANCO", "CODIGO_BANCO"},
    {"DBEdit13", "b_indice", "SELECT /*PRG# 8004*/ I.DESCRICAO \"Descricao\", I.CODIGO_INDICE \"Código\" FROM KAVRA_FIN.INDICE I ORDER BY 1", 2, "Moeda", "KAVRA_FIN.INDICE",
     "CODIGO_INDICE"},
};

// Shows 0 as an empty field, the sign of a key not yet given; le reads the empty text back as 0.
// Other keys are written in full, 1234567 and not 1.23457e+06.
QString numero(double v) { return v == 0 ? QString() : QString::number(v, 'f', 0); }

} // namespace

TF_Recebimento_Titulo_Conversao_Detalhe::TF_Recebimento_Titulo_Conversao_Detalhe(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Conversao_Detalhe"));
    setCaption(QStringLiteral("Detalhes Recebimento"));
    // Second names for the base dialog's buttons, so B_Grava's handler below is what B_OK runs.
    B_Grava = B_OK;
    B_Sair = B_Cancela;
    GravaESair(B_Grava, B_Sair);
    auto *corpo = new QWidget(this);
    auto *g = new QGridLayout(corpo);
    // Registers the field by name for the table-driven searches. Value and date fields are made by
    // other helpers and are not in m_campos, so a search entry cannot refer to them.
    auto campo = [this, corpo](const char *nome) {
        QLineEdit *e = NovoCampo(corpo, QString::fromLatin1(nome));
        m_campos.insert(e->objectName(), e);
        return e;
    };
    DBText1 = new QLabel(corpo);
    DBEdit11 = campo("DBEdit11");
    DBEdit30 = campo("DBEdit30");
    DBEdit12 = campo("DBEdit12");
    DBEdit1 = campo("DBEdit1");
    DBEdit16 = campo("DBEdit16");
    DBEdit2 = campo("DBEdit2");
    // The client comes with the title and cannot be changed here; le does not read this field
    // back.
    DBEdit2->setReadOnly(true);
    Label30 = new QLabel(corpo);
    DBEdit3 = campo("DBEdit3");
    DBEdit8 = campo("DBEdit8");
    DBEdit27 = campo("DBEdit27");
    AdrockDBDateTimeEdit1 = NovaData(corpo, QStringLiteral("AdrockDBDateTimeEdit1"));
    AdrockDBDateTimeEdit2 = NovaData(corpo, QStringLiteral("AdrockDBDateTimeEdit2"));
    AdrockDBDateTimeEdit3 = NovaData(corpo, QStringLiteral("AdrockDBDateTimeEdit3"));
    DBEdit13 = campo("DBEdit13");
    DBEdit4 = NovoValor(corpo, QStringLiteral("DBEdit4"));
    DBEdit5 = NovoValor(corpo, QStringLiteral("DBEdit5"));
    DBEdit6 = NovoValor(corpo, QStringLiteral("DBEdit6"));
    DBEdit7 = NovoValor(corpo, QStringLiteral("DBEdit7"));
    DBDateEdit4 = NovaData(corpo, QStringLiteral("DBDateEdit4"));
    DBEdit10 = campo("DBEdit10");
    DBEdit9 = NovoValor(corpo, QStringLiteral("DBEdit9"));
    DBMemo1 = new QPlainTextEdit(corpo);
    // Kept as a member and placed by hand, because FormShow changes its caption.
    Label4 = new QLabel(QStringLiteral("Empenho"), corpo);
    Label4->setBuddy(DBEdit3);

    int linha = 0;
    // Puts a caption and its field side by side in the current row. Fields land in columns 1 and
    // 4, which leaves 2 and 5 free for the search buttons.
    const auto par = [&](const QString &texto, QWidget *w, int coluna) {
        Rotulo(g, linha, coluna, texto, w);
        g->addWidget(w, linha, coluna + 1);
    };
    par(QStringLiteral("Chave"), DBText1, 0);
    par(QStringLiteral("Número"), DBEdit1, 3);
    ++linha;
    par(QStringLiteral("Local"), DBEdit11, 0);
    par(QStringLiteral("Empresa"), DBEdit30, 3);
    ++linha;
    par(QStringLiteral("Espécie"), DBEdit12, 0);
    par(QStringLiteral("Agente"), DBEdit16, 3);
    ++linha;
    par(QStringLiteral("Cliente"), DBEdit2, 0);
    g->addWidget(Label30, linha, 3, 1, 3);
    ++linha;
    g->addWidget(Label4, linha, 0);
    g->addWidget(DBEdit3, linha, 1);
    par(QStringLiteral("Espécie Cobrança"), DBEdit8, 3);
    ++linha;
    par(QStringLiteral("Banco"), DBEdit27, 0);
    par(QStringLiteral("Moeda"), DBEdit13, 3);
    ++linha;
    par(QStringLiteral("Emissão"), AdrockDBDateTimeEdit1, 0);
    par(QStringLiteral("Vencimento Original"), AdrockDBDateTimeEdit2, 3);
    ++linha;
    par(QStringLiteral("Vencimento"), AdrockDBDateTimeEdit3, 0);
    par(QStringLiteral("Valor"), DBEdit4, 3);
    ++linha;
    par(QStringLiteral("Multa"), DBEdit5, 0);
    par(QStringLiteral("Mora Diária"), DBEdit6, 3);
    ++linha;
    par(QStringLiteral("Desconto"), DBEdit7, 0);
    par(QStringLiteral("%  até"), DBDateEdit4, 3);
    ++linha;
    par(QStringLiteral("Nº Título Banco"), DBEdit10, 0);
    par(QStringLiteral("Despesas"), DBEdit9, 3);
    ++linha;
    // The caption takes row 11 and the increment then moves the memo to row 12, across all six
    // columns.
    Rotulo(g, linha++, 0, QStringLiteral("Observação"), DBMemo1);
    g->addWidget(DBMemo1, linha, 0, 1, 6);
    // Must run after the fields are in the grid, since each button is placed from its field's
    // position: DBEdit11 in row 1, column 1 puts its button in row 1, column 2.
    for (const Pesquisa &p : kPesquisas) {
        QLineEdit *e = m_campos.value(QString::fromLatin1(p.campo));
        auto *b = BotaoPesquisa(e, QString::fromLatin1(p.botao));
        const int indice = g->indexOf(e);
        int r, c, rs, cs;
        g->getItemPosition(indice, &r, &c, &rs, &cs);
        g->addWidget(b, r, c + 1, Qt::AlignRight);
        const QString nome = e->objectName();
        b->onClick = [this, nome](QObject *) { pesquisa(nome); };
        // An entry without a table, such as DBEdit3, gets a search button but no register check.
        if (p.tabela) ExigeCadastro(e, QString::fromUtf8(p.rotulo), QString::fromLatin1(p.tabela), QString::fromLatin1(p.chave));
    }
    FormLayout->addWidget(corpo, 1);
    resize(680, 520);
    QObject::connect(AdrockDBDateTimeEdit2, &QDateEdit::editingFinished, this, [this] { AdrockDBDateTimeEdit2Exit(); });
    B_Grava->onClick = [this](QObject *) { B_GravaClick(); };
    onShow = [this, inherited = onShow](QObject *s) {
        if (inherited) inherited(s);
        FormShow();
    };
}

// Finds the entry for the field and runs its search. Closing the search without a choice leaves
// the field as it was.
void TF_Recebimento_Titulo_Conversao_Detalhe::pesquisa(const QString &nome) {
    for (const Pesquisa &p : kPesquisas) {
        if (nome != QString::fromLatin1(p.campo)) continue;
        QLineEdit *e = m_campos.value(nome);
        e->setFocus();
        const QVariant v = PesquisaGlobal(QString::fromUtf8(p.sql), p.resultado);
        if (v.isNull()) return;
        // Codes may be text or numbers. Text is kept exactly as it came, leading zeros included,
        // while a number is written without decimals.
        e->setText(v.userType() == QMetaType::QString ? v.toString() : QString::number(v.toDouble(), 'f', 0));
    }
}

// Works on a copy, so the caller's title does not change. Callers should use titulo only after
// true: a save that failed before the user cancelled may already have altered it.
bool TF_Recebimento_Titulo_Conversao_Detalhe::Edita(const R::TituloDestino &t, bool ehNovo) {
    titulo = t;
    novo = ehNovo;
    mostra();
    return showModal() == ui::mrOk;
}

// Counterpart of le. A field added to the title needs a line in both, or its edits are shown but
// not saved.
void TF_Recebimento_Titulo_Conversao_Detalhe::mostra() {
    DBText1->setText(numero(titulo.chave));
    DBEdit11->setText(numero(titulo.empresaLocal));
    DBEdit30->setText(numero(titulo.empresa));
    DBEdit12->setText(titulo.especie);
    DBEdit1->setText(titulo.numero);
    DBEdit16->setText(numero(titulo.representante));
    DBEdit2->setText(numero(titulo.cliente));
    DBEdit3->setText(titulo.empenho);
    DBEdit8->setText(titulo.especieCobranca.isNull() ? QString() : numero(titulo.especieCobranca.toDouble()));
    DBEdit27->setText(titulo.banco.isNull() ? QString() : numero(titulo.banco.toDouble()));
    DBEdit13->setText(numero(titulo.indice));
    MostraData(AdrockDBDateTimeEdit1, titulo.emissao);
    MostraData(AdrockDBDateTimeEdit2, titulo.vencimentoOriginal);
    MostraData(AdrockDBDateTimeEdit3, titulo.vencimento);
    MostraValor(DBEdit4, titulo.valor);
    MostraValor(DBEdit5, titulo.multa);
    MostraValor(DBEdit6, titulo.moraDiaria);
    MostraValor(DBEdit7, titulo.desconto);
    // A date field cannot be blank, so without a discount date it shows the due date; le drops
    // that date again when there is no discount.
    MostraData(DBDateEdit4, titulo.dataDesconto.value_or(titulo.vencimento));
    DBEdit10->setText(titulo.numeroBanco);
    MostraValor(DBEdit9, titulo.despesas);
    DBMemo1->setPlainText(titulo.observacao);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::le() {
    // An empty field becomes a null value and not 0, so that "none given" stays distinct from a
    // code.
    const auto opcional = [](QLineEdit *e) { return e->text().trimmed().isEmpty() ? QVariant() : QVariant(e->text().trimmed().toDouble()); };
    // The key and the client are not read back; they keep the values Edita received.
    titulo.empresaLocal = DBEdit11->text().toDouble();
    titulo.empresa = DBEdit30->text().toDouble();
    titulo.especie = DBEdit12->text().trimmed();
    titulo.numero = DBEdit1->text().trimmed();
    titulo.representante = DBEdit16->text().toDouble();
    titulo.empenho = DBEdit3->text().trimmed();
    titulo.especieCobranca = opcional(DBEdit8);
    titulo.banco = opcional(DBEdit27);
    titulo.indice = DBEdit13->text().toDouble();
    titulo.emissao = Data(AdrockDBDateTimeEdit1);
    titulo.vencimentoOriginal = Data(AdrockDBDateTimeEdit2);
    titulo.vencimento = Data(AdrockDBDateTimeEdit3);
    titulo.valor = Valor(DBEdit4);
    titulo.multa = Valor(DBEdit5);
    titulo.moraDiaria = Valor(DBEdit6);
    titulo.desconto = Valor(DBEdit7);
    // The date counts only together with a discount: with 0 none is kept, with 2 the date in
    // DBDateEdit4 is. Without this test, the due date shown as a default would be saved as a
    // discount date.
    titulo.dataDesconto = titulo.desconto == 0 ? std::nullopt : std::optional<DateTime>(Data(DBDateEdit4));
    titulo.numeroBanco = DBEdit10->text().trimmed();
    titulo.despesas = Valor(DBEdit9);
    // The note is cut at 1024 characters without a message.
    titulo.observacao = DBMemo1->toPlainText().left(1024);
}

// Fills what mostra does not: the client's name, looked up by its code, and the caption that
// depends on the configuration.
void TF_Recebimento_Titulo_Conversao_Detalhe::FormShow() {
    DBEdit11->setFocus();
    Label30->setText(BuscaValor(QStringLiteral("KAVRA_FIN.CLIENTE"), QStringLiteral("razao_social"), QStringLiteral("codigo_cliente"),
                                titulo.cliente)
                         .toString());
    plano_contas_unificado = LeConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    Label4->setText(plano_contas_unificado != 0 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
}

void TF_Recebimento_Titulo_Conversao_Detalhe::AdrockDBDateTimeEdit2Exit() {
    // A title already stored may have a due date of its own, so the copy from the original due
    // date is made for new titles only.
    if (!novo) return;
    AdrockDBDateTimeEdit3->setDate(AdrockDBDateTimeEdit2->date());
    AdrockDBDateTimeEdit3->setEnabled(false);
    DBEdit13->setFocus();
}

void TF_Recebimento_Titulo_Conversao_Detalhe::B_GravaClick() {
    // Takes the focus from the current field so that its pending edit ends before anything is
    // checked or read.
    setActiveControl(nullptr);
    // Comes before le, so titulo is not touched while a code is refused. The result is not tested
    // here, so a refusal can stop the save only by throwing.
    ui::checkCodes(this);
    le();
    R::GravaTituloDestino(titulo, novo);
    // Cleared only after the title was stored. If GravaTituloDestino throws, novo keeps its value,
    // the dialog stays open and the next attempt is again treated as a new title.
    novo = false;
    setModalResult(ui::mrOk);
}
