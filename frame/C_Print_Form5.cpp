/*
 * Offers report launchers guarded preview and print buttons, and exports a dataset to a
 * spreadsheet or a report to PDF. The guard works through FormCreate, which swaps the descendant's
 * button handlers for protected ones. The spreadsheet exports fill a Pasta cell by cell; it builds
 * the workbook in a scratch file and moves the content to the chosen path only in salva, so that
 * call must come last. A failed write raises an exception: exportar_excel lets it through to its
 * caller, while exportar_excel2 shows it to the user.
 */
#include "frame/C_Print_Form5.h"

#include "frame/U_Preview.h"
#include "frame/U_RelatorioExportar.h"
#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Temporarios.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/desktop/Desktop.h"
#include "platform/report/BandReport.h"
#include "platform/report/Render.h"
#include "platform/ui/Application.h"
#include "platform/ui/BaseFormTexts.h"
#include "platform/ui/Translation.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QVBoxLayout>

#include <xlsxwriter.h>

#include <map>

using namespace kavra;

TF_Print_Form5 *F_Print_Form5 = nullptr;

namespace {

ui::Dialogs &dialogs() { return ui::Application::instance().dialogs(); }

// The library's reasons in the clerk's words.
QString motivo(lxw_error error) {
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED: return QStringLiteral("memória insuficiente");
    case LXW_ERROR_CREATING_XLSX_FILE: return QStringLiteral("não foi possível criar o arquivo");
    // Both cases name the temporary folder, since that is the place the user has to look at, not
    // the path they chose.
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("falha num arquivo temporário da pasta ") + arquivo::pastaTemporaria();
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE: return QStringLiteral("falha ao compactar a planilha (disco cheio ou sem permissão)");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED: return QStringLiteral("um texto passa do tamanho máximo de uma célula");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE: return QStringLiteral("os dados passam do limite de linhas ou colunas da planilha");
    // Codes without a text of their own still show their number, so the cause can be looked up in
    // the library.
    default: return QStringLiteral("erro %1 da biblioteca de planilhas").arg(int(error));
    }
}

// A workbook being written; closed (and so saved) once. The library writes
// it in a private scratch file of the temporary folder; the clerk's file gets
// it whole, or is left as it was.
class Pasta {
public:
    explicit Pasta(const QString &path)
        : m_path(path), m_rascunho(arquivo::reservaTemporario(QStringLiteral("kavra-planilha.xlsx"))),
          m_pastaTemporaria(QFile::encodeName(arquivo::pastaTemporaria())) {
        lxw_workbook_options opcoes{};
        // Points into m_pastaTemporaria, a member, because a temporary QByteArray would be gone
        // while the library still uses the folder name.
        opcoes.tmpdir = m_pastaTemporaria.data();
        m_book = workbook_new_opt(QFile::encodeName(m_rascunho).constData(), &opcoes);
        // The destructor does not run for an object whose constructor throws, so the reserved
        // scratch file is dropped here by hand.
        if (!m_book) {
            arquivo::descartaTemporario(m_rascunho);
            throw Exception(QStringLiteral("Não foi possível criar a planilha ") + path + QStringLiteral(": memória insuficiente"));
        }
        // The formats belong to the workbook and are freed with it, so nothing in this class
        // deletes them.
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "dd/mm/yyyy");
        m_dateTime = workbook_add_format(m_book);
        format_set_num_format(m_dateTime, "dd/mm/yyyy hh:mm:ss");
    }
    // A workbook left unsaved by a failure leaves nothing behind.
    ~Pasta() {
        // Closing is the library's way to free a workbook, and it writes the file as it does so.
        // That lands in the scratch file, which is dropped next, so the user's path stays
        // untouched. After salva m_book is null and only the scratch file is left to remove.
        if (m_book) workbook_close(m_book);
        arquivo::descartaTemporario(m_rascunho);
    }
    Pasta(const Pasta &) = delete;
    Pasta &operator=(const Pasta &) = delete;

    lxw_worksheet *planilha(const QString &name) {
        // A null name makes the library number the sheet itself. A name it rejects, such as one
        // over 31 characters or already used, comes back as a null sheet and raises the exception
        // below.
        lxw_worksheet *sheet = workbook_add_worksheet(m_book, name.isEmpty() ? nullptr : name.toUtf8().constData());
        if (!sheet) throw Exception(QStringLiteral("Não foi possível criar a planilha ") + name);
        return sheet;
    }
    // Rows and columns count from 0, here and in the two writers below.
    static void texto(lxw_worksheet *sheet, int row, int col, const QString &text) {
        check(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(col), text.toUtf8().constData(), nullptr));
    }
    static void numero(lxw_worksheet *sheet, int row, int col, double value) {
        check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(col), value, nullptr));
    }
    // Serial dates share our day count from 1899-12-30.
    void data(lxw_worksheet *sheet, int row, int col, DateTime value) {
        // A whole day count is shown as a date, one with a fraction also with its time: 45000
        // gives 15/03/2023 and 45000.5 gives 15/03/2023 12:00:00. A moment at exactly midnight
        // therefore appears without a time.
        const bool time = value.days() != value.dateOnly().days();
        check(worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(col), value.days(), time ? m_dateTime : m_date));
    }
    void salva() {
        const lxw_error error = workbook_close(m_book);
        // workbook_close frees the workbook even when it reports an error. The pointer is cleared
        // before the throw so that the destructor does not close it a second time.
        m_book = nullptr;
        if (error != LXW_NO_ERROR)
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + m_path + QStringLiteral(": ") +
                            motivo(error));
        QFile rascunho(m_rascunho);
        if (!rascunho.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + m_path + QStringLiteral(": ") +
                            motivo(LXW_ERROR_READING_TMPFILE));
        // Reached only once the workbook is complete and readable. The whole file passes through
        // memory on its way to the chosen path.
        arquivo::gravaInteiro(m_path, rascunho.readAll());
    }
    // Turns the library's return codes into exceptions, so a failed cell ends the export instead
    // of leaving a gap in the sheet.
    static void check(lxw_error error) {
        if (error != LXW_NO_ERROR) throw Exception(QStringLiteral("Não foi possível gravar a planilha: ") + motivo(error));
    }

private:
    QString m_path, m_rascunho;
    QByteArray m_pastaTemporaria;   // the library keeps the pointer
    lxw_workbook *m_book = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
};

} // namespace

TF_Print_Form5::TF_Print_Form5(QWidget *parent) : Form(parent) {
    setObjectName(QStringLiteral("F_Print_Form5"));
    setCaption(QStringLiteral("Relatorio"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    FormLayout = new QVBoxLayout(this);
    FormLayout->setContentsMargins(0, 0, 0, 0);
    FormLayout->setSpacing(0);
    ToolBarStrip = new TToolBarStrip(this, FormLayout, TToolBarStrip::Generation::G5);
    B_Visualiza = ToolBarStrip->addButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                          QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = ToolBarStrip->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                        QStringLiteral("Imprimir o relatório"));
    B_Exportar = ToolBarStrip->addButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"), QStringLiteral("Exportar"));
    // Hidden, and given no handler here: a descendant that supports exporting shows the button and
    // binds it. The same goes for B_Envia below.
    B_Exportar->setVisible(false);
    B_Envia = ToolBarStrip->addButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"), QStringLiteral("Enviar E-mail"));
    B_Envia->setVisible(false);
    B_Sair = ToolBarStrip->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"));

    siLang_F_Print_Form5 = new ui::Translation(this, QStringLiteral("siLang_F_Print_Form5"));
    // Takes the object name, so the name has to be set before this point. The texts are applied
    // after the buttons exist, since it is their captions that change.
    ui::addPrintForm5Texts(*siLang_F_Print_Form5, objectName());
    siLang_F_Print_Form5->apply(ui::TranslationDispatcher::instance().language());

    B_Visualiza->onClick = [this](QObject *s) { B_VisualizaClick(s); };
    B_Imprime->onClick = [this](QObject *s) { B_ImprimeClick(s); };
    B_Sair->onClick = [this](QObject *s) { B_SairClick(s); };
    onCreate = [this](QObject *s) { FormCreate(s); };
    onShow = [this](QObject *s) { FormShow(s); };
    onKeyPress = [this](QObject *s, QChar &k) { FormKeyPress(s, k); };
}

// The printer has no parent, unlike the dialog, so it is deleted here; null when the dialog was
// never used.
TF_Print_Form5::~TF_Print_Form5() { delete Impressora; }

void TF_Print_Form5::B_VisualizaClick(QObject *) {}

void TF_Print_Form5::B_ImprimeClick(QObject *) {}

void TF_Print_Form5::B_SairClick(QObject *) { close(); }

void TF_Print_Form5::B_ConfiguraClick(QObject *) { DialogoImpressao(this, Impressora, PrintDialog1)->exec(); }

void TF_Print_Form5::VisualizaProtegido(QObject *Sender) { FGuarda.executa(this, EventoVisualizaFilho, Sender); }

void TF_Print_Form5::ImprimeProtegido(QObject *Sender) { FGuarda.executa(this, EventoImprimeFilho, Sender); }

void TF_Print_Form5::FormCreate(QObject *) {
    ui::Application::processMessages();
    // Runs after the constructors, so the handlers found here are the descendant's. They are saved
    // before the protected calls replace them; the other way round the guard would call itself.
    EventoVisualizaFilho = B_Visualiza->onClick;
    EventoImprimeFilho = B_Imprime->onClick;
    B_Visualiza->onClick = [this](QObject *s) { VisualizaProtegido(s); };
    B_Imprime->onClick = [this](QObject *s) { ImprimeProtegido(s); };
    FGuarda.BotaoClicado = false;
}

void TF_Print_Form5::FormShow(QObject *) {}

void TF_Print_Form5::FormKeyPress(QObject *, QChar &Key) { applyEnterKey(Key, ui::EnterKey::GridStepMemoKeeps); }

void TF_Print_Form5::Preview(QObject *, report::BandReport &Report) {
    TF_Preview *preview = ui::Application::instance().createForm<TF_Preview>();
    // Releases the preview form on every way out, also when Execute throws.
    struct Libera {
        TF_Preview *form;
        ~Libera() { form->release(); }
    } libera{preview};
    preview->Execute(Report);
}

// Only an explicit Yes allows overwriting; any other answer counts as a refusal. A path that does
// not exist yet needs no question.
bool TF_Print_Form5::podeSobrescrever(const QString &Path) {
    if (!QFileInfo::exists(Path)) return true;
    return dialogs().message(ui::MessageKind::Warning,
                             QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
                             {}, ui::Button::Yes | ui::Button::No) == ui::mrYes;
}

// Asks before creating anything, so a refusal leaves no scratch file. Titles are written together
// with the first data row, which means an empty dataset gives a sheet without titles.
void TF_Print_Form5::exportar_excel(db::DataSet &Q_Registro, const QString &caminho, int NumeroTotalColunas) {
    if (!podeSobrescrever(caminho)) return;
    Pasta pasta(caminho);
    lxw_worksheet *sheet = pasta.planilha({});
    // 0 stands for all columns, and a larger count is cut to what the dataset has: 12 asked of 8
    // fields gives 8.
    if (NumeroTotalColunas == 0) NumeroTotalColunas = Q_Registro.fieldCount();
    NumeroTotalColunas = qMin(NumeroTotalColunas, Q_Registro.fieldCount());
    std::map<int, double> larguras;   // sheet columns start at the default width
    // Remembers the widths set so far, because a column must only ever grow. From the default of
    // 8.43, a title of 9 characters widens it to 12, a text of 20 then to 25, and a later one of
    // 22 changes nothing.
    auto largura = [&](int c) {
        auto it = larguras.find(c);
        return it == larguras.end() ? LXW_DEF_COL_WIDTH : it->second;
    };
    auto alarga = [&](int c, double w) {
        larguras[c] = w;
        Pasta::check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), w, nullptr));
    };
    {
        ui::WaitCursor wait;
        int r = 1;
        for (Q_Registro.first(); !Q_Registro.eof(); Q_Registro.next(), ++r) {
            for (int c = 0; c < NumeroTotalColunas; ++c) {
                db::Field &field = Q_Registro.field(c);
                if (r == 1) {
                    const QString titulo = field.displayLabel();
                    if (largura(c) < titulo.size()) alarga(c, titulo.size() + 3);
                    Pasta::texto(sheet, 0, c, titulo);
                }
                const QString text = field.asString();
                if (!field.isNull() && largura(c) < text.size()) alarga(c, text.size() + 5);
                if (field.isNull()) continue;
                // codes are texts: leading zeros stay
                if (field.dataType() == db::FieldType::String) Pasta::texto(sheet, r, c, text);
                else if (ptbr::parseFloat(text)) Pasta::numero(sheet, r, c, field.asFloat());
                else if (ptbr::parseDateTime(text)) pasta.data(sheet, r, c, field.asDateTime());
                else Pasta::texto(sheet, r, c, text);
            }
        }
    }
    pasta.salva();
    dialogs().information(QStringLiteral("Relatório exportado com sucesso"));
}

// Differs from exportar_excel in that it asks nothing before overwriting, chooses the cell type by
// field type instead of by text, and writes the titles first, so an empty dataset still gets them.
// Column widths are left at the default.
void TF_Print_Form5::exportar_excel2(db::DataSet &Q_Registro, const QString &caminho) {
    try {
        {
            // The inner block ends the workbook's life before the question below, so the scratch
            // file is already gone when the spreadsheet program opens the result.
            Pasta pasta(caminho);
            lxw_worksheet *sheet = pasta.planilha(QStringLiteral("Relatório"));
            pasta.planilha({});   // the sheet the writer adds
            for (int c = 0; c < Q_Registro.fieldCount(); ++c) Pasta::texto(sheet, 0, c, Q_Registro.field(c).displayLabel());
            int n = 1;
            for (Q_Registro.first(); !Q_Registro.eof(); Q_Registro.next(), ++n) {
                for (int c = 0; c < Q_Registro.fieldCount(); ++c) {
                    db::Field &field = Q_Registro.field(c);
                    if (field.isNull()) continue;
                    switch (field.dataType()) {
                    case db::FieldType::Float:
                        Pasta::numero(sheet, n, c, field.asFloat());
                        break;
                    case db::FieldType::Integer:
                        // A double holds whole numbers exactly up to 2^53, about 9 quadrillion;
                        // longer ones would be rounded.
                        Pasta::numero(sheet, n, c, double(field.asInteger()));
                        break;
                    case db::FieldType::DateTime:
                        pasta.data(sheet, n, c, field.asDateTime());
                        break;
                    default:
                        Pasta::texto(sheet, n, c, field.displayText());
                        break;
                    }
                }
            }
            pasta.salva();
        }
        if (dialogs().message(ui::MessageKind::Confirmation,
                              QStringLiteral("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                              QStringLiteral(".:: Processo Concluído ::."), ui::Button::Yes | ui::Button::No) == ui::mrYes)
            AbrePlanilha(caminho);
    } catch (const Abort &) {
        throw;
    } catch (const std::exception &e) {
        // The clerk also reads which file failed and why.
        const auto *nossa = dynamic_cast<const Exception *>(&e);
        dialogs().information(QStringLiteral(
            "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.") +
                              (nossa ? u"\n"_qs + nossa->message() : QString()));
    }
}

void TF_Print_Form5::AbrePlanilha(const QString &Path) {
    // The file is tested first, so a missing file and a program that does not start end in the
    // same warning.
    if (QFileInfo(Path).isFile() && desktop::openFile(Path)) return;
    dialogs().message(ui::MessageKind::Warning,
                      QStringLiteral("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum "
                                     "destes softwares estão instalado!"),
                      QStringLiteral(".:: Advertência ::."), int(ui::Button::Ok));
}

void TF_Print_Form5::exportar_pdf(report::BandReport &ppRelatorio, const QString &caminho) {
    // Asked before the report is built, so a refusal costs no work. Errors from building or
    // writing go on to the caller, and the success message is then not shown.
    if (!podeSobrescrever(caminho)) return;
    report::writePdf(ppRelatorio.build(), caminho);
    dialogs().information(QStringLiteral("Relatório exportado com sucesso"));
}

// Hands the dataset and report to the export dialog through its public fields. Both are only
// borrowed, and have to stay alive until the modal call returns.
void TF_Print_Form5::exportar_relatorio(db::Query *Q_Registro, report::BandReport *ppRelatorio, int NumeroTotalColunas) {
    F_RelatorioExportar = ui::Application::instance().createForm<TF_RelatorioExportar>();
    struct Libera {
        ~Libera() {
            TF_RelatorioExportar *form = F_RelatorioExportar;
            // The global is cleared before the form is released, so no one can reach a released
            // form through it. This also happens when showModal throws.
            F_RelatorioExportar = nullptr;
            if (form) form->release();
        }
    } libera;
    F_RelatorioExportar->Q_Registro = Q_Registro;
    F_RelatorioExportar->ppRelatorio = ppRelatorio;
    F_RelatorioExportar->NumeroTotalColunas = NumeroTotalColunas;
    F_RelatorioExportar->showModal();
}
