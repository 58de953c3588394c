/*
 * Builds a widget with a row of buttons above a read-only grid and gives the tabs based on it
 * their query, click and deletion helpers. Q feeds DS and DS feeds Grade, so reopening Q is what
 * changes the rows shown. ExcluiSemPerguntar and DescartaPendente work on the current row of Q.
 */
#include "payables/AbaGrade.h"

#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>

AbaGrade::AbaGrade(QWidget *parent, const QString &Nome, const QString &Sql, const QList<kavra::ui::GridColumn> &Colunas)
    : QWidget(parent) {
    setObjectName(Nome);
    Q.name = u"Q_"_qs + Nome;
    Q.sql().setText(Sql);
    Corpo = new QVBoxLayout(this);
    Botoes = new QHBoxLayout;
    Corpo->addLayout(Botoes);
    Grade = new kavra::ui::DBGrid(this, u"Grade"_qs + Nome);
    Grade->setDataSource(&DS);
    Grade->setColumns(Colunas);
    Grade->setReadOnly(true);
    Corpo->addWidget(Grade, 1);
}

kavra::ui::SpeedButton *AbaGrade::AdicionaBotao(const QString &Nome, const QString &Legenda, std::function<void()> Acao,
                                                const QKeySequence &Atalho) {
    auto *b = new kavra::ui::SpeedButton(this, Nome, Legenda);
    b->onClick = [Acao = std::move(Acao)](QObject *) { Acao(); };
    Botoes->addWidget(b);
    if (!Atalho.isEmpty()) {
        auto *atalho = new QAction(this);
        atalho->setShortcut(Atalho);
        atalho->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(atalho, &QAction::triggered, b, [b] { b->click(); });
        addAction(atalho);
    }
    return b;
}

void AbaGrade::AoClicarColuna(const QString &Campo, std::function<void()> Acao) {
    QObject::connect(Grade, &QAbstractItemView::clicked, this, [this, Campo, Acao = std::move(Acao)](const QModelIndex &i) {
        // The signal fires for a cell of whatever column, so comparing the field name at click
        // time lets through only the column asked for.
        if (Grade->column(i.column()).fieldName == Campo) kavra::ui::Application::instance().guard(Acao);
    });
}

void AbaGrade::Abre(const QVariant &Valor) {
    Q.close();
    // Values are bound between close and open, so this run already uses the new key.
    for (int i = 0; i < Q.paramCount(); ++i) Q.params()[i].setValue(Valor);
    Q.open();
}

void AbaGrade::ExcluiSemPerguntar() {
    Q.remove();
    try {
        // If storing fails, the cached deletion is undone and the error goes on to the caller;
        // commitUpdates is reached only after success.
        Q.applyUpdates();
    } catch (...) {
        Q.cancelUpdates();
        throw;
    }
    Q.commitUpdates();
}

void AbaGrade::DescartaPendente() {
    // A row the dialog already saved is in neither state, so nothing happens to it.
    if (Q.state() == kavra::db::DataSetState::Insert || Q.state() == kavra::db::DataSetState::Edit) Q.cancel();
}
