// The collection batch's exports of libkavrafin.so: a remittance of the demo
// titles and the reading of a return file, each with the batch report.
#include "boleto/kbCobrancaDemonstracao.h"
#include "boleto/kbTitulosRetorno.h"
#include "host_api/CobrancaExports.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <type_traits>

#define KAVRA_COBRANCA_EXPORT extern "C" __attribute__((visibility("default")))

using namespace kavra::boleto;

namespace {

// One listing line per title, with placeholders for a blank occurrence, a zero due date and an
// empty key. The six texts go through a single arg call, so a percent sign followed by a digit
// inside the data is not taken for a placeholder.
QString linhaTitulo(const TkbTitulo &t, const QString &titulo) {
    return QStringLiteral("%1 | nosso número %2 | seu número %3 | vencimento %4 | valor %5 | %6")
        .arg(t.OcorrenciaOriginal.trimmed().isEmpty() ? QStringLiteral("--") : t.OcorrenciaOriginal.trimmed(),
             t.NossoNumero.trimmed(), t.SeuNumero.trimmed(),
             t.DataVencimento.days() == 0 ? QStringLiteral("--/--/----") : kavra::ptbr::formatDate(t.DataVencimento),
             kavra::ptbr::formatMoney(t.ValorDocumento),
             titulo.isEmpty() ? QStringLiteral("sem título") : QStringLiteral("título ") + titulo);
}

} // namespace

// The layout must be exactly "240" or "400"; other text raises before the batch is filled or a
// file named.
KAVRA_COBRANCA_EXPORT bool ex_cobranca_gera_remessa(const QString &Banco, const QString &Leiaute,
                                                    const QString &Arquivo, QStringList &Saida) {
    TkbCobranca lote;
    if (Leiaute == QLatin1String("240"))
        lote.LayoutArquivo = laCNAB240;
    else if (Leiaute == QLatin1String("400"))
        lote.LayoutArquivo = laCNAB400;
    else
        throw kavra::Exception(QStringLiteral("Layout de arquivo desconhecido: %1 (use 240 ou 400)").arg(Leiaute));
    PreencherCobrancaDemonstracao(lote, FormatarCampo(Banco, 3, false, u'0'), 3, kavra::DateTime::now());
    lote.NomeArquivo = Arquivo;
    const bool gerou = lote.GerarRemessa();
    // Taken whatever GerarRemessa answered, so the caller also gets the report when the result is
    // false. The previous content of Saida is replaced.
    Saida = lote.GerarRelatorio();
    return gerou;
}

// Hands its lines to Saida one at a time, in this order: a line per title, the records without a
// title, the report header, the detail of each title and the summary. When LerRetorno answers
// false, it returns false before any line is sent.
KAVRA_COBRANCA_EXPORT bool ex_cobranca_le_retorno(const QString &Arquivo,
                                                  const std::function<void(const QString &)> &Saida) {
    kavra::db::Database *base = kavra::db::Database::find(QStringLiteral("Data_Base"));
    if (!base) throw kavra::Exception(QStringLiteral("Banco de dados 'Data_Base' não encontrado"));
    kavra::db::Connection &conexao = base->connection();
    // Every record looks its title up: one snapshot for the whole file.
    const kavra::db::Connection::ReadSnapshot leitura(conexao);
    // Declared before lote, which keeps a pointer to it, and so destroyed after it.
    TkbTitulosRetorno titulos(LocalizaTituloReceber(conexao));
    TkbCobranca lote;
    lote.NomeArquivo = Arquivo;
    lote.Destino = &titulos;
    if (!lote.LerRetorno()) return false;
    titulos.Conclui();
    // The titles are read back from their compact store, once per listing.
    TkbTitulo t;
    QString chave;
    // Each pass reads the titles again into the same t and chave, so Mostra must use them before
    // the next one is read. Only one title is held expanded at a time, however long the file. The
    // error counts from 1: index 0 is reported as title 1.
    auto cadaTitulo = [&](auto &&Mostra) {
        for (int i = 0; i < titulos.Quantidade(); ++i) {
            if (!titulos.Le(i, t, chave))
                throw kavra::Exception(QStringLiteral("Não foi possível ler de volta o título %1 do retorno").arg(i + 1));
            Mostra();
        }
    };
    cadaTitulo([&] { Saida(linhaTitulo(t, chave)); });
    for (const QString &l : titulos.ListaSemTitulo()) Saida(l);
    for (const QString &l : CabecalhoRelatorio(lote)) Saida(l);
    cadaTitulo([&] {
        for (const QString &l : RelatorioTitulo(t)) Saida(l);
    });
    // Last, so that it stays in view at the end of a long output.
    Saida(titulos.Resumo());
    return true;
}

// Stops the build when an export's signature drifts from the type the host casts it to, which C
// linkage alone would not reveal.
static_assert(std::is_same_v<decltype(&ex_cobranca_gera_remessa), kavra::host_api::CobrancaRemessaProc>);
static_assert(std::is_same_v<decltype(&ex_cobranca_le_retorno), kavra::host_api::CobrancaRetornoProc>);
