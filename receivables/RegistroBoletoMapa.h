#pragma once
#include "platform/net/JsonBody.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kavra::db {
class DataSet;
class Field;
}

// How the boleto registration service's JSON properties are fed from the
// columns of a data set: one entry per property, in the order sent.
enum TJSONTipoCampo { tpString, tpNumeric, tpInteger, tpBoolean, tpDate, tpDateTime, tpMoney };

struct TDeDadosParaJSON {
    QString NomeColunaDataSet;   // may be empty: the property then always takes its type's default
    QString NomeColunaAPI;
    TJSONTipoCampo TipoDoCampoJSON;
};

using MapaCampos = QList<TDeDadosParaJSON>;

// The properties of one boleto title, in the order the service receives them.
const MapaCampos &MapaTituloRegistro();
// The print request's own property (TipoImpressao).
const MapaCampos &MapaImpressaoRegistro();
// One entry's value for the data set's current row (`campo` null when the
// data set has no such column). Nothing when the value is left out.
std::optional<QJsonValue> ConverteCampo(const TDeDadosParaJSON &entrada, const kavra::db::Field *campo);

// The properties of the map for the data set's current row, appended in map order.
void PreencheObjeto(const MapaCampos &mapa, kavra::db::DataSet &dados, kavra::net::OrderedJsonObject &objeto);
