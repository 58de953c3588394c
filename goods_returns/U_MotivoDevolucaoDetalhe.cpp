/*
 * Edits one return reason through controls bound to the list form's data source, so typing changes
 * the list query's current record directly. Showing the dialog decides whether the weight breakage
 * may still be changed and reloads the sector lookup. Closing it reopens the list, unless the
 * close was refused, so that the grid shows what the database now holds.
 */
#include "goods_returns/U_MotivoDevolucaoDetalhe.h"

#include "goods_returns/U_MotivoDevolucao.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>

using namespace kavra;

TF_MotivoDevolucaoDetalhe *F_MotivoDevolucaoDetalhe = nullptr;

TF_MotivoDevolucaoDetalhe::TF_MotivoDevolucaoDetalhe(QWidget *parent, TF_MotivoDevolucao *Lista)
    : TF_DetailGrid2(parent), m_lista(Lista) {
    setObjectName(QStringLiteral("F_MotivoDevolucaoDetalhe"));
    setCaption(QStringLiteral("Motivo Devolução Detalhe"));
    qrySetorOcorrenciaDevolucao.name = QStringLiteral("qrySetorOcorrenciaDevolucao");
    qrySetorOcorrenciaDevolucao.sql().setText(QStringLiteral(
        "SELECT ID_SETOR_OCORRENCIA_DEVOLUCAO, DESCRICAO FROM KAVRA_VEN.SETOR_OCORRENCIA_DEVOLUCAO ORDER BY DESCRICAO"));

    auto *body = new QWidget(this);
    auto *form = new QFormLayout(body);
    db::DataSource *fonte = &Lista->DS_MotivoDevolucao;
    DBTextCodigo = new ui::DBText(body, QStringLiteral("DBTextCodigo"));
    DBTextCodigo->setDataSource(fonte);
    DBTextCodigo->setDataField(QStringLiteral("CODIGO_MOTIVO_DEVOLUCAO_VENDA"));
    form->addRow(QStringLiteral("Código"), DBTextCodigo);
    DBEditDescricao = new ui::DBEdit(body, QStringLiteral("DBEditDescricao"));
    DBEditDescricao->setDataSource(fonte);
    DBEditDescricao->setDataField(QStringLiteral("DESCRICAO"));
    DBEditDescricao->setMinimumWidth(DBEditDescricao->fontMetrics().horizontalAdvance(u'M') * 28);
    form->addRow(QStringLiteral("Descrição"), DBEditDescricao);
    // The caption goes through fromUtf8 because it can have accents, as in Recepção Física; the
    // object and field names are plain ASCII.
    auto caixa = [&](const char *name, const char *field, const char *caption) {
        auto *box = new ui::DBCheckBox(body, QString::fromLatin1(name), QString::fromUtf8(caption));
        box->setDataSource(fonte);
        box->setDataField(QString::fromLatin1(field));
        form->addRow(QString(), box);
        return box;
    };
    DBCheckBoxQuebraPeso = caixa("DBCheckBoxQuebraPeso", "QUEBRA_PESO", "Quebra de Peso");
    DBCheckBoxConfirmar = caixa("DBCheckBoxConfirmar", "CONFIRMAR_MOTIVO", "Confirmar Motivo na Recepção Física");
    DBCheckBoxAtivo = caixa("DBCheckBoxAtivo", "ATIVO", "Ativo");
    DBLookupComboBoxSetor = new ui::DBLookupComboBox(body, QStringLiteral("DBLookupComboBoxSetor"));
    DBLookupComboBoxSetor->keyField = QStringLiteral("ID_SETOR_OCORRENCIA_DEVOLUCAO");
    DBLookupComboBoxSetor->listField = QStringLiteral("DESCRICAO");
    DBLookupComboBoxSetor->setListSource(&dsSetorOcorrenciaDevolucao);
    DBLookupComboBoxSetor->setDataSource(fonte);
    DBLookupComboBoxSetor->setDataField(QStringLiteral("ID_SETOR_OCORRENCIA_DEVOLUCAO"));
    form->addRow(QStringLiteral("Setor Ocorrência"), DBLookupComboBoxSetor);
    FormLayout->addWidget(body, 1);
    FirstTabField = DBEditDescricao;

    // The base's handler is captured before it is replaced and runs first; dropping it would lose
    // the base's own work on showing.
    onShow = [this, show = onShow](QObject *s) {
        show(s);
        // A saved weight breakage stays one.
        const bool salvoComQuebra = MainTable && MainTable->state() != db::DataSetState::Insert
                                    && MainTable->fieldByName(QStringLiteral("QUEBRA_PESO")).asInteger() == 1;
        // For example, a reason saved with 1 opens locked, one saved with 0 can still be ticked,
        // and a new one is free until its first save.
        DBCheckBoxQuebraPeso->setReadOnly(salvoComQuebra);
        // Reopened at every show to pick up changed sectors; the combo's list is rebuilt after
        // that, from the fresh rows.
        qrySetorOcorrenciaDevolucao.close();
        qrySetorOcorrenciaDevolucao.open();
        DBLookupComboBoxSetor->reloadList();
    };
    onClose = [this, close = onClose](QObject *s, ui::CloseAction &action) {
        close(s, action);
        // Kept open by the save question: the record is still being edited.
        if (action == ui::CloseAction::None) return;
        qrySetorOcorrenciaDevolucao.close();
        // Reopening moves the list query off the edited record, so it must wait until the base has
        // let the dialog close.
        m_lista->ReabreLista();
        m_lista->DBGrid1->setFocus();
    };
    F_MotivoDevolucaoDetalhe = this;
}

TF_MotivoDevolucaoDetalhe::~TF_MotivoDevolucaoDetalhe() {
    if (F_MotivoDevolucaoDetalhe == this) F_MotivoDevolucaoDetalhe = nullptr;
}
