/*
 * Captures one cheque at a time, from the keyboard or from a CMC-7 line, and stores it as soon as
 * it is saved. Adiciona and Altera prepare the fields and then open the dialog; showing it runs
 * FormShow, which locks or frees fields according to the reader settings. A line from the serial
 * port and one typed into DBEdit4 both end in ComDataPacket1Packet, which checks the code before
 * it fills the fields. Both save buttons go through grava, where m_alterando decides between
 * updating the cheque with that key and storing a new one whose key joins cheques.
 */
#include "receivables/U_Recebimento_Titulo_Cheque_Detalhe.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "receivables/CamposBaixa.h"
#include "receivables/LeitorCheque.h"
#include "receivables/RecebimentoDialogos.h"
#include "receivables/U_ConfiguraLeitor.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace ui = kavra::ui;
namespace R = RecebimentoTitulo;
using kavra::DateTime;
using namespace CamposBaixa;

// The constructor does not set this pointer; the destructor resets it when it refers to the dialog
// being destroyed.
TF_Recebimento_Titulo_Cheque_Detalhe *F_Recebimento_Titulo_Cheque_Detalhe = nullptr;

namespace {

// Reports and returns, so a caller that must stop has to return or throw by itself.
void erro(const QString &texto) {
    ui::Application::instance().dialogs().message(ui::MessageKind::Error, texto, {}, int(ui::Button::Ok));
}

const QString kDataPassada = QStringLiteral("Data de vencimento não pode ser menor que a data atual!");

// Compares whole days, so a time of day cannot matter: 45000.75 and 45000.0 both floor to 45000,
// and a cheque due today is accepted.
bool antesDeHoje(const QDateEdit *d) { return std::floor(Data(d).days()) < std::floor(DateTime::today().days()); }

} // namespace

TF_Recebimento_Titulo_Cheque_Detalhe::TF_Recebimento_Titulo_Cheque_Detalhe(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Recebimento_Titulo_Cheque_Detalhe"));
    setCaption(QStringLiteral("Detalhe Recebimento Cheque"));
    // These are the base dialog's own buttons under second names, not new ones, so the handler
    // given to B_Grava below is the one that runs for B_OK.
    B_Grava = B_OK;
    B_Sair = B_Cancela;
    GravaESair(B_Grava, B_Sair);
    B_Novo = ToolBarStrip->addButton(QStringLiteral("B_Novo"), QStringLiteral("&Novo"));
    B_Porta = ToolBarStrip->addButton(QStringLiteral("B_Porta"), QStringLiteral("Configurar"));
    ComLed1 = new QLabel(QStringLiteral("●"), this);
    ComLed1->setObjectName(QStringLiteral("ComLed1"));
    ComLed1->setToolTip(QStringLiteral("Leitor Desativado"));

    auto *corpo = new QWidget(this);
    auto *g = new QGridLayout(corpo);
    const auto campo = [corpo](const char *nome) { return NovoCampo(corpo, QString::fromLatin1(nome)); };
    DBEdit1 = campo("DBEdit1");
    b_banco = BotaoPesquisa(DBEdit1, QStringLiteral("b_banco"));
    DBText1 = new QLabel(corpo);
    DBEdit7 = campo("DBEdit7");
    DBEdit2 = campo("DBEdit2");
    DBEdit3 = campo("DBEdit3");
    DBEdit4 = campo("DBEdit4");
    B_CodigoBarra = new ui::SpeedButton(corpo, QStringLiteral("B_CodigoBarra"), QStringLiteral("..."));
    DBDateEdit1 = NovaData(corpo, QStringLiteral("DBDateEdit1"));
    DBDateEdit2 = NovaData(corpo, QStringLiteral("DBDateEdit2"));
    Label11 = new QLabel(corpo);
    DBEdit5 = campo("DBEdit5");
    DBEdit9 = NovoValor(corpo, QStringLiteral("DBEdit9"));
    Rotulo(g, 0, 0, QStringLiteral("Banco"), DBEdit1);
    g->addWidget(DBEdit1, 0, 1);
    g->addWidget(b_banco, 0, 2);
    g->addWidget(DBText1, 0, 3, 1, 2);
    Rotulo(g, 1, 0, QStringLiteral("Agência"), DBEdit7);
    g->addWidget(DBEdit7, 1, 1);
    Rotulo(g, 1, 3, QStringLiteral("Conta"), DBEdit2);
    g->addWidget(DBEdit2, 1, 4);
    Rotulo(g, 2, 0, QStringLiteral("Cheque"), DBEdit3);
    g->addWidget(DBEdit3, 2, 1);
    Rotulo(g, 3, 0, QStringLiteral("Código Barra"), DBEdit4);
    g->addWidget(DBEdit4, 3, 1, 1, 3);
    g->addWidget(B_CodigoBarra, 3, 4);
    Rotulo(g, 4, 0, QStringLiteral("Vencimento Original"), DBDateEdit1);
    g->addWidget(DBDateEdit1, 4, 1);
    Rotulo(g, 4, 3, QStringLiteral("Vencimento"), DBDateEdit2);
    g->addWidget(DBDateEdit2, 4, 4);
    Rotulo(g, 5, 0, QStringLiteral("Cliente"), Label11);
    g->addWidget(Label11, 5, 1, 1, 4);
    Rotulo(g, 6, 0, QStringLiteral("Portador"), DBEdit5);
    g->addWidget(DBEdit5, 6, 1, 1, 2);
    Rotulo(g, 6, 3, QStringLiteral("Valor"), DBEdit9);
    g->addWidget(DBEdit9, 6, 4);
    g->addWidget(ComLed1, 7, 4, Qt::AlignRight);
    FormLayout->addWidget(corpo, 1);

    ComPort = LeitorCheque::NovaPorta(this);
    // Qt does not support exceptions leaving a slot, and DBEdit4Exit throws Abort on purpose, so
    // the reader callback and the field handlers run inside guard.
    ComPort->onPacket = [this](const QString &texto) { guard([this, texto] { ComDataPacket1Packet(texto); }); };
    const auto liga = [this](QLineEdit *e, std::function<void()> f) {
        QObject::connect(e, &QLineEdit::editingFinished, this, [f] { guard(f); });
    };
    liga(DBEdit1, [this] { DBEdit1Exit(); });
    liga(DBEdit4, [this] { DBEdit4Exit(); });
    QObject::connect(DBDateEdit1, &QDateEdit::editingFinished, this, [this] { guard([this] { DBDateEdit1Exit(); }); });
    QObject::connect(DBDateEdit2, &QDateEdit::editingFinished, this, [this] { guard([this] { DBDateEdit2Exit(); }); });
    // A null result leaves the old code in place. The code is written without decimals or
    // exponent, and DBEdit1Exit is called by hand because setText does not emit editingFinished.
    b_banco->onClick = [this](QObject *) {
        DBEdit1->setFocus();
        const QVariant banco = PesquisaGlobal(QStringLiteral("SELECT B.NOME \"Banco\", B.CODIGO_BANCO \"Código\" FROM KAVRA_FIN.BANCO B\n"
                                                             " WHERE B.NOME LIKE :WordSearch ORDER BY 1"),
                                              2);
        if (banco.isNull()) return;
        DBEdit1->setText(QString::number(banco.toDouble(), 'f', 0));
        DBEdit1Exit();
    };
    // Opens the locked bar code field for typing by hand; DBEdit4Exit decodes what was typed and
    // locks the field again.
    B_CodigoBarra->onClick = [this](QObject *) {
        DBEdit4->setReadOnly(false);
        if (!DBEdit4->hasFocus()) DBEdit4->setFocus();
    };
    B_Porta->onClick = [this](QObject *) { B_PortaClick(); };
    B_Grava->onClick = [this](QObject *) { B_GravaClick(); };
    B_Novo->onClick = [this](QObject *) { B_NovoClick(); };
    // The handler already installed by the base class is kept and runs first; assigning onShow
    // alone would lose it.
    onShow = [this, inherited = onShow](QObject *s) {
        if (inherited) inherited(s);
        FormShow();
    };
}

// The comparison keeps the destruction of a second instance from clearing a pointer that refers to
// another one.
TF_Recebimento_Titulo_Cheque_Detalhe::~TF_Recebimento_Titulo_Cheque_Detalhe() {
    if (F_Recebimento_Titulo_Cheque_Detalhe == this) F_Recebimento_Titulo_Cheque_Detalhe = nullptr;
}

// The fields are reset before the dialog opens. Nothing in this class empties cheques, so keys
// from earlier openings stay in the list until its owner clears it.
void TF_Recebimento_Titulo_Cheque_Detalhe::Adiciona() {
    limpa();
    showModal();
}

// A key with no stored cheque opens nothing. limpa sets m_alterando back to 0, so the key must be
// assigned after that call, or saving would store a second cheque instead of updating this one.
void TF_Recebimento_Titulo_Cheque_Detalhe::Altera(double chave) {
    const auto c = R::LeCheque(chave);
    if (!c) return;
    limpa();
    m_alterando = chave;
    DBEdit1->setText(QString::number(c->banco));
    DBEdit1Exit();
    DBEdit7->setText(c->agencia);
    DBEdit2->setText(c->conta);
    DBEdit3->setText(QString::number(c->numero));
    DBEdit4->setText(c->codigoBarra);
    DBEdit5->setText(c->portador);
    MostraValor(DBEdit9, c->valor);
    // A cheque stored without an original due date shows its current due date in both fields.
    MostraData(DBDateEdit1, c->vencimentoOriginal.value_or(c->vencimento));
    MostraData(DBDateEdit2, c->vencimento);
    showModal();
    // showModal returns only when the dialog closes, so this also drops the key when the user
    // leaves without saving.
    m_alterando = 0;
}

// Returns the dialog to its adding state with both dates at today. DBEdit9 is not in the list of
// cleared fields because it gets its value further down.
void TF_Recebimento_Titulo_Cheque_Detalhe::limpa() {
    m_alterando = 0;
    for (QLineEdit *e : {DBEdit1, DBEdit7, DBEdit2, DBEdit3, DBEdit4, DBEdit5}) e->clear();
    DBText1->clear();
    MostraData(DBDateEdit1, DateTime::today());
    MostraData(DBDateEdit2, DateTime::today());
    // The first cheque is offered with the whole net value of the titles.
    MostraValor(DBEdit9, mostra_valor ? R::TotalLiquidoTrabalho() : 0);
    Label11->setText(R::ClienteTrabalho().second);
}

// With a reader, these four values come from the CMC-7 line, and read-only fields keep the user
// from making them differ from it. setText still works on them, so the reader can fill them.
void TF_Recebimento_Titulo_Cheque_Detalhe::travaCamposLidos(bool trava) {
    for (QLineEdit *e : {DBEdit1, DBEdit7, DBEdit2, DBEdit3}) e->setReadOnly(trava);
    b_banco->setEnabled(!trava);
}

// Runs on each showing and again from B_NovoClick, which keeps the window open. Only the value 1
// turns the reader on; otherwise the port controls are hidden and the bar code is locked.
void TF_Recebimento_Titulo_Cheque_Detalhe::FormShow() {
    DBEdit1->setFocus();
    B_Novo->setEnabled(permiteOutro);
    utiliza_leitor_cheque = LeConfiguracao(QStringLiteral("utiliza_leitor_cheque")).toInt();
    const bool leitor = utiliza_leitor_cheque == 1;
    B_Porta->setVisible(leitor);
    ComLed1->setVisible(leitor);
    travaCamposLidos(leitor);
    if (!leitor) {
        DBEdit4->setReadOnly(true);
        B_CodigoBarra->setEnabled(false);
        return;
    }
    configuraLeitor();
    // Overrides the focus given to DBEdit1 above, which is read-only when a reader is in use.
    DBEdit4->setFocus();
}

// The reader type belongs to a company and a station, whose name is compared in upper case. "S"
// opens the serial port; "L" means a reader that types, so DBEdit4 stays writable and
// B_CodigoBarra is disabled. With "S" it is the other way round: the field is locked until
// B_CodigoBarra opens it.
void TF_Recebimento_Titulo_Cheque_Detalhe::configuraLeitor() {
    const double empresaAtual = EmpresaAtual().toDouble();
    const QString estacao = NomeEstacao().toUpper();
    Tipo_Leitor = LeitorCheque::TipoLeitor(empresaAtual, estacao);
    if (Tipo_Leitor == u"S" && LeitorCheque::AbreLeitor(*ComPort, empresaAtual, estacao))
        ComLed1->setToolTip(QStringLiteral("Leitor Ativado"));
    const bool digitado = Tipo_Leitor == u"L";
    DBEdit4->setReadOnly(!digitado);
    B_CodigoBarra->setEnabled(!digitado);
}

// Shows the bank's name beside its code. An empty code clears the name without a query, and text
// that is not a number is looked up as 0.
void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit1Exit() {
    const QString codigo = DBEdit1->text().trimmed();
    DBText1->setText(codigo.isEmpty() ? QString()
                                      : BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("nome"), QStringLiteral("codigo_banco"),
                                                   codigo.toDouble())
                                            .toString());
}

void TF_Recebimento_Titulo_Cheque_Detalhe::ComDataPacket1Packet(const QString &texto) {
    // A line read while another window is in front is not this cheque's.
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != this) return;
    // The code is checked before the first field is written, so a refused line leaves the form as
    // it was. An exception from the decoding or from the bank lookup ends in the general message
    // below.
    try {
        const LeitorCheque::CMC7 c = LeitorCheque::LeCMC7(texto);
        if (!LeitorCheque::CMC7Confere(c.codigo)) {
            erro(QString::fromUtf16(LeitorCheque::kCMC7Invalido));
            return;
        }
        DBEdit1->setText(c.banco);
        DBEdit1Exit();
        DBEdit7->setText(c.agencia);
        DBEdit3->setText(c.cheque);
        DBEdit2->setText(c.conta);
        DBEdit4->setText(c.codigo);
        if (DBDateEdit1->isEnabled()) DBDateEdit1->setFocus();
    } catch (const std::exception &) {
        erro(QStringLiteral("Erro na leitura do cheque!"));
    }
}

void TF_Recebimento_Titulo_Cheque_Detalhe::DBEdit4Exit() {
    // Typed text takes the same path as a serial packet. A read-only field is skipped, since its
    // content was not typed here.
    if (utiliza_leitor_cheque == 1 && !DBEdit4->isReadOnly()) ComDataPacket1Packet(DBEdit4->text());
    const QString codigo = DBEdit4->text();
    // A new cheque may have no bar code, but a code that is there must have 30 characters, so 29
    // are refused. Stored cheques are exempt. Abort also skips the relocking below, which leaves
    // the field open for correction.
    if (m_alterando == 0 && !codigo.isEmpty() && codigo.size() != 30) {
        DBEdit4->setFocus();
        erro(QStringLiteral("Quantidade de caracteres inválida para o código de barras !"));
        throw kavra::Abort();
    }
    // An enabled B_CodigoBarra means typing was a one-time exception, so the field locks again.
    // For the typing reader the button is disabled and the field stays open.
    if (B_CodigoBarra->isEnabled()) DBEdit4->setReadOnly(true);
}

// For a new cheque, an accepted original due date is copied to the current one, which the user may
// then postpone. A refused date leaves DBDateEdit2 unchanged.
void TF_Recebimento_Titulo_Cheque_Detalhe::DBDateEdit1Exit() {
    if (m_alterando != 0) return;   // the original due date of a stored cheque stays
    if (antesDeHoje(DBDateEdit1)) {
        erro(kDataPassada);
        DBDateEdit1->setFocus();
        return;
    }
    DBDateEdit2->setDate(DBDateEdit1->date());
}

// Unlike the original date, this one is also checked while a stored cheque is being changed.
void TF_Recebimento_Titulo_Cheque_Detalhe::DBDateEdit2Exit() {
    if (!antesDeHoje(DBDateEdit2)) return;
    erro(kDataPassada);
    DBDateEdit2->setFocus();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_PortaClick() {
    // The port's own settings for this session; a failure leaves it as it came out.
    try {
        ComPort->close();
        TF_ConfiguraLeitor configura(this);
        // When the user gives no settings, the port stays closed and the tooltip below reports the
        // reader as off.
        if (const auto escolhidas = configura.Executa(ComPort->settings())) ComPort->open(*escolhidas);
        ComLed1->setToolTip(ComPort->isOpen() ? QStringLiteral("Leitor Ativado") : QStringLiteral("Leitor Desativado"));
    } catch (const std::exception &) {
        ComLed1->setToolTip(QStringLiteral("Leitor Desativado"));
    }
}

void TF_Recebimento_Titulo_Cheque_Detalhe::grava() {
    // Taking the focus away makes the field being edited emit editingFinished, so its handler runs
    // before the values are read.
    setActiveControl(nullptr);
    R::Cheque c;
    c.banco = DBEdit1->text().trimmed().toInt();
    c.agencia = DBEdit7->text().trimmed();
    c.conta = DBEdit2->text().trimmed();
    c.numero = DBEdit3->text().trimmed().toInt();
    c.valor = Valor(DBEdit9);
    c.vencimentoOriginal = Data(DBDateEdit1);
    c.vencimento = Data(DBDateEdit2);
    c.codigoBarra = DBEdit4->text().trimmed();
    c.portador = DBEdit5->text().trimmed();
    if (m_alterando != 0) {
        R::AtualizaCheque(m_alterando, c);
        // Once the key is dropped, a further save in the same showing stores a new cheque instead
        // of overwriting this one.
        m_alterando = 0;
    } else {
        // The key joins the list only after the cheque was stored; an exception leaves the list as
        // it was.
        cheques << R::GravaCheque(c, contaCorrente, empresa, tipoBaixa);
    }
    Label11->clear();
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_GravaClick() {
    // An exception from grava skips the modal result, so the dialog stays open with what was
    // typed.
    grava();
    setModalResult(ui::mrOk);
}

void TF_Recebimento_Titulo_Cheque_Detalhe::B_NovoClick() {
    grava();
    // Asked after saving, so that the count includes the cheque just stored.
    permiteOutro = R::PermiteOutroCheque(R::QuantidadeTrabalho(), int(cheques.size()));
    // Several titles take one cheque: the dialog closes instead of offering another.
    if (!permiteOutro) {
        setModalResult(ui::mrOk);
        return;
    }
    // The window is already visible and onShow will not fire again, so the fields and the reader
    // state are prepared here by hand.
    limpa();
    FormShow();
}
