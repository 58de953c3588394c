#include "boleto/kbCob212.h"

namespace kavra::boleto {

// The printed name has always carried a leading blank.
QString TkbBanco212::GetNomeBanco() { return QStringLiteral(" Banco Original S/A"); }

bool TkbBanco212::GerarRemessa(TkbCobranca *, QStringList &) { RecusarRemessa(QStringLiteral("212"), GetNomeBanco()); }
bool TkbBanco212::LerRetorno(TkbCobranca *, const QStringList &) { RecusarRetorno(QStringLiteral("212"), GetNomeBanco()); }

} // namespace kavra::boleto
