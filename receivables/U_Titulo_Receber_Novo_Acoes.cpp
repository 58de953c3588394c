// The list's own toolbar actions: the batch boleto run, the CSV export, the
// listing, the inconsistency log and the manual-title report.
#include "frame/U_KAVRA.h"
#include "frame/U_Relatorio_Default.h"
#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Exception.h"
#include "platform/core/Temporarios.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "frame/KavraFin.h"
#include "receivables/EmissaoBoleto.h"
#include "receivables/ExTituloReceber.h"
#include "receivables/TituloReceberCsv.h"
#include "receivables/TituloReceberSql.h"
#include "receivables/U_Rel_DivergenciaHomologacao.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>

using namespace kavra;
using kavra::report::Band;
using kavra::report::Font;
using kavra::report::Source;

namespace {

// Keeps the installed emitter in a function-local static, which is built on the first call, so no
// start-up order between source files matters. It starts out as a null pointer, and that is why
// Atual can return null and its callers must test for it.
std::unique_ptr<EmissaoBoletoLote> &emissor() {
    static std::unique_ptr<EmissaoBoletoLote> instance;
    return instance;
}

ui::Dialogs &dialogs() { return ui::Application::instance().dialogs(); }

// The list's display stays frozen while a run walks the rows.
struct Congela {
    db::DataSet &q;
    // Turns the display off for the lifetime of the object; the destructor turns it on again on a
    // normal exit, an early return or an exception alike. It holds a reference, so the data set
    // must outlive it.
    explicit Congela(db::DataSet &dataSet) : q(dataSet) { q.disableControls(); }
    ~Congela() { q.enableControls(); }
};

} // namespace

// Takes ownership of the new emitter and destroys the one installed before, so a raw pointer
// fetched earlier through Atual is no longer valid after this call. Moving in an empty pointer
// uninstalls the emitter.
void EmissaoBoletoLote::Instala(std::unique_ptr<EmissaoBoletoLote> Emissor) { emissor() = std::move(Emissor); }
EmissaoBoletoLote *EmissaoBoletoLote::Atual() { return emissor().get(); }

// Adds one log row for a title, with its id taken from the sequence. It neither opens nor commits
// a transaction and does not clear earlier messages; b_BoletoClick deletes those itself before it
// calls here.
void TF_Titulo_Receber_Novo::InsereInconsistencia(double sequencial_titulo_receber, const QString &msg) {
    db::Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_RECEB_INCONSISTENCIA (ID_TITULO_RECEB_INCONSISTENCIA, "
                                   "SEQUENCIAL_TITULO_RECEBER, MENSAGEM) VALUES (KAVRA_FIN.SQ_TITULO_RECEB_INCONSISTENCIA.NEXTVAL, "
                                   ":SEQUENCIAL_TITULO_RECEBER, :MENSAGEM)"));
    q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setAsFloat(sequencial_titulo_receber);
    q.paramByName(QStringLiteral("MENSAGEM")).setAsString(msg);
    q.execSql();
}

// Splits the ticked titles in two. Those without a boleto are counted and issued in one EmiteNovos
// call; those that already have one are handled one by one, where a refusal or failure goes to the
// inconsistency log and the run moves on to the next title.
void TF_Titulo_Receber_Novo::b_BoletoClick(QObject *) {
    // Synchronises the grid's model before Marcados counts the ticks; the whole run is based on
    // that count.
    grd_TituloReceber->gridModel()->sync();
    const ResumoMarcados marcados = Marcados();
    if (marcados.titulos == 0) {
        dialogs().warning(QStringLiteral("Nenhum título foi selecionado."));
        return;
    }
    // Plural ending for the question. One title gives "do boleto do Título selecionado?", three
    // give "dos boletos dos Títulos selecionados?".
    const QString s = marcados.titulos > 1 ? QStringLiteral("s") : QString();
    if (dialogs().confirm(u"Confirma a geração do"_qs + s + u" boleto"_qs + s + u" do"_qs + s + u" Título"_qs + s + u" selecionado"_qs
                          + s + u"?"_qs)
        != ui::mrYes)
        return;
    // May be null when no emitter is installed. The run still goes ahead, so that each eligible
    // title gets its own message in the log.
    EmissaoBoletoLote *boletos = EmissaoBoletoLote::Atual();
    // The ticked titles that have a boleto, in the list's order, read before
    // anything moves: only what the run looks at of each.
    struct Titulo {
        double chave, empresa;
        bool cobranca, liquidado;
    };
    std::vector<Titulo> titulos;
    // The order of these names fixes the indexes used in the lambda: v[0] is CHAVE and v[4] is
    // DATA_BAIXA. A column inserted in the middle shifts the ones after it.
    ParaCadaMarcado({QStringLiteral("CHAVE"), QStringLiteral("QTDE_BOLETOS"), QStringLiteral("CODIGO_EMPRESA"),
                     QStringLiteral("TIPO_COBRANCA"), QStringLiteral("DATA_BAIXA")},
                    [&titulos](const QVariantList &v) {
                        // Titles with no boletos are left out of this list and belong to
                        // EmiteNovos. A settled title is recognised by a DATA_BAIXA that is not
                        // null.
                        if (v[1].toDouble() != 0)
                            titulos.push_back({v[0].toDouble(), v[2].toDouble(), v[3].toString() == u"CO", !v[4].isNull()});
                    });
    BoletosNovos = int(marcados.semBoleto);
    bool mostrouDialogo = false;
    // Reloads the list after the run, on success and on failure alike. It is called outside the
    // try block, where the Congela object has already been destroyed, so the reopened rows are
    // displayed.
    auto reabre = [this] {
        Q_Titulo_Receber.close();
        Q_Titulo_Receber.open();
    };
    try {
        Congela congela(Q_Titulo_Receber);
        // Runs outside the per-title handlers: an exception here ends the whole run through the
        // outer catch instead of being logged against one title.
        if (BoletosNovos > 0 && boletos) boletos->EmiteNovos(*this);
        Q_Titulo_Receber.first();
        for (const Titulo &t : titulos) {
            try {
                // Old messages of this title go first, so that after the run its log tells the
                // outcome of this run alone and repeated runs do not pile up.
                db::Query apaga(QStringLiteral("Data_Base"));
                apaga.sql().setText(QStringLiteral("DELETE FROM KAVRA_FIN.TITULO_RECEB_INCONSISTENCIA WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"));
                apaga.paramByName(QStringLiteral("CHAVE")).setAsFloat(t.chave);
                apaga.execSql();
                // The two refusals are tested in turn and each one skips the rest, so a settled
                // title that is also not of type CO gets just the first message.
                if (!t.cobranca) {
                    InsereInconsistencia(t.chave, QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!"));
                    continue;
                }
                if (t.liquidado) {
                    InsereInconsistencia(t.chave, QStringLiteral("Não é permitido gerar boleto de títulos liquidados!"));
                    continue;
                }
                // Caught a few lines below like an emission error, so the text lands in the log of
                // this title and the loop continues.
                if (!boletos) throw Exception(QStringLiteral("A emissão de boletos não está disponível nesta instalação."));
                // The dialog is shown until it has completed once; the titles after that are
                // printed directly. With titles A, B and C, if the dialog is cancelled on A, then
                // A is logged as cancelled, B shows the dialog and C prints without it.
                if (mostrouDialogo) {
                    // Passes "V" through; whatever else ImprimeVisualiza holds, an empty value
                    // included, becomes "I".
                    boletos->ImprimeBoletoGerado(t.chave, t.empresa, ImprimeVisualiza == u"V" ? QStringLiteral("V") : QStringLiteral("I"));
                } else {
                    // The dialog works on the list's row of its title.
                    if (!Q_Titulo_Receber.locate(QStringLiteral("CHAVE"), t.chave)) continue;
                    boletos->MostraDialogo(*this, t.chave, BoletosNovos > 0);
                    // Set after MostraDialogo has returned, so a dialog that ends in an exception
                    // does not count as shown.
                    mostrouDialogo = true;
                }
            } catch (const Abort &) {
                // Abort comes first in the chain, so a cancelled dialog is logged with this fixed
                // text. Should the insert itself throw inside a handler, the exception leaves the
                // loop, the list is reopened and the error goes on to the caller.
                InsereInconsistencia(t.chave, QStringLiteral("Operação cancelada."));
            } catch (const Exception &e) {
                InsereInconsistencia(t.chave, e.message());
            } catch (const std::exception &e) {
                InsereInconsistencia(t.chave, QString::fromUtf8(e.what()));
            }
        }
        // Asked once after the loop, so one report serves the whole run.
        if (boletos && boletos->ErroHomologacao()) ImprimeDivergenciasHomologacao();
    } catch (...) {
        reabre();
        throw;
    }
    reabre();
}

void TF_Titulo_Receber_Novo::ImprimeDivergenciasHomologacao() {
    auto *relatorio = new TF_Rel_DivergenciaHomologacao(ui::Application::instance().window());
    relatorio->create();
    // Releases the form when the function ends, also when the printing below throws.
    struct Release {
        TF_Rel_DivergenciaHomologacao *r;
        ~Release() { r->release(); }
    } release{relatorio};
    relatorio->Pr_ImprimeDivergenciaHomologacao();
}

// Asks for the file before looking at the list. Closing the dialog ends quietly, while a blank
// name or a list without rows shows a message and raises Abort.
void TF_Titulo_Receber_Novo::b_exportarClick(QObject *) {
    ui::FileDialogOptions options;
    options.title = QStringLiteral("Exportar");
    options.filter = QStringLiteral("Arquivo CSV (*.csv)");
    const std::optional<QString> chosen = dialogs().saveFile(options);
    if (!chosen) return;
    if (chosen->trimmed().isEmpty()) {
        dialogs().error(QStringLiteral("ATENÇÃO: Escolha um arquivo de saída válido !"));
        throw Abort();
    }
    if (!Q_Titulo_Receber.isActive() || Q_Titulo_Receber.isEmpty()) {
        dialogs().information(QStringLiteral("Não há dados para serem gerados !"));
        throw Abort();
    }
    // Created after the checks above, so a refused export does not get as far as the output file.
    arquivo::ArquivoInteiro file(TituloReceberCsv::NomeArquivo(*chosen));
    TituloReceberCsv::Escreve(Q_Titulo_Receber, file);
    // Reached only when Escreve has returned without an exception; the success message comes after
    // it for the same reason.
    file.conclui();
    dialogs().information(QStringLiteral("Arquivo gerado !"));
}

namespace {

// The listing of the titles in the list's order.
class RelatorioListagem : public TRelatorioBanda {
public:
    // Builds the whole layout in the constructor and keeps the address of the data set, not its
    // rows. The data set must therefore stay open and alive until the report has been shown.
    RelatorioListagem(db::DataSet &titulos, const QString &empresa, bool abertos, bool liquidados, bool vencidos,
                      const QString &usuario) {
        title = QStringLiteral("Listagem de Títulos a Receber");
        const double w = bandWidth();
        const Font small{QStringLiteral("Arial"), 7};
        const Font bold{QStringLiteral("Arial"), 7, true};
        // Prints a filter as a ticked or empty box, for example "[X] Abertos" or "[ ] Vencidos",
        // so the page tells how the list was filtered.
        auto box = [](bool on, const char *text) { return (on ? u"[X] "_qs : u"[ ] "_qs) + QString::fromUtf8(text); };
        pageHeader = Band(QStringLiteral("Cabecalho"), 96);
        pageHeader->addImage(QStringLiteral("QRImage1"), {0, 0, 90, 45}, LogotipoPadrao());
        pageHeader->addLabel(QStringLiteral("QRLabel1"), {100, 4, w - 100, 22}, title, {QStringLiteral("Arial"), 14, true});
        pageHeader->addLabel(QStringLiteral("Empresa"), {100, 32, w - 100, 14}, u"Empresa: "_qs + empresa, small);
        pageHeader->addLabel(QStringLiteral("Abertos"), {100, 48, 80, 14}, box(abertos, "Abertos"), small);
        pageHeader->addLabel(QStringLiteral("Liquidados"), {190, 48, 80, 14}, box(liquidados, "Liquidados"), small);
        pageHeader->addLabel(QStringLiteral("Vencidos"), {280, 48, 80, 14}, box(vencidos, "Vencidos"), small);
        struct Coluna {
            const char *titulo, *campo;
            double x, largura;
            bool valor;
        };
        // Positions are absolute, and each column starts 2 units after the end of the one before:
        // Chave starts at 28 and is 40 wide, so Esp. starts at 70. Widening one column means
        // moving those to its right.
        const Coluna colunas[] = {
            {"Emp.", "CODIGO_EMPRESA", 0, 26, false},        {"Chave", "CHAVE", 28, 40, false},
            {"Esp.", "CODIGO_ESPECIE", 70, 24, false},       {"Número", "NUMERO_TITULO", 96, 60, false},
            {"Favorecido", "DESCRICAO_TITULO", 158, 160, false}, {"Emissão", "DATA_EMISSAO", 320, 54, false},
            {"Vencimento", "DATA_VENCIMENTO", 376, 54, false}, {"Vr. Original", "VALOR", 432, 94, true},
            {"Vr. Atualizado", "VALOR_ATUALIZADO", 528, 94, true}, {"Vr. Recebido", "VALOR_RECEBIDO_GRID", 624, 94, true},
        };
        columnHeader = Band(QStringLiteral("Colunas"), 18);
        master.dataSet = &titulos;
        master.detail = Band(QStringLiteral("Detalhe"), 13);
        summary = Band(QStringLiteral("Total"), 18);
        summary->addLabel(QStringLiteral("LabelTotal"), {320, 2, 100, 13}, QStringLiteral("Total"), bold);
        // Heading, detail field and total take x and width from the same entry, which keeps the
        // three aligned. The field name also makes the names of the controls, as in T_VALOR and
        // S_VALOR.
        for (const Coluna &c : colunas) {
            const Qt::Alignment align = c.valor ? Qt::AlignRight : Qt::AlignLeft;
            const QString campo = QString::fromLatin1(c.campo);
            columnHeader->addLabel(u"T_"_qs + campo, {c.x, 2, c.largura, 13}, QString::fromUtf8(c.titulo), bold, align);
            const Font font{QStringLiteral("Arial"), campo == u"DESCRICAO_TITULO" ? 6.0 : 7.0};
            master.detail->addField(campo, {c.x, 0, c.largura, 12}, campo, font, align, c.valor ? QStringLiteral("##,##0.00") : QString());
            // Sums are added for the three amount columns; codes, texts and dates get none.
            if (c.valor) summary->addTotal(u"S_"_qs + campo, {c.x, 2, c.largura, 13}, Source::Sum, campo, QStringLiteral("##,##0.00"), bold);
        }
        columnHeader->addLine(QStringLiteral("Linha"), {0, 16}, {w, 16});
        pageFooter = Band(QStringLiteral("Rodape"), 20);
        pageFooter->addLabel(QStringLiteral("Sistema"), {0, 4, 200, 12}, QStringLiteral("KAVRA - Sistemas Corporativos"), small);
        pageFooter->addSystem(QStringLiteral("Emissao"), {210, 4, 160, 12}, Source::PrintDateTime, QStringLiteral("Emissão: "), small)
            .format = QStringLiteral("mm/dd/yyyy h:nn:ss");
        pageFooter->addLabel(QStringLiteral("Usuario"), {380, 4, 180, 12}, usuario, small);
        // This box ends at w - 40, just where the page count box begins. Right alignment here puts
        // the two side by side, so they read as "Página 2 de 5".
        pageFooter->addSystem(QStringLiteral("Pagina"), {w - 90, 4, 50, 12}, Source::PageNumber, QStringLiteral("Página "), small,
                              Qt::AlignRight);
        pageFooter->addSystem(QStringLiteral("Paginas"), {w - 40, 4, 40, 12}, Source::PageCount, QStringLiteral(" de "), small);
    }
};

} // namespace

// Runs the inherited action first and then previews the listing. The bookmark is taken before the
// preview and restored after it, because the report works on the list's own data set; the display
// stays frozen until the cursor is back.
void TF_Titulo_Receber_Novo::B_PrintClick(QObject *Sender) {
    TF_EntryGrid2::B_PrintClick(Sender);
    if (!Q_Titulo_Receber.isActive()) return;
    Congela congela(Q_Titulo_Receber);
    // An empty list has no row to mark, so 0 stands for no bookmark and the return to it is
    // skipped.
    const auto at = Q_Titulo_Receber.isEmpty() ? 0 : Q_Titulo_Receber.bookmark();
    RelatorioListagem relatorio(Q_Titulo_Receber, DBLookupComboBox1->currentText(), cbAbertos->isChecked(),
                                cbLiquidados->isChecked(), cbVencidos->isChecked(), UsuarioAtual().trimmed());
    relatorio.Visualiza();
    if (at) Q_Titulo_Receber.gotoBookmark(at);
}

namespace {

// "Título a Receber Manual": one title, for the approval request.
class RelatorioTituloManual : public TRelatorioBanda {
public:
    explicit RelatorioTituloManual(db::DataSet &titulo) {
        title = QStringLiteral("Título a Receber Manual");
        // US Letter in millimetres: 8.5 by 11 inches is 215.9 by 279.4. It is set before
        // bandWidth() is read for the layout.
        page.paperWidthMm = 215.9;
        page.paperHeightMm = 279.4;
        const double w = bandWidth();
        const Font label{QStringLiteral("Arial"), 8, true};
        const Font value{QStringLiteral("Arial"), 8};
        pageHeader = Band(QStringLiteral("Cabecalho"), 60);
        pageHeader->addImage(QStringLiteral("QRImage1"), {0, 0, 90, 45}, LogotipoPadrao());
        pageHeader->addLabel(QStringLiteral("QRLabel1"), {100, 10, w - 100, 24}, title, {QStringLiteral("Arial"), 14, true});
        master.dataSet = &titulo;
        // The height is unknown at this point; it is set at the end, once the rows have been
        // placed.
        master.detail = Band(QStringLiteral("Detalhe"), 0);
        double y = 0;
        // Places a caption and its field at the current y and moves y down by 16. Since y is
        // shared by reference, the order of the calls is the order on paper: Chave at 0, Número at
        // 16, Local at 32.
        auto linha = [&](const char *rotulo, const char *campo, const QString &format = {}) {
            master.detail->addLabel(u"L_"_qs + QString::fromLatin1(campo), {0, y, 130, 14}, QString::fromUtf8(rotulo), label);
            master.detail->addField(QString::fromLatin1(campo), {135, y, w - 135, 14}, QString::fromLatin1(campo), value,
                                    Qt::AlignLeft, format);
            y += 16;
        };
        const QString moeda = QStringLiteral("#,0.00;-#,0.00");
        linha("Chave", "CHAVE");
        linha("Número", "NUMERO_TITULO");
        linha("Local", "EMPRESA_LOCAL");
        linha("Empresa", "EMPRESA");
        linha("Espécie", "ESPECIE");
        linha("Cliente", "CLIENTE");
        linha("Emitente", "EMITENTE");
        linha("Agente", "AGENTE");
        linha("Conta Contábil", "EMPENHO");
        linha("Banco", "BANCO");
        linha("Conta Corrente", "CONTA_CORRENTE");
        linha("Movimento", "DATA_EMISSAO", QStringLiteral("dd/mm/yyyy"));
        linha("Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", QStringLiteral("dd/mm/yyyy"));
        linha("Vencimento", "DATA_VENCIMENTO", QStringLiteral("dd/mm/yyyy"));
        linha("Moeda", "MOEDA");
        linha("Valor", "VALOR", moeda);
        linha("Multa", "MULTA", moeda);
        linha("Mora Diária", "MORA_DIARIA", moeda);
        // Written out by hand because the discount and its limit date share one row, which linha
        // cannot do. The step of 16 then has to be added by hand as well.
        master.detail->addLabel(QStringLiteral("L_DESCONTO"), {0, y, 130, 14}, QStringLiteral("Desconto"), label);
        master.detail->addField(QStringLiteral("DESCONTO"), {135, y, 80, 14}, QStringLiteral("DESCONTO"), value, Qt::AlignLeft, moeda);
        master.detail->addLabel(QStringLiteral("L_ATE"), {220, y, 70, 14}, QStringLiteral("%        Até"), value);
        master.detail->addField(QStringLiteral("DATA_DESCONTO"), {295, y, 90, 14}, QStringLiteral("DATA_DESCONTO"), value,
                                Qt::AlignLeft, QStringLiteral("dd/mm/yyyy"));
        y += 16;
        linha("Abatimento", "ABATIMENTO", moeda);
        linha("Valor Atualizado", "VALOR_ATUALIZADO", moeda);
        linha("Criação", "CRIACAO");
        master.detail->addLabel(QStringLiteral("L_OBSERVACAO"), {0, y, 130, 14}, QStringLiteral("Observação"), label);
        master.detail->addField(QStringLiteral("OBSERVACAO"), {135, y, w - 135, 60}, QStringLiteral("OBSERVACAO"), value);
        // The 22 rows above end at y = 22 * 16 = 352. The note is 60 high and 4 more are left
        // below it, so the band becomes 416.
        master.detail->height = y + 64;
        pageFooter = Band(QStringLiteral("Rodape"), 20);
        pageFooter->addLabel(QStringLiteral("Sistema"), {0, 4, 150, 12}, QStringLiteral("TARVOLEN Software"), value);
        pageFooter->addSystem(QStringLiteral("Emissao"), {160, 4, 180, 12}, Source::PrintDateTime, QStringLiteral("Emissão: "), value);
        pageFooter->addSystem(QStringLiteral("Pagina"), {350, 4, 100, 12}, Source::PageNumber, QStringLiteral("Página: "), value);
        pageFooter->addLabel(QStringLiteral("Usuario"), {460, 4, w - 460, 12}, u"Usuário: "_qs + UsuarioAtual(), value);
    }
};

} // namespace

// GeraArquivo selects the outcome. The value 1 stores the report as a PDF with the title; other
// values preview it, and just 0 tells the user when there is nothing to print.
// B_EnviarAprovacaoClick calls it with 1.
void TF_Titulo_Receber_Novo::GeraRelatorio(double Chave, DateTime Data, int GeraArquivo) {
    db::Query q(QStringLiteral("Data_Base"));
    q.name = QStringLiteral("Q_RelatorioTituloReceber");
    q.sql().setLines(TituloReceberSql::RelatorioTitulo());
    q.paramByName(QStringLiteral("chave")).setAsFloat(Chave);
    q.paramByName(QStringLiteral("hoje")).setAsDateTime(Data);
    q.open();
    if (q.isEmpty()) {
        if (GeraArquivo == 0) dialogs().information(QStringLiteral("Não Existe dados para ser impresso."));
        return;
    }
    // The report reads from q, so q is declared first and destroyed last.
    RelatorioTituloManual relatorio(q);
    if (GeraArquivo != 1) {
        relatorio.Visualiza();
        return;
    }
    // Written to the temporary folder, archived with the title, then removed.
    const QString nome = q.fieldByName(QStringLiteral("ARQUIVO")).asString() + u".PDF"_qs;
    const QString caminho = arquivo::reservaTemporario(nome);
    QByteArray bytes;
    // The temporary file is discarded on both paths. The QFile lives inside this block, so it is
    // closed before the removal; an open file cannot be removed on Windows.
    try {
        relatorio.ExportaPDF(caminho);
        QFile pdf(caminho);
        if (!pdf.open(QIODevice::ReadOnly)) throw Exception(u"Não foi possível ler o relatório gerado "_qs + caminho);
        bytes = pdf.readAll();
    } catch (...) {
        arquivo::descartaTemporario(caminho);
        throw;
    }
    arquivo::descartaTemporario(caminho);
    // Kept as its own unit of work, as the approval request expects.
    db::Database *database = db::Database::find(QStringLiteral("Data_Base"));
    const bool own = !database->inTransaction();
    if (own) database->startTransaction();
    try {
        db::Query grava(QStringLiteral("Data_Base"));
        grava.sql().setText(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER_ANEXO SET NOME_RELATORIO = :NOME, RELATORIO_APROVACAO = :RELATORIO "
                                           "WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"));
        grava.paramByName(QStringLiteral("NOME")).setAsString(nome);
        grava.paramByName(QStringLiteral("RELATORIO")).setAsBlob(bytes);
        grava.paramByName(QStringLiteral("CHAVE")).setAsFloat(Chave);
        grava.execSql();
        // No row was updated, so the title has no attachment row yet and one is inserted. Trying
        // the update first keeps a repeated run from adding a second row for the same title.
        if (grava.rowsAffected() == 0) {
            grava.sql().setText(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_RECEBER_ANEXO (ID_TITULO_RECEBER_ANEXO, SEQUENCIAL_TITULO_RECEBER, "
                                               "NOME_RELATORIO, RELATORIO_APROVACAO) VALUES (KAVRA_FIN.SQ_TITULO_RECEBER_ANEXO.NEXTVAL, "
                                               ":CHAVE, :NOME, :RELATORIO)"));
            grava.paramByName(QStringLiteral("NOME")).setAsString(nome);
            grava.paramByName(QStringLiteral("RELATORIO")).setAsBlob(bytes);
            grava.paramByName(QStringLiteral("CHAVE")).setAsFloat(Chave);
            grava.execSql();
        }
        database->commit();
    } catch (...) {
        if (own) database->rollback();
        throw;
    }
}

// Creates a new list form on each call and stores it in the global pointer, replacing the value
// held there, before showing it modally or not.
void ExTituloReceber(bool Modal) {
    F_Titulo_Receber_Novo = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
    MostraFormulario(F_Titulo_Receber_Novo, Modal);
}
