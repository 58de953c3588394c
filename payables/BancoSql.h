#pragma once
#include <QString>

namespace kavra::db {
class Query;
class UpdateSql;
}

// The queries of the bank register and the statements that write them back.
namespace BancoSql {

// The banks with their default account, by code; written by code (the old
// code, so a code may change).
void ConfiguraBancos(kavra::db::Query &Query, kavra::db::UpdateSql &Update);
// The financial products of :CODIGO_BANCO; rows are only inserted and deleted.
void ConfiguraProdutos(kavra::db::Query &Query, kavra::db::UpdateSql &Update);
// The barcode types of :codigo_banco.
void ConfiguraTiposCodBar(kavra::db::Query &Query, kavra::db::UpdateSql &Update);
// The field positions of :ID_TIPO_CODBAR, by kind and order.
void ConfiguraCamposBoleto(kavra::db::Query &Query, kavra::db::UpdateSql &Update);
// The statement-text mappings of :CODIGO_BANCO with both histories' texts.
void ConfiguraMapeamentos(kavra::db::Query &Query, kavra::db::UpdateSql &Update);

} // namespace BancoSql
