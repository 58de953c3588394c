/*
 * Registers receivable titles with a web service, then fetches their boleto PDFs to store, open or
 * print. Settings are read and checked first; the client's constructor refuses an unencrypted
 * remote address before putting the credentials on the one HTTP client that its requests share.
 * Registration builds the JSON of the whole data set, then walks the rows again and sends one
 * title at a time. Printing follows a fixed order: ask the situation, request a protocol, then
 * poll with that protocol until a PDF arrives. These runs move the cursor of the data set passed
 * in.
 */
#include "receivables/RegistroBoleto.h"

#include "frame/U_KAVRA.h"
#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Exception.h"
#include "platform/core/Temporarios.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/desktop/Desktop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "receivables/RegistroBoletoMapa.h"
#include "receivables/RegistroBoletoMensagem.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

#include <limits>

using kavra::net::OrderedJsonObject;
using kavra::net::Response;

namespace RegistroBoleto {

namespace {

kavra::ui::Dialogs &Dialogos() { return kavra::ui::Application::instance().dialogs(); }

// Ids and protocols may come as JSON text or numbers. Fifteen significant digits keep 1234567890
// as it is; the default of six would give "1.23457e+09". Null, objects and absent keys become an
// empty string, which callers take as no value.
QString Texto(const QJsonValue &v) {
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    return {};
}

QString Campo(kavra::db::DataSet &dados, const QString &nome) {
    const kavra::db::Field *f = dados.findField(nome);
    return f ? f->asString() : QString();
}

double Numero(kavra::db::DataSet &dados, const QString &nome) {
    const kavra::db::Field *f = dados.findField(nome);
    return f ? f->asFloat() : 0;
}

// The title as the user knows it in messages.
QString Identificacao(kavra::db::DataSet &titulos) {
    const QString nosso = Campo(titulos, u"NUMERO_TITULO_BANCO"_qs);
    return nosso.isEmpty() ? Campo(titulos, u"SEQUENCIAL_TITULO_RECEBER"_qs) : nosso;
}

// The column wins when the query returns it, even if blank, which means unregistered. Only without
// the column is the id looked up by sequence number.
QString IdDaLinha(kavra::db::DataSet &titulos) {
    if (titulos.findField(u"ID_INTEGRACAO_REGISTRO"_qs)) return Campo(titulos, u"ID_INTEGRACAO_REGISTRO"_qs).trimmed();
    return IdIntegracaoTitulo(Numero(titulos, u"SEQUENCIAL_TITULO_RECEBER"_qs));
}

QString Status(const Response &r) {
    const auto json = r.json();
    return json && json->isObject() ? json->object().value(u"_status"_qs).toString() : QString();
}

} // namespace

// ---- settings

Configuracao Configuracao::DoAmbiente() {
    const QString arquivo = qEnvironmentVariable(kVariavelConfiguracao);
    if (arquivo.isEmpty())
        throw kavra::Exception(u"O registro de boletos não está configurado: a variável %1 não indica o arquivo de configuração."_qs
                                   .arg(QString::fromLatin1(kVariavelConfiguracao)));
    return DoArquivo(arquivo);
}

Configuracao Configuracao::DoArquivo(const QString &arquivo) {
    if (!QFileInfo(arquivo).isReadable())
        throw kavra::Exception(u"O arquivo de configuração do registro de boletos %1 não pode ser lido."_qs.arg(arquivo));
    QSettings s(arquivo, QSettings::IniFormat);
    s.beginGroup(u"servico"_qs);
    Configuracao c;
    QStringList faltam;
    // Collects the missing keys instead of stopping at the first, so one message lists them
    // together. A value of blanks counts as missing.
    auto le = [&](const char *chave, QString &destino) {
        destino = s.value(QString::fromLatin1(chave)).toString().trimmed();
        if (destino.isEmpty()) faltam << QString::fromLatin1(chave);
    };
    le("url", c.url);
    le("url_impressao", c.urlImpressao);
    le("cnpj_sh", c.cnpjSoftwareHouse);
    le("token_sh", c.tokenSoftwareHouse);
    le("cnpj_cedente", c.cnpjCedente);
    if (!faltam.isEmpty())
        throw kavra::Exception(u"O arquivo de configuração do registro de boletos %1 não informa: %2."_qs.arg(arquivo, faltam.join(u", "_qs)));
    // The paths are appended to the hosts as they stand.
    while (c.url.endsWith(u'/')) c.url.chop(1);
    while (c.urlImpressao.endsWith(u'/')) c.urlImpressao.chop(1);
    // A limit that is not a positive number would let a silent service hold the screen.
    const auto positivo = [&](const char *chave, int &destino) {
        const QVariant valor = s.value(QString::fromLatin1(chave));
        if (!valor.isValid()) return;
        bool numero = false;
        // Read as 64 bits, so 3000000000 is parsed and then refused by the int limit. An absent
        // key has already returned and keeps its default, but a key present with no value fails
        // here.
        const qint64 lido = valor.toString().trimmed().toLongLong(&numero);
        if (!numero || lido <= 0 || lido > std::numeric_limits<int>::max())
            throw kavra::Exception(u"O arquivo de configuração do registro de boletos %1 informa %2 inválido: deve ser um número positivo."_qs
                                       .arg(arquivo, QString::fromLatin1(chave)));
        destino = int(lido);
    };
    positivo("tempo_limite_ms", c.tempoLimite);
    positivo("resposta_maxima_kb", c.respostaMaximaKb);
    // Unlike the two limits above, bad text raises nothing: it converts to 0, which gives one
    // attempt and no pause. Negative numbers end the same way.
    c.tentativasPdf = qMax(1, s.value(u"tentativas_pdf"_qs, c.tentativasPdf).toInt());
    c.intervaloPdf = qMax(0, s.value(u"intervalo_pdf_ms"_qs, c.intervaloPdf).toInt());
    return c;
}

QString URLBoletos(const Configuracao &c) { return c.url + u"/api/v1/boletos"_qs; }
QString URLBoletosLote(const Configuracao &c) { return c.url + u"/api/v1/boletos/lote"_qs; }
QString URLImpressaoLote(const Configuracao &c) { return c.url + u"/api/v1/boletos/impressao/lote"_qs; }
QString URLDownloadImpressao(const Configuracao &c) { return c.urlImpressao + u"/api/v1/boletos/impressao/lote/"_qs; }

// ---- the service

bool SituacaoPermiteImpressao(const QString &situacao) { return situacao.trimmed().toUpper() != u"REJEITADO"; }

Cliente::Cliente(Configuracao configuracao)
    : m_configuracao(std::move(configuracao)), m_http(std::make_unique<kavra::net::HttpClient>()) {
    // The headers carry credentials: only an encrypted connection, or one
    // that never leaves this computer.
    for (const QString &endereco : {m_configuracao.url, m_configuracao.urlImpressao}) {
        // Both hosts are checked because the same client, with the same headers, calls them. An
        // address written without a scheme is refused too.
        const QUrl url(endereco);
        const bool local = url.scheme() == u"http" && (url.host() == u"127.0.0.1" || url.host() == u"localhost");
        if (url.scheme() != u"https" && !local)
            throw kavra::Exception(u"O endereço do serviço de registro de boletos deve usar https: %1"_qs.arg(endereco));
    }
    m_http->setTimeout(m_configuracao.tempoLimite);
    // Widened before multiplying: the default gives 16384 * 1024 = 16777216 bytes, but from
    // 2097152 KB on the product no longer fits an int.
    m_http->setMaxResponseSize(qint64(m_configuracao.respostaMaximaKb) * 1024);
    // The leading :: picks the global function; inside the class the bare name is the member being
    // assigned.
    AbreArquivo = [](const QString &f) { return ::AbreArquivo(f); };
    ImprimeArquivo = [](const QString &f) { return ::ImprimeArquivo(f); };
    m_http->setHeader("cnpj-sh", m_configuracao.cnpjSoftwareHouse.toLatin1());
    m_http->setHeader("token-sh", m_configuracao.tokenSoftwareHouse.toLatin1(), true);
    m_http->setHeader("cnpj-cedente", m_configuracao.cnpjCedente.toLatin1(), true);
}

// Defined here because the header only forward-declares HttpClient, and unique_ptr needs the
// complete type to delete it.
Cliente::~Cliente() = default;

Response Cliente::Envia(const QByteArray &metodo, const QString &url, const QByteArray &corpo) {
    return m_http->send(metodo, url, corpo, "application/json");
}

// Prefers the service's own message and adds the error of the first _falha entry. If both are
// empty the whole JSON object is shown, and a blank body gives "(resposta vazia)", so messages
// built from this have some text. At most 500 characters are kept.
QString Cliente::MensagemServico(const Response &resposta) const {
    QString texto;
    const auto json = resposta.json();
    if (json && json->isObject()) {
        const QJsonObject o = json->object();
        texto = o.value(u"_mensagem"_qs).toString();
        const QJsonArray falhas = o.value(u"_dados"_qs).toObject().value(u"_falha"_qs).toArray();
        if (!falhas.isEmpty()) {
            const QJsonValue erro = falhas.first().toObject().value(u"_erro"_qs);
            const QString detalhe = erro.isString() ? erro.toString() : kavra::net::jsonText(erro);
            if (!erro.isUndefined() && !detalhe.isEmpty()) texto += (texto.isEmpty() ? QString() : u" "_qs) + detalhe;
        }
        if (texto.isEmpty()) texto = kavra::net::jsonText(o);
    } else {
        // An error page instead of JSON: its words, without the markup.
        texto = resposta.text();
        // Tags become spaces so that words do not run together: a heading "Bad" followed by a
        // paragraph "Gateway" reads "Bad Gateway", not "BadGateway".
        texto.replace(QRegularExpression(u"<[^>]*>"_qs), u" "_qs);
        texto = texto.simplified();
    }
    texto = kavra::net::displayText(texto);
    if (texto.isEmpty()) texto = u"(resposta vazia)"_qs;
    return m_http->redact(texto.left(500));
}

// Raises unless the answer is HTTP 200 with a JSON object, so an empty array means the service
// answered but listed no title. Callers must allow for that before reading the first element.
QJsonArray Cliente::Situacao(const QStringList &ids) {
    QStringList codificados;
    // Each id is encoded before joining, so only the commas added by join separate ids: an id
    // "a,b" travels as "a%2Cb".
    for (const QString &id : ids) codificados << QString::fromLatin1(QUrl::toPercentEncoding(id));
    const Response r = Envia("GET", URLBoletos(m_configuracao) + u"?IdIntegracao="_qs + codificados.join(u','));
    const auto json = r.json();
    if (r.status != 200 || !json || !json->isObject())
        throw kavra::Exception(u"O serviço de registro de boletos não informou a situação dos boletos (HTTP %1): %2"_qs
                                   .arg(r.status)
                                   .arg(MensagemServico(r)));
    return json->object().value(u"_dados"_qs).toArray();
}

// An error status raises nothing here, since the call already serves to explain a failure: without
// a motivo, the answer's general message is returned.
QString Cliente::Motivo(const QString &id) {
    const Response r = Envia("GET", URLBoletos(m_configuracao) + u"?idIntegracao="_qs + QString::fromLatin1(QUrl::toPercentEncoding(id)));
    const auto json = r.json();
    const QJsonArray dados = json && json->isObject() ? json->object().value(u"_dados"_qs).toArray() : QJsonArray();
    const QString motivo = dados.isEmpty() ? QString() : dados.first().toObject().value(u"motivo"_qs).toString();
    return motivo.isEmpty() ? MensagemServico(r) : m_http->redact(kavra::net::displayText(motivo));
}

// The print type is read from the row the cursor stands on, so the caller must place it first; the
// ids come from the list, not from the rows.
OrderedJsonObject Cliente::MontaJSONImpressao(kavra::db::DataSet &titulos, const QStringList &ids) {
    OrderedJsonObject pedido;
    PreencheObjeto(MapaImpressaoRegistro(), titulos, pedido);
    pedido.insert(u"Boletos"_qs, QJsonArray::fromStringList(ids));
    return pedido;
}

// Exchanges a print request for the protocol that BaixaDocumento polls with. With falhaAborta, a
// FALHA answer is handled first, whatever its HTTP status: a second request fetches the reason,
// the user sees it, and Abort ends the run. Otherwise an answer that is not HTTP 200 or carries no
// protocol raises an exception with the service's message.
QString Cliente::Protocolo(const QStringList &ids, kavra::db::DataSet &titulos, bool falhaAborta) {
    const Response r = Envia("POST", URLImpressaoLote(m_configuracao), kavra::net::jsonCp1252(MontaJSONImpressao(titulos, ids).toJson()));
    if (falhaAborta && Status(r).compare(u"FALHA"_qs, Qt::CaseInsensitive) == 0) {
        const QString motivo = Motivo(ids.value(0));
        Dialogos().warning(u"Atenção! Boleto em situação de Falha, por favor, verifique os dados do título."_qs);
        Dialogos().error(motivo);
        throw kavra::Abort();
    }
    const auto json = r.json();
    const QString protocolo =
        json && json->isObject() ? Texto(json->object().value(u"_dados"_qs).toObject().value(u"protocolo"_qs)) : QString();
    if (r.status != 200 || protocolo.isEmpty())
        throw kavra::Exception(u"O serviço de registro de boletos não aceitou o pedido de impressão (HTTP %1): %2"_qs
                                   .arg(r.status)
                                   .arg(MensagemServico(r)));
    return protocolo;
}

// Gives nullopt when the attempts ran out while the document was being prepared, an empty array
// when the service answered something else, explained in problema, and otherwise the PDF bytes.
// Callers must test for nullopt before testing for empty.
std::optional<QByteArray> Cliente::BaixaDocumento(const QString &protocolo, QString &problema) {
    const QString url = URLDownloadImpressao(m_configuracao) + QString::fromLatin1(QUrl::toPercentEncoding(protocolo));
    Dialogos().beginProgress(u"Aguardando o boleto do serviço de registro"_qs, m_configuracao.tentativasPdf);
    // The destructor closes the progress display on each way out, including an exception thrown by
    // a request.
    struct Fim {
        ~Fim() { Dialogos().endProgress(); }
    } fim;
    // With the defaults, 20 attempts 500 ms apart give the service roughly 10 seconds, plus the
    // time of the requests. Returning nullopt asks for another attempt; a value, even an empty
    // one, ends the polling.
    return kavra::net::poll<QByteArray>(
        m_configuracao.tentativasPdf, m_configuracao.intervaloPdf,
        [&]() -> std::optional<QByteArray> {
            const Response r = Envia("GET", url);
            if (r.status == 202 || Status(r).compare(u"processando"_qs, Qt::CaseInsensitive) == 0) return std::nullopt;
            // Status, content type and leading bytes must agree, so an error page sent with HTTP
            // 200 is not taken for a boleto.
            if (r.status == 200 && r.contentType() == u"application/pdf" && r.body.startsWith("%PDF")) return r.body;
            problema = u"(HTTP %1) %2"_qs.arg(r.status).arg(MensagemServico(r));
            return QByteArray();
        },
        [&](int tentativa, int) { Dialogos().stepProgress(tentativa); });
}

QList<OrderedJsonObject> Cliente::MontaJSONBoletos(kavra::db::DataSet &titulos, const ModeloMensagem &mensagem) {
    QList<OrderedJsonObject> boletos;
    for (titulos.first(); !titulos.eof(); titulos.next()) {
        OrderedJsonObject boleto;
        PreencheObjeto(MapaTituloRegistro(), titulos, boleto);
        DadosMensagemBoleto dados;
        dados.sequencialTitulo = Numero(titulos, u"SEQUENCIAL_TITULO_RECEBER"_qs);
        dados.descontoAbatimento = Numero(titulos, u"DESCONTO_ABATIMENTO"_qs);
        dados.valorMulta = Numero(titulos, u"VALOR_MULTA"_qs);
        dados.diasProtesto = Numero(titulos, u"DIAS_PROTESTO"_qs);
        const QStringList linhas = LinhasMensagemBoleto(PreencheMensagemBoleto(mensagem ? mensagem(titulos) : QString(), dados));
        // A blank line is left out but keeps its number: lines "A", "", "B" give TituloMensagem01
        // and TituloMensagem03.
        for (int k = 0; k < linhas.size(); ++k)
            if (!linhas[k].isEmpty()) boleto.insert(u"TituloMensagem0%1"_qs.arg(k + 1), linhas[k]);
        boletos << boleto;
    }
    return boletos;
}

QList<Resultado> Cliente::RegistraBoletos(kavra::db::DataSet &titulos, const ModeloMensagem &mensagem) {
    const QList<OrderedJsonObject> boletos = MontaJSONBoletos(titulos, mensagem);
    QList<Resultado> resultados;
    // Rewound because building the JSON ran to the end. From here row and boleto advance together;
    // a missed next would send one title's data and store the id on another.
    titulos.first();
    for (const OrderedJsonObject &boleto : boletos) {
        Resultado r;
        r.sequencialTitulo = Numero(titulos, u"SEQUENCIAL_TITULO_RECEBER"_qs);
        r.numeroTituloBanco = Campo(titulos, u"NUMERO_TITULO_BANCO"_qs);
        const QString numero = Identificacao(titulos);
        // Looked up by sequence number at this moment, not read from the row, which may have been
        // loaded before the title was registered.
        r.idIntegracao = IdIntegracaoTitulo(r.sequencialTitulo);
        if (!r.idIntegracao.isEmpty()) {
            r.situacao = Resultado::JaRegistrado;
            // A failed consultation raises and ends the run: the results gathered so far are not
            // returned, though ids already accepted have been passed to AtualizaIntegracao.
            const QJsonArray dados = Situacao({r.idIntegracao});
            r.detalhe = dados.isEmpty() ? QString()
                                        : m_http->redact(kavra::net::displayText(dados.first().toObject().value(u"situacao"_qs).toString()));
        } else {
            // The batch address takes an array, so the single title is wrapped in brackets.
            // Sending one at a time ties each answer to its row and keeps a refusal from affecting
            // the other titles.
            const Response resposta = Envia("POST", URLBoletosLote(m_configuracao),
                                            kavra::net::jsonCp1252(u'[' + boleto.toJson() + u']'));
            const auto json = resposta.json();
            const QJsonArray sucesso = json && json->isObject()
                                           ? json->object().value(u"_dados"_qs).toObject().value(u"_sucesso"_qs).toArray()
                                           : QJsonArray();
            const QString id = sucesso.isEmpty() ? QString() : Texto(sucesso.first().toObject().value(u"idintegracao"_qs)).trimmed();
            // HTTP 200 alone is not enough: without an id the title stays Recusado, the initial
            // value, and falls to the last branch below.
            if (resposta.status == 200 && !id.isEmpty()) {
                // Stored before the next title is sent: this id is what makes a later run consult
                // the title instead of registering it again.
                AtualizaIntegracao(id, r.sequencialTitulo, TipoRemessaConta(titulos.fieldByName(u"SEQ_CONTA_CORRENTE_DEFAULT"_qs).value()));
                r.situacao = Resultado::Registrado;
                r.idIntegracao = id;
            } else {
                r.detalhe = MensagemServico(resposta);
                if (resposta.status == 400) {
                    Dialogos().error(r.detalhe);
                    Dialogos().warning(u" Boleto "_qs + numero + u" não Gerado, Verifique os campos Cedente Conta Número, "_qs
                                       + u"Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios."_qs);
                } else if (resposta.status == 403) {
                    Dialogos().error(r.detalhe);
                    Dialogos().warning(u" Boleto "_qs + numero + u" não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. "_qs);
                } else {
                    Dialogos().warning(u" Boleto "_qs + numero + u" não registrado. Resposta do serviço (HTTP %1): "_qs.arg(resposta.status)
                                       + r.detalhe);
                }
            }
        }
        resultados << r;
        titulos.next();
    }
    return resultados;
}

int Cliente::ConsultaImprimeBoletos(kavra::db::DataSet &titulos, const QString &origem, const QString &tela,
                                    const QString &justificativa) {
    int guardados = 0;
    for (titulos.first(); !titulos.eof(); titulos.next()) {
        const QString id = IdDaLinha(titulos);
        if (id.isEmpty()) continue;
        const QJsonArray dados = Situacao({id});
        if (dados.isEmpty() || !SituacaoPermiteImpressao(dados.first().toObject().value(u"situacao"_qs).toString())) continue;
        const QString protocolo = Protocolo({id}, titulos, true);
        QString problema;
        const auto documento = BaixaDocumento(protocolo, problema);
        const QString numero = Identificacao(titulos);
        // Neither a document still in preparation nor an answer without a PDF stops the run:
        // nothing is stored for this title and the loop goes on.
        if (!documento) {
            Dialogos().warning(u"O boleto %1 ainda não ficou pronto no serviço de registro; o título mantém o boleto anterior. "
                               u"Peça a impressão novamente em instantes."_qs.arg(numero));
            continue;
        }
        if (documento->isEmpty()) {
            Dialogos().warning(u"O serviço de registro não devolveu um PDF para o boleto %1; o título mantém o boleto anterior.\n%2"_qs
                                   .arg(numero, problema));
            continue;
        }
        // For another screen the document has been fetched, with the warnings above, but it is not
        // stored and the count stays 0.
        if (tela != u"TITULOS_RECEBER") continue;
        TDadosBoleto boleto;
        boleto.sequencialTitulo = Numero(titulos, u"SEQUENCIAL_TITULO_RECEBER"_qs);
        boleto.valorBoleto = Numero(titulos, u"VALOR"_qs);
        boleto.nomeArquivo = NomeArquivoBoleto(kavra::DateTime::now(), id);
        boleto.arquivoBoleto = *documento;
        if (InsereTituloReceberBoleto(boleto, origem, justificativa)) ++guardados;
    }
    return guardados;
}

QString Cliente::SolicitaImpressaoLote(kavra::db::DataSet &titulos, const QString &acao) {
    // Reopened so that ids stored since the data set was first opened are read too.
    titulos.close();
    titulos.open();
    QStringList registrados;
    for (titulos.first(); !titulos.eof(); titulos.next())
        if (const QString id = IdDaLinha(titulos); !id.isEmpty()) registrados << id;
    QStringList imprimir;
    // One request covers the whole batch. The ids to print come from the service's answer, not the
    // rows, so one it does not list drops out.
    for (const QJsonValue &v : Situacao(registrados)) {
        const QJsonObject o = v.toObject();
        if (SituacaoPermiteImpressao(o.value(u"situacao"_qs).toString())) imprimir << Texto(o.value(u"idintegracao"_qs));
    }
    // The loop above ended past the last row, and the print type is read from the current one: the
    // first title's type applies to the whole batch.
    titulos.first();
    const QString protocolo = Protocolo(imprimir, titulos, false);
    QString problema;
    const auto documento = BaixaDocumento(protocolo, problema);
    // One document stands for the whole batch, so there is no next title to go on to: both
    // outcomes raise here, where the title-by-title print only warns.
    if (!documento)
        throw kavra::Exception(u"Os boletos ainda não ficaram prontos no serviço de registro. Peça a impressão novamente em instantes."_qs);
    if (documento->isEmpty())
        throw kavra::Exception(u"O serviço de registro não devolveu um PDF dos boletos.\n%1"_qs.arg(problema));
    // A new private file each time: a shared fixed name could be read or
    // replaced by another session. Gone at exit at the latest.
    const QString caminho = kavra::arquivo::reservaTemporario(
        u"BoletosRegistrados_%1.pdf"_qs.arg(QRandomGenerator::system()->generate64() & 0xffffffffffULL, 10, 36));
    kavra::arquivo::gravaInteiro(caminho, *documento, kavra::arquivo::Acesso::Privado);
    // Another action opens and prints nothing; the file is still written and its path returned.
    if (acao == u"Open") AbreArquivo(caminho);
    else if (acao == u"Print") ImprimeArquivo(caminho);
    return caminho;
}

} // namespace RegistroBoleto
