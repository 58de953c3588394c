#pragma once
#include "frame/C_Global_Form.h"
#include "platform/db/Field.h"

#include <QList>
#include <QVariant>

#include <optional>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;

namespace kavra::db {
class Query;
}

// The filter and sort dialog of the browse screens: the user writes a
// selection criterion with operator buttons and value prompts, picks the
// sort columns, and gets a statement that wraps the screen's base
// statement, checked against the server first.
class TF_FiltroGlobal : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal(QWidget *parent = nullptr);

    struct ParameterValue {
        QVariant value;
        QString name;
        kavra::db::FieldType dataType = kavra::db::FieldType::Unknown;
    };

    TToolBarStrip *ToolBarStrip;
    kavra::ui::SpeedButton *B_OK;
    kavra::ui::SpeedButton *B_Cancela;
    QTabWidget *PageControl1;
    QListWidget *ListFieldWhere;
    kavra::ui::SpeedButton *B_Igual, *B_Diferente, *B_Menor, *B_MenorIgual, *B_Maior, *B_MaiorIgual;
    kavra::ui::SpeedButton *B_Iniciado, *B_Finalizado, *B_Contendo, *B_Periodo;
    kavra::ui::SpeedButton *B_E, *B_OU, *B_AbreParenteses, *B_FechaParenteses;
    kavra::ui::SpeedButton *SpeedButton1;   // Limpar
    kavra::ui::SpeedButton *SpeedButton2;   // Restaurar
    QPlainTextEdit *MemoWhere;
    QListWidget *ListFieldOrder;
    kavra::ui::SpeedButton *B_adiciona;
    kavra::ui::SpeedButton *B_Remove;
    QCheckBox *ckDesc;
    QListWidget *ListFieldOrderSelect;

    QString ResultCommand;
    QList<ParameterValue> ParametersValues;
    int ParametersCount = 0;
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;

    // The new statement for MainTable (its current text on cancel). With
    // Oculto the OK action runs without showing the dialog.
    QString Filtro(kavra::db::Query &MainTable, bool Oculto);

    // The sort items as the screen remembers them ("NOME", "VALOR desc").
    QStringList orderItems() const;
    void setOrderItems(const QStringList &items);
    QString criterion() const;
    void setCriterion(const QString &text);

    void B_OKClick(QObject *Sender);
    void B_CancelaClick(QObject *Sender);
    void B_adicionaClick(QObject *Sender);
    void B_RemoveClick(QObject *Sender);

    // The statement OK builds and the one that checks it (no rows).
    QString condition() const;
    QString sortClause() const;

private:
    void comparison(const QString &op, const QString &title);
    void pattern(const QString &caption, const QString &before, const QString &after);
    void range();
    void append(const QString &text);
    // The typed value written as SQL for the selected column's type; no
    // value (after a message) when it cannot be read.
    std::optional<QString> formatValue(const QString &column, const QString &value);
    QString selectedColumn() const;
    kavra::db::Query *MTable = nullptr;
    QString StrWhere;
};

// Texts as the legacy comma text writes and reads them: an item with a blank,
// comma or double quote goes between double quotes.
QString CommaText(const QStringList &items);
QStringList FromCommaText(const QString &text);
