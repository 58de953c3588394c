/*
 * Shows the messages logged for one receivable title in a small read-only dialog. The constructor
 * stores the title's key and sets up the statement and a one-column grid, but reads nothing.
 * Showing the form runs FormShow, which binds the key and opens the query, so the rows are as
 * fresh as the last showing.
 */
#include "receivables/U_Titulo_Receber_Inconsistencias.h"

#include "platform/ui/DBGrid.h"

#include <QHeaderView>
#include <QVBoxLayout>

using namespace kavra;

TF_Titulo_Receber_Inconsistencias::TF_Titulo_Receber_Inconsistencias(QWidget *parent, double SequencialTituloReceber)
    : TCF_DetailGrid7(parent), m_titulo(SequencialTituloReceber) {
    setObjectName(QStringLiteral("F_Titulo_Receber_Inconsistencias"));
    setCaption(QStringLiteral("Detalhes Inconsistência"));
    B_Novo->hide();
    B_Grava->hide();
    Q_Inconsistencias.name = QStringLiteral("Q_Inconsistencias");
    Q_Inconsistencias.cachedUpdates = true;
    Q_Inconsistencias.sql().setLines({QStringLiteral("select id_titulo_receb_inconsistencia, sequencial_titulo_receber, mensagem"),
                                      QStringLiteral("from KAVRA_FIN.titulo_receb_inconsistencia"),
                                      QStringLiteral("where sequencial_titulo_receber = :sequencial_titulo_receber"),
                                      QStringLiteral("order by id_titulo_receb_inconsistencia")});
    grdInconsistencias = new ui::DBGrid(this, QStringLiteral("grdInconsistencias"));
    ui::GridColumn mensagem;
    mensagem.fieldName = QStringLiteral("MENSAGEM");
    mensagem.title = QStringLiteral("Inconsistência");
    mensagem.readOnly = true;
    grdInconsistencias->setColumns({mensagem});
    grdInconsistencias->setReadOnly(true);
    grdInconsistencias->setFitToWidth(true);
    // Wrapping works together with the row height set below: the single column fits the dialog's
    // width, and a long message grows its row downwards instead of being cut off.
    grdInconsistencias->setWordWrap(true);
    grdInconsistencias->setAlternatingRowColors(true);
    grdInconsistencias->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grdInconsistencias->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grdInconsistencias->setDataSource(&DS_Inconsistencias);
    FormLayout->addWidget(grdInconsistencias, 1);
    resize(560, 300);
    onShow = [this](QObject *s) { FormShow(s); };
}

void TF_Titulo_Receber_Inconsistencias::FormShow(QObject *) {
    // Closing first makes a repeated showing read the table again. The parameter has to be set
    // before open, which runs the statement with it.
    Q_Inconsistencias.close();
    Q_Inconsistencias.paramByName(QStringLiteral("sequencial_titulo_receber")).setAsFloat(m_titulo);
    Q_Inconsistencias.open();
}
