#pragma once
#include "frame/FormaDoModulo.h"
#include "frame/PesquisaMarcadores.h"

// The global lookup that takes its statement as text: search on a chosen
// column, operator and case mode; title-click sorting.
class TF_PesquisaGlobal2 : public TPesquisaMarcadores {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);

    kavra::ui::SpeedButton *B_Pesquisa;

    // Column ResultField (1-based) of the chosen row; Null on cancel.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);
    // The same with values bound to those of the statement's :names it holds.
    QVariant Open(const QString &SQL, const QList<std::pair<QString, QVariant>> &Valores, int ResultField,
                  int DefaultField, int DefaultOperator, pgStyle Style);

    void B_PesquisaClick(QObject *Sender);
    void FormShow(QObject *Sender);
};

extern FormaDoModulo<TF_PesquisaGlobal2> F_PesquisaGlobal2;

// TF_PesquisaGlobal2::Open on the module's dialog, or on one of its own when
// the module has none yet.
QVariant PesquisaGlobal2(const QString &SQL, const QList<std::pair<QString, QVariant>> &Valores, int ResultField,
                         int DefaultField, int DefaultOperator, pgStyle Style);
