// The collection batch's exports of libkavrafin.so: a remittance of the demo
// titles and the reading of a return file, each with the batch report.
#include "boleto/kbCobrancaDemonstracao.h"
#include "host_api/CobrancaExports.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"

#include <type_traits>

#define KAVRA_COBRANCA_EXPORT extern "C" __attribute__((visibility("default")))

using namespace kavra::boleto;

namespace {

QString linhaTitulo(const TkbTitulo &t) {
    return QStringLiteral("%1 | nosso número %2 | seu número %3 | vencimento %4 | valor %5")
        .arg(t.OcorrenciaOriginal.trimmed().isEmpty() ? QStringLiteral("--") : t.OcorrenciaOriginal.trimmed(),
             t.NossoNumero.trimmed(), t.SeuNumero.trimmed(),
             t.DataVencimento.days() == 0 ? QStringLiteral("--/--/----") : kavra::ptbr::formatDate(t.DataVencimento),
             kavra::ptbr::formatMoney(t.ValorDocumento));
}

} // namespace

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
    Saida = lote.GerarRelatorio();
    return gerou;
}

KAVRA_COBRANCA_EXPORT bool ex_cobranca_le_retorno(const QString &Arquivo, QStringList &Saida) {
    TkbCobranca lote;
    lote.NomeArquivo = Arquivo;
    if (!lote.LerRetorno()) return false;
    Saida.clear();
    for (int i = 0; i < lote.Titulos.Count(); ++i) Saida << linhaTitulo(lote.Titulos[i]);
    Saida << lote.GerarRelatorio();
    return true;
}

static_assert(std::is_same_v<decltype(&ex_cobranca_gera_remessa), kavra::host_api::CobrancaRemessaProc>);
static_assert(std::is_same_v<decltype(&ex_cobranca_le_retorno), kavra::host_api::CobrancaRetornoProc>);
