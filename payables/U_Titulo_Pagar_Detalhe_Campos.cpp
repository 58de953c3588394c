// The payable detail's header fields: lookups, exits and the net value.
#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal5.h"
#include "frame/TeclaAtalho.h"
#include "frame/U_KAVRA.h"
#include "payables/FavorecidoTituloPagar.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"

#include <QComboBox>
#include <QPushButton>

using namespace kavra;

namespace {

// The lookups of the code buttons: the form (5 for the generation-5 lookup
// with its search panel, else the plain one), the statement, the 1-based
// column returned, the default search column and the column written.
struct Pesquisa {
    // Matched exactly, case included, against the name passed to pesquisa, which is why b_Empresa
    // and B_Local keep their different spelling.
    const char *botao;
    int forma;
    const char *sql;
    // With b_Fornecedor the name is the first column and the code the second, so resultado is 2
    // and busca is 1. b_Matricula takes its value from column 1 instead. Reordering a SELECT list
    // means changing these numbers with it.
    int resultado, busca;
    const char *coluna;
    // When set it takes precedence over sql, which is null in those rows. The function is called
    // at each lookup, not when the table is built.
    QString (*gera)() = nullptr;   // a statement of the references unit, bound to the title's supplier and company
    bool texto = false;            // the code goes in as text
};
// b_Empresa and B_Local run the same statement and differ in the column they fill. A new code
// button needs a row here, because pesquisa does nothing for a name it can't find.
const Pesquisa kPesquisas[] = {
    {"b_Empresa", 5, "SELECT E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\" FROM KAVRA_FIS.EMPRESA E, "
                     "KAVRA.EMPRESAS_PERMITIDAS P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA", 1, 2, "CODIGO_EMPRESA"},
    {"B_Local", 5, "SELECT E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\" FROM KAVRA_FIS.EMPRESA E, "
                   "KAVRA.EMPRESAS_PERMITIDAS P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA", 1, 2, "CODIGO_EMPRESA_LOCAL"},
    {"b_Fornecedor", 5, "SELECT F.RAZAO_SOCIAL \"Nome\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CNPJ\", F.NOME_FANTASIA \"Nome Fantasia\" "
                        "FROM KAVRA_MAT.FORNECEDOR F WHERE F.SITUACAO = 'A' AND EXISTS (SELECT 1 FROM KAVRA_VEN.ENTIDADE V "
                        "WHERE V.ID_ENTIDADE = F.ID_ENTIDADE)", 2, 1, "CODIGO_FORNECEDOR"},
    {"B_Especie", 1, "SELECT /*PRG #4044*/ E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\" FROM KAVRA_FIN.ESPECIE_TITULO E, "
                     "KAVRA_FIN.ESPECIE_TITULO_USUARIO U WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO "
                     "AND UPPER(TRIM(U.USUARIO)) = UPPER(TRIM(USER)) ORDER BY E.DESCRICAO", 2, 0, "CODIGO_ESPECIE"},
    {"b_Banco", 1, "SELECT /*PRG #4044*/ NOME \"Banco\", CODIGO_BANCO \"Código\" FROM KAVRA_FIN.BANCO WHERE NOME LIKE :wordsearch ORDER BY NOME",
     2, 0, "CODIGO_BANCO"},
    {"b_indice", 1, "SELECT /*PRG #4044*/ DESCRICAO \"Descricao\", CODIGO_INDICE \"Código\" FROM KAVRA_FIN.INDICE", 2, 0, "CODIGO_INDICE"},
    {"B_Contrato", 1, nullptr, 2, 0, "ID_CONTRATO", FavorecidoTituloPagar::SqlPesquisaContrato},
    {"b_Matricula", 1, nullptr, 1, 0, "DOCUMENTO", FavorecidoTituloPagar::SqlPesquisaMatricula, true},
    {"btnOrdemVenda", 1, nullptr, 2, 0, "ID_ORDEM_VENDA", FavorecidoTituloPagar::SqlPesquisaOrdemVenda},
};

db::Field &campo(db::DataSet &t, const char *nome) { return t.fieldByName(QString::fromLatin1(nome)); }

// OK is the sole button, so the answer carries no information and is dropped. Callers that must
// stop the user throw after this returns.
void mensagem(ui::MessageKind kind, const QString &texto, const QString &titulo = {}) {
    ui::Application::instance().dialogs().message(kind, texto, titulo, int(ui::Button::Ok));
}

} // namespace

// Finds the button's row, opens the lookup form it asks for, writes the chosen code into the title
// and then runs the edit's own exit handler. A chosen code therefore passes through the same
// checks and description lookup as a typed one.
void TF_Titulo_Pagar_Detalhe::pesquisa(const QString &Botao) {
    const Pesquisa *p = nullptr;
    for (const Pesquisa &c : kPesquisas)
        if (Botao == QLatin1String(c.botao)) p = &c;
    if (!p) return;
    // The rows with a generator hold a null sql, so the generator has to be tested first.
    const QString sql = p->gera ? p->gera() : QString::fromUtf8(p->sql);
    const QString coluna = QString::fromLatin1(p->coluna);
    QWidget *edit = m_campos.value(coluna);
    // A disabled or unregistered edit is not focused, but the lookup still opens and can still
    // write the column.
    if (edit && edit->isEnabled()) edit->setFocus();
    QVariant escolhido;
    if (p->forma == 5) {
        // Owns a dialog just when the shared F_PesquisaGlobal5 does not exist. It is declared
        // outside the if below so that the temporary dialog lives until Open has returned.
        std::unique_ptr<TF_PesquisaGlobal5> propria;
        TF_PesquisaGlobal5 *dialogo = F_PesquisaGlobal5;
        if (!dialogo) dialogo = (propria = std::make_unique<TF_PesquisaGlobal5>(this)).get();
        escolhido = dialogo->Open(sql, p->resultado, p->busca, 1, pgWordSearch, {});
    } else {
        // The references are looked up among the title's supplier's and company's.
        escolhido = PesquisaGlobal(sql, p->resultado,
                                   {{QStringLiteral("p_fornecedor"), campo(titulo(), "CODIGO_FORNECEDOR").value()},
                                    {QStringLiteral("p_empresa"), campo(titulo(), "CODIGO_EMPRESA").value()}},
                                   this);
    }
    // Null means that nothing was chosen. Leaving here keeps a browsed title out of edit state.
    if (escolhido.isNull()) return;
    db::Query &t = titulo();
    // A title already in insert or edit keeps its state, so a lookup on a new payable does not
    // disturb the insert.
    if (t.state() == db::DataSetState::Browse) t.edit();
    t.fieldByName(coluna).setValue(p->texto ? QVariant(escolhido.toString()) : escolhido);
    // Setting the field from code does not leave the edit, so its exit handler is called by hand.
    // An Abort or Exception thrown by that handler passes on to the caller of pesquisa, after the
    // code has been written to the row.
    if (auto *e = qobject_cast<ui::DBEdit *>(edit); e && e->onExit) e->onExit(e);
}

// The contract rules live in SaidaContrato, which gets the whole title together with its ORIGEM.
// An empty contract or a title not being edited skips them.
void TF_Titulo_Pagar_Detalhe::DBEdit18Exit() {
    db::Query &t = titulo();
    if (!editando() || campo(t, "ID_CONTRATO").isNull()) return;
    try {
        FavorecidoTituloPagar::SaidaContrato(t, campo(t, "ORIGEM").asString());
    } catch (const Abort &) {
        // The focus returns to the contract before the Abort goes on, since rethrowing is what
        // stops the caller. Exceptions of other types pass through without moving the focus.
        DBEdit18->setFocus();
        throw;
    }
}

// Fills a label and not the row, so it needs no editing check and mostraOrdemVenda can call it
// while the title is merely browsed.
void TF_Titulo_Pagar_Detalhe::edtOrdemExpExit() {
    lblOrdemVenda->setText(FavorecidoTituloPagar::DescricaoOrdemVenda(campo(titulo(), "ID_ORDEM_VENDA").value()));
}

void TF_Titulo_Pagar_Detalhe::mostraOrdemVenda() {
    // Only a payable settled by compensation with receivables names its sales order.
    const double chave = campo(titulo(), "SEQUENCIAL_TITULO_PAGAR").asFloat();
    // A key of 0 short-circuits the test, so a payable without a key yet hides the sales order
    // without calling CompensadoComReceber.
    const bool visivel = chave != 0 && FavorecidoTituloPagar::CompensadoComReceber(chave);
    // Botoes.value yields a null pointer for a button that was not registered, hence the test on
    // each widget before it is shown or hidden.
    for (QWidget *w : {static_cast<QWidget *>(edtOrdemExp), static_cast<QWidget *>(lblOrdemVenda),
                       static_cast<QWidget *>(Botoes.value(QStringLiteral("btnOrdemVenda"))),
                       static_cast<QWidget *>(LabelOrdemVenda)})
        if (w) w->setVisible(visivel);
    if (visivel) edtOrdemExpExit();
}

// Connects the header's edits to their exit methods, the discount type in both directions, and F3
// to the lookup buttons. Some edits share a method on purpose: DBEdit3 and DBEdit7 both recompute
// the amounts, and DBEdit8 and DBDateEdit4 both check the discount date.
void TF_Titulo_Pagar_Detalhe::ligaSaidas() {
    // Each handler keeps this and a member pointer and ignores the sender, so an exit method can't
    // tell which of two edits sharing it was left.
    auto saida = [this](ui::DBEdit *e, void (TF_Titulo_Pagar_Detalhe::*acao)()) { e->onExit = [this, acao](QObject *) { (this->*acao)(); }; };
    saida(DBEdit13, &TF_Titulo_Pagar_Detalhe::DBEdit13Exit);
    saida(DBEdit20, &TF_Titulo_Pagar_Detalhe::DBEdit20Exit);
    saida(DBEdit15, &TF_Titulo_Pagar_Detalhe::DBEdit15Exit);
    saida(DBEdit1, &TF_Titulo_Pagar_Detalhe::DBEdit1Exit);
    saida(DBEdit2, &TF_Titulo_Pagar_Detalhe::DBEdit2Exit);
    saida(DBEdit10, &TF_Titulo_Pagar_Detalhe::DBEdit10Exit);
    saida(DBEdit18, &TF_Titulo_Pagar_Detalhe::DBEdit18Exit);
    saida(edtOrdemExp, &TF_Titulo_Pagar_Detalhe::edtOrdemExpExit);
    saida(DBEdit4, &TF_Titulo_Pagar_Detalhe::DBEdit4Exit);
    saida(DBEdit7, &TF_Titulo_Pagar_Detalhe::DBEdit7Exit);
    saida(DBEdit3, &TF_Titulo_Pagar_Detalhe::DBEdit7Exit);
    saida(DBDateEdit2, &TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit);
    saida(DBDateEdit3, &TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit);
    saida(DBEdit8, &TF_Titulo_Pagar_Detalhe::DataDescontoExit);
    saida(DBDateEdit4, &TF_Titulo_Pagar_Detalhe::DataDescontoExit);
    saida(dbMultaPerc, &TF_Titulo_Pagar_Detalhe::dbMultaPercExit);
    saida(dbMoraPerc, &TF_Titulo_Pagar_Detalhe::dbMoraPercExit);
    saida(DBEdit9, &TF_Titulo_Pagar_Detalhe::Calcula_Valor_Liquido);
    saida(DBEdit12, &TF_Titulo_Pagar_Detalhe::DBEdit12Exit);
    saida(AdrockDBCalcEdit4, &TF_Titulo_Pagar_Detalhe::AdrockDBCalcEdit4Exit);
    saida(DBEdit16, &TF_Titulo_Pagar_Detalhe::DBEdit16Exit);
    saida(dbEdtTaxaBoleto, &TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit);
    // The discount type is a plain list over the row's DESC_TIPO_DESCONTO.
    connect(DBComboBox1, &QComboBox::activated, this, [this] {
        // The slot runs from a Qt signal, out of which no exception may escape, so guard wraps the
        // work that can throw. QComboBox::activated fires on a user's choice and not on
        // setCurrentIndex, so the refresh below does not put the title into edit.
        guard([this] {
            db::Query &t = titulo();
            if (!editando()) t.edit();
            // The text goes into the row before DBComboBox1Exit runs, so the net value computed
            // there already sees the new type.
            t.fieldByName(QStringLiteral("DESC_TIPO_DESCONTO")).setAsString(DBComboBox1->currentText());
            DBComboBox1Exit();
        });
    });
    // The other direction, from the row to the list. A text that the list does not contain makes
    // findText return -1, and the first entry is shown while the row keeps its own text.
    m_tipoDesconto.attach(&m_lista->DS_TituloPagar, [this](bool) {
        db::Query &t = titulo();
        if (!t.isActive() || t.isEmpty()) return;
        const int i = DBComboBox1->findText(t.fieldByName(QStringLiteral("DESC_TIPO_DESCONTO")).asString());
        DBComboBox1->setCurrentIndex(i < 0 ? 0 : i);
    });
    // A field without a lookup button is not in m_botaoDoCampo, and value then returns null.
    LigaPesquisaF3(*this, [this](QWidget *campo) { return m_botaoDoCampo.value(campo); });
}

// Checks the local company against the permitted ones before its name is filled in. An empty code
// is let through, so the name is looked up just for a code that passed.
void TF_Titulo_Pagar_Detalhe::DBEdit13Exit() {
    db::Query &t = titulo();
    if (campo(t, "CODIGO_EMPRESA_LOCAL").isNull() || !editando()) return;
    if (AbreConsulta(QStringLiteral("select * from kavra.empresas_permitidas where codigo_empresa = :codigo_empresa"),
                     {{QStringLiteral("codigo_empresa"), campo(t, "CODIGO_EMPRESA_LOCAL").value()}})
            ->isEmpty()) {
        // The focus is set before the throw because nothing after the throw runs. The user is put
        // back on the refused code.
        DBEdit13->setFocus();
        throw Exception(QStringLiteral("Empresa não permitida!"));
    }
    campo(t, "RAZAO_SOCIAL_LOCAL").setValue(NomeDaEmpresa(campo(t, "CODIGO_EMPRESA_LOCAL").value()));
}

// Same check as for the local company, but an accepted code also runs OrigemPadraoLocalCobranca.
// It stands after the check so that a refused company can't trigger it.
void TF_Titulo_Pagar_Detalhe::DBEdit20Exit() {
    db::Query &t = titulo();
    if (campo(t, "CODIGO_EMPRESA").isNull() || !editando()) return;
    if (AbreConsulta(QStringLiteral("select * from kavra.empresas_permitidas where codigo_empresa = :codigo_empresa"),
                     {{QStringLiteral("codigo_empresa"), campo(t, "CODIGO_EMPRESA").value()}})
            ->isEmpty()) {
        DBEdit20->setFocus();
        throw Exception(QStringLiteral("Empresa não permitida!"));
    }
    OrigemPadraoLocalCobranca();
    campo(t, "RAZAO_SOCIAL_EMPRESA").setValue(NomeDaEmpresa(campo(t, "CODIGO_EMPRESA").value()));
}

QVariant TF_Titulo_Pagar_Detalhe::NomeDaEmpresa(const QVariant &Codigo) {
    return BuscaValor(QStringLiteral("KAVRA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("CODIGO_EMPRESA"), Codigo);
}

// Accepts a title kind when it exists and is granted to the current user, and fills in its
// description. A blank code skips the query and leaves descricao null, so it is refused with the
// same message as a kind the user may not use.
void TF_Titulo_Pagar_Detalhe::DBEdit15Exit() {
    db::Query &t = titulo();
    if (!editando()) return;
    QVariant descricao;
    if (!campo(t, "CODIGO_ESPECIE").asString().trimmed().isEmpty())
        descricao = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ E.Descricao FROM KAVRA_FIN.ESPECIE_TITULO E WHERE E.Codigo_Especie = :ESPECIE "
                                                "AND EXISTS (SELECT 1 FROM KAVRA_FIN.ESPECIE_TITULO_USUARIO U WHERE U.ID_ESPECIE_TITULO = "
                                                "E.SEQUENCIAL_ESPECIE_TITULO AND UPPER(TRIM(U.USUARIO)) = :USUARIO)"),
                                 {{QStringLiteral("ESPECIE"), campo(t, "CODIGO_ESPECIE").value()},
                                  {QStringLiteral("USUARIO"), UsuarioAtual().trimmed().toUpper()}})
                        ->field(0)
                        .value();
    // The description doubles as the proof that the kind was found, so a granted kind whose
    // description is blank is refused too.
    if (descricao.toString().isEmpty()) {
        mensagem(ui::MessageKind::Information, QStringLiteral("Espécie de título não permitida para o usuário! Por favor, verifique!"));
        // Edit, code and description are emptied together, so no part of the refused kind stays in
        // the row when the Abort stops the exit.
        DBEdit15->clear();
        campo(t, "CODIGO_ESPECIE").clear();
        campo(t, "DESCRICAO_ESPECIE_TITULO").clear();
        DBEdit15->setFocus();
        throw Abort();
    }
    campo(t, "DESCRICAO_ESPECIE_TITULO").setValue(descricao);
}

// The title goes into edit only when normalising really changes the number. Tabbing through an
// already normal number therefore leaves a browsed title untouched.
void TF_Titulo_Pagar_Detalhe::DBEdit1Exit() {
    db::Query &t = titulo();
    const QString numero = campo(t, "NUMERO_TITULO").asString();
    const QString normalizado = TituloPagarDetalheRegras::NormalizaNumeroTitulo(numero);
    if (normalizado == numero) return;
    if (!editando()) t.edit();
    campo(t, "NUMERO_TITULO").setAsString(normalizado);
}

// Copies the supplier's name, CGC and person type into the title, then refuses inactive entities
// and blocked suppliers. The WHERE tests the table's own situacao column, while the selected
// column of that name is the result of SITUACAO_FORNECEDOR. A supplier can thus pass the 'A'
// filter and still be reported as blocked.
void TF_Titulo_Pagar_Detalhe::DBEdit2Exit() {
    db::Query &t = titulo();
    if (campo(t, "CODIGO_FORNECEDOR").isNull() || !editando()) return;
    auto f = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ codigo_fornecedor, razao_social, cgc, KAVRA_MAT.SITUACAO_FORNECEDOR(codigo_fornecedor) "
                                         "situacao, tipo_pessoa, id_entidade FROM KAVRA_MAT.FORNECEDOR WHERE codigo_fornecedor = :codigo "
                                         "AND situacao = 'A'"),
                          {{QStringLiteral("codigo"), campo(t, "CODIGO_FORNECEDOR").value()}});
    // A code without an active supplier blanks the name and ends the exit without an Abort, so the
    // user is not held on the field.
    if (f->isEmpty()) {
        campo(t, "RAZAO_SOCIAL_FORNECEDOR").clear();
        return;
    }
    campo(t, "RAZAO_SOCIAL_FORNECEDOR").setValue(f->field(1).value());
    campo(t, "CGC_FORNECEDOR").setValue(f->field(2).value());
    campo(t, "TIPO_PESSOA_FORNECEDOR").setValue(f->field(4).value());
    // A supplier without an entity skips this test. The three supplier columns are written above,
    // so they are already in the row when either refusal below aborts.
    if (!f->field(5).isNull() && EntidadeAtiva(f->field(5).asFloat()) == 0) {
        mensagem(ui::MessageKind::Error, QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
        throw Abort();
    }
    if (f->field(3).asString() == u"B") {
        mensagem(ui::MessageKind::Warning, QStringLiteral("Não é possível realizar esta operação com um fornecedor bloqueado"),
                 QStringLiteral("Fornecedor bloqueado"));
        DBEdit2->setFocus();
        throw Abort();
    }
}

void TF_Titulo_Pagar_Detalhe::DBEdit10Exit() {
    db::Query &t = titulo();
    if (campo(t, "CODIGO_BANCO").isNull() || !editando()) return;
    campo(t, "NOME_BANCO").setValue(BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"),
                                               campo(t, "CODIGO_BANCO").value()));
}

// Fills in the currency's description, gives the other amounts the display format of VALOR, and
// fetches today's quotation when the currency calls for it. The exchange panel is refreshed at the
// end even when the title is just browsed.
void TF_Titulo_Pagar_Detalhe::DBEdit4Exit() {
    db::Query &t = titulo();
    if (editando()) {
        if (!campo(t, "CODIGO_INDICE").isNull())
            campo(t, "DESCRICAO_INDICE").setValue(BuscaValor(QStringLiteral("KAVRA_FIN.INDICE"), QStringLiteral("Descricao"),
                                                             QStringLiteral("CODIGO_INDICE"), campo(t, "CODIGO_INDICE").value()));
        else {
            // A missing currency warns and returns the focus but does not throw, so the formats
            // and the exchange panel below are still brought up to date.
            mensagem(ui::MessageKind::Warning, QStringLiteral("Moeda Inválida"));
            DBEdit4->setFocus();
        }
        const QString formato = campo(t, "VALOR").displayFormat();
        for (const char *c : {"MULTA", "MORA_DIARIA", "DESPESAS", "ABATIMENTO"}) campo(t, c).setDisplayFormat(formato);
    }
    const QVariant indice = campo(t, "CODIGO_INDICE").value();
    // No quotation is fetched for the configured national currency or the first foreign one. Codes
    // are compared as numbers because the settings and the field may hold different variant types.
    if (!indice.isNull() && editando() && indice.toDouble() != LeConfiguracao(QStringLiteral("MOEDA_NACIONAL")).toDouble()
        && indice.toDouble() != LeConfiguracao(QStringLiteral("MOEDA_ESTRANGEIRA1")).toDouble())
        campo(t, "COTACAO_DIA").setValue(AbreConsulta(QStringLiteral("SELECT TO_CHAR(trunc(sysdate), 'DD/MM/YYYY') || ' - ' || "
                                                                     "TO_CHAR(kavra_fin.valor_indice(:codigo_indice,TRUNC(SYSDATE)),'FM9990D000') FROM DUAL"),
                                                      {{QStringLiteral("codigo_indice"), indice}})
                                             ->field(0)
                                             .value());
    painelCambio();
}

// Recomputes whatever depends on the value: the cost distribution, the penalty and daily interest
// from their percentages, a new title's totals and finally the net value. The distribution comes
// before the editing check, so it also runs for a browsed title. With VALOR 200 and JUROS_MULTA 2,
// MULTA becomes 2 * 200 / 100 = 4.
void TF_Titulo_Pagar_Detalhe::DBEdit7Exit() {
    db::Query &t = titulo();
    GeraCustoTituloPagar();
    if (!editando()) return;
    // The amounts follow a value the clerk gave, not one merely passed over.
    if (ValorInformado(campo(t, "VALOR")))
        for (const auto &[perc, valor] : {std::pair{"JUROS_MULTA", "MULTA"}, std::pair{"JUROS_MORA", "MORA_DIARIA"}})
            if (campo(t, perc).asFloat() > 0) campo(t, valor).setAsFloat(campo(t, perc).asFloat() * campo(t, "VALOR").asFloat() / 100);
    // Just a title being inserted gets its totals and exchange values here. In an existing title
    // they stay as stored when the value field is left.
    if (t.state() == db::DataSetState::Insert) {
        const QVariant indice = campo(t, "CODIGO_INDICE").value();
        const QString origem = RG_Origem->values().value(RG_Origem->itemIndex());
        // For origin 'T' the exchange value already in the title is kept. Otherwise it is the
        // index's value on the issue date, since the parameter HOJE is bound to DATA_EMISSAO and
        // not to the current day.
        auto cotacao = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ CASE WHEN :ORIGEM = 'T' THEN :VALOR ELSE KAVRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) END "
                                                   "VALOR_CAMBIO, KAVRA_FIN.VALOR_INDICE(:CODIGO_INDICE, :HOJE) COTACAO_HOJE FROM DUAL"),
                                    {{QStringLiteral("ORIGEM"), origem}, {QStringLiteral("VALOR"), campo(t, "VALOR_CAMBIO").value()},
                                     {QStringLiteral("CODIGO_INDICE"), indice}, {QStringLiteral("HOJE"), campo(t, "DATA_EMISSAO").value()}});
        // This rate is taken on the server's date, unlike the one above, so the totals follow the
        // current day and not the issue date.
        auto taxa = AbreConsulta(QStringLiteral("SELECT KAVRA_FIN.VALOR_INDICE(:INDICE, :DATA) FROM DUAL"),
                                 {{QStringLiteral("INDICE"), indice}, {QStringLiteral("DATA"), QVariant::fromValue(DataServidor().dateOnly())}});
        const double r = taxa->isEmpty() ? 1 : taxa->field(0).asFloat();
        const double valor = campo(t, "VALOR").asFloat();
        // Index 1 swaps which of the two columns is multiplied. With valor 100 and r 5, an index
        // of 2 gives VALOR_TOTAL 100 and VALOR_TITULO 500, while index 1 gives 500 and 100. An
        // empty index reads as 0 and goes the way of 2. VALOR_ATUALIZADO is 500 and VALOR_ABERTO
        // is 100 in both cases.
        campo(t, "VALOR_TOTAL").setAsFloat(indice.toDouble() != 1 ? valor : valor * r);
        campo(t, "VALOR_TITULO").setAsFloat(indice.toDouble() != 1 ? valor * r : valor);
        campo(t, "VALOR_ATUALIZADO").setAsFloat(valor * r);
        campo(t, "VALOR_ABERTO").setAsFloat(valor);
        campo(t, "VALOR_CAMBIO").setValue(cotacao->field(0).value());
        campo(t, "COTACAO_HOJE").setValue(cotacao->field(1).value());
    }
    // Comes last because the penalty, interest and totals above must be settled before the net
    // value is computed.
    Calcula_Valor_Liquido();
}

// The original due date serves as the default for the due date. A due date already given is kept,
// and a disabled due date edit is not filled.
void TF_Titulo_Pagar_Detalhe::DBDateEdit2Exit() {
    db::Query &t = titulo();
    if (DBDateEdit3->isEnabled() && campo(t, "DATA_VENCIMENTO").isNull() && editando())
        campo(t, "DATA_VENCIMENTO").setValue(campo(t, "DATA_VENCIMENTO_ORIGINAL").value());
}

namespace {
const QString kDataLimite =
    QStringLiteral("ATENÇÃO: A Data Limite para o Desconto não pode ser maior que a Data de Vencimento do Título!");
// An empty date field reads as a date earlier than every real date.
double diaDe(db::Field &f) { return f.isNull() ? -1e9 : std::floor(f.asDateTime().days()); }
} // namespace

// Refuses a discount date later than the due date. Days are compared without their time, so a
// discount at 15:00 on the due day is accepted. With no due date, any discount date counts as
// later and is cleared, while two empty dates compare equal and pass.
void TF_Titulo_Pagar_Detalhe::DataDescontoExit() {
    db::Query &t = titulo();
    if (diaDe(campo(t, "DATA_DESCONTO")) > diaDe(campo(t, "DATA_VENCIMENTO"))) {
        mensagem(ui::MessageKind::Information, kDataLimite);
        // The check also runs on a browsed title, which has to enter edit state before its field
        // can be cleared.
        if (!editando()) t.edit();
        campo(t, "DATA_DESCONTO").clear();
        // The date edit may be disabled or hidden, as AdrockDBCalcEdit4Exit disables it when there
        // is no discount, so the focus moves there just when it can be taken.
        if (DBDateEdit4->isEnabled() && DBDateEdit4->isVisible()) DBDateEdit4->setFocus();
    }
    Calcula_Valor_Liquido();
}

// An empty due date holds the user on the field with an Abort. A discount date left behind by an
// earlier due date is only cleared with a message, and the user may go on.
void TF_Titulo_Pagar_Detalhe::DBDateEdit3Exit() {
    db::Query &t = titulo();
    if (campo(t, "DATA_VENCIMENTO").isNull()) {
        mensagem(ui::MessageKind::Information, QStringLiteral("Atenção! Informe a data de vencimento! "));
        DBDateEdit3->setFocus();
        throw Abort();
    }
    if (!campo(t, "DATA_DESCONTO").isNull() && diaDe(campo(t, "DATA_DESCONTO")) > diaDe(campo(t, "DATA_VENCIMENTO"))) {
        mensagem(ui::MessageKind::Information, kDataLimite);
        campo(t, "DATA_DESCONTO").clear();
        if (DBDateEdit4->isEnabled() && DBDateEdit4->isVisible()) DBDateEdit4->setFocus();
    }
}

// Turns the penalty percentage into an amount: 2 on a VALOR of 1500 gives 30. A percentage of zero
// or less leaves MULTA as it is, so an amount can also be entered directly.
void TF_Titulo_Pagar_Detalhe::dbMultaPercExit() {
    db::Query &t = titulo();
    if (campo(t, "JUROS_MULTA").asFloat() <= 0 || !editando()) return;
    // The amount is recomputed when the percentage or the value was really entered. Just passing
    // over the field keeps a MULTA that was adjusted by hand.
    if (ValorInformado(campo(t, "JUROS_MULTA")) || ValorInformado(campo(t, "VALOR")))
        campo(t, "MULTA").setAsFloat(campo(t, "JUROS_MULTA").asFloat() * campo(t, "VALOR").asFloat() / 100);
    Calcula_Valor_Liquido();
}

// The percentage is turned into MORA_DIARIA first, so the exclusion below already sees the new
// amount. Leaving this field lets daily interest win over the fixed amount, while DBEdit12Exit
// decides the other way, so the field left last prevails.
void TF_Titulo_Pagar_Detalhe::dbMoraPercExit() {
    db::Query &t = titulo();
    if (!editando()) return;
    if (campo(t, "JUROS_MORA").asFloat() > 0 && (ValorInformado(campo(t, "JUROS_MORA")) || ValorInformado(campo(t, "VALOR"))))
        campo(t, "MORA_DIARIA").setAsFloat(campo(t, "JUROS_MORA").asFloat() * campo(t, "VALOR").asFloat() / 100);
    // Daily interest and a fixed interest amount exclude each other.
    if (campo(t, "MORA_DIARIA").asFloat() != 0 && campo(t, "VALOR_JUROS").asFloat() != 0) campo(t, "VALOR_JUROS").setAsFloat(0);
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::DBEdit12Exit() {
    db::Query &t = titulo();
    if (!editando()) return;
    if (campo(t, "VALOR_JUROS").asFloat() != 0 && campo(t, "MORA_DIARIA").asFloat() != 0) {
        // The percentage is zeroed along with the amount. Left in place, it would let DBEdit7Exit
        // or dbMoraPercExit compute the daily interest again.
        campo(t, "MORA_DIARIA").setAsFloat(0);
        campo(t, "JUROS_MORA").setAsFloat(0);
    }
    Calcula_Valor_Liquido();
}

// The discount amount decides whether its date and type can be filled in. With a discount the
// focus goes to the type, and DBComboBox1Exit then leads on to the date. Without one the date is
// cleared, both edits are closed and the focus skips to DBEdit16.
void TF_Titulo_Pagar_Detalhe::AdrockDBCalcEdit4Exit() {
    db::Query &t = titulo();
    if (!editando()) return;
    // A discount up to a date and a daily discount exclude each other.
    if (campo(t, "DESCONTO").asFloat() != 0) {
        AbreCampo(DBDateEdit4, true);
        AbreCampo(DBComboBox1, true);
        DBComboBox1->setFocus();
        if (campo(t, "DESCONTO_DIARIO").asFloat() != 0) campo(t, "DESCONTO_DIARIO").setAsFloat(0);
    } else {
        campo(t, "DATA_DESCONTO").clear();
        AbreCampo(DBDateEdit4, false);
        AbreCampo(DBComboBox1, false);
        DBEdit16->setFocus();
    }
    Calcula_Valor_Liquido();
}

// Called when an entry of the list is picked, after the type was written to the row. It tests the
// discount again and opens or closes the date edit to match.
void TF_Titulo_Pagar_Detalhe::DBComboBox1Exit() {
    db::Query &t = titulo();
    if (!editando()) return;
    if (campo(t, "DESCONTO").asFloat() != 0) {
        AbreCampo(DBDateEdit4, true);
        DBDateEdit4->setFocus();
        if (campo(t, "DESCONTO_DIARIO").asFloat() != 0) campo(t, "DESCONTO_DIARIO").setAsFloat(0);
    } else {
        campo(t, "DATA_DESCONTO").clear();
        AbreCampo(DBDateEdit4, false);
        DBEdit16->setFocus();
    }
    Calcula_Valor_Liquido();
}

// The counterpart of the two methods above: when both discounts are positive, leaving the daily
// one drops the dated discount together with its date.
void TF_Titulo_Pagar_Detalhe::DBEdit16Exit() {
    db::Query &t = titulo();
    if (!editando()) return;
    if (campo(t, "DESCONTO_DIARIO").asFloat() > 0 && campo(t, "DESCONTO").asFloat() > 0) {
        campo(t, "DESCONTO").setAsFloat(0);
        campo(t, "DATA_DESCONTO").clear();
    }
    Calcula_Valor_Liquido();
}

void TF_Titulo_Pagar_Detalhe::dbEdtTaxaBoletoExit() {
    if (editando() && campo(titulo(), "TAXA_BOLETO").asFloat() != 0) Calcula_Valor_Liquido();
}
