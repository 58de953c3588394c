#pragma once
#include "frame/FormaDoModulo.h"
#include "frame/PesquisaMarcadores.h"

// The global lookup of generation 5: as the second one, sorted by a given
// column, a ROWID column kept out of sight, and a search that finds exactly
// one row returns it at once.
class TF_PesquisaGlobal5 : public TPesquisaMarcadores {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    kavra::ui::SpeedButton *B_Localiza;

    // Column ResultField (1-based) of the chosen row; Null on cancel.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);

    void B_LocalizaClick(QObject *Sender);
    void FormShow(QObject *Sender);
    int tag() const { return m_tag; }

private:
    int m_tag = 0;
};

extern FormaDoModulo<TF_PesquisaGlobal5> F_PesquisaGlobal5;
