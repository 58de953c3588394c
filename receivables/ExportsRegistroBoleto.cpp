// The boleto registration export of libkavrafin.so: one title registered with
// the service (or a local stand-in of it) and its boleto stored.
#include "frame/U_KAVRA.h"
#include "host_api/RegistroBoletoExports.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "receivables/RegistroBoleto.h"
#include "receivables/RegistroBoletoServicoFalso.h"

#include <type_traits>

// Registers one receivable title with the boleto service and reports the progress as text lines
// for the host. The title is opened and its account's remittance type checked before a client is
// built from the chosen configuration. Registration comes first; only when nothing was refused is
// the title opened again and its boleto fetched and stored. The result is 0 on success and 1 on a
// refusal, while a title that cannot be processed at all ends in an exception.
#define KAVRA_REGISTRO_EXPORT extern "C" __attribute__((visibility("default")))

using namespace RegistroBoleto;

namespace {

// Fifteen significant digits keep a whole key readable: 1234567 prints as such, where the default
// six would give 1.23457e+06. A refusal leaves the switch for the last return, which carries the
// service's detail.
QString Linha(const Resultado &r) {
    const QString titulo = u"Título %1 (nosso número %2): "_qs.arg(QString::number(r.sequencialTitulo, 'g', 15), r.numeroTituloBanco);
    switch (r.situacao) {
    case Resultado::Registrado: return titulo + u"registrado, id %1"_qs.arg(r.idIntegracao);
    case Resultado::JaRegistrado:
        return titulo + u"já registrado (id %1, situação %2): consultado, não enviado de novo"_qs.arg(r.idIntegracao, r.detalhe);
    case Resultado::Recusado: break;
    }
    return titulo + u"recusado: "_qs + r.detalhe;
}

} // namespace

KAVRA_REGISTRO_EXPORT int ex_registra_boleto(double Titulo, const QString &Servidor, QStringList &Saida) {
    // Declared outside the branch because the client uses its address until the end, and its
    // request list is read last.
    std::unique_ptr<RegistroBoletoServicoFalso> falso;
    Configuracao configuracao;
    if (Servidor == u"fake") {
        falso = std::make_unique<RegistroBoletoServicoFalso>();
        configuracao = falso->configuracao();
        Saida << u"Serviço de registro local em %1"_qs.arg(configuracao.url);
    } else {
        configuracao = Configuracao::DoAmbiente();
        // A server given by the caller replaces only the address; the rest of the configuration
        // still comes from the environment.
        if (!Servidor.isEmpty()) configuracao.url = Servidor;
    }
    auto titulos = AbreTituloRegistro(Titulo);
    const QString chave = QString::number(Titulo, 'g', 15);
    if (titulos->isEmpty()) throw kavra::Exception(u"O título %1 não existe ou já foi baixado."_qs.arg(chave));
    const QString tipo = titulos->fieldByName(u"TIPO_REMESSA"_qs).asString();
    if (tipo != u"PM" && tipo != u"PA")
        throw kavra::Exception(u"A conta de cobrança do título %1 não registra boletos pelo serviço (tipo de remessa \"%2\")."_qs.arg(chave, tipo));

    // The stand-in starts empty each time: it learns the boleto the title
    // already has, as the real service would remember it.
    if (falso && !titulos->fieldByName(u"ID_INTEGRACAO_REGISTRO"_qs).isNull())
        falso->registrado(titulos->fieldByName(u"ID_INTEGRACAO_REGISTRO"_qs).asString());

    Cliente cliente(configuracao);
    int codigo = 0;
    // A title already registered leaves the code at 0, so its boleto is still fetched below; that
    // makes a repeated call useful.
    for (const Resultado &r : cliente.RegistraBoletos(*titulos, ModeloMensagemBanco)) {
        Saida << Linha(r);
        if (r.situacao == Resultado::Recusado) codigo = 1;
    }
    if (codigo == 0) {
        // Opened afresh so that the second step starts from the title as it stands after
        // registration, not from the rows already walked.
        titulos = AbreTituloRegistro(Titulo);
        if (cliente.ConsultaImprimeBoletos(*titulos, u"FINANCEIRO"_qs, u"TITULOS_RECEBER"_qs, u"Registro no serviço de boletos"_qs) > 0) {
            // The title may hold several boletos; descending id order puts the newest in the first
            // row, the only one read.
            auto boleto = AbreConsulta(u"SELECT NOME_ARQUIVO, LENGTH(BOLETO_IMPRESSO) TAMANHO FROM KAVRA_FIN.TITULO_RECEBER_BOLETO\n"
                                       u" WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO ORDER BY ID_TITULO_RECEBER_BOLETO DESC"_qs,
                                       {{u"TITULO"_qs, Titulo}});
            Saida << u"Boleto guardado com o título: %1 (%2 bytes de PDF)"_qs.arg(boleto->field(0).asString(), boleto->field(1).asString());
        }
    }
    if (falso) {
        Saida << u"Requisições recebidas pelo serviço local:"_qs;
        for (const auto &r : falso->requisicoes())
            Saida << u"  %1 %2 (%3 bytes)"_qs.arg(QString::fromLatin1(r.method), r.target).arg(r.body.size());
    }
    return codigo;
}

static_assert(std::is_same_v<decltype(&ex_registra_boleto), kavra::host_api::RegistraBoletoProc>);
