/*
 * Edits one collection follow-up, a comment and an optional next date, straight in the current row
 * of the data source handed in. The constructor binds both editors to that source, and each show
 * sets the tick box from the row, because the tick itself is not stored: a filled
 * DATA_PROX_OCORRENCIA means ticked. From then on the tick drives the date, enabling it or
 * emptying it in the row. Nothing here posts the row.
 */
#include "receivables/U_Acompanhamento_Titulo_Receber.h"

#include "platform/db/DataSource.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataControls.h"

#include <QCheckBox>
#include <QBoxLayout>
#include <QLabel>

using namespace kavra;

TF_Acompanhamento_Titulo_Receber::TF_Acompanhamento_Titulo_Receber(QWidget *parent, db::DataSource *Ds_Comentario)
    : TF_DetailGrid5(parent), m_comentario(Ds_Comentario) {
    setObjectName(QStringLiteral("F_Acompanhamento_Titulo_Receber"));
    setCaption(QStringLiteral("Acompanhamento de Cobrança"));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);
    layout->addWidget(new QLabel(QStringLiteral("Comentários"), body));
    DBRichEditComentario = new ui::DBMemo(body, QStringLiteral("DBRichEditComentario"));
    DBRichEditComentario->setDataSource(Ds_Comentario);
    DBRichEditComentario->setDataField(QStringLiteral("COMENTARIO"));
    layout->addWidget(DBRichEditComentario, 1);
    auto *proximo = new QHBoxLayout;
    cbProxAcompanhamento = new QCheckBox(QStringLiteral("Próximo Acompanhamento em"), body);
    cbProxAcompanhamento->setObjectName(QStringLiteral("cbProxAcompanhamento"));
    DBEDATA_PROX_OCORRENCIA = new ui::DBDateEdit(body, QStringLiteral("DBEDATA_PROX_OCORRENCIA"));
    DBEDATA_PROX_OCORRENCIA->setDataSource(Ds_Comentario);
    DBEDATA_PROX_OCORRENCIA->setDataField(QStringLiteral("DATA_PROX_OCORRENCIA"));
    DBEDATA_PROX_OCORRENCIA->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    proximo->addWidget(cbProxAcompanhamento);
    proximo->addWidget(DBEDATA_PROX_OCORRENCIA);
    proximo->addStretch();
    layout->addLayout(proximo);
    FormLayout->addWidget(body, 1);
    FirstTabField = DBRichEditComentario;
    resize(520, 320);
    // The earlier handler is captured by value before it is replaced, so it still runs, and runs
    // first. FormShow then reads the row as it stands at this show.
    onShow = [this, inherited = onShow](QObject *s) {
        inherited(s);
        FormShow(s);
    };
    connect(cbProxAcompanhamento, &QCheckBox::clicked, this, [this] { ui::Form::guard([this] { cbProxAcompanhamentoClick(); }); });
}

void TF_Acompanhamento_Titulo_Receber::FormShow(QObject *) {
    db::DataSet *row = m_comentario ? m_comentario->dataSet() : nullptr;
    db::Field *date = row && row->isActive() ? row->findField(QStringLiteral("DATA_PROX_OCORRENCIA")) : nullptr;
    // setChecked does not emit clicked, so filling the box from the row never runs the handler
    // that clears the date.
    cbProxAcompanhamento->setChecked(date && !date->isNull());
    ajustaData();
}

void TF_Acompanhamento_Titulo_Receber::ajustaData() {
    const bool on = cbProxAcompanhamento->isChecked();
    DBEDATA_PROX_OCORRENCIA->setEnabled(on);
    ui::setColor(DBEDATA_PROX_OCORRENCIA, on ? ui::colors::Window : ui::colors::BtnFace);
}

void TF_Acompanhamento_Titulo_Receber::cbProxAcompanhamentoClick() {
    ajustaData();
    if (cbProxAcompanhamento->isChecked()) return;
    // A follow-up without the tick has no next date.
    db::DataSet *row = m_comentario ? m_comentario->dataSet() : nullptr;
    if (!row || !row->isActive()) return;
    db::Field *date = row->findField(QStringLiteral("DATA_PROX_OCORRENCIA"));
    if (!date || date->isNull()) return;
    // Only a browsed row needs edit(). A row already being inserted or edited takes the value as
    // it is, and a null date returned above, so an untouched row is not put into edit for nothing.
    if (row->state() == db::DataSetState::Browse) row->edit();
    date->setValue(QVariant());
}
