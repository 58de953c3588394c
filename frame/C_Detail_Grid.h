/*
 * Declares a dialog with three public entry methods, each taking the caller's data set by
 * reference. The data set type is only forward-declared, which is enough here because this header
 * names it only in references and pointers.
 */
#pragma once
#include "frame/C_Global_Form.h"

namespace kavra::db {
class DataSet;
}

// A minimal OK/Cancela dialog over any data set: insert ("N"), change ("A")
// or view ("C") its current record; no transaction and no rights.
class TF_Detail_Grid : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TF_Detail_Grid(QWidget *parent = nullptr);

    TToolBarStrip *ToolBarStrip;
    QVBoxLayout *FormLayout;
    kavra::ui::SpeedButton *B_OK;
    kavra::ui::SpeedButton *B_Cancela;

    // Holds the null character until a value is assigned, which matches none of the mode letters.
    QChar operation;
    QWidget *FirstTabField = nullptr;

    void NovoRegistro(kavra::db::DataSet &CurrentTable);
    void AlteraRegistro(kavra::db::DataSet &CurrentTable);
    void ConsultaRegistro(kavra::db::DataSet &CurrentTable);

    void FormActivate(QObject *Sender);
    void B_OKClick(QObject *Sender);
    void B_CancelaClick(QObject *Sender);
    void FormClose(QObject *Sender, kavra::ui::CloseAction &Action);
    void FormKeyPress(QObject *Sender, QChar &Key);

private:
    void open(kavra::db::DataSet &table, QChar mode);
    void focusFirst();
    kavra::db::DataSet *MainTable = nullptr;
    QWidget *ObjectField = nullptr;
    QString ObjectFieldClass;
    bool press_ok = false;
};

// Being inline, it is one shared object in all sources that include this header.
inline const QString MsgAtivacaoInvalida = QStringLiteral("Procedimento inválido de ativação do formulário.");
