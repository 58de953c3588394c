/*
 * Takes a base date, a justification and a value option for one title, checks them and hands them
 * to Gerador, which does the issuing. Viewing and printing both run through emite, which also
 * copies the inputs to the caller's list and picks between registering, reissuing and generating;
 * mailing has a path of its own. The title key and the locking of the fields have to be set before
 * the form is shown, because Mostra reads both. In a batch run an error is recorded in the list
 * and the dialog closes; elsewhere it is shown and ends in Abort.
 */
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "receivables/U_EdocImpressaoBoleto.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

using namespace kavra;

namespace {

ui::Dialogs &dialogs() { return ui::Application::instance().dialogs(); }
const QString kSemDataBase = QStringLiteral("ATENÇÃO: É necessário informar a Data Base. Por favor verifique.");
const QString kJustificativaCurta =
    QStringLiteral("ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.");
// Floored because DateTime counts days with the time as a fraction: 45000.75 becomes 45000.
// Without this, a base date of today, which carries no time, would compare as earlier than the
// current moment and be refused by ValidaDataBase.
DateTime hoje() { return DateTime(std::floor(DataServidor().days())); }

void corDeFundo(QWidget *w, bool editavel) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, editavel ? QColor(Qt::white) : w->palette().color(QPalette::Button));
    w->setPalette(p);
}

} // namespace

TF_Titulo_Receber_Novo_Detalhe_Boleto::TF_Titulo_Receber_Novo_Detalhe_Boleto(QWidget *parent, TF_Titulo_Receber_Novo *Lista,
                                                                             bool *ErroHomologacao, std::function<void()> ReabreBoletos)
    : TF_Print_Form5(parent), m_lista(Lista), m_erroHomologacao(ErroHomologacao), m_reabre(std::move(ReabreBoletos)) {
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Boleto"));
    setCaption(QStringLiteral("Impressão Boleto"));
    auto *corpo = new QWidget(this);
    auto *form = new QFormLayout(corpo);
    edtDataBase = new QLineEdit(corpo);
    edtDataBase->setObjectName(QStringLiteral("edtDataBase"));
    edtDataBase->setInputMask(QStringLiteral("99/99/9999;_"));
    form->addRow(QStringLiteral("Data Base"), edtDataBase);
    mmJustificativa = new QPlainTextEdit(corpo);
    mmJustificativa->setObjectName(QStringLiteral("mmJustificativa"));
    form->addRow(QStringLiteral("Justificativa"), mmJustificativa);
    rdgValorDocumento = new QGroupBox(QStringLiteral("Valor Documento"), corpo);
    rdgValorDocumento->setObjectName(QStringLiteral("rdgValorDocumento"));
    auto *opcoes = new QVBoxLayout(rdgValorDocumento);
    auto *grupo = new QButtonGroup(rdgValorDocumento);
    // The position in this list is what the rest of the code tests: ValorDocumento returns 0, 1 or
    // 2 in this order, and 2 is the option that restricts the base date. The id is read before the
    // append, so it equals the index.
    for (const char *texto : {"Valor Original", "Valor Em Aberto", "Valor Atualizado"}) {
        auto *r = new QRadioButton(QString::fromUtf8(texto), rdgValorDocumento);
        grupo->addButton(r, int(OpcoesValorDocumento.size()));
        opcoes->addWidget(r);
        OpcoesValorDocumento << r;
    }
    // idClicked follows a user's click and not setChecked, so the resets through setValorDocumento
    // do not recalculate the base date.
    QObject::connect(grupo, &QButtonGroup::idClicked, this, [this] { guard([this] { rdgValorDocumentoClick(); }); });
    form->addRow(rdgValorDocumento);
    FormLayout->addWidget(corpo, 1);

    Gerador = new TF_eDocImpressaoBoleto(this);
    CriaQueriesRegistro();
    B_Visualiza->onClick = [this](QObject *) { B_VisualizaClick(); };
    B_Imprime->onClick = [this](QObject *) { B_ImprimeClick(); };
    B_Envia->onClick = [this](QObject *) { B_EnviaClick(); };
    // The handler already in place is captured before being replaced and runs first; Mostra then
    // resets the fields on each show.
    onShow = [this, show = onShow](QObject *s) {
        if (show) show(s);
        Mostra();
    };
    setValorDocumento(0);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::setSequencialTitulo(double vSequencialTitulo) {
    SequencialTitulo = vSequencialTitulo;
    // Cleared before the insert so that a key set earlier does not stay beside the new one.
    LimpaClausulaIn(10);
    InsereClausulaIn(10, vSequencialTitulo);
}

int TF_Titulo_Receber_Novo_Detalhe_Boleto::ValorDocumento() const {
    for (int i = 0; i < OpcoesValorDocumento.size(); ++i)
        if (OpcoesValorDocumento[i]->isChecked()) return i;
    return 0;
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::setValorDocumento(int Opcao) {
    if (Opcao >= 0 && Opcao < OpcoesValorDocumento.size()) OpcoesValorDocumento[Opcao]->setChecked(true);
}

DateTime TF_Titulo_Receber_Novo_Detalhe_Boleto::DataBase() const {
    const QDate d = QDate::fromString(edtDataBase->text(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? DateTime::fromDate(d) : DateTime();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::setDataBase(DateTime Data) {
    edtDataBase->setText(Data.days() > 0 ? ptbr::formatDate(Data) : QString());
}

bool TF_Titulo_Receber_Novo_Detalhe_Boleto::DataSomenteLeitura() const { return m_dataSomenteLeitura; }

// True locks the fields here, the reverse of HabilitaDesabilitaComponentes. Locking empties the
// date, goes back to option 0 and sets m_dataSomenteLeitura, which makes emite skip its date and
// justification checks. The justification field keeps its state.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::habilitaOpcaoValorDocumento(bool Habilita) {
    m_dataSomenteLeitura = Habilita;
    setDataBase(Habilita ? DateTime() : hoje());
    edtDataBase->setReadOnly(Habilita);
    edtDataBase->setFocusPolicy(Habilita ? Qt::NoFocus : Qt::StrongFocus);
    corDeFundo(edtDataBase, !Habilita);
    setValorDocumento(0);
    rdgValorDocumento->setEnabled(!Habilita);
}

// True unlocks, and unlike habilitaOpcaoValorDocumento this covers the justification too. Both
// methods write the same flag and fields, so the last one called decides.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::HabilitaDesabilitaComponentes(bool Habilita) {
    m_dataSomenteLeitura = !Habilita;
    setDataBase(Habilita ? hoje() : DateTime());
    edtDataBase->setReadOnly(!Habilita);
    edtDataBase->setFocusPolicy(Habilita ? Qt::StrongFocus : Qt::NoFocus);
    corDeFundo(edtDataBase, Habilita);
    setValorDocumento(0);
    rdgValorDocumento->setEnabled(Habilita);
    mmJustificativa->setEnabled(Habilita);
    corDeFundo(mmJustificativa, Habilita);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::Mostra() {
    // An unlocked date goes back to today on each show, so a date set by a caller beforehand does
    // not survive it.
    if (!m_dataSomenteLeitura) setDataBase(hoje());
    mmJustificativa->clear();
    setValorDocumento(0);
    auto q = AbreConsulta(QStringLiteral("SELECT P.ENVIAR_EMAIL_BOLETO FROM KAVRA_FIN.PARAMETROS P, KAVRA_FIN.TITULO_RECEBER T "
                                         "WHERE P.CODIGO_EMPRESA = T.CODIGO_EMPRESA AND T.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"),
                          {{QStringLiteral("sequencial_titulo_receber"), SequencialTitulo}});
    // Mailing is offered when the parameter of the title's company is 1; no row or another value
    // hides the button.
    const bool envia = !q->isEmpty() && q->field(0).asInteger() == 1;
    B_Envia->setEnabled(envia);
    B_Envia->setVisible(envia);
}

DateTime TF_Titulo_Receber_Novo_Detalhe_Boleto::VencimentoOriginal() const {
    auto q = AbreConsulta(QStringLiteral("SELECT DATA_VENCIMENTO_ORIGINAL FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                          {{QStringLiteral("T"), SequencialTitulo}});
    // A title that is not found gives day 0, which lies before today, so both callers then fall
    // back on today's date.
    return q->isEmpty() ? DateTime() : DateTime(std::floor(q->field(0).asDateTime().days()));
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::rdgValorDocumentoClick() {
    if (ValorDocumento() != 2) return;
    const DateTime original = VencimentoOriginal();
    // The later of the original due date and today. Due on 10 March with today the 5th gives 10
    // March; due on 1 March gives 5 March.
    setDataBase(original.days() >= hoje().days() ? original : hoje());
}

// Applies the same lower bound that rdgValorDocumentoClick proposes, since the user can edit the
// date afterwards. An empty or invalid date counts as day 0 and is refused as too early. The other
// two options accept any date here.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::ValidaDataBase() {
    if (ValorDocumento() != 2) return;
    const DateTime original = VencimentoOriginal();
    const double data = DataBase().days();
    if (original.days() >= hoje().days()) {
        if (data < original.days()) {
            dialogs().information(QStringLiteral("A Data Base não pode ser menor que a data de vencimento!"));
            throw Abort();
        }
    } else if (data < hoje().days()) {
        dialogs().information(QStringLiteral("A Data Base não pode ser menor que a data corrente!"));
        throw Abort();
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_VisualizaClick() { emite(true); }
void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_ImprimeClick() { emite(false); }

void TF_Titulo_Receber_Novo_Detalhe_Boleto::emite(bool Visualiza) {
    Gerador->ImpressaoBoletoPelaTelaTituloReceber = ImpressaoBoletoPelaTelaTituloReceber;
    // In a batch the flag may still belong to the previous title; left true, it would send this
    // one to ImprimeBoletoGerado without a boleto having been generated.
    if (ImpressaoBoletoPelaTelaTituloReceber) NovoBoletoGerado = false;
    // Nine characters are refused and ten pass, blanks included, as the text is not trimmed. On a
    // refusal a batch dialog stays open for correction, while a single one aborts.
    if (!m_dataSomenteLeitura) {
        QString recusa;
        if (DataBase().days() <= 0) recusa = kSemDataBase;
        else if (mmJustificativa->toPlainText().size() < 10)
            recusa = kJustificativaCurta;
        if (!recusa.isEmpty()) {
            dialogs().warning(recusa);
            if (ImpressaoBoletoPelaTelaTituloReceber) return;
            throw Abort();
        }
    }
    // Copied before issuing, so the list holds the inputs even when the issue then fails.
    if (m_lista) {
        m_lista->ImprimeVisualiza = Visualiza ? QStringLiteral("V") : QStringLiteral("I");
        m_lista->ImpressaoBoletoDataBase = DataBase();
        m_lista->ImpressaoBoletoJustificativa = mmJustificativa->toPlainText();
        m_lista->ImpressaoBoletoValorDocumento = ValorDocumento();
    }
    Gerador->Imprimir = Visualiza ? 0 : 1;
    // The homologation result is read from Gerador before the dialog closes; the pointer is
    // optional.
    const auto fechaLote = [this] {
        if (m_erroHomologacao) *m_erroHomologacao = Gerador->VDivergenciaHomologacao;
        close();
    };
    try {
        // Inside the try so that a refused date also closes the dialog in a batch run.
        ValidaDataBase();
        // the remittance kind of the title's own account
        auto tipo = AbreConsulta(QStringLiteral("SELECT CC.TIPO_REMESSA FROM KAVRA_FIN.CONTA_CORRENTE CC, KAVRA_FIN.TITULO_RECEBER T "
                                                "WHERE CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE "
                                                "AND T.SEQUENCIAL_TITULO_RECEBER = :TITULO"),
                                 {{QStringLiteral("TITULO"), SequencialTitulo}});
        const QString remessa = tipo->isEmpty() ? QString() : tipo->field(0).asString();
        if (remessa == u"PM" || remessa == u"PA") {
            EmiteRegistrado(Visualiza);
            if (m_reabre) m_reabre();
        } else if (NovoBoletoGerado) {
            // A boleto already generated in this dialog is output again, so viewing and then
            // printing does not generate two.
            Gerador->ImprimeBoletoGerado(SequencialTitulo, Visualiza);
        } else {
            NovoBoletoGerado = Gerador->GerarBoleto(QStringLiteral("M"), Visualiza ? QStringLiteral("V") : QStringLiteral("I"), ValorDocumento(),
                                                    DataBase(), mmJustificativa->toPlainText(), true, true, false);
        }
        // Reached when none of the three paths threw; from here on the value option can no longer
        // be changed.
        rdgValorDocumento->setEnabled(false);
        if (ImpressaoBoletoPelaTelaTituloReceber) fechaLote();
    } catch (const Abort &) {
        if (ImpressaoBoletoPelaTelaTituloReceber) fechaLote();
        else throw;
    } catch (const Exception &e) {
        // Outside a batch the user sees the message. In a batch the message is stored against the
        // title, so no box interrupts the run.
        if (!ImpressaoBoletoPelaTelaTituloReceber) {
            dialogs().error(e.message());
            throw Abort();
        }
        if (m_lista) m_lista->InsereInconsistencia(SequencialTitulo, e.message());
        fechaLote();
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_EnviaClick() {
    if (!B_Envia->isEnabled()) return;
    // Only a queued mail is a success: a client without a finance address gets nothing.
    const auto avisa = [](ResultadoNotificacao r, const QString &falha) {
        if (r == ResultadoNotificacao::Enfileirada)
            dialogs().information(QStringLiteral("Notificação de Envio de E-mail gerado com sucesso!"));
        else
            dialogs().error(falha);
    };
    const QString semDestinatario = QStringLiteral(
        "Não foi possível gerar a notificação. Verifique se o email do destinatário para o tipo Financeiro está preenchido!");
    // With a boleto already generated the inputs are not checked again; all that remains is to
    // queue the mail.
    if (NovoBoletoGerado) {
        avisa(Gerador->GerarNotificacaoEnvioBoleto(SequencialTitulo, true), semDestinatario);
        return;
    }
    if (DataBase().days() <= 0) {
        dialogs().warning(kSemDataBase);
        throw Abort();
    }
    if (mmJustificativa->toPlainText().size() < 10) {
        dialogs().warning(kJustificativaCurta);
        throw Abort();
    }
    // The mail is queued once, below, and its outcome told.
    NovoBoletoGerado = Gerador->GerarBoleto(QStringLiteral("M"), QStringLiteral("N"), ValorDocumento(), DataBase(),
                                            mmJustificativa->toPlainText(), true, false, false);
    // No notification is attempted unless the boleto was generated. Keeping the flag also lets a
    // later click retry the mail without generating again.
    if (NovoBoletoGerado)
        avisa(Gerador->GerarNotificacaoEnvioBoleto(SequencialTitulo, true),
              QStringLiteral("Falha ao gerar Notificação de Envio de E-mail."));
}
