// The boleto dialog's path for accounts that register their boletos with the
// web service ("PM", "PA"): the title is registered, its PDF fetched and
// stored with it, then opened or printed.
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "receivables/EmissaoBoletoSql.h"
#include "receivables/RegistroBoleto.h"
#include "receivables/U_EdocImpressaoBoleto.h"

#include <QPlainTextEdit>

#include <algorithm>

using namespace kavra;

void TF_Titulo_Receber_Novo_Detalhe_Boleto::CriaQueriesRegistro() {
    Q_ParametrosRegistro.sql().setText(RegistroBoleto::SqlTituloRegistro());
    Q_ParametrosRegistro.beforeOpen = [this](db::DataSet &) {
        Q_ParametrosRegistro.paramByName(u"DATA_BASE"_qs).setAsDateTime(DataBase());
        Q_ParametrosRegistro.paramByName(u"OPCAO_VALOR"_qs).setAsInteger(ValorDocumento());
        Q_ParametrosRegistro.paramByName(u"TITULO_RECEBER"_qs).setAsFloat(SequencialTitulo);
    };
    FSQLRegistro = Q_ParametrosRegistro.sql().text();
    Q_Obs_Banco.sql().setText(EmissaoBoletoSql::ObservacaoBanco().join(u'\n'));
    Q_Obs_Banco.beforeOpen = [this](db::DataSet &) { RegistroBoleto::ParametrosObservacaoBoleto(Q_Obs_Banco, Q_ParametrosRegistro); };
    Q_SolicitaRegistro.sql().setText(RegistroBoleto::SqlSolicitaRegistro());
    Q_SolicitaRegistro.beforeOpen = [this](db::DataSet &) {
        Q_SolicitaRegistro.paramByName(u"TITULO_RECEBER"_qs).setAsFloat(SequencialTitulo);
    };
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::ReabreQueriesRegistro() {
    for (db::Query *q : {&Q_ParametrosRegistro, &Q_Obs_Banco, &Q_SolicitaRegistro}) {
        q->close();
        q->open();
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::RestauraSQLRegistro() {
    Q_ParametrosRegistro.close();
    Q_ParametrosRegistro.sql().setText(FSQLRegistro);
    Q_ParametrosRegistro.open();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::GeraNossoNumeroTitulo(double Titulo) { TF_eDocImpressaoBoleto::TomaNossoNumero(Titulo); }

void TF_Titulo_Receber_Novo_Detalhe_Boleto::EmiteRegistrado(bool Visualiza) {
    // Settings first: without them nothing is drawn or sent.
    RegistroBoleto::Cliente cliente(RegistroBoleto::Configuracao::DoAmbiente());
    cliente.AbreArquivo = Gerador->AbreArquivo;
    cliente.ImprimeArquivo = Gerador->ImprimeArquivo;

    ReabreQueriesRegistro();
    RestauraSQLRegistro();
    if (Q_ParametrosRegistro.isEmpty())
        throw Exception(u"O título não está em aberto ou não é de uma espécie de cobrança: não há boleto a registrar."_qs);

    // The service registers the boleto under its nosso número: one is drawn
    // first where the title has none, and a failed draw stops the title.
    QList<double> semNossoNumero;
    for (Q_ParametrosRegistro.first(); !Q_ParametrosRegistro.eof(); Q_ParametrosRegistro.next()) {
        const QString nosso = Q_ParametrosRegistro.fieldByName(u"NUMERO_TITULO_BANCO"_qs).asString().trimmed();
        if (nosso.isEmpty() || nosso == u".")
            semNossoNumero << Q_ParametrosRegistro.fieldByName(u"SEQUENCIAL_TITULO_RECEBER"_qs).asFloat();
    }
    if (!semNossoNumero.isEmpty()) {
        for (double titulo : semNossoNumero) GeraNossoNumeroTitulo(titulo);
        RestauraSQLRegistro();
    }

    const auto mensagem = [this](db::DataSet &) {
        Q_Obs_Banco.close();
        Q_Obs_Banco.open();
        return Q_Obs_Banco.isEmpty() ? QString() : Q_Obs_Banco.fieldByName(u"OBSERVACAO_BOLETO"_qs).asString();
    };
    const auto resultados = cliente.RegistraBoletos(Q_ParametrosRegistro, mensagem);
    // The service told the user why each one failed; with no boleto
    // registered there is nothing to fetch.
    if (std::none_of(resultados.begin(), resultados.end(),
                     [](const RegistroBoleto::Resultado &r) { return r.situacao != RegistroBoleto::Resultado::Recusado; }))
        throw Abort();

    Q_SolicitaRegistro.close();
    Q_SolicitaRegistro.open();
    // A document that could not be fetched was already told; nothing to open.
    if (cliente.ConsultaImprimeBoletos(Q_SolicitaRegistro, u"FINANCEIRO"_qs, u"TITULOS_RECEBER"_qs, mmJustificativa->toPlainText()) == 0)
        return;
    cliente.SolicitaImpressaoLote(Q_SolicitaRegistro, Visualiza ? u"Open"_qs : u"Print"_qs);
}
