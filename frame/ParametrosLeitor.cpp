/*
 * Reads one workstation's serial reader settings with a single query by company and station.
 */
#include "frame/ParametrosLeitor.h"

#include "platform/db/Connection.h"
#include "platform/db/Database.h"

std::optional<ParametrosLeitor> LeParametrosLeitor(double Empresa, const QString &Estacao) {
    // The columns are read by position below, so their order here must not change alone.
    auto c = kavra::db::Database::find(QStringLiteral("Data_Base"))
                 ->connection()
                 .query(QStringLiteral("SELECT TIPO_LEITOR, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR,\n"
                                       "       PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR\n"
                                       "  FROM KAVRA_PCP.PARAMETRO_BALANCA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ESTACAO = :ESTACAO"),
                        {{QStringLiteral("CODIGO_EMPRESA"), qint64(Empresa)}, {QStringLiteral("ESTACAO"), Estacao.toUpper()}});
    // No row for the station gives no settings at all, unlike a row whose leitorSerial is false.
    if (!c.next()) return std::nullopt;
    // Column 0 is used last; columns 1 to 6 fill Parameters in its field order.
    return ParametrosLeitor{{c.toString(1), c.toInt64(2), c.toInt64(3), c.toDouble(4), c.toString(5), c.toString(6)}, c.toString(0) == u"S"};
}
