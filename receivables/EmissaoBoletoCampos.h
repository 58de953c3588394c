#pragma once
// What the parts of the boleto issuing service share: the row's columns by
// name and the user's dialogs.
#include "platform/db/DataSet.h"
#include "platform/ui/Application.h"

namespace EmissaoBoletoCampos {

inline QString texto(kavra::db::DataSet &q, const char *coluna) { return q.fieldByName(QString::fromLatin1(coluna)).asString(); }
inline double numero(kavra::db::DataSet &q, const char *coluna) { return q.fieldByName(QString::fromLatin1(coluna)).asFloat(); }
inline kavra::ui::Dialogs &dialogs() { return kavra::ui::Application::instance().dialogs(); }

} // namespace EmissaoBoletoCampos
