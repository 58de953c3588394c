#pragma once
#include "platform/report/Document.h"
#include "platform/ui/Form.h"

#include <functional>

class QComboBox;
class QLabel;
class QWidget;
class TNumEdit;

namespace kavra::report {
class BandReport;
class PreviewWidget;
} // namespace kavra::report

namespace kavra::ui {
class MenuItem;
class PopupMenu;
class SpeedButton;
} // namespace kavra::ui

// The module's own report preview: the pages of a report with page
// navigation through a numeric page box, zoom, print and close.
class TF_Preview : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);

    kavra::report::PreviewWidget *ppViewer1;
    QWidget *Panel1;
    QLabel *L_Status;
    QWidget *ToolBar1;
    kavra::ui::SpeedButton *B_Sair;
    kavra::ui::SpeedButton *B_Imprime;
    QWidget *Panel2;
    kavra::ui::SpeedButton *SpeedButton3;   // first page
    kavra::ui::SpeedButton *SpeedButton4;   // prior page
    TNumEdit *NumEdit1;
    kavra::ui::SpeedButton *SpeedButton5;   // next page
    kavra::ui::SpeedButton *SpeedButton6;   // last page
    QWidget *Panel3;
    QComboBox *AdrockComboBox1;
    kavra::ui::PopupMenu *PopupMenu1;
    kavra::ui::MenuItem *Imprime1;
    kavra::ui::MenuItem *Irparapgina1;
    kavra::ui::MenuItem *Zoom1;
    kavra::ui::MenuItem *Sair1;

    // The report the viewer shows; its pages are generated when the page box
    // is first entered during a showing.
    kavra::report::BandReport *Report = nullptr;
    // Printing the viewer's pages; without one, the printer dialog and then
    // the printer.
    std::function<void(const kavra::report::Document &)> OnPrint;

    // Shows the report modally.
    void Execute(kavra::report::BandReport &Report);

    bool executed() const { return Executed; }

    void FormShow(QObject *Sender);
    void NumEdit1Enter();
    void NumEdit1Exit();
    // The keys of the page box; true when the key was used.
    bool NumEdit1KeyDown(int Key, Qt::KeyboardModifiers Shift);
    void AdrockComboBox1Change(int Index);
    void B_ImprimeClick(QObject *Sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Executed = false;
};
