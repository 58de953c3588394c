/*
 * Builds the report preview window in code and drives it: a toolbar with paging, zoom and
 * printing, the page viewer, a status line and a shortcut menu. Execute keeps the address of the
 * report and shows the form, and FormShow then resets the zoom and has NumEdit1Enter build the
 * document and hand it to the viewer. From there the viewer holds the state: buttons, menu and
 * keys act on it, its signals bring the page number and status text back to the screen, and
 * printing takes its document. The page box doubles as the keyboard centre, since eventFilter
 * turns its key presses into scrolling and paging.
 */
#include "frame/U_Preview.h"

#include "frame/NumEdit.h"
#include "platform/report/BandReport.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/Components.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

using kavra::ui::SpeedButton;

namespace {

// The height is also the minimum width, so a short caption such as "|<" at height 30 still gives a
// button at least 30 by 30, while a longer one can widen it.
SpeedButton *botao(QWidget *parent, QLayout *layout, const QString &name, const QString &caption,
                   const QString &hint, int height) {
    auto *b = new SpeedButton(parent, name, caption);
    b->setToolTip(hint);
    b->setFixedHeight(height);
    b->setMinimumWidth(height);
    layout->addWidget(b);
    return b;
}

// The layout comes back through the reference parameter: the caller passes a null pointer and then
// adds its own widgets to the new layout, to the right of the caption.
QWidget *painel(QWidget *parent, const QString &name, QHBoxLayout *&layout, const QString &caption) {
    auto *p = new QFrame(parent);
    p->setObjectName(name);
    layout = new QHBoxLayout(p);
    layout->setContentsMargins(4, 2, 4, 2);
    auto *label = new QLabel(caption, p);
    layout->addWidget(label);
    return p;
}

} // namespace

TF_Preview::TF_Preview(QWidget *parent) : Form(parent) {
    setObjectName(QStringLiteral("F_Preview"));
    setCaption(QStringLiteral("Visualização"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);

    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    auto *bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 2);
    B_Sair = botao(ToolBar1, bar, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"), 50);
    B_Imprime = botao(ToolBar1, bar, QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                      QStringLiteral("Imprimir o relatório"), 50);
    auto *divider = new QFrame(ToolBar1);
    divider->setFrameShape(QFrame::VLine);
    bar->addWidget(divider);

    QHBoxLayout *pages = nullptr;
    Panel2 = painel(ToolBar1, QStringLiteral("Panel2"), pages, QStringLiteral("Paginação"));
    SpeedButton3 = botao(Panel2, pages, QStringLiteral("SpeedButton3"), QStringLiteral("|<"),
                         QStringLiteral("Primeira página"), 30);
    SpeedButton4 = botao(Panel2, pages, QStringLiteral("SpeedButton4"), QStringLiteral("<"),
                         QStringLiteral("Página anterior"), 30);
    NumEdit1 = new TNumEdit(Panel2);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setAlignment(Qt::AlignCenter);
    NumEdit1->setDecimals(0);
    NumEdit1->setShowSeparator(true);
    QFont bold = NumEdit1->font();
    bold.setBold(true);
    NumEdit1->setFont(bold);
    NumEdit1->setValue(1);
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->setFixedWidth(60);
    // Lets eventFilter see the box's focus changes and key presses before the box handles them.
    NumEdit1->installEventFilter(this);
    pages->addWidget(NumEdit1);
    SpeedButton5 = botao(Panel2, pages, QStringLiteral("SpeedButton5"), QStringLiteral(">"),
                         QStringLiteral("Próxima página"), 30);
    SpeedButton6 = botao(Panel2, pages, QStringLiteral("SpeedButton6"), QStringLiteral(">|"),
                         QStringLiteral("Última página"), 30);
    bar->addWidget(Panel2);

    QHBoxLayout *zoom = nullptr;
    Panel3 = painel(ToolBar1, QStringLiteral("Panel3"), zoom, QStringLiteral("Zoom"));
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    AdrockComboBox1->setEditable(false);
    // AdrockComboBox1Change recognises the entries by these texts, so a changed caption must be
    // changed there too; an entry ending in "%" needs a plain whole number before it. Page width
    // must stay first, because FormShow selects index 0 together with that mode.
    AdrockComboBox1->addItems({QStringLiteral("Largura da Página"), QStringLiteral("Página Inteira"),
                               QStringLiteral("Tamanho Normal"), QStringLiteral("10%"), QStringLiteral("25%"),
                               QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                               QStringLiteral("150%")});
    zoom->addWidget(AdrockComboBox1);
    bar->addWidget(Panel3);
    bar->addStretch(1);
    main->addWidget(ToolBar1);

    ppViewer1 = new kavra::report::PreviewWidget(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    main->addWidget(ppViewer1, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *status = new QHBoxLayout(Panel1);
    status->setContentsMargins(4, 2, 4, 2);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = L_Status->font();
    statusFont.setBold(true);
    L_Status->setFont(statusFont);
    status->addWidget(L_Status);
    main->addWidget(Panel1);

    // the page box takes the focus first; the buttons never take it
    for (QWidget *w : {static_cast<QWidget *>(AdrockComboBox1), static_cast<QWidget *>(ppViewer1)})
        w->setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(NumEdit1);

    PopupMenu1 = new kavra::ui::PopupMenu(this, QStringLiteral("PopupMenu1"));
    Imprime1 = PopupMenu1->addItem(QStringLiteral("Imprime1"), QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    PopupMenu1->addSeparatorItem();
    Irparapgina1 = PopupMenu1->addItem(QStringLiteral("Irparapgina1"), QStringLiteral("Ir para página ..."),
                                       QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addItem(QStringLiteral("Zoom1"), QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparatorItem();
    Sair1 = PopupMenu1->addItem(QStringLiteral("Sair1"), QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    setPopupMenu(PopupMenu1);

    B_Sair->onClick = [this](QObject *) { close(); };
    B_Imprime->onClick = [this](QObject *s) { B_ImprimeClick(s); };
    SpeedButton3->onClick = [this](QObject *) { ppViewer1->firstPage(); };
    SpeedButton4->onClick = [this](QObject *) { ppViewer1->priorPage(); };
    SpeedButton5->onClick = [this](QObject *) { ppViewer1->nextPage(); };
    SpeedButton6->onClick = [this](QObject *) { ppViewer1->lastPage(); };
    // The menu goes through the button, so both ways of printing end in the same handler.
    Imprime1->onClick = [this](QObject *) { B_Imprime->click(); };
    Irparapgina1->onClick = [this](QObject *) { NumEdit1->setFocus(); };
    Zoom1->onClick = [this](QObject *) { AdrockComboBox1->setFocus(); };
    Sair1->onClick = [this](QObject *) { B_Sair->click(); };
    onShow = [this](QObject *s) { FormShow(s); };

    // Leaving the box sends its number to the viewer. Without this update, a page reached by the
    // buttons or by scrolling would be lost on the next focus change, when the old number was
    // applied again.
    connect(ppViewer1, &kavra::report::PreviewWidget::pageChanged, this, [this](int page) { NumEdit1->setValue(page); });
    connect(ppViewer1, &kavra::report::PreviewWidget::statusChanged, L_Status, &QLabel::setText);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, which is
    // why FormShow sets the zoom mode itself after resetting the index.
    connect(AdrockComboBox1, &QComboBox::activated, this,
            [this](int index) { guard([&] { AdrockComboBox1Change(index); }); });
    resize(900, 700);
}

// Only the address is stored and the document is built later, during showing, so the report must
// still exist when NumEdit1Enter runs.
void TF_Preview::Execute(kavra::report::BandReport &Report) {
    this->Report = &Report;
    setWindowState(windowState() | Qt::WindowMaximized);
    showModal();
}

void TF_Preview::FormShow(QObject *) {
    // Must be cleared before setFocus: in an active window the focus event already runs
    // NumEdit1Enter, which builds the document and sets the flag, and the direct call below then
    // returns at once.
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0);
    ppViewer1->setZoomMode(kavra::report::PreviewWidget::ZoomMode::PageWidth);
    NumEdit1->setFocus();
    // the box is entered as the window shows, focus or not (an inactive
    // window gets no focus event)
    NumEdit1Enter();
}

// Runs each time the box gains focus, but builds just once per showing. The flag is set before the
// build, so a focus event arriving meanwhile cannot start a second one. With no report the viewer
// gets an empty document.
void TF_Preview::NumEdit1Enter() {
    if (Executed) return;
    Executed = true;
    ppViewer1->setDocument(Report ? Report->build() : kavra::report::Document{});
    NumEdit1->setValue(ppViewer1->currentPage());
    L_Status->setText(ppViewer1->statusText());
}

void TF_Preview::NumEdit1Exit() { ppViewer1->setCurrentPage(int(NumEdit1->Value())); }

// Returns true when the key was used here, which keeps it from the box; digits and other keys give
// false and are typed as usual. Target positions need no limit checks, since a scroll bar clamps
// its value to its own range.
bool TF_Preview::NumEdit1KeyDown(int Key, Qt::KeyboardModifiers Shift) {
    QScrollBar *v = ppViewer1->verticalScrollBar();
    QScrollBar *h = ppViewer1->horizontalScrollBar();
    // Other modifier bits are masked out first, so Ctrl+Home on the numeric keypad still counts,
    // whereas Ctrl+Shift+Home does not and merely scrolls to the top.
    const bool ctrlAlone = (Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
    switch (Key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        NumEdit1Exit();
        return true;
    case Qt::Key_PageUp:
        // With a single step of 20, position 500 goes to 300 and position 50 stops at 0; the next
        // press then turns the page.
        if (v->value() != 0) {
            v->setValue(v->value() - 10 * v->singleStep());
        } else {
            const int page = ppViewer1->currentPage();
            ppViewer1->priorPage();
            // The previous page opens at its bottom so that reading goes on upwards. On the first
            // page the number does not change, and without the comparison the view would jump from
            // top to bottom.
            if (ppViewer1->currentPage() != page) v->setValue(v->maximum());
        }
        return true;
    case Qt::Key_PageDown:
        // A page that fits the window has maximum 0, so there each press turns the page.
        if (v->value() == v->maximum()) ppViewer1->nextPage();   // shown at its top
        else v->setValue(v->value() + 10 * v->singleStep());
        return true;
    case Qt::Key_Home:
        if (ctrlAlone) ppViewer1->firstPage();
        else v->setValue(0);
        return true;
    case Qt::Key_End:
        if (ctrlAlone) ppViewer1->lastPage();
        else v->setValue(v->maximum());
        return true;
    case Qt::Key_Left:
        h->setValue(h->value() - h->singleStep());
        return true;
    case Qt::Key_Right:
        h->setValue(h->value() + h->singleStep());
        return true;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        return true;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        return true;
    default:
        return false;
    }
}

// Decides by the text, not the index: "75%" loses its last character and becomes 75, and "Tamanho
// Normal" equals "100%".
void TF_Preview::AdrockComboBox1Change(int Index) {
    using Zoom = kavra::report::PreviewWidget::ZoomMode;
    const QString text = AdrockComboBox1->itemText(Index);
    if (text == QStringLiteral("Largura da Página")) ppViewer1->setZoomMode(Zoom::PageWidth);
    else if (text == QStringLiteral("Página Inteira")) ppViewer1->setZoomMode(Zoom::WholePage);
    else if (text == QStringLiteral("Tamanho Normal")) ppViewer1->setZoomPercent(100);
    else if (text.endsWith(u'%')) ppViewer1->setZoomPercent(text.chopped(1).toInt());
    // Gives the keyboard back to the page box, where the scrolling and paging keys are handled.
    NumEdit1->setFocus();
}

void TF_Preview::B_ImprimeClick(QObject *) {
    const kavra::report::Document &document = ppViewer1->document();
    // A handler set here replaces the whole print step, dialog included, and is called even when
    // the document has no pages.
    if (OnPrint) {
        OnPrint(document);
        return;
    }
    if (document.pageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, document.pageCount());
    if (dialog.exec() != QDialog::Accepted) return;
    // The page selection is made on a copy, so the viewer keeps its full document.
    kavra::report::Document pages = document;
    if (printer.printRange() == QPrinter::PageRange) {
        // Printer pages count from 1 and the vector from 0: pages 3 to 5 take indexes 2, 3 and 4.
        // The limits keep the indexes inside the document, and an unset first page, reported as 0,
        // becomes 1.
        const int from = qMax(1, printer.fromPage()), to = qMin(document.pageCount(), printer.toPage());
        pages.pages.clear();
        for (int i = from; i <= to; ++i) pages.pages.push_back(document.pages[size_t(i - 1)]);
    }
    kavra::report::printDocument(pages, printer);
}

// Focus events are passed on after handling, since the box needs them for its own cursor and
// selection; only a key press that NumEdit1KeyDown used stops here.
bool TF_Preview::eventFilter(QObject *watched, QEvent *event) {
    if (watched == NumEdit1) {
        switch (event->type()) {
        case QEvent::FocusIn:
            guard([this] { NumEdit1Enter(); });
            break;
        case QEvent::FocusOut:
            guard([this] { NumEdit1Exit(); });
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            bool used = false;
            guard([&] { used = NumEdit1KeyDown(key->key(), key->modifiers()); });
            if (used) return true;
            break;
        }
        default:
            break;
        }
    }
    return Form::eventFilter(watched, event);
}
