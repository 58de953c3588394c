/*
 * Drives the boleto pages of a receivable title: it lists, shows, sends, creates, replaces and
 * complements boletos for the list's current row, and shows those tied to Serasa items. The button
 * handlers share that row and the queries `Abre` fills, so `Abre` has to run again after a change.
 * Creation has two paths, chosen by ImpressaoBoletoPelaTelaTituloReceber: one title with dialogs
 * for each refusal, or the marked titles of the list, where most refusals are recorded per title.
 * EmissaoBoletoLoteTela starts the second path from the list and keeps its result.
 */
#include "receivables/AbaBoletoTituloReceber.h"

#include "frame/U_KAVRA.h"
#include "frame/U_Notify.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Temporarios.h"
#include "platform/db/Database.h"
#include "platform/desktop/Desktop.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/RecordThenShow.h"
#include "receivables/BoletoTituloRegras.h"
#include "receivables/U_EdocImpressaoBoleto.h"
#include "receivables/U_Titulo_Receber_Novo.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace kavra;
namespace Regras = BoletoTituloRegras;

namespace {

// Looked up on each call, so dialogs exchanged in the Application take effect at once.
ui::Dialogs &dialogs() { return ui::Application::instance().dialogs(); }

// The list's display stays frozen while the batch walks its rows.
struct Congela {
    db::DataSet &q;
    explicit Congela(db::DataSet &d) : q(d) { q.disableControls(); }
    // Also runs when an exception ends the batch, as a refusal from `RecusaNovoBoleto` does;
    // otherwise the list would stay frozen.
    ~Congela() { q.enableControls(); }
};

// Object names are plain ASCII, while captions may have accents and so are read as UTF-8. `pai`
// owns the button.
QPushButton *botao(QWidget *pai, QVBoxLayout *coluna, const char *nome, const char *texto) {
    auto *b = new QPushButton(QString::fromUtf8(texto), pai);
    b->setObjectName(QString::fromLatin1(nome));
    coluna->addWidget(b);
    return b;
}

ui::GridColumn coluna(const char *campo, const char *titulo, const QString &formato = {}) {
    ui::GridColumn c;
    c.fieldName = QString::fromLatin1(campo);
    c.title = QString::fromUtf8(titulo);
    c.displayFormat = formato;
    return c;
}

} // namespace

AbaBoletoTituloReceber::AbaBoletoTituloReceber(TF_Titulo_Receber_Novo_Detalhe *Detalhe, TF_Titulo_Receber_Novo *Lista)
    : QObject(Detalhe), m_detalhe(Detalhe), m_lista(Lista) {
    // An emitter that is already installed is kept, so opening further details does not replace it
    // or lose its state.
    if (!EmissaoBoletoLote::Atual()) EmissaoBoletoLote::Instala(std::make_unique<EmissaoBoletoLoteTela>());
    const QString dinheiro = QStringLiteral(",0.00");
    // This page and TabSerasa are made without a parent, so they have no owner until they are
    // placed in another widget.
    TabBoleto = new QWidget;
    TabBoleto->setObjectName(QStringLiteral("TabBoleto"));
    auto *l = new QHBoxLayout(TabBoleto);
    grdBoleto = new ui::DBGrid(TabBoleto, QStringLiteral("grdBoleto"));
    grdBoleto->setDataSource(&dsTituloReceberBoleto);
    grdBoleto->setColumns({coluna("DESCRICAO_ORIGEM", "Origem"), coluna("DATA_CRIACAO", "Criação"), coluna("USUARIO_CRIACAO", "Usuário"),
                           coluna("VALOR_BOLETO", "Valor Boleto", dinheiro), coluna("JUSTIFICATIVA", "Justificativa")});
    grdBoleto->setReadOnly(true);
    l->addWidget(grdBoleto, 1);
    auto *botoes = new QVBoxLayout;
    btnVisualizaBoleto = botao(TabBoleto, botoes, "btnVisualizaBoleto", "Visualiza");
    btnEnvia = botao(TabBoleto, botoes, "btnEnvia", "Envia");
    btnNovoBoleto = botao(TabBoleto, botoes, "btnNovoBoleto", "Atualizar");
    btnSubstituirBoleto = botao(TabBoleto, botoes, "btnSubstituirBoleto", "Substituir");
    btnComplementar = botao(TabBoleto, botoes, "btnComplementar", "Complementar");
    botoes->addStretch(1);
    l->addLayout(botoes);

    TabSerasa = new QWidget;
    TabSerasa->setObjectName(QStringLiteral("TabSerasa"));
    auto *s = new QVBoxLayout(TabSerasa);
    grdOrigemSerasa = new ui::DBGrid(TabSerasa, QStringLiteral("grdOrigemSerasa"));
    grdOrigemSerasa->setDataSource(&DS_OrigemSerasa);
    grdOrigemSerasa->setColumns({coluna("CODIGO_EMPRESA", "Empresa"), coluna("SEQUENCIAL_TITULO_RECEBER", "Chave"),
                                 coluna("DESCRICAO_INDICE", "Moeda"), coluna("CODIGO_ESPECIE", "Espécie"), coluna("NUMERO_TITULO", "Número"),
                                 coluna("DATA_VENCIMENTO", "Vencimento"), coluna("VALOR", "Valor", dinheiro)});
    grdOrigemSerasa->setReadOnly(true);
    s->addWidget(grdOrigemSerasa, 1);
    grdBoletoSerasa = new ui::DBGrid(TabSerasa, QStringLiteral("grdBoletoSerasa"));
    grdBoletoSerasa->setDataSource(&DS_BoletoSerasa);
    grdBoletoSerasa->setColumns({coluna("CODIGO_EMPRESA", "Empresa"), coluna("NUMERO_TITULO", "Número Título"),
                                 coluna("NUMERO_TITULO_BANCO", "Número Título Banco"), coluna("DATA_EMISSAO", "Emissão"),
                                 coluna("DATA_VENCIMENTO", "Vencimento"), coluna("VALOR_BOLETO", "Valor", dinheiro)});
    grdBoletoSerasa->setReadOnly(true);
    s->addWidget(grdBoletoSerasa, 1);
    auto *rodape = new QVBoxLayout;
    btnVisualizaBoletoSerasa = botao(TabSerasa, rodape, "btnVisualizaBoletoSerasa", "Visualiza");
    s->addLayout(rodape);

    // The newest boleto comes first, with the id deciding between equal dates; `btnEnviaClick`
    // relies on this when it takes the first row. An ORIGEM other than 'A', null included, reads
    // as "Manual".
    qryTituloReceberBoleto.sql().setText(QStringLiteral(
        "SELECT /*PRG# 4050*/ ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, BOLETO_IMPRESSO, NOME_ARQUIVO, USUARIO_CRIACAO,\n"
        "       DATA_CRIACAO, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA, DECODE(ORIGEM, 'A', 'Faturamento', 'Manual') DESCRICAO_ORIGEM\n"
        "  FROM KAVRA_FIN.TITULO_RECEBER_BOLETO\n"
        " WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER\n"
        " ORDER BY DATA_CRIACAO DESC, ID_TITULO_RECEBER_BOLETO DESC"));
    // Lists every title covered by the type 'B' items that include the current one, not just the
    // current one. If an item covers titles 10 and 11, opening title 10 shows both. The outer
    // joins keep titles that have no index or species.
    Q_OrigemSerasa.sql().setText(QStringLiteral(
        "SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, I.DESCRICAO DESCRICAO_INDICE, E.CODIGO_ESPECIE, T.NUMERO_TITULO,\n"
        "       T.DATA_VENCIMENTO, T.VALOR\n"
        "  FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.INDICE I, KAVRA_FIN.ESPECIE_TITULO E, KAVRA_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D\n"
        " WHERE D.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND I.CODIGO_INDICE (+) = T.CODIGO_INDICE\n"
        "   AND E.SEQUENCIAL_ESPECIE_TITULO (+) = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "   AND D.ID_SERASA_PEFIN_ITEM IN (SELECT DI.ID_SERASA_PEFIN_ITEM FROM KAVRA_FIN.SERASA_PEFIN_ITEM_DOCUMENTO DI,\n"
        "                                        KAVRA_FIN.SERASA_PEFIN_ITEM PI\n"
        "                                  WHERE DI.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER\n"
        "                                    AND PI.ID_SERASA_PEFIN_ITEM = DI.ID_SERASA_PEFIN_ITEM AND PI.INDICADOR_TIPO_COMUNICADO = 'B')\n"
        " ORDER BY T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER"));
    // The closing date, closing user and remittance number come from the parent record;
    // `btnVisualizaBoletoSerasaClick` uses them to refuse a remittance that is still open.
    Q_BoletoSerasa.sql().setText(QStringLiteral(
        "SELECT PI.CODIGO_EMPRESA, PI.DATA_EMISSAO, PI.DATA_VENCIMENTO, PI.VALOR_BOLETO, PI.ID_ESPECIE_COBRANCA, PI.ID_SERASA_PEFIN_ITEM,\n"
        "       PI.SEQUENCIAL_TITULO_GERADO, PI.NUMERO_TITULO, PI.NUMERO_TITULO_BANCO, PI.DATA_BASE, P.DATA_FECHAMENTO,\n"
        "       P.USUARIO_FECHAMENTO, P.NUMERO_REMESSA\n"
        "  FROM KAVRA_FIN.SERASA_PEFIN_ITEM PI, KAVRA_FIN.SERASA_PEFIN P\n"
        " WHERE P.ID_SERASA_PEFIN = PI.ID_SERASA_PEFIN AND PI.INDICADOR_TIPO_COMUNICADO = 'B'\n"
        "   AND PI.ID_SERASA_PEFIN_ITEM IN (SELECT ID_SERASA_PEFIN_ITEM FROM KAVRA_FIN.SERASA_PEFIN_ITEM_DOCUMENTO\n"
        "                                    WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)"));

    // The handlers throw Abort or Exception to stop, and exceptions must not escape into Qt's
    // event loop, so each click goes through the detail's `guard`. With `this` as context the
    // connections end with this object.
    const auto liga = [this](QPushButton *b, void (AbaBoletoTituloReceber::*f)()) {
        QObject::connect(b, &QPushButton::clicked, this, [this, f] { m_detalhe->guard([this, f] { (this->*f)(); }); });
    };
    liga(btnVisualizaBoleto, &AbaBoletoTituloReceber::btnVisualizaBoletoClick);
    liga(btnEnvia, &AbaBoletoTituloReceber::btnEnviaClick);
    liga(btnNovoBoleto, &AbaBoletoTituloReceber::btnNovoBoletoClick);
    liga(btnSubstituirBoleto, &AbaBoletoTituloReceber::btnSubstituirBoletoClick);
    liga(btnComplementar, &AbaBoletoTituloReceber::btnComplementarClick);
    liga(btnVisualizaBoletoSerasa, &AbaBoletoTituloReceber::btnVisualizaBoletoSerasaClick);
}

// This is the list's own query, not a copy: when the list moves to another row, `chave()` and the
// field reads in the handlers follow it.
db::Query &AbaBoletoTituloReceber::linha() const { return m_lista->Q_Titulo_Receber; }
double AbaBoletoTituloReceber::chave() const { return linha().fieldByName(QStringLiteral("CHAVE")).asFloat(); }

// Reads the three queries again for the list's current row. Each is closed before its parameter
// changes, so the reopened query fetches the rows of the new title. The Serasa button is enabled
// only when there is an item to show.
void AbaBoletoTituloReceber::Abre() {
    qryTituloReceberBoleto.close();
    qryTituloReceberBoleto.paramByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(chave());
    qryTituloReceberBoleto.open();
    for (db::Query *q : {&Q_OrigemSerasa, &Q_BoletoSerasa}) {
        q->close();
        q->paramByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(chave());
        q->open();
    }
    btnVisualizaBoletoSerasa->setEnabled(!Q_BoletoSerasa.isEmpty());
}

// Returns only if the title's invoice allows a boleto. In a batch the reason travels in the
// exception; otherwise the user sees it here and Abort merely stops the action, so the text is not
// shown twice.
void AbaBoletoTituloReceber::VerificaSituacaoNota(double Titulo) {
    const bool lote = m_detalhe->ImpressaoBoletoPelaTelaTituloReceber;
    if (auto recusa = Regras::SituacaoNota(Titulo, lote)) {
        if (lote) throw Exception(*recusa);
        dialogs().error(*recusa);
        throw Abort();
    }
}

// Returns true when there was no boleto, whether or not the user had one generated, so the caller
// stops in both cases. Viewing or sending the new boleto takes another click.
bool AbaBoletoTituloReceber::semBoletoOfereceGerar() {
    if (!qryTituloReceberBoleto.isEmpty()) return false;
    if (dialogs().message(ui::MessageKind::Warning, QStringLiteral("ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?"), {},
                          ui::Button::Yes | ui::Button::No)
        == ui::mrYes)
        atualizarInterativo();
    return true;
}

void AbaBoletoTituloReceber::btnVisualizaBoletoClick() {
    // Puts the tab in single-title mode, so that a refusal from `VerificaSituacaoNota` is shown as
    // a dialog.
    m_detalhe->ImpressaoBoletoPelaTelaTituloReceber = false;
    // The handler can also be called directly, where Qt's own blocking of disabled buttons does
    // not apply.
    if (!btnVisualizaBoleto->isEnabled()) return;
    if (semBoletoOfereceGerar()) return;
    VerificaSituacaoNota(chave());
    TF_eDocImpressaoBoleto gerador;
    gerador.Empresa = linha().fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
    gerador.ImprimeBoletoGerado(chave(), true);
}

void AbaBoletoTituloReceber::btnEnviaClick() {
    if (!btnEnvia->isEnabled()) return;
    if (semBoletoOfereceGerar()) return;
    if (dialogs().confirm(QStringLiteral("Deseja Gerar Notificação para o Título Selecionado?")) != ui::mrYes) return;
    // The query sorts the newest first, so the latest boleto is sent whichever grid row is
    // selected.
    qryTituloReceberBoleto.first();
    // Only the last part of the stored path is kept: "boletos/123.pdf" becomes "123.pdf". The same
    // name serves for the temporary file, the tags and the attachment.
    const QString nome = QFileInfo(qryTituloReceberBoleto.fieldByName(QStringLiteral("NOME_ARQUIVO")).asString().trimmed()).fileName();
    const QString caminho = arquivo::gravaTemporario(
        nome, qryTituloReceberBoleto.fieldByName(QStringLiteral("BOLETO_IMPRESSO")).value().toByteArray());
    db::Query &t = linha();
    TF_Notify composer(m_detalhe);
    composer.create();
    TListaEntidades entidades;
    auto entidade = std::make_shared<TEntidade>();
    entidade->idEntidade = t.fieldByName(QStringLiteral("ID_ENTIDADE")).value();
    // Hands `TagsEnvio` the title's columns by name. Filled dates are written in the Brazilian
    // form; a null date goes through `asString` like the other types.
    const auto coluna = [&t](const char *c) {
        db::Field &f = t.fieldByName(QString::fromLatin1(c));
        return f.dataType() == db::FieldType::DateTime && !f.isNull() ? ptbr::formatDate(f.asDateTime()) : f.asString();
    };
    for (const auto &[tag, valor] : Regras::TagsEnvio(coluna, nome)) entidade->adicionarTag(tag, valor);
    entidades.add(entidade->idEntidade.toString(), entidade);
    composer.gerenciarNotificacoes(1, QStringLiteral("KAVRA_VEN.ENTIDADE"), entidades, t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat(),
                                   true);
    TAnexo anexo;
    anexo.caminhoArquivo = caminho;
    anexo.nomeArquivo = nome;
    // The size is taken from the file on disk, so the temporary file must be written before this
    // point.
    anexo.tamanhoArquivo = TF_Notify::getTamanhoArquivoFormatado(caminho);
    composer.adicionarAnexo(anexo, 0);
    auto parametros = AbreConsulta(QStringLiteral("SELECT ENVIAR_EMAIL_BOLETO, ID_AUTO_TEXTO FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                                   {{QStringLiteral("EMPRESA"), t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()}});
    // The fields are read by position, in the order of the SELECT above. Unless the company's flag
    // is 1, the subject and the message are not filled in here.
    if (!parametros->isEmpty() && parametros->field(0).asInteger() == 1) {
        const QVariant texto = parametros->field(1).value();
        const QString condicao = QStringLiteral("id_processo_notificacao = 1");
        composer.edtAssunto->setText(BuscaValor(QStringLiteral("kavra.auto_texto"), QStringLiteral("assunto"), QStringLiteral("id_auto_texto"),
                                                texto, condicao)
                                         .toString());
        composer.meMensagens->setPlainText(BuscaValor(QStringLiteral("kavra.auto_texto"), QStringLiteral("mensagem"),
                                                      QStringLiteral("id_auto_texto"), texto, condicao)
                                               .toString());
    }
    composer.showModal();
}

void AbaBoletoTituloReceber::btnNovoBoletoClick() {
    db::Query &t = linha();
    if (t.state() == db::DataSetState::Edit || t.state() == db::DataSetState::Insert) {
        // A pending edit is saved first, since the rules look the title up by its key and would
        // otherwise miss the new values. The row then goes back to edit state, as the user left
        // it.
        m_detalhe->Grava();
        t.edit();
    }
    if (!btnNovoBoleto->isEnabled()) return;
    // `EmiteNovos` sets this flag before it calls the handler; an ordinary click finds it false
    // and works on one title.
    if (m_detalhe->ImpressaoBoletoPelaTelaTituloReceber) atualizarLote();
    else atualizarInterativo();
}

void AbaBoletoTituloReceber::atualizarInterativo() {
    db::Query &t = linha();
    const double titulo = chave();
    // The checks run from the invoice to the title to the bank account, and the dialog opens only
    // after all three pass. This one throws on refusal, while the next two simply end the action.
    VerificaSituacaoNota(titulo);
    if (const std::optional<QString> recusa = Regras::RecusaNovoBoleto(titulo)) {
        dialogs().information(*recusa);
        return;
    }
    const double conta = Regras::ContaDoBoleto(t.fieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).value(),
                                               t.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).value());
    if (!ValidaHomologacaoBoleto(t.fieldByName(QStringLiteral("NUMERO_CONTA")).asString(), true, conta,
                                 t.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).asFloat()))
        return;
    // The dialog gets a pointer to this tab's error flag and a callback that reads the tab again.
    // Both stay valid because the modal call ends before this method does.
    auto dialogo = std::make_unique<TF_Titulo_Receber_Novo_Detalhe_Boleto>(m_detalhe, m_lista, &vErroHomologacao, [this] { Abre(); });
    dialogo->create();
    dialogo->setSequencialTitulo(titulo);
    dialogo->habilitaOpcaoValorDocumento(Regras::LeParametrosVenda(t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()).descontoAbatimentoBoleto);
    dialogo->showModal();
    if (dialogo->getNovoBoletoGerado()) Abre();
}

// Issues boletos for the marked titles in one run. A title that fails a check is recorded as an
// inconsistency and the run goes on, except for the refusals of `RecusaNovoBoleto`, which end it.
void AbaBoletoTituloReceber::atualizarLote() {
    db::Query &t = linha();
    // `locate` moves the list's cursor for each title, so the display is held still until the end.
    Congela congela(t);
    // One dialog serves the whole run. It gets no callback, so it does not make the tab reload
    // after each title.
    auto dialogo = std::make_unique<TF_Titulo_Receber_Novo_Detalhe_Boleto>(m_detalhe, m_lista, &vErroHomologacao);
    dialogo->create();
    // The marked rows without a boleto, read before anything moves.
    QList<double> chaves;
    m_lista->ParaCadaMarcado({QStringLiteral("CHAVE"), QStringLiteral("QTDE_BOLETOS")}, [&chaves](const QVariantList &v) {
        // The values come in the order of the requested columns: v[0] is CHAVE and v[1] is
        // QTDE_BOLETOS. Titles that already have a boleto are left out.
        if (v[1].toDouble() == 0) chaves << v[0].toDouble();
    });
    bool houveErroHomologacao = false;
    for (double titulo : chaves) {
        // Makes the title the current row, from which all the field reads below take their values.
        // A title that is no longer in the list is skipped.
        if (!t.locate(QStringLiteral("CHAVE"), titulo)) continue;
        const auto registra = [this, titulo](const QString &texto) { m_lista->InsereInconsistencia(titulo, texto); };
        // Old entries are removed before the checks, so that afterwards the title shows only what
        // this run found.
        db::Query apaga(QStringLiteral("Data_Base"));
        apaga.sql().setText(QStringLiteral("DELETE FROM KAVRA_FIN.TITULO_RECEB_INCONSISTENCIA WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"));
        apaga.paramByName(QStringLiteral("CHAVE")).setAsFloat(titulo);
        apaga.execSql();
        if (t.fieldByName(QStringLiteral("TIPO_COBRANCA")).asString() != u"CO") {
            registra(QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!"));
            continue;
        }
        if (!t.fieldByName(QStringLiteral("DATA_BAIXA")).isNull()) {
            registra(QStringLiteral("Não é permitido gerar boleto de títulos liquidados!"));
            continue;
        }
        // From here on a refusal only clears `emite`, so one title can record several reasons: a
        // refused invoice and a missing account give two entries. The two checks above skip the
        // title at once.
        bool emite = true;
        if (auto recusa = Regras::SituacaoNota(titulo, true)) {
            registra(*recusa);
            emite = false;
        }
        // These stop the whole run.
        if (const std::optional<QString> recusa = Regras::RecusaNovoBoleto(titulo)) throw Exception(*recusa);
        // Reset for each title so that an earlier refusal does not count for this one; the total
        // is kept in `houveErroHomologacao`.
        vErroHomologacao = false;
        const double conta = Regras::ContaDoBoleto(t.fieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).value(),
                                                   t.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).value());
        const double especie = t.fieldByName(QStringLiteral("ID_ESPECIE_COBRANCA")).asFloat();
        // Tested before the approval check, so a title without an account gets this message and
        // not the one about approval.
        if (!(t.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).asFloat() > 0)) {
            registra(QStringLiteral("Não foi informado a Conta Corrente no Título a Receber!"));
            emite = false;
        } else if (!ValidaHomologacaoBoleto(t.fieldByName(QStringLiteral("NUMERO_CONTA")).asString(), false, conta, especie)) {
            vErroHomologacao = true;
            registra(Regras::MensagemSemHomologacao(titulo, especie));
            emite = false;
        }
        if (emite) {
            dialogo->ImpressaoBoletoPelaTelaTituloReceber = true;
            dialogo->setSequencialTitulo(titulo);
            try {
                if (!vMostrouTelaImpressaoBoleto) {
                    // Set before the dialog opens, so it appears once per run even if the user
                    // aborts it. With titles 10, 11 and 12, of which 10 is refused, the dialog
                    // opens for 11, and 12 reuses the inputs kept in the list.
                    vMostrouTelaImpressaoBoleto = true;
                    dialogo->HabilitaDesabilitaComponentes(m_lista->BoletosNovos > 0);
                    dialogo->showModal();
                } else {
                    // The first title's inputs serve the rest of the run.
                    dialogo->setDataBase(m_lista->ImpressaoBoletoDataBase);
                    dialogo->mmJustificativa->setPlainText(m_lista->ImpressaoBoletoJustificativa);
                    dialogo->setValorDocumento(m_lista->ImpressaoBoletoValorDocumento);
                    // "V" shows the boleto on screen; any other value prints it.
                    if (m_lista->ImprimeVisualiza == u"V") dialogo->B_VisualizaClick();
                    else dialogo->B_ImprimeClick();
                    dialogo->close();
                }
            } catch (const Abort &) {
            } catch (const Exception &e) {
                // An Exception costs only this title, and an Abort ends it without an entry. The
                // throw after `RecusaNovoBoleto` lies outside this try, which is why it stops the
                // run.
                registra(e.message());
            }
        }
        houveErroHomologacao = houveErroHomologacao || vErroHomologacao;
    }
    // Each title's refusal is its own; the run reports whether any title had one.
    vErroHomologacao = houveErroHomologacao;
}

void AbaBoletoTituloReceber::btnSubstituirBoletoClick() { substituirOuComplementar(true); }
void AbaBoletoTituloReceber::btnComplementarClick() { substituirOuComplementar(false); }

void AbaBoletoTituloReceber::substituirOuComplementar(bool Substituir) {
    db::Query &t = linha();
    const double titulo = chave();
    const auto parametros = Regras::LeParametrosVenda(t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value());
    // The rules decide on the title, its updated value, the cancellation instruction and whether a
    // boleto exists; the code here only carries out the result.
    const Regras::Decisao d = Regras::SubstituirOuComplementar(titulo, Substituir, t.fieldByName(QStringLiteral("VALOR_ATUALIZADO")).asFloat(),
                                                               parametros.codigoInstrucaoCancelamento, !qryTituloReceberBoleto.isEmpty());
    switch (d.tipo) {
    case Regras::Decisao::Informacao: dialogs().information(d.texto); return;
    // Unlike the information case, which just returns, an error also stops whatever called this
    // method.
    case Regras::Decisao::Erro: dialogs().error(d.texto); throw Abort();
    case Regras::Decisao::Nada: return;
    case Regras::Decisao::Abre: break;
    }
    {
        // The inner block destroys the form before the list row is refreshed. The origin code must
        // be set before `showModal`, as the form works with it while it is open.
        TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar form(m_detalhe, m_lista, titulo);
        form.create();
        if (Substituir) form.setCaption(QStringLiteral("Título a Receber Detalhe - Boleto Substituto"));
        form.v_origem_processo = Substituir ? QStringLiteral("S") : QStringLiteral("C");
        form.showModal();
    }
    // A field can be set only in edit or insert state; an edit already under way is kept. The row
    // stays in edit state afterwards.
    if (t.state() != db::DataSetState::Edit && t.state() != db::DataSetState::Insert) t.edit();
    // The open value is computed again by the database, because the form may have changed the
    // title.
    t.fieldByName(QStringLiteral("VALOR_ABERTO"))
        .setValue(BuscaValor(QStringLiteral("KAVRA_FIN.TITULO_RECEBER"), QStringLiteral("KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(Sequencial_Titulo_Receber)"),
                             QStringLiteral("Sequencial_Titulo_Receber"), titulo));
    Abre();
}

void AbaBoletoTituloReceber::btnVisualizaBoletoSerasaClick() {
    if (!btnVisualizaBoletoSerasa->isEnabled() || Q_BoletoSerasa.isEmpty()) return;
    // The remittance counts as open only when both closing fields are null; a date or a user alone
    // is enough to go on.
    if (Q_BoletoSerasa.fieldByName(QStringLiteral("DATA_FECHAMENTO")).isNull() && Q_BoletoSerasa.fieldByName(QStringLiteral("USUARIO_FECHAMENTO")).isNull()) {
        dialogs().error(u"Atenção! Não é possivel visualizar o boleto pois a remessa "_qs
                        + Q_BoletoSerasa.fieldByName(QStringLiteral("NUMERO_REMESSA")).asString()
                        + u" ainda não foi fechada. Por favor, verifique!"_qs);
        throw Abort();
    }
    db::Database &db = *db::Database::find(QStringLiteral("Data_Base"));
    // Both values are copied now because `gera` calls `Abre`, which closes and reopens the query
    // they come from.
    const double item = Q_BoletoSerasa.fieldByName(QStringLiteral("ID_SERASA_PEFIN_ITEM")).asFloat();
    const DateTime dataBase = Q_BoletoSerasa.fieldByName(QStringLiteral("DATA_BASE")).asDateTime();
    // One transaction: the temporary title the function makes, the boleto
    // kept on the item and the title dropped again are committed together,
    // so a server lost midway leaves no title behind. The tab is read again
    // after.
    const auto gera = [&] {
        // A transaction that is already open is joined, and the commit or rollback below then ends
        // it too.
        if (!db.inTransaction()) db.startTransaction();
        try {
            db::Query bloco(QStringLiteral("Data_Base"));
            // The function keeps the new title's key on the item.
            bloco.sql().setText(QStringLiteral("begin\n  KAVRA_FIN.PKG_SERASA_PEFIN_ITEM.GERA_BOLETO_PEFIN(:p_id_serasa_pefin_item);\nend;"));
            bloco.paramByName(QStringLiteral("p_id_serasa_pefin_item")).setAsFloat(item);
            bloco.execSql();
            // Read back inside the same transaction, since the block returns no value.
            const double gerado = BuscaValor(QStringLiteral("KAVRA_FIN.SERASA_PEFIN_ITEM"), QStringLiteral("SEQUENCIAL_TITULO_GERADO"),
                                             QStringLiteral("ID_SERASA_PEFIN_ITEM"), item)
                                      .toDouble();
            Abre();
            // List 10 is emptied first so that it holds just the key of the new title when the
            // boleto is generated.
            LimpaClausulaIn(10);
            InsereClausulaIn(10, gerado);
            {
                TF_eDocImpressaoBoleto gerador;
                gerador.ImpressaoBoletoPelaTelaTituloReceber = m_detalhe->ImpressaoBoletoPelaTelaTituloReceber;
                gerador.ID_SERASA_PEFIN_ITEM = item;
                gerador.Imprimir = 0;
                gerador.Empresa = linha().fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat();
                gerador.GerarBoleto(QStringLiteral("M"), QStringLiteral("N"), 0, dataBase, QString(), true, true, false);
            }
            // Opens a transaction if the generation left none, so that the delete and the update
            // below are still committed together.
            if (!db.inTransaction()) db.startTransaction();
            db::Query apaga(QStringLiteral("Data_Base"));
            apaga.sql().setText(QStringLiteral("delete from KAVRA_FIN.TITULO_RECEBER where SEQUENCIAL_TITULO_RECEBER = :GERADO"));
            apaga.paramByName(QStringLiteral("GERADO")).setAsFloat(gerado);
            apaga.execSql();
            // Without this the item would keep the key of a title that has just been deleted.
            db::Query limpa(QStringLiteral("Data_Base"));
            limpa.sql().setText(QStringLiteral("update KAVRA_FIN.SERASA_PEFIN_ITEM set SEQUENCIAL_TITULO_GERADO = null where ID_SERASA_PEFIN_ITEM = :ITEM"));
            limpa.paramByName(QStringLiteral("ITEM")).setAsFloat(item);
            limpa.execSql();
            if (db.inTransaction()) db.commit();
        } catch (...) {
            // Undoes the temporary title and the item's key, then passes the error on, so the
            // showing step does not run after a failure.
            if (db.inTransaction()) db.rollback();
            throw;
        }
        // Tells `recordThenShow` that something was recorded, so a connection lost while the tab
        // is read again becomes a warning with the success text instead of an error.
        return true;
    };
    ui::recordThenShow(db, gera, [this] { Abre(); }, QStringLiteral("Boleto gerado."));
}

// ---------------------------------------------------------------------------

void EmissaoBoletoLoteTela::EmiteNovos(TF_Titulo_Receber_Novo &Lista) {
    TF_Titulo_Receber_Novo_Detalhe *detalhe = Lista.Detalhe;
    // Without a detail or its boleto tab there is nothing to run, and the earlier error flag stays
    // as it was.
    if (!detalhe || !detalhe->AbaBoleto) return;
    AbaBoletoTituloReceber &aba = *detalhe->AbaBoleto;
    // Sends `btnNovoBoletoClick` down the batch path. The two flags of the tab are cleared next,
    // so each run shows the dialog anew and reports only its own refusals.
    detalhe->ImpressaoBoletoPelaTelaTituloReceber = true;
    aba.vErroHomologacao = false;
    aba.vMostrouTelaImpressaoBoleto = false;
    struct Restaura {
        TF_Titulo_Receber_Novo_Detalhe &d;
        // Also runs when the batch throws; otherwise later clicks on the tab would still be
        // treated as a batch.
        ~Restaura() { d.ImpressaoBoletoPelaTelaTituloReceber = false; }
    } restaura{*detalhe};
    try {
        aba.btnNovoBoletoClick();
    } catch (...) {
        // The flag is copied on failure too, so the caller can read it after catching the
        // exception.
        m_erroHomologacao = aba.vErroHomologacao;
        throw;
    }
    m_erroHomologacao = aba.vErroHomologacao;
}

void EmissaoBoletoLoteTela::MostraDialogo(TF_Titulo_Receber_Novo &Lista, double Chave, bool BoletosNovos) {
    // The dialog reports into this object's own flag instead of the tab's, as no tab takes part in
    // this call.
    auto dialogo = std::make_unique<TF_Titulo_Receber_Novo_Detalhe_Boleto>(Lista.Detalhe, &Lista, &m_erroHomologacao);
    dialogo->create();
    dialogo->setSequencialTitulo(Chave);
    dialogo->HabilitaDesabilitaComponentes(BoletosNovos);
    dialogo->showModal();
}

// Only "V" asks for the screen view. A false result means no boleto was found and becomes an
// exception, so the caller cannot miss it.
void EmissaoBoletoLoteTela::ImprimeBoletoGerado(double Chave, double Empresa, const QString &Operacao) {
    TF_eDocImpressaoBoleto gerador;
    gerador.Empresa = Empresa;
    if (!gerador.ImprimeBoletoGerado(Chave, Operacao == u"V")) throw Exception(QStringLiteral("Boleto não encontrado."));
}
