/*
 * Turns an exception into a message window or, when its technical text names CTB_ONLINE, into a
 * list of accounting inconsistencies. Translate is the entry: it lets the server word the message,
 * shows it modally and keeps the technical text for the copy command. On the accounting path it
 * has the server record the inconsistencies, creates the list form, whose query reads them, and
 * clears the record afterwards. That form also lays out a printable report over the same query.
 */
#include "frame/U_Erro.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/DatabaseError.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/report/Render.h"
#include "platform/ui/DBGrid.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>

#include <memory>

FormaDoModulo<TF_Erro> F_Erro;
// Set by Translate for as long as it uses the list form, and emptied again on the way out.
TF_ProcessarContabilizacaoInconsistencia *F_ProcessarContabilizacaoInconsistencia = nullptr;

// The module's own exceptions carry their text as a QString, which is taken as it is; for others
// the bytes of what() are read as UTF-8.
QString MensagemExcecao(const std::exception &E) {
    if (const auto *ours = dynamic_cast<const kavra::Exception *>(&E))
        return ours->message();
    return QString::fromUtf8(E.what());
}

// A database failure has a technical text of its own; for any other exception the result is simply
// its message.
QString MensagemTecnicaExcecao(const std::exception &E) {
    if (const auto *database = dynamic_cast<const kavra::db::DatabaseError *>(&E))
        return database->technicalText();
    return MensagemExcecao(E);
}

// ---------------------------------------------------------------- TF_Erro

TF_Erro::TF_Erro(QWidget *parent) : Form(parent) {
    setObjectName(QStringLiteral("F_Erro"));
    setCaption(QStringLiteral("Mensagem"));
    // Without a frame there is no title bar to close the window by, so the OK button and the
    // Fechar menu item do it.
    setWindowFlag(Qt::FramelessWindowHint, true);
    setFixedSize(479, 208);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // Covers the whole window, so its box frame draws the border that the frameless window lacks.
    // Being created first, it lies beneath the controls that follow.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setFrameShape(QFrame::Box);
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(16, 12, 53, 57);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(84, 16, 380, 140);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette memo = Memo1->palette();
    memo.setColor(QPalette::Text, QColor(0, 0, 128));   // navy
    memo.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(memo);

    SpeedButton1 = new kavra::ui::SpeedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("&OK"));
    SpeedButton1->setGeometry(199, 168, 80, 28);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette button = SpeedButton1->palette();
    button.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    SpeedButton1->setPalette(button);
    SpeedButton1->onClick = [this](QObject *s) { SpeedButton1Click(s); };

    PopupMenu1 = new kavra::ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addItem(QStringLiteral("Copiarinformaestcnicas1"),
                                                  QStringLiteral("Copiar informações técnicas"));
    Fechar1 = PopupMenu1->addItem(QStringLiteral("Fechar1"), QStringLiteral("Fechar"), QKeySequence(Qt::Key_Return));
    Copiarinformaestcnicas1->onClick = [this](QObject *s) { Copiarinformaestcnicas1Click(s); };
    Fechar1->onClick = [this](QObject *s) { SpeedButton1Click(s); };
    kavra::ui::setPopupMenu(Memo1, PopupMenu1);
}

void TF_Erro::SpeedButton1Click(QObject *) { setModalResult(kavra::ui::mrOk); }

// CR LF joins the entries and also ends the last one. The empty entry puts a blank line between
// the shown message and the technical one.
QString TF_Erro::TextoCopia() const {
    const QStringList lines{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(), QString(),
                            QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject *) { QGuiApplication::clipboard()->setText(TextoCopia()); }

namespace {

void runBlock(const QString &block) {
    kavra::db::Query q(QStringLiteral("Data_Base"));
    q.sql().add(block);
    q.execSql();
}

} // namespace

// Handles one exception by one of two paths and, where a window is shown, returns once the user
// has closed it. Both paths use the database: one to word the message, the other to record, read
// and clear the inconsistencies.
void TF_Erro::Translate(QObject *, const std::exception &E) {
    // The engine's words and the statement are for the technical detail only.
    const QString technical = MensagemTecnicaExcecao(E);
    // The technical text is searched rather than the user's message, because it also holds the
    // engine's text and the failed statement, where the marker can appear.
    if (!technical.contains(QStringLiteral("CTB_ONLINE"))) {
        const QString message = MensagemExcecao(E);
        sMensagemTecnica = technical;
        {
            // The inner scope destroys the query before the modal window opens, so it does not
            // stay open while the user reads.
            auto q = std::make_unique<kavra::db::Query>(QStringLiteral("Data_Base"));
            q->sql().add(QStringLiteral("select kavra.pkg_erro.mensagem_erro(:1) mensagem from dual"));
            q->paramByName(QStringLiteral("1")).setAsString(message);
            q->open();
            Memo1->setPlainText(q->fieldByName(QStringLiteral("mensagem")).asString());
        }
        kavra::ui::Dialogs &dialogs = kavra::ui::Application::instance().dialogs();
        // Where no windows are shown, the text goes through the dialogs object and the modal loop
        // is skipped, as nobody could end it.
        if (!dialogs.showsWindows()) {
            dialogs.message(kavra::ui::MessageKind::Error, Memo1->toPlainText(), caption(), int(kavra::ui::Button::Ok));
            return;
        }
        // Centres the form. On a 1920 by 1080 screen at the origin, the screen's centre (959, 539)
        // minus the form's own centre (239, 103) puts the top left corner at (720, 436).
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->geometry().center() - rect().center());
        showModal();
        return;
    }
    // A failed accounting posting: the server records what was inconsistent,
    // the user sees the list, and the record is cleared in every case.
    runBlock(QStringLiteral("BEGIN") + QStringLiteral("  KAVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;")
             + QStringLiteral("END;"));
    // The pieces are joined without line breaks, so the blanks that open a piece or the semicolon
    // that ends the one before must keep the words apart.
    const QString zera = QStringLiteral("BEGIN")
                         + QStringLiteral("  KAVRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;")
                         + QStringLiteral("  DELETE KAVRA_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;");
    // The clean-up follows this block on both ways out: after the catch for a failure, and at the
    // end of the method for a list that was shown or turned out empty.
    try {
        F_ProcessarContabilizacaoInconsistencia =
            kavra::ui::Application::instance().createForm<TF_ProcessarContabilizacaoInconsistencia>();
        // Releases the form when the try body is left, normally or by an exception, and so before
        // either clean-up call runs. The exchange empties the global pointer first, so it does not
        // point at a form being released.
        struct Release {
            ~Release() {
                if (auto *f = std::exchange(F_ProcessarContabilizacaoInconsistencia, nullptr))
                    f->release();
            }
        } release;
        // The form's constructor has already opened the query; closing and opening it again makes
        // the test below work on freshly read rows.
        F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia.close();
        F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia.open();
        if (!F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia.isEmpty())
            F_ProcessarContabilizacaoInconsistencia->showModal();
    } catch (...) {
        runBlock(zera);
        throw;
    }
    runBlock(zera);
}

// ---------------------------------------------------------------- TF_ProcessarContabilizacaoInconsistencia

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : Form(parent) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setCaption(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    resize(760, 420);
    Q_Inconsistencia.name = QStringLiteral("Q_Inconsistencia");
    // The grid shows descricao, cut to 250 characters, while the report prints the full
    // descricao_erro, which arrives through i.*.
    Q_Inconsistencia.sql().setLines({QStringLiteral("select i.*,"),
                                     QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                                     QStringLiteral("  from kavra_fis.inconsistencia_contabilizacao i"),
                                     QStringLiteral("order by i.data,"), QStringLiteral("         i.especie")});
    cxGrid1 = new kavra::ui::DBGrid(this, QStringLiteral("cxGrid1"));
    auto column = [](const QString &field, const QString &title) {
        kavra::ui::GridColumn c;
        c.fieldName = field;
        c.title = title;
        return c;
    };
    kavra::ui::GridColumn empresa = column(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"));
    // The company column carries the grid's footer: a count of the rows, not a sum of the company
    // codes.
    empresa.summary = kavra::ui::Summary::Count;
    empresa.summaryFormat = QStringLiteral("Total:,0");
    cxGrid1->setColumns({empresa, column(QStringLiteral("DATA"), QStringLiteral("Data")),
                         column(QStringLiteral("CHAVE"), QStringLiteral("Chave")),
                         column(QStringLiteral("ESPECIE"), QStringLiteral("Espécie")),
                         column(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento")),
                         column(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"))});
    cxGrid1->setFooterVisible(true);
    cxGrid1->setReadOnly(true);
    cxGrid1->setDataSource(&DS_Inconsistencia);
    B_Imprime = new kavra::ui::SpeedButton(this, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"));
    B_Imprime->setToolTip(QStringLiteral("Imprimir o relatório"));
    B_Imprime->onClick = [this](QObject *s) { B_ImprimeClick(s); };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(B_Imprime, 0, Qt::AlignLeft);
    layout->addWidget(cxGrid1);
    // The handler is only stored here. FormCreate sets the two texts that the report's header
    // reads later, when it prints.
    onCreate = [this](QObject *s) { FormCreate(s); };

    // The listing, A4 portrait.
    using namespace kavra::report;
    Relatorio.title = QStringLiteral("Relação Inconsistências Contabilização");
    Font title;
    title.pointSize = 14;
    title.bold = true;
    Font bold;
    bold.bold = true;
    const double w = Relatorio.bandWidth();
    Band header(QStringLiteral("Cabecalho"), 90);
    header.addLabel(QStringLiteral("ppTitulo"), {0, 0, w, 24}, QStringLiteral("Relação Inconsistências Contabilização"),
                    title, Qt::AlignHCenter);
    header.addLabel(QStringLiteral("ppEmpresa"), {0, 32, 70, 18}, QStringLiteral("Empresa:"), bold);
    // Left empty here, like pplbPeriodo below. RelatorioBeforePrint finds both labels by these
    // names, so a rename must be made in both places.
    header.addLabel(QStringLiteral("pplbEmpresa"), {72, 32, w - 72, 18}, {});
    header.addLabel(QStringLiteral("ppPeriodo"), {0, 50, 70, 18}, QStringLiteral("Período:"), bold);
    header.addLabel(QStringLiteral("pplbPeriodo"), {72, 50, w - 72, 18}, {});
    struct Coluna {
        const char *titulo, *campo;
        double x, largura;
    };
    // Neighbouring columns are 3 units apart: Empresa ends at 55 and Data starts at 58, Documento
    // ends at 392 and Descrição starts at 395. The last column takes what is left of the band's
    // width.
    const Coluna colunas[] = {{"Empresa", "CODIGO_EMPRESA", 0, 55},   {"Data", "DATA", 58, 75},
                              {"Chave", "CHAVE", 136, 90},            {"Espécie", "ESPECIE", 229, 70},
                              {"Documento", "DOCUMENTO", 302, 90},    {"Descrição", "DESCRICAO_ERRO", 395, w - 395}};
    Band detail(QStringLiteral("Detalhe"), 18);
    // The heading and the field come from the same entry, so they share position and width and
    // stay aligned when a column is changed.
    for (const Coluna &c : colunas) {
        header.addLabel(u"pp"_qs + QString::fromLatin1(c.campo), {c.x, 72, c.largura, 18}, QString::fromUtf8(c.titulo),
                        bold);
        // The string_view makes this a comparison of the text; a plain == between two char
        // pointers would compare addresses. Only DATA gets a date format.
        detail.addField(u"db"_qs + QString::fromLatin1(c.campo), {c.x, 0, c.largura, 18}, QString::fromLatin1(c.campo),
                        {}, Qt::AlignLeft, c.campo == std::string_view("DATA") ? u"dd/mm/yyyy"_qs : QString());
    }
    header.beforePrint = [this](Band &band, bool &) { RelatorioBeforePrint(band); };
    Band footer(QStringLiteral("Rodape"), 20);
    footer.addLabel(QStringLiteral("ppKavra"), {0, 2, 260, 16}, QStringLiteral("Kavra - Sistemas Corporativos - RB"));
    footer.addSystem(QStringLiteral("ppEmissao"), {300, 2, 200, 16}, Source::PrintDate, QStringLiteral("Emissão: "));
    footer.addSystem(QStringLiteral("ppPagina"), {w - 120, 2, 120, 16}, Source::PageNumber, QStringLiteral("Pag.: "),
                     {}, Qt::AlignRight);
    Relatorio.pageHeader = std::move(header);
    Relatorio.master.dataSet = &Q_Inconsistencia;
    Relatorio.master.detail = std::move(detail);
    Relatorio.pageFooter = std::move(footer);
    // Opened last, when the statement, the columns and the data source are in place.
    Q_Inconsistencia.open();
}

// The grid goes before the data source it watches (child widgets would
// otherwise outlive the form's own members).
TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() { delete cxGrid1; }

// Fills the labels at printing time, because the constructor lays out the header before FormCreate
// has set these texts.
void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(kavra::report::Band &Header) {
    Header.item(QStringLiteral("pplbEmpresa")).item.text = sEmpresaContabil;
    Header.item(QStringLiteral("pplbPeriodo")).item.text = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(QObject *) {
    // A plain QPrinter stands for the system's default printer with its default settings. The
    // report is built anew on each click.
    QPrinter printer;
    kavra::report::printDocument(Relatorio.build(), printer);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(QObject *) {
    // A current company of 0 gives "<Todas>" here, by the rule in NomeEmpresa. The period is a
    // single day by the server's clock, written twice with " a " between.
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble());
    const QString hoje = kavra::ptbr::formatDate(DataServidor());
    sPeriodoContabil = hoje + u" a "_qs + hoje;
}
