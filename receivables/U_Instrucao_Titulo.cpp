/*
 * Lets the user put collection instructions on receivable titles in bulk: the titles come from a
 * search or from a statement the opener loaded, and the chosen ones become entries in linhas. The
 * exit handlers validate code, species and account, b_adicionaClick turns the marked titles into
 * entries, and b_confirmarClick writes the list and reloads the titles without those in list 5.
 * linhas is the master copy, and DBGrid2 is only a view that mostraLinhas rebuilds. When devolucao
 * is set for a goods return, the search is disabled, DadosDevolucao feeds the proposed instruction
 * and complement, and closing may ask about the amounts.
 */
#include "receivables/U_Instrucao_Titulo.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "receivables/CamposBaixa.h"
#include "receivables/InstrucaoTituloRegras.h"
#include "receivables/U_Instrucao_Titulo_Pesquisa.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace ui = kavra::ui;
namespace L = InstrucaoLote;
using kavra::DateTime;
using namespace CamposBaixa;

TF_Instrucao_Titulo *F_Instrucao_Titulo = nullptr;

namespace {

kavra::db::Connection &conexao() { return kavra::db::Database::find(QStringLiteral("Data_Base"))->connection(); }
ui::Dialogs &dialogs() { return ui::Application::instance().dialogs(); }

void aviso(ui::MessageKind tipo, const QString &texto, const QString &titulo = {}) {
    dialogs().message(tipo, texto, titulo, int(ui::Button::Ok));
}
// Shows the message and then raises Abort, so the handler that called it stops there and none of
// its later steps run. Being noreturn, it also lets codigoValido use the optional after its test.
[[noreturn]] void recusa(ui::MessageKind tipo, const QString &texto) {
    aviso(tipo, texto);
    throw kavra::Abort();
}

const QString kAtencao = QStringLiteral(".:: Atenção ::.");
const QString kInvalida = QStringLiteral("Instrução cobrança inválida !");

// An instruction code as the batch screen reads it.
struct Codigo {
    QString campoModificacao, descricao, tipoComplemento;
    // Both flags are true only when the database value is exactly 1.
    bool temComplemento = false, permitido = false;
};
// Nullopt means the code does not exist. A code the user may not apply still comes back, with
// permitido false, so that codigoValido can name it in the refusal.
std::optional<Codigo> leCodigo(const QString &codigo) {
    auto c = conexao().query(QStringLiteral("SELECT CAMPO_MODIFICACAO, DESCRICAO, TIPO_COMPLEMENTO, COMPLEMENTO TEM_COMPLEMENTO,\n"
                                            "       KAVRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA)\n"
                                            "  FROM KAVRA_FIN.INSTRUCAO_COBRANCA WHERE CODIGO_INSTRUCAO_COBRANCA = :CODIGO"),
                             {{QStringLiteral("CODIGO"), codigo.trimmed()}});
    if (!c.next()) return std::nullopt;
    return Codigo{c.toString(0), c.toString(1), c.toString(2), c.toDouble(3) == 1, c.toDouble(4) == 1};
}

// The code must exist and be the user's to apply.
Codigo codigoValido(QLineEdit *campo) {
    const auto codigo = leCodigo(campo->text());
    if (!codigo) {
        campo->setFocus();
        recusa(ui::MessageKind::Error, kInvalida);
    }
    if (!codigo->permitido)
        recusa(ui::MessageKind::Information,
               InstrucaoTituloRegras::MsgSemPermissao(conexao().scalar(QStringLiteral("SELECT USER FROM DUAL")).toString(),
                                                      codigo->descricao));
    return *codigo;
}

// Keys and codes travel as doubles. The fixed format without decimals keeps them whole: 12345678
// stays 12345678, where the default format would give 1.23457e+07.
QString numero(double v) { return QString::number(v, 'f', 0); }

} // namespace

// ------------------------------------------------------------------ TContaCorrente

void TContaCorrente::carregaDados(double chave) {
    // Cleared first, so a key that finds no account leaves sequencialContaCorrente at 0, which
    // EdtContaCorrenteExit tests for, and not at the previous account.
    limpaDados();
    const auto conta = RecebimentoTitulo::ContaCorrentePorChave(chave);
    if (!conta) return;
    sequencialContaCorrente = chave;
    numeroConta = conta->numero.toDouble();
    descricaoConta = conta->nome;
    codigoBanco = conta->banco.toDouble();
    nomeBanco = conta->nomeBanco;
    codigoAgencia = conta->agencia;
    nomeAgencia = conta->nomeAgencia;
}

void TContaCorrente::limpaDados() {
    sequencialContaCorrente = numeroConta = codigoBanco = 0;
    descricaoConta.clear();
    nomeBanco.clear();
    codigoAgencia.clear();
    nomeAgencia.clear();
}

// ------------------------------------------------------------------ the screen

TF_Instrucao_Titulo::TF_Instrucao_Titulo(QWidget *parent) : TF_Single_Form(parent) {
    setObjectName(QStringLiteral("F_Instrucao_Titulo"));
    setCaption(QStringLiteral("Instruções"));
    Q_Titulo.name = QStringLiteral("Q_Titulo");
    b_confirmar = ToolBarStrip->addButton(QStringLiteral("b_confirmar"), QStringLiteral("&Confirmar"), QStringLiteral("Confirmar operação"));
    auto *corpo = new QWidget(this);
    auto *g = new QGridLayout(corpo);
    const auto campo = [corpo](const char *nome) { return NovoCampo(corpo, QString::fromLatin1(nome)); };
    const auto etiqueta = [](QWidget *pai, const char *nome) { return NovaEtiqueta(pai, QString::fromLatin1(nome)); };
    Edit_Instrucao = campo("Edit_Instrucao");
    b_instrucao = BotaoPesquisa(Edit_Instrucao, QStringLiteral("b_instrucao"));
    Lb_Instrucao = etiqueta(corpo, "Lb_Instrucao");
    Edit_Especie = campo("Edit_Especie");
    b_especie = BotaoPesquisa(Edit_Especie, QStringLiteral("b_especie"));
    Lb_Especie = etiqueta(corpo, "Lb_Especie");
    Rotulo(g, 0, 0, QStringLiteral("Ins&trução"), Edit_Instrucao);
    g->addWidget(Edit_Instrucao, 0, 1);
    g->addWidget(b_instrucao, 0, 2);
    g->addWidget(Lb_Instrucao, 0, 3, 1, 3);
    Rotulo(g, 1, 0, QStringLiteral("Espécie Co&brança"), Edit_Especie);
    g->addWidget(Edit_Especie, 1, 1);
    g->addWidget(b_especie, 1, 2);
    g->addWidget(Lb_Especie, 1, 3, 1, 3);

    pnlContaCorrente = new QFrame(corpo);
    pnlContaCorrente->setObjectName(QStringLiteral("pnlContaCorrente"));
    auto *p = new QGridLayout(pnlContaCorrente);
    EdtEmpresaLocal = NovoCampo(pnlContaCorrente, QStringLiteral("EdtEmpresaLocal"));
    b_pesquisaEmpresaLocal = BotaoPesquisa(EdtEmpresaLocal, QStringLiteral("b_pesquisaEmpresaLocal"));
    lblDescricaoEmpresaLocal = etiqueta(pnlContaCorrente, "lblDescricaoEmpresaLocal");
    EdtContaCorrente = NovoCampo(pnlContaCorrente, QStringLiteral("EdtContaCorrente"));
    b_pesquisaContaCorrente = BotaoPesquisa(EdtContaCorrente, QStringLiteral("b_pesquisaContaCorrente"));
    lblDescricaoContaCorrente = etiqueta(pnlContaCorrente, "lblDescricaoContaCorrente");
    lblDescricaoBanco = etiqueta(pnlContaCorrente, "lblDescricaoBanco");
    lblDescricaoAgencia = etiqueta(pnlContaCorrente, "lblDescricaoAgencia");
    Rotulo(p, 0, 0, QStringLiteral("Local "), EdtEmpresaLocal);
    p->addWidget(EdtEmpresaLocal, 0, 1);
    p->addWidget(b_pesquisaEmpresaLocal, 0, 2);
    p->addWidget(lblDescricaoEmpresaLocal, 0, 3);
    Rotulo(p, 1, 0, QStringLiteral("Conta Corrente "), EdtContaCorrente);
    p->addWidget(EdtContaCorrente, 1, 1);
    p->addWidget(b_pesquisaContaCorrente, 1, 2);
    p->addWidget(lblDescricaoContaCorrente, 1, 3);
    Rotulo(p, 2, 0, QStringLiteral("Banco"), lblDescricaoBanco);
    p->addWidget(lblDescricaoBanco, 2, 1, 1, 3);
    Rotulo(p, 3, 0, QStringLiteral("Agência"), lblDescricaoAgencia);
    p->addWidget(lblDescricaoAgencia, 3, 1, 1, 3);
    g->addWidget(pnlContaCorrente, 2, 0, 1, 6);

    g->addWidget(new QLabel(QStringLiteral(" Títulos "), corpo), 3, 0, 1, 6);
    DBGrid1 = new ui::DBGrid(corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(&DS_Titulo);
    DBGrid1->setReadOnly(true);
    // Several titles can be marked here, while the instruction grid below takes one row at a time,
    // as b_removeClick removes a single entry.
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->addWidget(DBGrid1, 4, 0, 1, 6);
    b_seleciona = new ui::SpeedButton(corpo, QStringLiteral("b_seleciona"), QStringLiteral("Selecionar &Todos"));
    b_adiciona = new ui::SpeedButton(corpo, QStringLiteral("b_adiciona"), QStringLiteral("&Adiciona"));
    b_remove = new ui::SpeedButton(corpo, QStringLiteral("b_remove"), QStringLiteral("&Remove"));
    g->addWidget(b_seleciona, 5, 0);
    g->addWidget(b_adiciona, 5, 1);
    g->addWidget(b_remove, 5, 2);
    g->addWidget(new QLabel(QStringLiteral("Instruções"), corpo), 6, 0, 1, 6);
    // The seven headings must keep the order of the cells that mostraLinhas fills.
    DBGrid2 = new QTableWidget(0, 7, corpo);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("Título"), QStringLiteral("Nº Banco"), QStringLiteral("Vencimento"),
                                        QStringLiteral("Valor"), QStringLiteral("Instrução"), QStringLiteral("Complemento"),
                                        QStringLiteral("Observação")});
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);
    g->addWidget(DBGrid2, 7, 0, 1, 6);
    Label6 = etiqueta(corpo, "Label6");
    Rotulo(g, 8, 4, QStringLiteral("Total"), Label6);
    g->addWidget(Label6, 8, 5);
    g->setColumnStretch(5, 1);
    Pesquisa = new TPesquisaTitulosInstrucao(this);
    FormLayout->addWidget(Pesquisa);
    FormLayout->addWidget(corpo, 1);
    resize(820, 640);

    Detalhe = new TF_Instrucao_Titulo_Detalhe(this);
    F_Instrucao_Titulo_Detalhe = Detalhe;
    const auto liga = [this](QLineEdit *e, std::function<void()> f) {
        // editingFinished also fires when focus merely leaves the field, so unmodified text is
        // skipped. setText resets the modified flag, hence values filled in by code do not start a
        // second validation.
        QObject::connect(e, &QLineEdit::editingFinished, this, [e, f] {
            if (e->isModified()) guard(f);
        });
    };
    liga(Edit_Instrucao, [this] { Edit_InstrucaoExit(); });
    liga(Edit_Especie, [this] { Edit_EspecieExit(); });
    liga(EdtEmpresaLocal, [this] { EdtEmpresaLocalExit(false); });
    liga(EdtContaCorrente, [this] { EdtContaCorrenteExit(false); });
    b_instrucao->onClick = [this](QObject *) { b_instrucaoClick(); };
    b_especie->onClick = [this](QObject *) { b_especieClick(); };
    b_pesquisaEmpresaLocal->onClick = [this](QObject *) { EdtEmpresaLocalExit(true); };
    b_pesquisaContaCorrente->onClick = [this](QObject *) { EdtContaCorrenteExit(true); };
    b_seleciona->onClick = [this](QObject *) { b_selecionaClick(); };
    b_adiciona->onClick = [this](QObject *) { b_adicionaClick(); };
    b_remove->onClick = [this](QObject *) { b_removeClick(); };
    b_confirmar->onClick = [this](QObject *) { b_confirmarClick(); };
    Pesquisa->B_Pesquisa->onClick = [this](QObject *) { B_PesquisaClick(); };
    Pesquisa->SpeedButton2->onClick = [this](QObject *) { SpeedButton2Click(); };
    MenuDaGrade(DBGrid1, {{"&Adiciona", QKeySequence(Qt::Key_Insert), b_adiciona}});
    MenuDaGrade(DBGrid2, {{"&Remove", QKeySequence(u"Ctrl+Del"_qs), b_remove}});
    DBGrid1->onTitleClick = [](ui::DBGrid *grade, const ui::GridColumn &coluna) { OrdenaGrid(grade, coluna); };
    // The opener's statement decides the columns.
    Q_Titulo.afterOpen = [this](kavra::db::DataSet &) {
        if (kavra::db::Field *valor = Q_Titulo.findField(QStringLiteral("Valor"))) valor->setDisplayFormat(QStringLiteral(",0.00"));
        MostraColunas(DBGrid1, Q_Titulo);
        b_adiciona->setEnabled(!Q_Titulo.isEmpty());
    };
    // A statement that asks for the local company gets the account panel's, else 0.
    Q_Titulo.beforeOpen = [this](kavra::db::DataSet &) {
        // isVisible is also false while the whole screen is hidden, so a statement opened before
        // the screen is shown gets 0.
        if (kavra::db::Param *local = Q_Titulo.params().findParam(QStringLiteral("codigo_empresa_local")))
            local->setValue(pnlContaCorrente->isVisible() && !EdtEmpresaLocal->text().trimmed().isEmpty()
                                ? EdtEmpresaLocal->text().trimmed().toDouble()
                                : 0.0);
    };
    onShow = [this, inherited = onShow](QObject *s) {
        if (inherited) inherited(s);
        FormShow();
    };
    onCloseQuery = [this](QObject *, bool &podeFechar) { FormCloseQuery(podeFechar); };
}

TF_Instrucao_Titulo::~TF_Instrucao_Titulo() {
    // Each global is cleared only while it still points here, so a later screen that has taken it
    // over keeps its own.
    if (F_Instrucao_Titulo == this) F_Instrucao_Titulo = nullptr;
    if (F_Instrucao_Titulo_Detalhe == Detalhe) F_Instrucao_Titulo_Detalhe = nullptr;
    // The child widgets are destroyed after this body, when the members of this class are already
    // gone. A field losing focus at that point could still emit editingFinished into a handler
    // here, so the four fields are cut off first.
    for (QObject *campo : std::initializer_list<QObject *>{Edit_Instrucao, Edit_Especie, EdtEmpresaLocal, EdtContaCorrente})
        QObject::disconnect(campo, nullptr, this, nullptr);
}

double TF_Instrucao_Titulo::empresa() const { return EmpresaAtual().toDouble(); }

void TF_Instrucao_Titulo::FormShow() {
    pnlContaCorrente->hide();
    LimpaClausulaIn(0);
    // b_confirmarClick filters the reloaded titles by list 5, so keys left from an earlier showing
    // would hide titles that were not handled in this one.
    LimpaClausulaIn(5);
    Lb_Especie->setText(QStringLiteral("< Nenhum >"));
    linhas.clear();
    mostraLinhas();
    // Keeps the opener's statement as it was before any filter; b_confirmarClick builds its reload
    // on this text.
    if (Q_Titulo.isActive()) m_sqlTitulo = Q_Titulo.sql().text();
    b_adiciona->setEnabled(Q_Titulo.isActive() && !Q_Titulo.isEmpty());
    if (!Pesquisa->Q_Empresa.isActive()) Pesquisa->abreEmpresas();
    Pesquisa->mostraColunas(Q_Titulo.isActive() ? Q_Titulo.fieldNames() : L::ColunasTitulo());
}

void TF_Instrucao_Titulo::B_PesquisaClick() {
    // A goods return works on the titles already loaded, so a search must not replace them.
    if (devolucao) return;
    // Built before the query is closed: if building it raises, the present titles stay on screen.
    const L::Consulta consulta = L::SqlPesquisa(Pesquisa->pesquisa());
    Q_Titulo.close();
    Q_Titulo.sql().setText(consulta.sql);
    // Fresh parameters: a value of another kind must not take the type of the last search's.
    kavra::db::ParamList &parametros = Q_Titulo.params();
    // The names are copied out first because clear empties the list they come from.
    const QStringList nomes = parametros.names();
    parametros.clear();
    for (const QString &nome : nomes) parametros.add(nome).setValue(consulta.valores.value(nome));
    m_sqlTitulo = consulta.sql;
    Q_Titulo.open();
}

void TF_Instrucao_Titulo::SpeedButton2Click() {
    // B_PesquisaClick makes the same test, but only leaves itself. Without this one, a goods
    // return would go on to mark and add the titles already loaded.
    if (devolucao) return;
    B_PesquisaClick();
    if (Q_Titulo.isEmpty()) return;
    b_selecionaClick();
    b_adicionaClick();
}

// Hiding the panel matters as much as clearing it: linhaDoTitulo stores an account, and
// b_adicionaClick demands one, only while the panel is visible.
void TF_Instrucao_Titulo::limpaConta() {
    EdtEmpresaLocal->clear();
    EdtContaCorrente->clear();
    pnlContaCorrente->hide();
    for (QLabel *l : {lblDescricaoEmpresaLocal, lblDescricaoContaCorrente, lblDescricaoBanco, lblDescricaoAgencia}) l->clear();
    contaCorrenteSelecionada.limpaDados();
}

void TF_Instrucao_Titulo::Edit_InstrucaoExit() {
    // Set before the check, so a refused code leaves the label at none and not at the description
    // of the code before it.
    Lb_Instrucao->setText(QStringLiteral("< Nenhum >"));
    if (Edit_Instrucao->text().trimmed().isEmpty()) return;
    const Codigo codigo = codigoValido(Edit_Instrucao);
    Lb_Instrucao->setText(codigo.descricao);
    const bool trocaEspecie = codigo.campoModificacao == u"I";
    // This enabled state also carries meaning: b_adicionaClick reads it to tell a change of
    // species from the other instructions.
    Edit_Especie->setEnabled(trocaEspecie);
    b_especie->setEnabled(trocaEspecie);
    if (trocaEspecie) {
        Edit_Especie->setFocus();
        return;
    }
    // The other instructions take neither species nor account, so leftovers of an earlier choice
    // are dropped.
    limpaConta();
    Edit_Especie->clear();
    Lb_Especie->clear();
}

void TF_Instrucao_Titulo::b_instrucaoClick() {
    Edit_Instrucao->setFocus();
    QString sql = QStringLiteral("SELECT UPPER(DESCRICAO) \"Descrição\", CODIGO_INSTRUCAO_COBRANCA \"Código\" FROM KAVRA_FIN.INSTRUCAO_COBRANCA\n"
                                 " WHERE KAVRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) = 1");
    const QVariant limite = conexao().scalar(QStringLiteral("SELECT CODIGO_INSTRUCAO_COBRANCA FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                             {{QStringLiteral("E"), empresa()}});
    // The company's parameter caps the codes offered: with 50 stored, 51 and above are left out.
    // With none stored there is no cap.
    if (!limite.isNull()) sql += QStringLiteral("\n   AND CODIGO_INSTRUCAO_COBRANCA <= :LIMITE");
    // The 2 matches the position of the code in the select list, whose value is used below. The
    // other pickers here follow the same pattern, so reordering the columns means changing the
    // numbers too.
    const QVariant codigo = PesquisaGlobal2(sql, {{QStringLiteral("LIMITE"), limite}}, 2, 1, 1, pgWordSearch);
    if (codigo.isNull()) return;
    Edit_Instrucao->setText(numero(codigo.toDouble()));
    // setText leaves the field unmodified, so the exit handler would be skipped on leaving it and
    // has to be called by hand.
    Edit_InstrucaoExit();
}

void TF_Instrucao_Titulo::Edit_EspecieExit() {
    const QString especie = Edit_Especie->text().trimmed();
    if (especie.isEmpty()) recusa(ui::MessageKind::Warning, QStringLiteral("É necessário selecionar uma Espécie Cobrança!"));
    auto c = conexao().query(QStringLiteral("SELECT DESCRICAO, TIPO, COBRANCA_ELETRONICA FROM KAVRA_FIN.ESPECIE_COBRANCA\n"
                                            " WHERE ID_ESPECIE_COBRANCA = :ESPECIE"),
                             {{QStringLiteral("ESPECIE"), especie}});
    // Hidden until the species proves to be of type CO, so an unknown species or one of another
    // type also removes a panel left by an earlier choice.
    pnlContaCorrente->hide();
    const bool existe = c.next();
    Lb_Especie->setText(existe ? c.toString(0) : QString());
    if (existe && c.toString(1) == u"CO") pnlContaCorrente->show();
    if (!existe || !devolucao || !DadosDevolucao) return;
    // A goods return proposes the instruction its kind of return names for this species.
    const QVariant proposta = L::InstrucaoProposta(DadosDevolucao(), c.toDouble(2) == 1, empresa());
    if (proposta.isNull()) return;
    // Filled in without calling Edit_InstrucaoExit, which would clear the species just entered
    // whenever the proposed code is not a change of species. The user's permission is checked
    // later, in b_adicionaClick.
    Edit_Instrucao->setText(numero(proposta.toDouble()));
    Lb_Instrucao->setText(BuscaValor(QStringLiteral("KAVRA_FIN.INSTRUCAO_COBRANCA"), QStringLiteral("DESCRICAO"),
                                     QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"), proposta)
                              .toString());
}

void TF_Instrucao_Titulo::b_especieClick() {
    Edit_Especie->setFocus();
    const QVariant especie = PesquisaGlobal2(QStringLiteral("SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" "
                                                            "FROM KAVRA_FIN.ESPECIE_COBRANCA"),
                                             {}, 1, 2, 1, pgWordSearch);
    if (especie.isNull()) return;
    Edit_Especie->setText(numero(especie.toDouble()));
    Edit_EspecieExit();
}

void TF_Instrucao_Titulo::EdtEmpresaLocalExit(bool pesquisa) {
    if (pesquisa && b_pesquisaEmpresaLocal->isEnabled()) {
        const QVariant codigo = PesquisaGlobal2(QStringLiteral("SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\" "
                                                               "FROM KAVRA_FIS.EMPRESA ORDER BY CODIGO_EMPRESA"),
                                                {}, 1, 2, 1, pgWordSearch);
        // A cancelled search keeps the code already in the field, which is then checked as usual.
        if (!codigo.isNull()) EdtEmpresaLocal->setText(numero(codigo.toDouble()));
    }
    if (EdtEmpresaLocal->text().trimmed().isEmpty()) return;
    const QVariant nome = conexao().scalar(QStringLiteral("SELECT RAZAO_SOCIAL FROM KAVRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"),
                                           {{QStringLiteral("E"), EdtEmpresaLocal->text().trimmed().toDouble()}});
    if (nome.isNull()) {
        aviso(ui::MessageKind::Warning, QStringLiteral("Empresa Local não cadastrada!"), kAtencao);
        lblDescricaoEmpresaLocal->clear();
        EdtEmpresaLocal->setFocus();
        return;
    }
    lblDescricaoEmpresaLocal->setText(nome.toString());
}

// Checks the account against the bank of the species and the local company, then loads it; true
// only when an account was loaded. b_adicionaClick calls it again just before adding, so a species
// or company changed after the account was entered is caught there.
bool TF_Instrucao_Titulo::EdtContaCorrenteExit(bool pesquisa) {
    const QString especie = Edit_Especie->text().trimmed();
    if (especie.isEmpty()) {
        aviso(ui::MessageKind::Warning, QStringLiteral("Informe a Epécie de Cobrança!"), kAtencao);
        Edit_Especie->setFocus();
        return false;
    }
    auto e = conexao().query(QStringLiteral("SELECT CODIGO_BANCO FROM KAVRA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :E"),
                             {{QStringLiteral("E"), especie.toDouble()}});
    if (!e.next()) {
        aviso(ui::MessageKind::Warning, QStringLiteral("Espécie de Cobrança não cadastrada!"), kAtencao);
        return false;
    }
    if (e.isNull(0)) {
        aviso(ui::MessageKind::Warning, QStringLiteral("Banco não informado na Epécie de Cobrança!"), kAtencao);
        return false;
    }
    const double banco = e.toDouble(0);
    if (EdtEmpresaLocal->text().trimmed().isEmpty()) {
        aviso(ui::MessageKind::Information, QStringLiteral("Informe a Empresa Local!"), kAtencao);
        return false;
    }
    // The same text serves the picker and, wrapped in an outer select, the check, so both accept
    // the same accounts: those of the bank that belong to the local company or to a company that
    // FILIAL ties to it as a branch. The (+) joins keep accounts whose agency has no record.
    const QString lista = QStringLiteral(
        "SELECT C.NUMERO_CONTA \"Número\", C.NOME \"Descrição\", C.CODIGO_BANCO \"Banco\", B.NOME \"Nome Banco\",\n"
        "       C.CODIGO_AGENCIA \"Agência\", A.NOME \"Nome Agência\", C.SEQUENCIAL_CONTA_CORRENTE \"Chave\"\n"
        "  FROM KAVRA_FIN.CONTA_CORRENTE C, KAVRA_FIN.AGENCIA A, KAVRA_FIN.BANCO B\n"
        " WHERE A.CODIGO_BANCO (+) = C.CODIGO_BANCO AND A.CODIGO_AGENCIA (+) = C.CODIGO_AGENCIA AND B.CODIGO_BANCO = C.CODIGO_BANCO\n"
        "   AND C.CODIGO_BANCO = :BANCO\n"
        "   AND (C.CODIGO_EMPRESA = :LOCAL OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KAVRA_FIS.FILIAL F\n"
        "                                                          WHERE F.CODIGO_EMPRESA_FILIAL = :LOCAL))\n"
        " ORDER BY 3, 1");
    const QList<std::pair<QString, QVariant>> valores{{QStringLiteral("BANCO"), banco},
                                                      {QStringLiteral("LOCAL"), EdtEmpresaLocal->text().trimmed().toDouble()}};
    double escolhida = 0;
    bool pesquisou = false;
    if (pesquisa && b_pesquisaContaCorrente->isEnabled()) {
        escolhida = PesquisaGlobal2(lista, valores, 7, 1, 1, pgWordSearch).toDouble();
        pesquisou = true;
    }
    if (EdtContaCorrente->text().trimmed().isEmpty() && !pesquisou) {
        aviso(ui::MessageKind::Warning,
              QStringLiteral("Conta Corrente não Informada!\rPreenchimento obrigatório para Instruções de alteração de Espécie de Cobrança."),
              kAtencao);
        EdtContaCorrente->setFocus();
        return false;
    }
    kavra::db::Params params{{QStringLiteral("BANCO"), banco}, {QStringLiteral("LOCAL"), valores[1].second}};
    QString filtro = QStringLiteral("SELECT \"Chave\" FROM (") + lista + QStringLiteral(") WHERE 1 = 1");
    // After a search the typed number is left out, since it may still be that of the account
    // chosen before; the key picked decides.
    if (!pesquisou) {
        filtro += QStringLiteral(" AND \"Número\" = :NUMERO");
        params.set(QStringLiteral("NUMERO"), EdtContaCorrente->text().trimmed());
    }
    if (escolhida != 0) {
        filtro += QStringLiteral(" AND \"Chave\" = :CHAVE");
        params.set(QStringLiteral("CHAVE"), escolhida);
    }
    auto contas = conexao().query(filtro, params);
    // The keys are gathered first because none, one and several take different paths below.
    QList<double> chaves;
    while (contas.next()) chaves << contas.toDouble(0);
    if (chaves.isEmpty()) {
        for (QLabel *l : {lblDescricaoContaCorrente, lblDescricaoBanco, lblDescricaoAgencia}) l->clear();
        aviso(ui::MessageKind::Warning, QStringLiteral("Conta Corrente não cadastrada ou não pertence ao banco da Espécie de Cobrança!"),
              kAtencao);
        EdtContaCorrente->setFocus();
        return false;
    }
    // An account number shared by several accounts: the user picks one of the whole list.
    const double chave = chaves.size() == 1 ? chaves.first() : PesquisaGlobal2(lista, valores, 7, 1, 1, pgWordSearch).toDouble();
    contaCorrenteSelecionada.carregaDados(chave);
    // carregaDados leaves 0 when the key finds no account, so the labels are filled only from a
    // loaded one.
    if (contaCorrenteSelecionada.getSequencialContaCorrente() <= 0) return false;
    const TContaCorrente &c = contaCorrenteSelecionada;
    lblDescricaoContaCorrente->setText(c.descricaoConta);
    lblDescricaoBanco->setText(numero(c.codigoBanco) + QStringLiteral(" - ") + c.nomeBanco);
    lblDescricaoAgencia->setText(c.codigoAgencia + QStringLiteral(" - ") + c.nomeAgencia);
    EdtContaCorrente->setText(numero(c.numeroConta));
    return true;
}

void TF_Instrucao_Titulo::b_selecionaClick() {
    if (!Q_Titulo.isActive()) return;
    // Back on the first row before marking: moving the current row resets the marks.
    Q_Titulo.first();
    DBGrid1->selectAll();
}

QList<int> TF_Instrucao_Titulo::selecionadas() const {
    QList<int> linhas;
    // selectedRows counts only rows with every column selected. The local linhas hides the member
    // of that name, which stays untouched.
    if (auto *sel = DBGrid1->selectionModel())
        for (const QModelIndex &i : sel->selectedRows()) linhas << i.row();
    // Gives grid order in place of selection order: rows marked as 5, 2, 3 come back as 2, 3, 5,
    // and the entries are added in that order.
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

// Takes the key and amount from the query's current record, so the caller must position Q_Titulo
// first. The amount is a copy made now; the grid and the total use it from then on, even after the
// query is closed or searched again.
L::Linha TF_Instrucao_Titulo::linhaDoTitulo(const QString &complemento, DateTime data, const QString &observacao) {
    L::Linha l;
    l.titulo = Q_Titulo.fieldByName(QStringLiteral("Chave")).asFloat();
    l.codigo = Edit_Instrucao->text().trimmed().toInt();
    l.data = data;
    l.complemento = complemento;
    l.observacao = observacao;
    l.contaCorrente = pnlContaCorrente->isVisible() ? contaCorrenteSelecionada.getSequencialContaCorrente() : 0;
    l.valor = Q_Titulo.fieldByName(QStringLiteral("Valor")).asFloat();
    return l;
}

void TF_Instrucao_Titulo::b_adicionaClick() {
    if (!Q_Titulo.isActive() || Q_Titulo.isEmpty()) return;
    if (pnlContaCorrente->isVisible() && !EdtContaCorrenteExit(false)) return;
    // Checked again because the code may have been filled in without Edit_InstrucaoExit, as a
    // goods return does. A refusal raises, so nothing is added.
    const Codigo codigo = codigoValido(Edit_Instrucao);
    // The complement the code asks for.
    QString complemento = QStringLiteral(".");
    // The same dialog object serves each addition, so its text, mask and read-only state are reset
    // before the settings of this code apply. Otherwise the date mask of a type D code would
    // remain for the next one.
    Detalhe->DBEdit1->clear();
    Detalhe->DBEdit1->setInputMask({});
    Detalhe->DBEdit1->setReadOnly(false);
    Detalhe->DBEdit1->setEnabled(codigo.temComplemento);
    Detalhe->tipoComplemento = codigo.temComplemento ? codigo.tipoComplemento : QString();
    if (codigo.temComplemento && codigo.tipoComplemento == u"D") Detalhe->DBEdit1->setInputMask(ui::qtInputMask(QStringLiteral("99/99/0000")));
    if (codigo.temComplemento && codigo.tipoComplemento == u"V") Detalhe->DBEdit1->setReadOnly(true);
    // The dot remains for codes without a complement and for type V; the other types start blank
    // for the user to fill in.
    if (codigo.temComplemento && codigo.tipoComplemento != u"V") complemento.clear();
    // For a goods return, the amount worked out from the current title replaces whatever was
    // prepared above.
    if (devolucao && DadosDevolucao) {
        const L::Titulo t{Q_Titulo.fieldByName(QStringLiteral("Valor")).asFloat(), Q_Titulo.fieldByName(QStringLiteral("ABATIMENTO")).asFloat(),
                          Q_Titulo.fieldByName(QStringLiteral("VALOR_ABERTO")).asFloat()};
        complemento = L::ComplementoNaTela(L::Complemento(DadosDevolucao(), t));
    }
    const bool complementoValor = (devolucao && DadosDevolucao) || (codigo.temComplemento && codigo.tipoComplemento == u"N");
    Detalhe->DBEdit1->setText(complemento);
    Detalhe->DBMemo1->clear();

    DateTime data = DateTime::today();
    QString observacao;
    const bool trocaEspecie = Edit_Especie->isEnabled();
    // A change of species does not show the dialog: the species itself is the complement, and a
    // dot stands as the observation. The other instructions go through the dialog, and leaving it
    // without OK adds nothing.
    if (trocaEspecie) {
        complemento = Edit_Especie->text().trimmed();
        observacao = QStringLiteral(".");
    } else {
        if (Detalhe->showModal() != ui::mrOk) return;
        complemento = Detalhe->DBEdit1->text().trimmed();
        // An amount is stored as a plain number, whatever way it was shown.
        if (complementoValor)
            if (const auto valor = L::LeComplemento(complemento)) complemento = L::TextoComplemento(*valor);
        // Longer text is cut at 1024 characters without a message.
        observacao = Detalhe->DBMemo1->toPlainText().left(1024);
    }
    const QList<int> escolhidas = selecionadas();
    const auto novaLinha = [&] {
        L::Linha l = linhaDoTitulo(complemento, data, observacao);
        // In a change of species the complement holds a species key, which must not be formatted
        // as an amount, even in a goods return.
        l.complementoValor = complementoValor && !trocaEspecie;
        linhas << l;
    };
    // With no row or one row marked, the query's current record is used. With more, each marked
    // row is made current in turn, because linhaDoTitulo reads from there. Grid rows count from 0
    // and recNo from 1, so row 4 is record 5. The starting position is restored at the end.
    if (escolhidas.size() < 2) {
        novaLinha();
    } else {
        const int atual = Q_Titulo.recNo();
        for (int linha : escolhidas) {
            Q_Titulo.setRecNo(linha + 1);
            novaLinha();
        }
        Q_Titulo.setRecNo(atual);
    }
    mostraLinhas();
}

// Rebuilds the whole grid, so that row i of DBGrid2 is entry i of linhas, which b_removeClick
// relies on. A change to linhas must be followed by this call, which also refreshes the total and
// the buttons.
void TF_Instrucao_Titulo::mostraLinhas() {
    DBGrid2->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const L::Linha &l = linhas[i];
        // Amounts are kept as plain numbers and formatted only for display; text that does not
        // parse is shown as it stands.
        const auto valorComplemento = l.complementoValor ? L::LeComplemento(l.complemento) : std::nullopt;
        const QStringList celulas{numero(l.titulo), QString(), QString(), kavra::ptbr::formatMoney(l.valor), QString::number(l.codigo),
                                  valorComplemento ? L::ComplementoNaTela(*valorComplemento) : l.complemento, l.observacao};
        // setItem takes ownership of the new item and deletes the one it replaces, so nothing has
        // to be freed here.
        for (int c = 0; c < celulas.size(); ++c) DBGrid2->setItem(i, c, new QTableWidgetItem(celulas[c]));
    }
    // Summed from the list itself, so it can neither drift nor outlive it.
    double total = 0;
    for (const L::Linha &l : std::as_const(linhas)) total += l.valor;
    Label6->setText(linhas.isEmpty() ? QString() : kavra::ptbr::formatMoney(total));
    b_remove->setEnabled(!linhas.isEmpty());
    b_confirmar->setEnabled(!linhas.isEmpty());
}

void TF_Instrucao_Titulo::b_removeClick() {
    if (linhas.isEmpty()) return;
    // currentRow is -1 when no row is current, and the clamp turns that into the first entry.
    const int atual = std::clamp(DBGrid2->currentRow(), 0, int(linhas.size()) - 1);
    linhas.removeAt(atual);
    // Moves the title list to the entry that took the removed one's place, or to the last entry.
    // Removing index 2 of three leaves two, and min(2, 1) gives index 1.
    if (!linhas.isEmpty())
        Q_Titulo.locate(QStringLiteral("Chave"), linhas[std::min(atual, int(linhas.size()) - 1)].titulo);
    mostraLinhas();
}

void TF_Instrucao_Titulo::b_confirmarClick() {
    if (linhas.isEmpty()) return;
    // DadosDevolucao may be unset, so it is tested before the call; 0 stands for no goods return.
    const double idDevolucao = DadosDevolucao ? DadosDevolucao().idDevolucao : 0;
    // All lines or none; the list empties only once they are written, so a
    // retry after a failure writes each line once.
    gravadas << L::Confirma(linhas, idDevolucao);
    linhas.clear();
    mostraLinhas();
    Edit_Especie->clear();
    Lb_Instrucao->clear();
    Lb_Especie->clear();
    limpaConta();
    // The filter is added to the kept base and not to the query's present text, so a second
    // confirmation does not stack a second condition. The base must therefore end inside its WHERE
    // clause and give the titles the alias T; a closing ORDER BY would break the statement.
    if (m_sqlTitulo.isEmpty()) m_sqlTitulo = Q_Titulo.sql().text();
    Q_Titulo.close();
    Q_Titulo.sql().setText(m_sqlTitulo + QStringLiteral("\nAND T.SEQUENCIAL_TITULO_RECEBER NOT IN(SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 5)"));
    Q_Titulo.open();
    aviso(ui::MessageKind::Information, QStringLiteral("Operação confirmada !"));
}

void TF_Instrucao_Titulo::FormCloseQuery(bool &CanClose) {
    // Outside a goods return there is nothing to compare, and CanClose keeps the value it came
    // with.
    if (!devolucao || !DadosDevolucao) return;
    const L::DadosDevolucao d = DadosDevolucao();
    if (!L::VerificaAoFechar(d)) return;
    const QString pergunta = L::PerguntaValor(L::SomaInstrucoes(d.pedido, d.codigoInstrucaoIntegral), d.totalDesconto);
    // An empty question means the sum of the instructions needs no confirmation, so the screen may
    // close.
    if (pergunta.isEmpty()) return;
    // Yes keeps the instructions and lets the screen close. No goes on to delete them and holds
    // the screen open, so that they can be entered again.
    if (dialogs().message(ui::MessageKind::Information, pergunta, {}, int(ui::Button::Yes) | int(ui::Button::No)) == ui::mrYes) return;
    // Only what this screen wrote while open goes, with its ties to the return.
    L::ExcluiInstrucoes(gravadas, d.codigoInstrucaoIntegral);
    // The deleted instructions must leave the list, or the next refusal to close would try to
    // delete them a second time.
    gravadas.clear();
    CanClose = false;
}
