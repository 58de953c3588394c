#pragma once
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/DatasetModel.h"

#include <QKeySequence>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;

namespace kavra::ui {
class DBGrid;
class SpeedButton;
}

// A tab of the payable detail: a read-only grid over one query of the title,
// with a row of buttons above it.
class AbaGrade : public QWidget {
    Q_OBJECT
public:
    AbaGrade(QWidget *parent, const QString &Nome, const QString &Sql, const QList<kavra::ui::GridColumn> &Colunas);

    kavra::db::Query Q{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql Upd;
    kavra::db::DataSource DS{&Q};
    kavra::ui::DBGrid *Grade;
    QHBoxLayout *Botoes;
    QVBoxLayout *Corpo;

    // A button of the tab; its shortcut works while the focus is inside the tab
    // and only while the button is enabled.
    kavra::ui::SpeedButton *AdicionaBotao(const QString &Nome, const QString &Legenda, std::function<void()> Acao,
                                          const QKeySequence &Atalho = {});
    // Runs Acao on a click in the column of that field.
    void AoClicarColuna(const QString &Campo, std::function<void()> Acao);
    // Reopens the query with its single parameter bound to the value.
    void Abre(const QVariant &Valor);
    // The goods-return path's deletion: the current row, without asking,
    // stored at once inside whatever transaction is open (the return's). Left
    // in the cache it would be lost at the tab's next reopening.
    void ExcluiSemPerguntar();
    // A row inserted or put into edit for a dialog shown over it and still
    // unsaved when the dialog closed is dropped.
    void DescartaPendente();
    bool vazia() const { return Q.isEmpty(); }
};
