/*
 * Creates a complementary title from an existing one, and can then show it, print its boleto or
 * undo the conversion. FormShow fills the fields from the origin title, the exit handlers and
 * lookups keep codes, names and the account key in step, and B_GravarClick passes the result to a
 * database procedure. Q_TituloReceberGerado is then reopened from the origin's key, and what it
 * finds decides whether the operation worked and which buttons are enabled. The caption of
 * B_Gravar carries the state: the same button saves first and undoes afterwards.
 */
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/CampoColuna.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataControls.h"
#include "receivables/BoletoTituloRegras.h"
#include "receivables/TituloReceberDetalheRegras.h"
#include "receivables/U_EdocImpressaoBoleto.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

using namespace kavra;

namespace {

ui::Dialogs &dialogs() { return ui::Application::instance().dialogs(); }

// Does not return, so callers may go on as if the value were good: edtBancoExit uses the bank's
// name right after its check. The focus goes back to the field before Abort ends the handler.
[[noreturn]] void recusa(QLineEdit *Campo, const QString &Mensagem) {
    dialogs().warning(Mensagem);
    Campo->setFocus();
    throw Abort();
}

} // namespace

TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(QWidget *parent,
                                                                                                     TF_Titulo_Receber_Novo *Lista,
                                                                                                     double Origem)
    : Form(parent), m_lista(Lista), m_origem(Origem) {
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar"));
    setCaption(QStringLiteral("Título a Receber Detalhe - Boleto Complementar"));
    auto *corpo = new QVBoxLayout(this);
    auto *barra = new QHBoxLayout;
    B_Gravar = new QPushButton(QStringLiteral("&Gravar"), this);
    B_Gravar->setObjectName(QStringLiteral("B_Gravar"));
    B_Gravar->setToolTip(QStringLiteral("Gravar boleto complementar"));
    b_detalhe = new QPushButton(QStringLiteral("&Detalhe"), this);
    b_detalhe->setObjectName(QStringLiteral("b_detalhe"));
    b_imprime = new QPushButton(QStringLiteral("&Imprime"), this);
    b_imprime->setObjectName(QStringLiteral("b_imprime"));
    barra->addWidget(B_Gravar);
    barra->addWidget(b_detalhe);
    barra->addWidget(b_imprime);
    barra->addStretch(1);
    corpo->addLayout(barra);
    auto *campos = new QFormLayout;
    txtCliente = new QLabel(this);
    campos->addRow(QStringLiteral("Cliente"), txtCliente);
    // Creates one labelled row and stores the new widgets in the members passed by reference.
    // Without a button the row is just the field; with one, the button's name, the label and the
    // label's name must be passed as well, since all of them are used unchecked.
    const auto edit = [&](QLineEdit *&e, const char *nome, const char *rotulo, QPushButton **botao = nullptr, const char *nomeBotao = nullptr,
                          QLabel **descricao = nullptr, const char *nomeDescricao = nullptr) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        if (!botao) {
            campos->addRow(QString::fromUtf8(rotulo), e);
            return;
        }
        auto *linha = new QHBoxLayout;
        linha->addWidget(e, 1);
        *botao = new QPushButton(QStringLiteral("..."), this);
        (*botao)->setObjectName(QString::fromLatin1(nomeBotao));
        linha->addWidget(*botao);
        *descricao = new QLabel(this);
        (*descricao)->setObjectName(QString::fromLatin1(nomeDescricao));
        linha->addWidget(*descricao, 2);
        campos->addRow(QString::fromUtf8(rotulo), linha);
    };
    edit(edtTitulo, "edtTitulo", "Título");
    edit(edtContaContabil, "edtContaContabil", "Conta Contábil", &btnContaContabil, "btnContaContabil", &txtDescricaoContaContabil,
         "txtDescricaoContaContabil");
    edit(edtEspecieCobranca, "edtEspecieCobranca", "Espécie Cobrança", &btnEspecieCobranca, "btnEspecieCobranca", &txtDescricaoEspecieCobranca,
         "txtDescricaoEspecieCobranca");
    edit(edtBanco, "edtBanco", "Banco", &btnBanco, "btnBanco", &txtDescricaoBanco, "txtDescricaoBanco");
    edit(edtContaCorrente, "edtContaCorrente", "Conta Corrente", &btnContaCorrente, "btnContaCorrente", &txtDescricaoContaCorrente,
         "txtDescricaoContaCorrente");
    // Ties each lookup button to its field, statement, returned column and exit handler. The
    // column counts from 1: the bank statement selects name and then code, so 2 returns the code,
    // while the collection kind has its id first and uses 1. The map is keyed by the button
    // pointers, so it has to be filled after the edit calls above have created them. An empty
    // statement means the text is chosen when the lookup opens.
    m_pesquisas = {
        {btnContaContabil,
         {edtContaContabil,
          QString(), 2, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaContabilExit}},
        {btnEspecieCobranca,
         {edtEspecieCobranca,
          QStringLiteral("SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM KAVRA_FIN.ESPECIE_COBRANCA "
                         "WHERE DESCRICAO LIKE :wordsearch"),
          1, &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtEspecieCobrancaExit}},
        {btnBanco,
         {edtBanco, QStringLiteral("SELECT NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KAVRA_FIN.BANCO WHERE NOME LIKE :wordsearch"), 2,
          &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoExit}},
        // Chosen by key, so it has a handler of its own.
        {btnContaCorrente, {edtContaCorrente, QString(), 5, nullptr}},
    };
    for (auto it = m_pesquisas.cbegin(); it != m_pesquisas.cend(); ++it) {
        QPushButton *b = it.key();
        // The button is copied into the lambda because the loop's iterator is gone by the time of
        // the click.
        QObject::connect(b, &QPushButton::clicked, this, [this, b] { guard([this, b] { Pesquisa(b); }); });
    }
    // F3 in a field opens the lookup beside it.
    setKeyPreview(true);
    // The handler already in place is kept and receives every key that does not open a lookup.
    // Setting key to 0 marks F3 as used, and the return keeps it from the earlier handler. F3
    // beside a disabled button is passed on like any other key.
    onKeyDown = [this, down = onKeyDown](QObject *sender, int &key, Qt::KeyboardModifiers mods) {
        if (key == Qt::Key_F3)
            for (auto it = m_pesquisas.cbegin(); it != m_pesquisas.cend(); ++it)
                if (it->edit == focusWidget() && it.key()->isEnabled()) {
                    Pesquisa(it.key());
                    key = 0;
                    return;
                }
        if (down) down(sender, key, mods);
    };
    edit(edtDataVencimento, "edtDataVencimento", "Data Vencimento");
    edtDataVencimento->setInputMask(QStringLiteral("99/99/9999;_"));
    auto *valor = new QHBoxLayout;
    rbAberto = new QRadioButton(QStringLiteral("Aberto"), this);
    rbAtualizado = new QRadioButton(QStringLiteral("Atualizado"), this);
    rbAtualizado->setChecked(true);
    txtValor = new QLabel(this);
    valor->addWidget(rbAberto);
    valor->addWidget(rbAtualizado);
    valor->addWidget(txtValor);
    campos->addRow(QStringLiteral("Valor"), valor);
    corpo->addLayout(campos);

    QObject::connect(B_Gravar, &QPushButton::clicked, this, [this] { guard([this] { B_GravarClick(); }); });
    QObject::connect(b_imprime, &QPushButton::clicked, this, [this] { guard([this] { b_imprimeClick(); }); });
    QObject::connect(b_detalhe, &QPushButton::clicked, this, [this] { guard([this] { b_detalheClick(); }); });
    ExigeCadastro(edtEspecieCobranca, QStringLiteral("Espécie Cobrança"), QStringLiteral("KAVRA_FIN.ESPECIE_COBRANCA"),
                  QStringLiteral("ID_ESPECIE_COBRANCA"));
    // Some of these handlers end by throwing Abort, and Qt does not support exceptions passing
    // through its signal delivery, so each call is wrapped in guard.
    QObject::connect(edtEspecieCobranca, &QLineEdit::editingFinished, this, [this] { guard([this] { edtEspecieCobrancaExit(); }); });
    QObject::connect(edtBanco, &QLineEdit::editingFinished, this, [this] { guard([this] { edtBancoExit(); }); });
    QObject::connect(edtContaContabil, &QLineEdit::editingFinished, this, [this] { guard([this] { edtContaContabilExit(); }); });
    QObject::connect(edtContaCorrente, &QLineEdit::editingFinished, this, [this] { guard([this] { edtContaCorrenteExit(); }); });
    // Connecting one of the two buttons is enough: they share a parent and exclude each other, so
    // a change to either toggles rbAberto once. Connecting both would run the value query twice
    // for each change.
    QObject::connect(rbAberto, &QRadioButton::toggled, this, [this] { guard([this] { cxRadioGroupValorClick(); }); });
    onShow = [this, show = onShow](QObject *s) {
        if (show) show(s);
        FormShow();
    };
    // Finds the title made from the origin by following the conversion items from origin to
    // destination, so no key has to be remembered after the save. The (+) joins keep the row when
    // an optional reference such as bank, account or agent is missing; company, title kind and
    // client must exist or the title is not found. T.* supplies the raw codes that b_imprimeClick
    // reads, and the aliases supply the texts listed in CamposDetalhe.
    Q_TituloReceberGerado.sql().setText(QStringLiteral(
        "SELECT T.*, CC.NUMERO_CONTA, KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ATUALIZADO,\n"
        "       T.CODIGO_EMPRESA_LOCAL || ' - ' || EL.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,\n"
        "       T.CODIGO_EMPRESA || ' - ' || E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n"
        "       ET.CODIGO_ESPECIE || ' - ' || ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,\n"
        "       T.CODIGO_CLIENTE || ' - ' || C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,\n"
        "       T.CODIGO_CLIENTE_EMITENTE || ' - ' || CE.RAZAO_SOCIAL EMITENTE,\n"
        "       T.CODIGO_REPRESENTANTE || ' - ' || R.RAZAO_SOCIAL RAZAO_SOCIAL_REPRESENTANTE,\n"
        "       T.CODIGO_EMPENHO || ' - ' || EM.DESCRICAO DESCRICAO_EMPENHO,\n"
        "       T.CODIGO_OBJETO_CUSTO || ' - ' || OC.DESCRICAO DESCRICAO_OBJETO_CUSTO,\n"
        "       T.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,\n"
        "       T.CODIGO_BANCO || ' - ' || B.NOME NOME_BANCO, CC.NUMERO_CONTA || ' - ' || CC.NOME NOME_CONTA_CORRENTE,\n"
        "       T.CODIGO_INDICE || ' - ' || I.DESCRICAO DESCRICAO_INDICE, SUBSTR(T.OBSERVACAO, 1, 250) DESC_OBSERVACAO\n"
        "  FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIS.EMPRESA E, KAVRA_FIS.EMPRESA EL, KAVRA_FIN.ESPECIE_TITULO ET,\n"
        "       KAVRA_FIN.CLIENTE C, KAVRA_FIN.CLIENTE CE, KAVRA_FIN.REPRESENTANTE R, KAVRA_GER.EMPENHO EM, KAVRA_GER.OBJETO_CUSTO OC,\n"
        "       KAVRA_FIN.ESPECIE_COBRANCA EC, KAVRA_FIN.BANCO B, KAVRA_FIN.CONTA_CORRENTE CC, KAVRA_FIN.INDICE I\n"
        " WHERE E.CODIGO_EMPRESA = T.CODIGO_EMPRESA AND EL.CODIGO_EMPRESA (+) = T.CODIGO_EMPRESA_LOCAL\n"
        "   AND ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO AND C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        "   AND CE.CODIGO_CLIENTE (+) = T.CODIGO_CLIENTE_EMITENTE AND R.CODIGO_REPRESENTANTE (+) = T.CODIGO_REPRESENTANTE\n"
        "   AND EM.CODIGO_EMPENHO (+) = T.CODIGO_EMPENHO AND OC.CODIGO_OBJETO_CUSTO (+) = T.CODIGO_OBJETO_CUSTO\n"
        "   AND EC.ID_ESPECIE_COBRANCA (+) = T.ID_ESPECIE_COBRANCA AND B.CODIGO_BANCO (+) = T.CODIGO_BANCO\n"
        "   AND CC.SEQUENCIAL_CONTA_CORRENTE (+) = T.SEQUENCIAL_CONTA_CORRENTE AND I.CODIGO_INDICE (+) = T.CODIGO_INDICE\n"
        "   AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT D.SEQUENCIAL_TITULO_DESTINO FROM KAVRA_FIN.ITEM_CONVERSAO_RECEBER D\n"
        "                                        WHERE D.SEQUENCIAL_CONVERSAO IN (SELECT O.SEQUENCIAL_CONVERSAO FROM\n"
        "                                              KAVRA_FIN.ITEM_CONVERSAO_RECEBER O WHERE O.SEQUENCIAL_TITULO_ORIGEM = :sequencial_titulo_receber))"));
}

// Loads the origin title with both its own bank and account and the correspondent ones, then
// chooses between the two sets. Client, accounts, banks and the other references are outer joined,
// so a title without them still opens the form.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::FormShow() {
    auto o = AbreConsulta(QStringLiteral("SELECT T.CODIGO_CLIENTE, C.RAZAO_SOCIAL, T.CODIGO_EMPENHO, T.ID_ESPECIE_COBRANCA, T.CODIGO_BANCO, "
                                         "T.BANCO_CORRESPONDENTE, T.SEQUENCIAL_CONTA_CORRENTE, T.SEQ_CONTA_CORRESPONDENTE, CC.NUMERO_CONTA, "
                                         "CR.NUMERO_CONTA NUMERO_CONTA_CORRES, T.DATA_VENCIMENTO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, "
                                         "EM.DESCRICAO DESCRICAO_EMPENHO, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, B.NOME NOME_BANCO, "
                                         "BR.NOME NOME_BANCO_CORRESPONDENTE, CC.NOME NOME_CONTA_CORRENTE, CR.NOME NOME_CONTA_CORRES "
                                         "FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.CLIENTE C, KAVRA_FIN.CONTA_CORRENTE CC, "
                                         "KAVRA_FIN.CONTA_CORRENTE CR, KAVRA_GER.EMPENHO EM, KAVRA_FIN.ESPECIE_COBRANCA EC, KAVRA_FIN.BANCO B, "
                                         "KAVRA_FIN.BANCO BR "
                                         "WHERE T.SEQUENCIAL_TITULO_RECEBER = :T AND C.CODIGO_CLIENTE (+) = T.CODIGO_CLIENTE "
                                         "AND CC.SEQUENCIAL_CONTA_CORRENTE (+) = T.SEQUENCIAL_CONTA_CORRENTE "
                                         "AND CR.SEQUENCIAL_CONTA_CORRENTE (+) = T.SEQ_CONTA_CORRESPONDENTE "
                                         "AND EM.CODIGO_EMPENHO (+) = T.CODIGO_EMPENHO AND EC.ID_ESPECIE_COBRANCA (+) = T.ID_ESPECIE_COBRANCA "
                                         "AND B.CODIGO_BANCO (+) = T.CODIGO_BANCO AND BR.CODIGO_BANCO (+) = T.BANCO_CORRESPONDENTE"),
                          {{QStringLiteral("T"), m_origem}});
    // Without an origin title the fields stay empty and the buttons keep the state they were built
    // with.
    if (o->isEmpty()) return;
    // Both settings are read before the user can reach the fields, because the lookups, the exit
    // handlers and the save choose their statements and checks by them.
    m_planoContasUnificado = LeConfiguracao(QStringLiteral("PLANO_CONTAS_UNIFICADO")).toInt() == 1;
    m_utilizaEmpresaLocal = LeConfiguracao(QStringLiteral("UTILIZA_EMPRESA_LOCAL")).toInt() == 1;
    m_empresa = o->fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
    m_empresaLocal = o->fieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).value();
    const auto f = [&o](const char *c) -> db::Field & { return o->fieldByName(QString::fromLatin1(c)); };
    txtCliente->setText(f("CODIGO_CLIENTE").asString() + u" - "_qs + f("RAZAO_SOCIAL").asString());
    // setText does not emit editingFinished, so none of the exit handlers runs while the form is
    // being filled. That matters for the collection kind, whose handler would clear the account.
    edtContaContabil->setText(f("CODIGO_EMPENHO").asString());
    edtEspecieCobranca->setText(f("ID_ESPECIE_COBRANCA").asString());
    // A correspondent bank on the title switches bank, account number, account key and both names
    // together; mixing the two sets would pair a bank with another bank's account. The flag is
    // kept because edtEspecieCobrancaExit must not replace a correspondent bank.
    const bool correspondente = m_correspondente = !f("BANCO_CORRESPONDENTE").isNull();
    edtBanco->setText(f(correspondente ? "BANCO_CORRESPONDENTE" : "CODIGO_BANCO").asString());
    // Remembered so that leaving the bank field unchanged does not swap the title's account for
    // the bank's default one.
    m_bancoAnterior = edtBanco->text();
    edtContaCorrente->setText(f(correspondente ? "NUMERO_CONTA_CORRES" : "NUMERO_CONTA").asString());
    v_sequencial_conta_corrente = f(correspondente ? "SEQ_CONTA_CORRESPONDENTE" : "SEQUENCIAL_CONTA_CORRENTE").asFloat();
    // The names beside the codes are those of the bank and account shown.
    txtDescricaoContaContabil->setText(f("DESCRICAO_EMPENHO").asString());
    txtDescricaoEspecieCobranca->setText(f("DESCRICAO_ESPECIE_COBRANCA").asString());
    txtDescricaoBanco->setText(f(correspondente ? "NOME_BANCO_CORRESPONDENTE" : "NOME_BANCO").asString());
    txtDescricaoContaCorrente->setText(f(correspondente ? "NOME_CONTA_CORRES" : "NOME_CONTA_CORRENTE").asString());
    const double hoje = std::floor(DataServidor().days());
    const double vencimento = f("DATA_VENCIMENTO").asDateTime().days();
    // The complement is proposed for the later of today and the origin's due date: due on 10 March
    // and opened on the 15th it shows 15/03, opened on the 5th it shows 10/03. Today is floored so
    // that the time of day plays no part.
    edtDataVencimento->setText(ptbr::formatDate(DateTime(hoje > vencimento ? hoje : vencimento)));
    cxRadioGroupValorClick();
    MontaNumeroTituloComplementar();
    // Detail and printing need a generated title, so they wait until B_GravarClick has found one.
    b_imprime->setEnabled(false);
    b_detalhe->setEnabled(false);
    B_Gravar->setEnabled(true);
}

// Shows the origin's updated or open value as calculated by the database. The label is for
// information: the save sends the chosen kind of value and not this amount.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::cxRadioGroupValorClick() {
    const QString campo = rbAtualizado->isChecked() ? QStringLiteral("KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(:T)")
                                                    : QStringLiteral("KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:T)");
    auto v = AbreConsulta(u"SELECT "_qs + campo + u" FROM DUAL"_qs, {{QStringLiteral("T"), m_origem}});
    // A select from DUAL gives one row, so the field is read without testing for an empty result.
    txtValor->setText(ptbr::formatFloat(QStringLiteral("###,###,##0.00"), v->field(0).asFloat()));
}

// Serves both the button clicks and F3. The current account leaves early because its lookup
// returns a key that must not be written into the number field; the other lookups return the code
// that the field itself holds.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Pesquisa(QPushButton *Botao) {
    const auto it = m_pesquisas.constFind(Botao);
    if (it == m_pesquisas.cend() || !Botao->isEnabled()) return;
    if (Botao == btnContaCorrente) {
        btnContaCorrenteClick();
        return;
    }
    it->edit->setFocus();
    // The statement for the ledger account depends on m_planoContasUnificado, which FormShow reads
    // after the constructor has filled the map, so it is built here and not stored there.
    const QString sql = Botao == btnContaContabil ? TituloReceberDetalheRegras::SqlPesquisaContaContabil(m_planoContasUnificado) : it->sql;
    const QVariant escolhido = PesquisaGlobal(sql, it->coluna, {{QStringLiteral("empresa"), m_empresa}}, this);
    // A null choice leaves the field, its description and everything derived from them as they
    // were.
    if (escolhido.isNull()) return;
    it->edit->setText(escolhido.toString());
    // Called by hand because setText does not emit editingFinished; without it the description and
    // the dependent fields would still show the previous code.
    if (it->saida) (this->*(it->saida))();
}

// An empty code is accepted without a check. Otherwise the description is filled first and the
// code judged afterwards, so a refused code still shows the name it was found under. The setting
// decides whether the code is checked as an account of the company or as an empenho.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaContabilExit() {
    const QString codigo = edtContaContabil->text().trimmed();
    if (codigo.isEmpty()) return;
    txtDescricaoContaContabil->setText(
        BuscaValor(QStringLiteral("KAVRA_GER.EMPENHO"), QStringLiteral("DESCRICAO"), QStringLiteral("CODIGO_EMPENHO"), codigo).toString());
    const std::optional<QString> recusada = m_planoContasUnificado
                                                ? TituloReceberDetalheRegras::VerificaContaContabil(codigo, m_empresa, true)
                                                : TituloReceberDetalheRegras::VerificaEmpenho(codigo);
    // The optional carries the reason for a refusal; empty means that the code was accepted.
    if (recusada) recusa(edtContaContabil, *recusada);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtEspecieCobrancaExit() {
    if (edtEspecieCobranca->text().trimmed().isEmpty()) {
        txtDescricaoEspecieCobranca->setText(QStringLiteral("< Todos >"));
        return;
    }
    txtDescricaoEspecieCobranca->setText(BuscaValor(QStringLiteral("KAVRA_FIN.ESPECIE_COBRANCA"), QStringLiteral("DESCRICAO"),
                                                    QStringLiteral("ID_ESPECIE_COBRANCA"), edtEspecieCobranca->text().trimmed())
                                             .toString());
    // The account is cleared before edtBancoExit may run, because that method can fill in the
    // bank's default account. In the reverse order the new account would be wiped straight away.
    edtContaCorrente->clear();
    txtDescricaoContaCorrente->clear();
    v_sequencial_conta_corrente = 0;
    auto e = AbreConsulta(QStringLiteral("SELECT TIPO, CODIGO_BANCO FROM KAVRA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :E"),
                          {{QStringLiteral("E"), edtEspecieCobranca->text().trimmed()}});
    // A kind of type CO dictates its own bank, which is copied in and locked against typing. For
    // other types, or when the title came with a correspondent bank, the bank remains the user's
    // choice.
    const bool fixa = !e->isEmpty() && e->field(0).asString() == u"CO" && !m_correspondente;
    if (fixa) {
        edtBanco->setText(e->field(1).asString());
        // Run by hand so that the copied bank gets its name and, if configured, its default
        // account.
        edtBancoExit();
    }
    edtBanco->setReadOnly(fixa);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtBancoExit() {
    const QString banco = edtBanco->text().trimmed();
    // Text that is not a number converts to 0, so \"abc\" ends here just like an empty field or
    // \"0\". The name is cleared and Abort raised without a message.
    if (banco.isEmpty() || banco.toDouble() == 0) {
        txtDescricaoBanco->clear();
        throw Abort();
    }
    const QVariant nome = BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), banco);
    if (nome.isNull()) recusa(edtBanco, QStringLiteral("Banco inválido! Verifique!"));
    txtDescricaoBanco->setText(nome.toString());
    // The account is replaced when the setting is on and the bank differs from the last accepted
    // one. Going from bank 10 to 20 looks up the default account of 20; leaving the field with 20
    // again keeps whatever account was chosen since.
    if (LeConfiguracao(QStringLiteral("CONTA_CORRENTE_TITULO_RECEBER")).toInt() == 1 && banco != m_bancoAnterior) {
        // The bank's default account, when it is one of the title's company.
        QString sql = QStringLiteral("SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.NUMERO_CONTA, CC.NOME FROM KAVRA_FIN.BANCO B, "
                                     "KAVRA_FIN.CONTA_CORRENTE CC WHERE B.CODIGO_BANCO = :BANCO "
                                     "AND CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE");
        QList<std::pair<QString, QVariant>> valores{{QStringLiteral("BANCO"), banco}};
        // With local companies in use, the default account must belong to the title's company or
        // to a company that has it as a branch. Otherwise the bank's default account is taken
        // without regard to its company.
        if (m_utilizaEmpresaLocal) {
            sql += QStringLiteral(" AND (CC.CODIGO_EMPRESA = :EMPRESA OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KAVRA_FIS.FILIAL FI "
                                  "WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA))");
            valores.append({QStringLiteral("EMPRESA"), m_empresa});
        }
        auto conta = AbreConsulta(sql, valores);
        // No default account, or one without a number, leaves the present account in place. Key,
        // number and name are set together so that the key sent on saving matches what is shown.
        if (!conta->isEmpty() && !conta->field(1).asString().isEmpty()) {
            v_sequencial_conta_corrente = conta->field(0).asFloat();
            edtContaCorrente->setText(conta->field(1).asString());
            txtDescricaoContaCorrente->setText(conta->field(2).asString());
        }
    }
    // Reached by accepted banks alone: both refusals above throw first, so the comparison on the
    // next exit is still with the last valid bank.
    m_bancoAnterior = banco;
}

// Limits the choice to the bank now in the field, so the bank has to be settled before the
// account. The caller names the column it wants back, and a null result means that nothing was
// chosen.
QVariant TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::pesquisaContaCorrente(int ColunaRetorno) {
    return PesquisaGlobal(TituloReceberDetalheRegras::SqlPesquisaContaCorrente(m_utilizaEmpresaLocal), ColunaRetorno,
                          {{QStringLiteral("banco"), edtBanco->text().trimmed()}, {QStringLiteral("empresa"), m_empresaLocal}}, this);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::btnContaCorrenteClick() {
    edtContaCorrente->setFocus();
    // Column 5 is used as the account's key, from which number and name are then read. The key is
    // needed because one number can belong to several accounts, as edtContaCorrenteExit has to
    // allow for.
    const QVariant escolhida = pesquisaContaCorrente(5);
    if (escolhida.isNull()) return;
    v_sequencial_conta_corrente = escolhida.toDouble();
    const QString chave = QStringLiteral("SEQUENCIAL_CONTA_CORRENTE");
    edtContaCorrente->setText(BuscaValor(QStringLiteral("KAVRA_FIN.CONTA_CORRENTE"), QStringLiteral("NUMERO_CONTA"), chave, escolhida).toString());
    txtDescricaoContaCorrente->setText(BuscaValor(QStringLiteral("KAVRA_FIN.CONTA_CORRENTE"), QStringLiteral("NOME"), chave, escolhida).toString());
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::edtContaCorrenteExit() {
    const QString numero = edtContaCorrente->text().trimmed();
    // Empty and \"0\" both mean no account, so the key is reset along with the name; otherwise the
    // save could send the key of an account no longer shown.
    if (numero.isEmpty() || numero == u"0") {
        v_sequencial_conta_corrente = 0;
        txtDescricaoContaCorrente->clear();
        return;
    }
    try {
        const auto contas = TituloReceberDetalheRegras::BuscaContasDoNumero(edtBanco->text().trimmed(), numero, m_empresaLocal, m_utilizaEmpresaLocal);
        // Fewer than two matches need no question. Zero matches also pass here, without a message,
        // and are refused later by B_GravarClick.
        if (contas.quantidade < 2) {
            v_sequencial_conta_corrente = contas.sequencial.toDouble();
            txtDescricaoContaCorrente->setText(contas.nome.toString());
            return;
        }
        // Several accounts share the number, so the user picks one and its key is kept while the
        // typed number stays. Cancelling writes \"0\", which the next exit reads as no account.
        dialogs().warning(TituloReceberDetalheRegras::MsgVariasContas);
        const QVariant escolhida = pesquisaContaCorrente(5);
        if (escolhida.isNull()) {
            edtContaCorrente->setText(QStringLiteral("0"));
            v_sequencial_conta_corrente = 0;
            txtDescricaoContaCorrente->clear();
            return;
        }
        v_sequencial_conta_corrente = escolhida.toDouble();
        txtDescricaoContaCorrente->setText(BuscaValor(QStringLiteral("KAVRA_FIN.CONTA_CORRENTE"), QStringLiteral("NOME"),
                                                      QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), escolhida)
                                               .toString());
    } catch (const db::DatabaseError &) {
        // A failed look-up leaves no account behind.
        v_sequencial_conta_corrente = 0;
        edtContaCorrente->clear();
        txtDescricaoContaCorrente->clear();
    }
}

// Proposes a free number derived from the origin title. When none is found the field is left empty
// and the user asked to fill it in; B_GravarClick refuses to save until that is done.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::MontaNumeroTituloComplementar() {
    const auto numero = BoletoTituloRegras::NumeroTituloComplementar(m_origem);
    v_numero_titulo = numero.value_or(QString());
    edtTitulo->setText(v_numero_titulo);
    if (!numero)
        dialogs().warning(QStringLiteral("Não foi encontrado um número livre para o novo título. Informe o número do título."));
}

// Key of the generated title, or 0 when the query is closed or has no row, so callers can test it
// without looking at the query. It reflects the last reabreGerado and does not read the database
// itself. The const_cast is there because fieldByName is not a const method, and the query is just
// read.
double TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::Gerado() const {
    return Q_TituloReceberGerado.isActive() && !Q_TituloReceberGerado.isEmpty()
               ? const_cast<db::Query &>(Q_TituloReceberGerado).fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat()
               : 0;
}

// Closed first so that the rows are read again: saving and undoing happen inside database
// procedures, and an open result would not show their effect.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::reabreGerado() {
    Q_TituloReceberGerado.close();
    Q_TituloReceberGerado.paramByName(QStringLiteral("sequencial_titulo_receber")).setAsFloat(m_origem);
    Q_TituloReceberGerado.open();
}

// The caption is the switch between saving and undoing, so its text here, in the assignment below
// and in desfaz must stay identical, ampersand included.
void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::B_GravarClick() {
    if (B_Gravar->text() == u"&Desfazer") {
        desfaz();
        return;
    }
    ui::checkCodes(this);
    const QString banco = edtBanco->text().trimmed();
    // Bank and account are checked again at this point, so the save does not depend on the exit
    // handlers having accepted the latest text.
    if (BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"), QStringLiteral("CODIGO_BANCO"), banco).isNull()) {
        dialogs().warning(QStringLiteral("Banco inválido! Verifique!"));
        edtBanco->setFocus();
        throw Abort();
    }
    const auto contas = TituloReceberDetalheRegras::BuscaContasDoNumero(banco, edtContaCorrente->text().trimmed(), m_empresaLocal,
                                                                        m_utilizaEmpresaLocal);
    // A number with no account at the bank stops the save. With one match, its key replaces
    // whatever was held, so a key left from an earlier bank or number is not sent.
    if (contas.quantidade == 0) recusa(edtContaCorrente, QStringLiteral("Número da conta inválido ou não pertence ao Banco! Verifique!"));
    // Several accounts of the number: the one chosen on the account's exit.
    if (contas.quantidade == 1) v_sequencial_conta_corrente = contas.sequencial.toDouble();
    if (edtTitulo->text().trimmed().isEmpty()) {
        dialogs().warning(QStringLiteral("Informe o número do título."));
        edtTitulo->setFocus();
        throw Abort();
    }
    const QDate vencimento = QDate::fromString(edtDataVencimento->text(), QStringLiteral("dd/MM/yyyy"));
    db::Query bloco(QStringLiteral("Data_Base"));
    // Procedure and commit travel in one block: if the procedure raises an error the commit is not
    // reached, and if it succeeds the title is already permanent when execSql returns.
    bloco.sql().setText(QStringLiteral(
        "begin\n  KAVRA_FIN.PKG_TITULO_RECEBER.GERA_TITULO_COMPLEMENTAR(:p_sequencial_titulo_receber, :p_numero_titulo, :p_conta_contabil, "
        ":p_especie_cobranca, :p_banco, :p_conta_corrente, :p_data_vencimento, :p_origem_processo, :p_tipo_valor);\n  commit;\nend;"));
    bloco.paramByName(QStringLiteral("p_sequencial_titulo_receber")).setAsFloat(m_origem);
    bloco.paramByName(QStringLiteral("p_numero_titulo")).setAsString(edtTitulo->text().trimmed());
    bloco.paramByName(QStringLiteral("p_conta_contabil")).setAsString(edtContaContabil->text().trimmed());
    bloco.paramByName(QStringLiteral("p_especie_cobranca")).setAsFloat(edtEspecieCobranca->text().toDouble());
    bloco.paramByName(QStringLiteral("p_banco")).setAsFloat(banco.toDouble());
    // The key goes to the procedure and not the typed number, which alone may not identify an
    // account.
    bloco.paramByName(QStringLiteral("p_conta_corrente")).setAsFloat(v_sequencial_conta_corrente);
    bloco.paramByName(QStringLiteral("p_data_vencimento")).setAsDateTime(vencimento.isValid() ? DateTime::fromDate(vencimento) : DateTime());
    bloco.paramByName(QStringLiteral("p_origem_processo")).setAsString(v_origem_processo);
    // VT asks for the updated value and VA for the open one, matching the two radio buttons and
    // the amount shown by cxRadioGroupValorClick.
    bloco.paramByName(QStringLiteral("p_tipo_valor")).setAsString(rbAtualizado->isChecked() ? QStringLiteral("VT") : QStringLiteral("VA"));
    bloco.execSql();
    reabreGerado();
    // Success is judged by finding the new title, not by the block having run. If none is found,
    // the form stays in its saving state with no success message.
    if (Gerado() > 0) {
        // Format 'f' with no decimals prints the key in full; the default format would turn
        // 1234567 into 1.23457e+06.
        dialogs().information(u"Conversão realizada com sucesso! Gerado a Chave "_qs + QString::number(Gerado(), 'f', 0));
        B_Gravar->setText(QStringLiteral("&Desfazer"));
        b_imprime->setEnabled(true);
        b_detalhe->setEnabled(true);
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::desfaz() {
    if (dialogs().confirm(QStringLiteral("Deseja realmente desfazer a Conversão do Título?")) != ui::mrYes) return;
    // Once a boleto exists for the generated title the conversion can no longer be undone. The
    // test comes after the confirmation and before anything is deleted.
    if (BoletoTituloRegras::QuantidadeBoletos(Gerado()) > 0) {
        dialogs().error(QStringLiteral("Operação não permitida o boleto já foi impresso!"));
        return;
    }
    db::Query bloco(QStringLiteral("Data_Base"));
    bloco.sql().setText(QStringLiteral("begin\n  KAVRA_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR(:p_sequencial_titulo_receber);\n"
                                       "  commit;\nend;"));
    // The procedure takes the origin's key, as the save did, and not that of the generated title.
    bloco.paramByName(QStringLiteral("p_sequencial_titulo_receber")).setAsFloat(m_origem);
    bloco.execSql();
    reabreGerado();
    // Mirrors the save: the undo counts as done when the generated title is no longer found. The
    // caption then goes back and the inputs remain, so the same data can be saved again.
    if (Gerado() == 0) {
        dialogs().information(QStringLiteral("Conversão desfeita com sucesso!"));
        B_Gravar->setText(QStringLiteral("&Gravar"));
        b_imprime->setEnabled(false);
        b_detalhe->setEnabled(false);
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_imprimeClick() {
    // Read again so that the decision rests on the title as it is now; if it has meanwhile
    // disappeared, nothing is printed.
    reabreGerado();
    const double gerado = Gerado();
    if (gerado == 0) return;
    // An existing boleto is opened for viewing and no new one is issued, so repeated clicks do not
    // generate further boletos.
    if (BoletoTituloRegras::QuantidadeBoletos(gerado) > 0) {
        TF_eDocImpressaoBoleto gerador;
        gerador.ImprimeBoletoGerado(gerado, true);
        return;
    }
    db::Query &g = Q_TituloReceberGerado;
    const double conta = BoletoTituloRegras::ContaDoBoleto(g.fieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).value(),
                                                           g.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).value());
    // A false result ends the click before the issuing dialog is even built.
    if (!ValidaHomologacaoBoleto(g.fieldByName(QStringLiteral("NUMERO_CONTA")).asString(), true, conta,
                                 g.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).asFloat()))
        return;
    // Title and locking are set before showModal because the dialog's show handler uses them:
    // Mostra looks up the mail setting by the title's key and leaves a locked date empty. No
    // homologation pointer or refresh callback is passed, both being optional, and the batch flag
    // stays false, so errors are shown to the user.
    TF_Titulo_Receber_Novo_Detalhe_Boleto dialogo(this, m_lista);
    dialogo.create();
    dialogo.setSequencialTitulo(gerado);
    dialogo.habilitaOpcaoValorDocumento(
        BoletoTituloRegras::LeParametrosVenda(g.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()).descontoAbatimentoBoleto);
    dialogo.showModal();
}

// Pairs of label and column, in the order shown. Each column must exist in Q_TituloReceberGerado,
// and b_detalheClick also uses it as the object name of its field. The list is static, so the
// returned reference stays valid after the call.
const QList<std::pair<QString, QString>> &TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::CamposDetalhe() {
    static const QList<std::pair<QString, QString>> campos{
        {QStringLiteral("Chave"), QStringLiteral("SEQUENCIAL_TITULO_RECEBER")},
        {QStringLiteral("Local"), QStringLiteral("RAZAO_SOCIAL_EMPRESA_ORIGEM")},
        {QStringLiteral("Empresa"), QStringLiteral("RAZAO_SOCIAL_EMPRESA")},
        {QStringLiteral("Espécie"), QStringLiteral("DESCRICAO_ESPECIE_TITULO")},
        {QStringLiteral("Número"), QStringLiteral("NUMERO_TITULO")},
        {QStringLiteral("Cliente"), QStringLiteral("RAZAO_SOCIAL_CLIENTE")},
        {QStringLiteral("Emitente"), QStringLiteral("EMITENTE")},
        {QStringLiteral("Agente"), QStringLiteral("RAZAO_SOCIAL_REPRESENTANTE")},
        {QStringLiteral("Empenho"), QStringLiteral("DESCRICAO_EMPENHO")},
        {QStringLiteral("Espécie Cobrança"), QStringLiteral("DESCRICAO_ESPECIE_COBRANCA")},
        {QStringLiteral("Banco"), QStringLiteral("NOME_BANCO")},
        {QStringLiteral("Objeto Custo"), QStringLiteral("DESCRICAO_OBJETO_CUSTO")},
        {QStringLiteral("Conta Corrente"), QStringLiteral("NOME_CONTA_CORRENTE")},
        {QStringLiteral("Emissão"), QStringLiteral("DATA_EMISSAO")},
        {QStringLiteral("Vencimento Original"), QStringLiteral("DATA_VENCIMENTO_ORIGINAL")},
        {QStringLiteral("Vencimento"), QStringLiteral("DATA_VENCIMENTO")},
        {QStringLiteral("Moeda"), QStringLiteral("DESCRICAO_INDICE")},
        {QStringLiteral("Valor"), QStringLiteral("VALOR")},
        {QStringLiteral("Multa"), QStringLiteral("MULTA")},
        {QStringLiteral("Mora Diária"), QStringLiteral("MORA_DIARIA")},
        {QStringLiteral("Desconto"), QStringLiteral("DESCONTO")},
        {QStringLiteral("Abatimento"), QStringLiteral("ABATIMENTO")},
        {QStringLiteral("Valor Atualizado"), QStringLiteral("VALOR_ATUALIZADO")},
        {QStringLiteral("Nº Título Banco"), QStringLiteral("NUMERO_TITULO_BANCO")},
        {QStringLiteral("Observação"), QStringLiteral("DESC_OBSERVACAO")}};
    return campos;
}

// The order of the tests matters. Null comes first and gives an empty text; the daily interest is
// caught before the general number format because it needs four decimals, where 0.0333 would
// otherwise shrink to 0.03. The title's key is kept out of the money format, which would give it
// decimals, and falls through to plain text.
QString TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::TextoDetalhe(const QString &Campo) {
    db::Field &f = Q_TituloReceberGerado.fieldByName(Campo);
    if (f.isNull()) return {};
    if (f.dataType() == db::FieldType::DateTime) return ptbr::formatDate(f.asDateTime());
    if (Campo == u"MORA_DIARIA") return ptbr::formatFloat(QStringLiteral(",0.0000"), f.asFloat());
    if (f.dataType() == db::FieldType::Float && Campo != u"SEQUENCIAL_TITULO_RECEBER")
        return ptbr::formatFloat(QStringLiteral(",0.00"), f.asFloat());
    return f.asString();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::b_detalheClick() {
    // Read again so that the window shows the title's present values, including an updated value
    // calculated by the database at this moment.
    reabreGerado();
    if (Gerado() == 0) return;
    // "Detalhes Título Receber": the generated title, read only.
    ui::Form vista(this);
    vista.setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto_Visualiza"));
    vista.setCaption(QStringLiteral("Detalhes Título Receber"));
    auto *campos = new QFormLayout(&vista);
    for (const auto &[rotulo, campo] : CamposDetalhe()) {
        // The fields belong to vista, a local form, so they are destroyed with it when the method
        // returns.
        auto *e = new QLineEdit(TextoDetalhe(campo), &vista);
        e->setObjectName(campo);
        e->setReadOnly(true);
        campos->addRow(rotulo, e);
    }
    vista.create();
    vista.showModal();
}
