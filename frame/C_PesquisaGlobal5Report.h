#pragma once
#include "frame/FormaDoModulo.h"
#include "frame/PesquisaMarcadores.h"
#include "platform/db/UpdateSql.h"

#include <QStringList>

#include <optional>

class QCheckBox;

// What the caller sets before each Open of the report-parameter search.
struct TParametrosPesquisa {
    QString Sql;
    QVariant ResultField = 1;       // single: over all columns; multiple: counted after SEL
    QVariant DefaultField = 2;      // in the search column list
    QVariant DefaultOperator = 3;   // "Contendo"
    QString nomeCampoAtivo;         // the column saying whether a row is active (1)
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;   // a SEL tick column first
};

// The search dialog for report parameters: narrows the rows like the
// lookups, can show only active or inactive rows, and returns the chosen
// value or, with multiple selection, the values of the ticked rows.
class TF_PesquisaGlobal5Report : public TPesquisaMarcadores {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);

    static constexpr int DataColumns = 9;   // what the grid has room for

    kavra::ui::SpeedButton *B_Localiza;
    QWidget *pnlAtivo;
    QCheckBox *chkAtivos, *chkInativos;
    QWidget *pnlMultiplasSelecao;
    kavra::ui::SpeedButton *b_SelecionarTodos, *b_DesmarcarTodos, *b_InverterSelecao;
    kavra::ui::DBGrid *cxGrid1;   // the grid (DBGrid1)
    kavra::db::UpdateSql UPD_Query;

    TParametrosPesquisa parametrosPesquisa;

    // The values chosen (OK), or no list on cancel or when the dialog could
    // not open (the failure is reported).
    std::optional<QStringList> Open();

    void B_LocalizaClick(QObject *Sender);
    void FormShow(QObject *Sender);
    void b_SelecionarTodosClick(QObject *Sender);
    void b_DesmarcarTodosClick(QObject *Sender);
    void b_InverterSelecaoClick(QObject *Sender);
    void cxGrid1DblClick(QObject *Sender);

    const QString &activeColumn() const { return m_active; }

private:
    void buildQuery();
    void setDefaults();
    void tickAll(int mode);   // 1 tick, 0 untick, -1 invert
    QString m_active;
};

inline const QString MsgColunasPesquisa =
    QStringLiteral("A consulta possui mais colunas do que a pesquisa pode exibir.");

extern FormaDoModulo<TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
