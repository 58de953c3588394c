#pragma once
#include "platform/core/DateTime.h"
#include "platform/net/JsonBody.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace kavra::db {
class DataSet;
class Query;
}
namespace kavra::net {
class HttpClient;
struct Response;
}

// Client of the boleto registration web service used by collection accounts
// whose remittance type is "PM" or "PA": titles are registered with the
// service, which also renders their boletos as PDF documents.
namespace RegistroBoleto {

// The site's settings of the service. The token and the payee's CNPJ are
// credentials: they come only from the settings file, and are never logged,
// shown or written anywhere else.
struct Configuracao {
    QString url;                 // service base: scheme and host
    QString urlImpressao;        // host that hands out the printed documents
    QString cnpjSoftwareHouse;
    QString tokenSoftwareHouse;
    QString cnpjCedente;
    int tempoLimite = 30000;     // ms one request may take
    int respostaMaximaKb = 16384;   // the longest answer taken (a boleto PDF fits well within)
    int tentativasPdf = 20;      // asks for a document being prepared ...
    int intervaloPdf = 500;      // ... this many ms apart

    // From the INI file that KAVRA_REGISTRO_BOLETO names (section [servico]:
    // url, url_impressao, cnpj_sh, token_sh, cnpj_cedente, tempo_limite_ms,
    // resposta_maxima_kb, tentativas_pdf, intervalo_pdf_ms). Raises
    // kavra::Exception naming what is missing or wrong, never a value.
    static Configuracao DoAmbiente();
    static Configuracao DoArquivo(const QString &arquivo);
};

inline constexpr const char *kVariavelConfiguracao = "KAVRA_REGISTRO_BOLETO";

// What became of one title in a registration run.
struct Resultado {
    enum Situacao { Registrado, JaRegistrado, Recusado };
    double sequencialTitulo = 0;
    QString numeroTituloBanco;
    Situacao situacao = Recusado;
    QString idIntegracao;   // the service's id, when there is one
    QString detalhe;        // the service's situation or message
};

// One stored boleto document of a title.
struct TDadosBoleto {
    double sequencialTitulo = 0;
    double valorBoleto = 0;
    QString nomeArquivo;
    QByteArray arquivoBoleto;
};

// The template of the boleto message for the titles data set's current row.
using ModeloMensagem = std::function<QString(kavra::db::DataSet &titulos)>;

class Cliente {
public:
    // Refuses (kavra::Exception) a service reached without https, unless
    // it runs on this computer.
    explicit Cliente(Configuracao configuracao);
    ~Cliente();

    // Registers every title of the data set, one request each, and keeps the
    // id the service gives on the title. A title that already holds an id
    // is only consulted: the service would register it a second time.
    // Refusals are told to the user title by title and the run goes on; a
    // service that cannot be reached ends the run (kavra::Exception).
    QList<Resultado> RegistraBoletos(kavra::db::DataSet &titulos, const ModeloMensagem &mensagem);
    // The array of title objects the registration sends, first row to last.
    QList<kavra::net::OrderedJsonObject> MontaJSONBoletos(kavra::db::DataSet &titulos, const ModeloMensagem &mensagem);

    // Per registered title of the data set: situation, print request and the
    // document once the service has prepared it; with screen
    // "TITULOS_RECEBER" it is stored with the title. Returns how many were
    // stored. A boleto in failure shows the service's reason and ends the
    // run (kavra::Abort).
    int ConsultaImprimeBoletos(kavra::db::DataSet &titulos, const QString &origem, const QString &tela,
                               const QString &justificativa);
    // One document for every printable registered title of the data set,
    // written to a new file in the user's temporary folder and opened
    // ("Open") or printed ("Print"); returns the file's path.
    QString SolicitaImpressaoLote(kavra::db::DataSet &titulos, const QString &acao);
    kavra::net::OrderedJsonObject MontaJSONImpressao(kavra::db::DataSet &titulos, const QStringList &ids);
    // Desktop services of the batch print (replaced in tests).
    std::function<bool(const QString &)> AbreArquivo, ImprimeArquivo;

    // The situation of the titles, one element per id the service knows.
    QJsonArray Situacao(const QStringList &ids);

private:
    kavra::net::Response Envia(const QByteArray &metodo, const QString &url, const QByteArray &corpo = {});
    QString Motivo(const QString &id);
    QString Protocolo(const QStringList &ids, kavra::db::DataSet &titulos, bool falhaAborta);
    std::optional<QByteArray> BaixaDocumento(const QString &protocolo, QString &problema);
    QString MensagemServico(const kavra::net::Response &resposta) const;   // secrets blanked

    Configuracao m_configuracao;
    std::unique_ptr<kavra::net::HttpClient> m_http;
};

QString URLBoletos(const Configuracao &c);           // base + "/api/v1/boletos"
QString URLBoletosLote(const Configuracao &c);       // base + "/api/v1/boletos/lote"
QString URLImpressaoLote(const Configuracao &c);     // base + "/api/v1/boletos/impressao/lote"
QString URLDownloadImpressao(const Configuracao &c); // print base + "/api/v1/boletos/impressao/lote/"

// The registration record of one open title: the columns the field map and
// the message read, and those the print requests need. Parameters
// TITULO_RECEBER, DATA_BASE and OPCAO_VALOR (0 face value, 1 open amount,
// 2 amount updated to the base date, which is then the due date).
QString SqlTituloRegistro();
std::unique_ptr<kavra::db::Query> AbreTituloRegistro(double sequencialTitulo, kavra::DateTime dataBase = kavra::DateTime::today(),
                                                     int opcaoValor = 0);
// The boleto message template (EmissaoBoletoSql::ObservacaoBanco: the
// account's own when it uses one, else its bank's) takes its parameters from
// the registration record's current row.
void ParametrosObservacaoBoleto(kavra::db::Query &observacao, kavra::db::DataSet &titulos);
QString ModeloMensagemBanco(kavra::db::DataSet &titulos);
// What the print requests of one title read: key, value and the service's id
// (parameter TITULO_RECEBER).
QString SqlSolicitaRegistro();

// Whether a boleto in this situation goes to printing: every situation but
// "REJEITADO" (the bank refused it; there is nothing to print).
bool SituacaoPermiteImpressao(const QString &situacao);

// Keeps the service's id and the account's remittance type on the title.
void AtualizaIntegracao(const QString &idIntegracao, double sequencialTitulo, const QString &tipoRemessa);
// TIPO_REMESSA of the collection account; empty when there is no such account.
QString TipoRemessaConta(const QVariant &sequencialContaCorrente);
// The id the service gave the title; empty while it is unregistered.
QString IdIntegracaoTitulo(double sequencialTitulo);

// "pb_" + the date as dd-mm-yyyy + "_" + the id + ".pdf", path characters removed.
QString NomeArquivoBoleto(kavra::DateTime data, const QString &idIntegracao);

// Stores one document as a new boleto row of the title ("FINANCEIRO" gives
// origin "M", "GESTAO_VENDAS" "A", each with the justification). A database
// error is shown and reported as false.
bool InsereTituloReceberBoleto(const TDadosBoleto &dados, const QString &origem, const QString &justificativa);

} // namespace RegistroBoleto
