/*
 * Turns the rows of a titles query into comma-separated lines on an output device. A constant
 * table fixes the order, the format and the separator of the fields; the first row read ties that
 * table to the statement's columns by name. Every value then goes through the same path: to text,
 * behind an apostrophe if it could run as a formula, into quotes if needed, and out as CP1252
 * bytes.
 */
#include "receivables/TituloReceberCsv.h"

#include "platform/core/Cp1252.h"
#include "platform/core/Exception.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Query.h"

#include <QIODevice>

#include <cmath>
#include <string_view>
#include <vector>

namespace TituloReceberCsv {
namespace {

// Valor forces two decimals; Texto lets the type of the value decide its form.
enum class Formato { Texto, Valor };

struct Coluna {
    const char *campo;
    Formato formato;
    const char *separador;   // what follows the field
};

// The order here is the order in the file, so a change must be matched in kCabecalho, which is
// written by hand. The last separator is empty, so a line does not end in a comma.
constexpr Coluna kColunas[] = {
    {"codigo_empresa", Formato::Texto, ","},     {"CHAVE", Formato::Texto, ","},
    {"codigo_especie", Formato::Texto, ","},     {"numero_titulo", Formato::Texto, ","},
    {"descricao_titulo", Formato::Texto, ","},   {"codigo_cliente", Formato::Texto, ","},
    {"codigo_empenho", Formato::Texto, ","},     {"data_emissao", Formato::Texto, ","},
    {"data_vencimento", Formato::Texto, ","},    {"data_vencimento_original", Formato::Texto, ","},
    {"valor", Formato::Valor, ","},              {"data_baixa", Formato::Texto, ","},
    {"valor_recebido", Formato::Valor, ","},     {"codigo_tipo_baixa", Formato::Texto, ", "},
    {"descricao_especie_cobranca", Formato::Texto, ""},
};

const char *const kCabecalho = "Empresa ,Chave ,Espécie ,Titulo ,Descrição ,Cliente ,Empenho ,Emissão ,Vencimento ,"
                               "Vencimento Original ,Valor ,Data Baixa ,Valor Baixa ,Tipo Baixa, Espécie Cobrança ";

// A text a spreadsheet would run as a formula (or that smuggles one behind a
// tab or a carriage return) is written behind an apostrophe: it opens as the
// text it is. Numbers and dates are written by us and never start so.
QString semFormula(const QString &valor) {
    static constexpr char16_t kInicios[] = u"=+-@\t\r";
    if (!valor.isEmpty() && std::u16string_view(kInicios).find(valor.front().unicode()) != std::u16string_view::npos)
        return u'\'' + valor;
    return valor;
}

// An invalid value gives an empty field. Amounts are rounded before printing, so 0.125 becomes
// "0.13".
QString texto(const QVariant &v, Formato formato) {
    if (!v.isValid()) return {};
    if (formato == Formato::Valor)
        return QString::number(kavra::roundHalfAwayFromZero(kavra::db::variantFloat(v), 2), 'f', 2);
    if (v.userType() == qMetaTypeId<kavra::DateTime>()) {
        const kavra::DateTime d = v.value<kavra::DateTime>();
        // The hour is printed only when the value has a time part, seen as a difference from its
        // own date alone.
        const bool comHora = d.days() != d.dateOnly().days();
        return kavra::ptbr::formatDateTime(comHora ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : QStringLiteral("dd/mm/yyyy"), d);
    }
    if (v.typeId() == QMetaType::Double) {
        const double n = v.toDouble();
        // Whole doubles, such as codes, print as integers: 1234.0 gives "1234" and 0.5 gives
        // "0.5". The 1e15 limit keeps the cast to qint64 in range.
        return n == std::floor(n) && std::abs(n) < 1e15 ? QString::number(qint64(n)) : QString::number(n, 'g', 15);
    }
    return semFormula(v.toString());
}

// Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
QString campoCsv(const QString &valor) {
    if (!valor.contains(u',') && !valor.contains(u'"') && !valor.contains(u'\n') && !valor.contains(u'\r')) return valor;
    QString quoted = valor;
    quoted.replace(u"\""_qs, u"\"\""_qs);
    return u'"' + quoted + u'"';
}

} // namespace

// "lista.CSV" stays as it is, while "lista.txt" becomes "lista.txt.csv".
QString NomeArquivo(const QString &Escolhido) {
    return Escolhido.endsWith(u".csv"_qs, Qt::CaseInsensitive) ? Escolhido : Escolhido + u".csv"_qs;
}

void Escreve(kavra::db::Query &Titulos, QIODevice &Saida) {
    auto write = [&](const QString &line) {
        const QByteArray bytes = kavra::cp1252::encode(line + u"\r\n"_qs);
        // A short write counts as a failure too, so a full disk stops the export with the device's
        // message.
        if (Saida.write(bytes) != bytes.size()) throw kavra::Exception(Saida.errorString());
    };
    // Written before any row is read, so an empty list still gives a file with its header.
    write(QString::fromUtf8(kCabecalho));
    std::vector<int> colunas;   // each exported field's column in the statement
    Titulos.forEachRow([&](const kavra::db::Cursor &linha) {
        // Columns are resolved once, at the first row; colunas then runs parallel to kColunas,
        // which lets one index serve both below.
        if (colunas.empty()) {
            for (const Coluna &c : kColunas) {
                int at = -1;
                for (int i = 0; i < linha.columnCount() && at < 0; ++i)
                    if (linha.columnName(i).compare(QLatin1String(c.campo), Qt::CaseInsensitive) == 0) at = i;
                if (at < 0) throw kavra::Exception(u"Campo '"_qs + QString::fromLatin1(c.campo) + u"' não encontrado"_qs);
                colunas.push_back(at);
            }
        }
        QString line;
        for (size_t i = 0; i < std::size(kColunas); ++i)
            line += campoCsv(texto(linha.value(colunas[i]), kColunas[i].formato)) + QString::fromLatin1(kColunas[i].separador);
        write(line);
    });
}

} // namespace TituloReceberCsv
