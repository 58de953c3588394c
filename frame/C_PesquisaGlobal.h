#pragma once
#include "frame/FormaDoModulo.h"
#include "frame/C_Global_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DatasetModel.h"

#include <QVariant>

#include <memory>

class QLineEdit;
class QRadioButton;

namespace kavra::ui {
class DBGrid;
}

// How a lookup shows: a plain list, or with the search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// The global lookup whose statement the caller puts into Query itself; the
// typed search text goes into the statement's own :WordSearch parameter.
class TF_PesquisaGlobal : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal() override;

    TToolBarStrip *ToolBarStrip;
    kavra::ui::SpeedButton *B_OK, *B_Cancela, *B_Tabela;
    QWidget *Panel1;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;
    QLineEdit *Word_Search;
    kavra::ui::SpeedButton *B_Pesquisa;
    kavra::db::Query Query{QStringLiteral("Data_Base")};
    kavra::db::DataSource DataSource1{&Query};
    kavra::ui::DBGrid *DBGrid1;
    kavra::ui::PopupMenu *PopupMenu1;
    kavra::ui::MenuItem *Pesquisar1, *OK1, *Cancela1;
    kavra::ui::PopupMenu *PopupMenu2;
    kavra::ui::MenuItem *Pesquisar2;

    int ResultField = 1;     // 1-based column returned
    bool WordSearch = false;

    // Shows the caller's statement; the chosen row's column ResultField, or
    // Null on cancel (or when there is no row).
    QVariant Open();
    // A column (1-based) of the row the last Open chose.
    QVariant GetResults(int Index) const;

    void FormShow(QObject *Sender);
    void B_PesquisaClick(QObject *Sender);

private:
    QVariantList Results;
};

// Sorts the grid's query by the clicked column at the statement's own
// WHERE and ORDER BY, its parameters kept; a failing statement is put back
// after "Erro no filtro!".
void OrdenaGrid(kavra::ui::DBGrid *Grid, const kavra::ui::GridColumn &Column);

// Grid columns for every field of the data set; names in `hidden` (upper
// case) are not shown.
void MostraColunas(kavra::ui::DBGrid *Grid, kavra::db::DataSet &DataSet, const QStringList &hidden = {});

extern FormaDoModulo<TF_PesquisaGlobal> F_PesquisaGlobal;

// The shared lookup, or, when the module has none, one of the caller's own
// kept in Propria for the caller's scope.
TF_PesquisaGlobal *PesquisaGlobal(QWidget *Dono, std::unique_ptr<TF_PesquisaGlobal> &Propria);
// Opens the global lookup (a dialog of its own when the module has none yet)
// on a statement; the search panel shows when it names :WordSearch. Values
// go to the statement's other parameters. The chosen row's column
// ResultField, or Null.
QVariant PesquisaGlobal(const QString &Sql, int ResultField, const QList<std::pair<QString, QVariant>> &Valores = {},
                        QWidget *Dono = nullptr);
