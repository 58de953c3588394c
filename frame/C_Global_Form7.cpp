/*
 * Sets up the generation 7 base form and offers two helpers that rewrite the provider flags of a
 * data set's fields. SetFlagField replaces the flags of the fields it names, while SetFlagKey goes
 * through every field and changes single flags, so calling SetFlagField afterwards overwrites what
 * SetFlagKey set on those fields.
 */
#include "frame/C_Global_Form7.h"

#include "platform/db/DataSet.h"

#include <QVBoxLayout>

using namespace kavra;

TCF_Global_Form7::TCF_Global_Form7(QWidget *parent) : Form(parent) {
    setCaption(u"<Inserir um Título>"_qs);
    setKeyPreview(true);
    FormLayout = new QVBoxLayout(this);
    FormLayout->setContentsMargins(0, 0, 0, 0);
    FormLayout->setSpacing(0);
    ToolBarStrip = new TToolBarStrip(this, FormLayout, TToolBarStrip::Generation::G7);
    Template_Separator1 = ToolBarStrip->addSpace(u"Template_Separator1"_qs, 4);
    Panel_Separator_1 = ToolBarStrip->addPanelSeparator(u"Panel_Separator_1"_qs);
    onKeyPress = [this](QObject *s, QChar &k) { FormKeyPress(s, k); };
}

void TCF_Global_Form7::FormKeyPress(QObject *, QChar &Key) { applyEnterKey(Key, ui::EnterKey::GridStepOrNext); }

void TCF_Global_Form7::SetFlagField(db::DataSet &DataSet, const QStringList &Fields, db::ProviderFlags Flags) {
    for (const QString &name : Fields) {
        db::Field &field = DataSet.fieldByName(name);
        field.setProviderFlags(Flags);
        field.setRequired(false);
    }
}

void TCF_Global_Form7::SetFlagKey(db::DataSet &DataSet, const QStringList &Keys) {
    for (int i = 0; i < DataSet.fieldCount(); ++i) {
        db::Field &field = DataSet.field(i);
        // Ignores case, so a key given as "id" matches a field named ID; a name that matches no
        // field is passed over without an error.
        const bool key = Keys.contains(field.fieldName(), Qt::CaseInsensitive);
        if (key) field.setProviderFlags(field.providerFlags() | db::pfInUpdate | db::pfInWhere | db::pfInKey);
        else field.setProviderFlags(field.providerFlags() & ~db::pfInWhere);
    }
}
