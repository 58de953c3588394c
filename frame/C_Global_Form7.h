#pragma once
#include "frame/C_Global_Form.h"
#include "platform/db/Field.h"

#include <QStringList>

namespace kavra::db {
class DataSet;
}

// The base of generation 7: the toolbar strip with its separators, Enter
// moving on, and the provider-flag helpers for its data sets.
class TCF_Global_Form7 : public kavra::ui::Form {
    Q_OBJECT
public:
    explicit TCF_Global_Form7(QWidget *parent = nullptr);

    TToolBarStrip *ToolBarStrip;
    QWidget *Template_Separator1;
    QFrame *Panel_Separator_1;
    QVBoxLayout *FormLayout;

    void FormKeyPress(QObject *Sender, QChar &Key);
    // The named fields get Flags and stop being required; a name that is not
    // a field fails with the data set's error.
    void SetFlagField(kavra::db::DataSet &DataSet, const QStringList &Fields, kavra::db::ProviderFlags Flags);
    // The key fields take part in updates, in the WHERE and as the key; every
    // other field leaves the WHERE.
    void SetFlagKey(kavra::db::DataSet &DataSet, const QStringList &Keys);
};
