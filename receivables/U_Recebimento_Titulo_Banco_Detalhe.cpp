/*
 * Runs the modal edit of one settlement row. Altera copies the row into linha, the working copy,
 * and m_lida, the state to compare with, then fills the screen and reports through Tag how the
 * form ended. When an amount field is left, Atualiza_Valor reads the screen into linha.valores,
 * recalculates and shows the result. Saving checks the accounts and hands linha to grava or to the
 * work table; leaving asks first when alterado finds a difference. empresa and devolucao have to
 * be set before the form is shown, because FormShow and the two buttons depend on them.
 */
#include "receivables/U_Recebimento_Titulo_Banco_Detalhe.h"

#include "frame/C_PesquisaGlobal.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "receivables/CamposBaixa.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <cmath>

namespace ui = kavra::ui;
namespace R = RecebimentoTitulo;
using namespace CamposBaixa;

TF_Recebimento_Titulo_Banco_Detalhe *F_Recebimento_Titulo_Banco_Detalhe = nullptr;

TF_Recebimento_Titulo_Banco_Detalhe::TF_Recebimento_Titulo_Banco_Detalhe(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Banco_Detalhe"));
    setCaption(QStringLiteral("Detalhes Recebimento Título"));
    B_Grava = B_OK;
    B_Sair = B_Cancela;
    GravaESair(B_Grava, B_Sair);

    auto *corpo = new QWidget(this);
    auto *g = new QGridLayout(corpo);
    DBText1 = new QLabel(corpo);
    DBText3 = new QLabel(corpo);
    DBText4 = new QLabel(corpo);
    DBText5 = new QLabel(corpo);
    AdrockDBDateTimeEdit1 = NovaData(corpo, QStringLiteral("AdrockDBDateTimeEdit1"));
    AdrockDBDateTimeEdit1->setEnabled(false);
    Rotulo(g, 0, 0, QStringLiteral("Título"), DBText1);
    g->addWidget(DBText1, 0, 1);
    Rotulo(g, 0, 2, QStringLiteral("Vencimento"), DBText3);
    g->addWidget(DBText3, 0, 3);
    Rotulo(g, 1, 0, QStringLiteral("Valor"), DBText4);
    g->addWidget(DBText4, 1, 1);
    Rotulo(g, 1, 2, QStringLiteral("Valor em Aberto"), DBText5);
    g->addWidget(DBText5, 1, 3);
    Rotulo(g, 2, 0, QStringLiteral("Data"), AdrockDBDateTimeEdit1);
    g->addWidget(AdrockDBDateTimeEdit1, 2, 1);

    Radio_Bruto = new QRadioButton(QStringLiteral("&Bruto"), corpo);
    Radio_Liquido = new QRadioButton(QStringLiteral("&Líquido"), corpo);
    Radio_Bruto->setChecked(true);
    DBEdit1 = NovoValor(corpo, QStringLiteral("DBEdit1"));
    DBEdit6 = NovoValor(corpo, QStringLiteral("DBEdit6"));
    g->addWidget(Radio_Bruto, 3, 0);
    g->addWidget(DBEdit1, 3, 1);
    g->addWidget(Radio_Liquido, 3, 2);
    g->addWidget(DBEdit6, 3, 3);

    const char *nomesValor[] = {"DBEdit7", "DBEdit8", "DBEdit9", "DBEdit10"};
    const char *nomesConta[] = {"DBEdit11", "DBEdit12", "DBEdit13", "DBEdit14"};
    const char *nomesDescricao[] = {"Label22", "Label1", "Label2", "Label3"};
    const char *nomesPesquisa[] = {"b_ca1", "b_ca2", "b_cd1", "b_cd2"};
    // The four arrays share one index: 0 and 1 are the additions, 2 and 3 the deductions.
    // FormShow, valoresTela and mostraValores rely on this order. The caption number follows from
    // it: i = 1 gives "Acréscimo 2", i = 2 gives "Desconto 1".
    for (int i = 0; i < 4; ++i) {
        valores[i] = NovoValor(corpo, QString::fromLatin1(nomesValor[i]));
        contas[i] = new QLineEdit(corpo);
        contas[i]->setObjectName(QString::fromLatin1(nomesConta[i]));
        contas[i]->setValidator(new QDoubleValidator(0, 1e15, 0, contas[i]));
        descricoes[i] = new QLabel(corpo);
        descricoes[i]->setObjectName(QString::fromLatin1(nomesDescricao[i]));
        pesquisas[i] = BotaoPesquisa(contas[i], QString::fromLatin1(nomesPesquisa[i]));
        const int linha = 4 + i;
        Rotulo(g, linha, 0, i < 2 ? QStringLiteral("Acréscimo %1").arg(i + 1) : QStringLiteral("Desconto %1").arg(i - 1), valores[i]);
        g->addWidget(valores[i], linha, 1);
        g->addWidget(contas[i], linha, 2);
        g->addWidget(pesquisas[i], linha, 3);
        g->addWidget(descricoes[i], linha, 4);
        QObject::connect(contas[i], &QLineEdit::editingFinished, this, [this, i] { guard([this, i] { ContaExit(i); }); });
        pesquisas[i]->onClick = [this, i](QObject *) { PesquisaConta(i); };
        QObject::connect(valores[i], &QLineEdit::editingFinished, this, [this] { guard([this] { Atualiza_Valor(); }); });
    }
    DBMemo1 = new QPlainTextEdit(corpo);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    Rotulo(g, 8, 0, QStringLiteral("Observações"), DBMemo1);
    g->addWidget(DBMemo1, 9, 0, 1, 5);
    g->setColumnStretch(4, 1);
    FormLayout->addWidget(corpo, 1);
    resize(640, 420);

    for (QLineEdit *e : {DBEdit1, DBEdit6})
        QObject::connect(e, &QLineEdit::editingFinished, this, [this] { guard([this] { Atualiza_Valor(); }); });
    // The two radio buttons share a parent and exclude each other, so a change to either one
    // toggles Radio_Bruto and a single connection is enough.
    QObject::connect(Radio_Bruto, &QRadioButton::toggled, this, [this] { Verifica_Opcao(); });
    B_Grava->onClick = [this](QObject *) { B_GravaClick(); };
    B_Sair->onClick = [this](QObject *) { B_SairClick(); };
    // The handler already set by the base form is captured before it is replaced, and it runs
    // first.
    onShow = [this, inherited = onShow](QObject *s) {
        if (inherited) inherited(s);
        FormShow();
    };
}

// Returns false without showing the form when the title has no work row.
bool TF_Recebimento_Titulo_Banco_Detalhe::AlteraRegistro(double titulo) {
    const auto l = R::LeLinhaTrabalho(titulo);
    return l && Altera(*l);
}

// Uses read-only rather than disabled, because FormShow sets the enabled state anew on each show
// and would undo it. The setting stays on the form until it is called again with false.
void TF_Recebimento_Titulo_Banco_Detalhe::SomenteContas(bool somente) {
    m_somenteContas = somente;
    for (QLineEdit *e : {DBEdit1, DBEdit6, valores[0], valores[1], valores[2], valores[3]}) e->setReadOnly(somente);
}

bool TF_Recebimento_Titulo_Banco_Detalhe::Altera(const R::LinhaTrabalho &l) {
    const double titulo = l.titulo;
    // Two copies are needed: linha changes with each recalculation, while m_lida stays as read so
    // that alterado has something to compare with.
    linha = m_lida = l;
    // The outer join keeps a title that has no matching species row; the heading then holds just
    // the number, since Oracle concatenates null as empty text.
    auto c = kavra::db::Database::find(QStringLiteral("Data_Base"))
                 ->connection()
                 .query(QStringLiteral("SELECT E.CODIGO_ESPECIE || ' ' || T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR,\n"
                                       "       KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER)\n"
                                       "  FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.ESPECIE_TITULO E\n"
                                       " WHERE T.SEQUENCIAL_TITULO_RECEBER = :T AND E.SEQUENCIAL_ESPECIE_TITULO (+) = T.SEQUENCIAL_ESPECIE_TITULO"),
                        {{QStringLiteral("T"), titulo}});
    if (c.next()) {
        DBText1->setText(c.toString(0));
        const QVariant venc = c.value(1);
        // The driver's value may arrive as a DateTime or as a plain day number; both end up as the
        // same formatted date.
        DBText3->setText(venc.isNull() ? QString()
                                       : kavra::ptbr::formatDate(venc.userType() == qMetaTypeId<kavra::DateTime>()
                                                                     ? venc.value<kavra::DateTime>()
                                                                     : kavra::DateTime(venc.toDouble())));
        DBText4->setText(kavra::ptbr::formatMoney(c.toDouble(2)));
        DBText5->setText(kavra::ptbr::formatMoney(c.toDouble(3)));
    }
    mostraValores(linha.valores);
    MostraData(AdrockDBDateTimeEdit1, linha.data);
    DBMemo1->setPlainText(linha.observacao);
    // Reset before the form opens, so that any way of closing it other than a completed save
    // returns false.
    Tag = 0;
    showModal();
    return Tag == 1;
}

// Applies the permissions of the company on each show. The description is looked up for all four
// accounts, including those the user may not edit, so that a locked account still shows its name.
void TF_Recebimento_Titulo_Banco_Detalhe::FormShow() {
    DBEdit6->setEnabled(true);
    Verifica_Opcao();
    const R::PermissoesDetalhe p = R::LePermissoesDetalhe(empresa);
    for (int i = 0; i < 4; ++i) {
        contas[i]->setEnabled(p.conta[i]);
        pesquisas[i]->setEnabled(p.conta[i]);
        valores[i]->setEnabled(p.valor[i]);
        ContaExit(i);
    }
    // The constructor disables the date, so focus goes to the gross or net field unless an opener
    // has enabled the date. The choice has to come after Verifica_Opcao, which decides which of
    // the two accepts input.
    QWidget *primeiro = AdrockDBDateTimeEdit1->isEnabled() ? static_cast<QWidget *>(AdrockDBDateTimeEdit1)
                        : Radio_Bruto->isChecked()         ? DBEdit1
                                                           : DBEdit6;
    primeiro->setFocus();
}

// Only the amount the user starts from can be typed. The other one is filled from the result of
// R::AtualizaValor, which is told which radio is checked.
void TF_Recebimento_Titulo_Banco_Detalhe::Verifica_Opcao() {
    DBEdit1->setEnabled(Radio_Bruto->isChecked());
    DBEdit6->setEnabled(!Radio_Bruto->isChecked());
}

R::Valores TF_Recebimento_Titulo_Banco_Detalhe::valoresTela() const {
    // Starts from the working copy so that anything in Valores without a field on the screen is
    // carried over unchanged.
    R::Valores v = linha.valores;
    v.bruto = Valor(DBEdit1);
    v.liquido = Valor(DBEdit6);
    v.acrescimo1 = Valor(valores[0]);
    v.acrescimo2 = Valor(valores[1]);
    v.desconto1 = Valor(valores[2]);
    v.desconto2 = Valor(valores[3]);
    double *numeros[] = {&v.contaCa1, &v.contaCa2, &v.contaCd1, &v.contaCd2};
    // Blank text converts to 0, which is the value for "no account"; mostraValores does the
    // reverse and shows 0 as blank.
    for (int i = 0; i < 4; ++i) *numeros[i] = contas[i]->text().trimmed().toDouble();
    return v;
}

void TF_Recebimento_Titulo_Banco_Detalhe::mostraValores(const R::Valores &v) {
    MostraValor(DBEdit1, v.bruto);
    MostraValor(DBEdit6, v.liquido);
    const double partes[] = {v.acrescimo1, v.acrescimo2, v.desconto1, v.desconto2};
    const double numeros[] = {v.contaCa1, v.contaCa2, v.contaCd1, v.contaCd2};
    for (int i = 0; i < 4; ++i) {
        MostraValor(valores[i], partes[i]);
        // Fixed notation with no decimals keeps the whole account number: 11201001 would appear as
        // 1.1201e+07 in the default format, and valoresTela would read back a different account.
        contas[i]->setText(numeros[i] == 0 ? QString() : QString::number(numeros[i], 'f', 0));
    }
}

// Brings screen and linha.valores into agreement; both buttons call it before they look at the
// values.
void TF_Recebimento_Titulo_Banco_Detalhe::Atualiza_Valor() {
    // Stored amounts stay as they were settled: only their accounts are read.
    linha.valores = m_somenteContas ? valoresTela() : R::AtualizaValor(valoresTela(), Radio_Bruto->isChecked());
    mostraValores(linha.valores);
}

void TF_Recebimento_Titulo_Banco_Detalhe::ContaExit(int i) {
    descricoes[i]->setText(R::DescricaoConta(contas[i]->text().trimmed().toDouble(), empresa));
}

// Offers accounts of the company itself and of companies that have it as a branch: if 12 is a
// branch of 3, the list covers 12 and 3. A null choice leaves the field as it was.
void TF_Recebimento_Titulo_Banco_Detalhe::PesquisaConta(int i) {
    contas[i]->setFocus();
    const QVariant escolhida = PesquisaGlobal(
        QStringLiteral("SELECT C.DESCRICAO \"Descrição\", C.CONTA \"Conta Contábil\" FROM KAVRA_FIS.CONTA_CONTABIL C\n"
                       " WHERE C.DESCRICAO LIKE :WordSearch\n"
                       "   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KAVRA_FIS.FILIAL F\n"
                       "                                                            WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"
                       " ORDER BY 1"),
        2, {{QStringLiteral("EMPRESA"), empresa}});
    if (escolhida.isNull()) return;
    contas[i]->setText(QString::number(escolhida.toDouble(), 'f', 0));
    // Setting the text from code does not emit editingFinished, so the description has to be
    // refreshed by hand.
    ContaExit(i);
}

void TF_Recebimento_Titulo_Banco_Detalhe::B_GravaClick() {
    // Takes the focus away from the field being edited before the values are read.
    setActiveControl(nullptr);
    Atualiza_Valor();
    const QString falta = R::FaltaConta(linha.valores);
    if (!falta.isEmpty()) {
        ui::Application::instance().dialogs().message(ui::MessageKind::Error, falta, {}, int(ui::Button::Ok));
        // Abort leaves before anything is written and before Tag or the modal result is set, so
        // the form does not count as saved.
        throw kavra::Abort();
    }
    // In a goods return the date, the remark and the write are skipped, yet the form still ends
    // with Tag 1; the recalculated amounts remain in linha for the opener to read.
    if (!devolucao) {
        linha.data = Data(AdrockDBDateTimeEdit1);
        // The remark is cut to its first 512 characters.
        linha.observacao = DBMemo1->toPlainText().left(512);
        if (grava) grava(linha);
        else R::AtualizaLinhaTrabalho(linha, empresa);
    }
    Tag = 1;
    setModalResult(ui::mrOk);
}

bool TF_Recebimento_Titulo_Banco_Detalhe::alterado() const {
    const R::Valores a = valoresTela(), b = m_lida.valores;
    // Both arrays must list the same fields in the same order, and the loop bound must equal their
    // length. Comparing in cents ignores floating-point noise: 100.00 and 100.0000001 are the same
    // amount.
    const double antes[] = {b.bruto, b.liquido, b.acrescimo1, b.acrescimo2, b.desconto1, b.desconto2, b.contaCa1, b.contaCa2, b.contaCd1, b.contaCd2};
    const double agora[] = {a.bruto, a.liquido, a.acrescimo1, a.acrescimo2, a.desconto1, a.desconto2, a.contaCa1, a.contaCa2, a.contaCd1, a.contaCd2};
    for (int i = 0; i < 10; ++i)
        if (kavra::toCents(antes[i]) != kavra::toCents(agora[i])) return true;
    // The stored date may carry a time of day that the date field does not show: 45000.75 is
    // floored to 45000, so an untouched row does not count as changed.
    return Data(AdrockDBDateTimeEdit1).days() != std::floor(m_lida.data.days()) || DBMemo1->toPlainText() != m_lida.observacao;
}

// Recalculates first, so the comparison sees the amounts as a save would store them. Cancel keeps
// the form open, No closes it with Tag 0, and Yes runs the normal save, where a missing account
// still stops with Abort.
void TF_Recebimento_Titulo_Banco_Detalhe::B_SairClick() {
    setActiveControl(nullptr);
    Atualiza_Valor();
    Tag = 0;
    // Inside a goods return nothing is written, so there is nothing to ask.
    if (!devolucao && alterado()) {
        const int resposta = ui::Application::instance().dialogs().confirm(QStringLiteral("Dados alterados. Deseja gravar o registro?"),
                                                                          ui::Button::Yes | ui::Button::No | ui::Button::Cancel);
        if (resposta == ui::mrCancel) return;
        if (resposta == ui::mrYes) {
            B_GravaClick();
            return;
        }
    }
    close();
}
