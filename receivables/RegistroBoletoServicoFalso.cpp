/*
 * Answers HTTP requests in place of the boleto registration service. Each request reaches
 * responde, which checks the credentials and then chooses by method and path. Registering a title
 * yields an id, the id can be queried or sent for printing, printing yields a protocol, and the
 * protocol fetches the document. The behaviour set for a nosso número is copied to the id at
 * registration, so it has to be defined before the title is sent.
 */
#include "receivables/RegistroBoletoServicoFalso.h"

#include "platform/core/Cp1252.h"
#include "platform/net/JsonBody.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

using kavra::net::ReceivedRequest;
using kavra::net::Reply;

namespace {

// One random digit is drawn per position, so leading zeros stay and the length is exactly the one
// asked for.
QString Hex(int digitos) {
    QString out;
    for (int i = 0; i < digitos; ++i) out += QString::number(QRandomGenerator::global()->bounded(16), 16);
    return out;
}

Reply Json(int status, const QJsonObject &o) {
    return {status, "application/json; charset=utf-8", QJsonDocument(o).toJson(QJsonDocument::Compact)};
}

Reply Erro(int status, const QString &mensagem) {
    return Json(status, {{u"_status"_qs, u"erro"_qs}, {u"_mensagem"_qs, mensagem}});
}

// Names are compared with their case, which the situation query depends on. The value is decoded
// only after the splitting, so an encoded "&" or "=" stays inside it. A missing parameter and an
// empty one both give an empty text.
QString Parametro(const ReceivedRequest &r, const QString &nome) {
    for (const QString &par : r.query().split(u'&')) {
        const qsizetype igual = par.indexOf(u'=');
        if (igual > 0 && par.left(igual) == nome) return QUrl::fromPercentEncoding(par.mid(igual + 1).toLatin1());
    }
    return {};
}

} // namespace

// The page text is built first because its object must state its length in bytes. The objects are
// then written in number order while their offsets are noted for the cross-reference table, so any
// change to the bytes has to go through the same counting.
QByteArray PdfSimples(const QStringList &linhas) {
    // The first line starts 72 points from the left and 770 from the bottom; each T* goes down 14
    // points, so the second sits at 756.
    QByteArray texto = "BT /F1 12 Tf 72 770 Td 14 TL\n";
    for (const QString &l : linhas) {
        // The encoding has to agree with the WinAnsiEncoding declared by the font object, or
        // accented letters would show as others.
        QByteArray linha = kavra::cp1252::encode(l);
        // The backslash is escaped first; done last, it would double the ones just put before the
        // parentheses.
        linha.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
        texto += '(' + linha + ") Tj T*\n";
    }
    texto += "ET";
    const QList<QByteArray> objetos{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(texto.size()) + " >>\nstream\n" + texto + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posicoes;
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        // The offset is taken before the object is appended, so it points at the object's own
        // number.
        posicoes << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Five objects give a size of 6, since entry 0, the head of the free list, counts as well. The
    // format wants entries of exactly 20 bytes, hence the ten padded digits and the space before
    // the line break.
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : posicoes) pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The handler uses this object's maps. The server is the last member declared, so it is built
// after them and destroyed before them. The address can be copied into the settings only once the
// server exists.
RegistroBoletoServicoFalso::RegistroBoletoServicoFalso()
    : m_servidor(std::make_unique<kavra::net::LocalHttpServer>([this](const ReceivedRequest &r) { return responde(r); })) {
    m_configuracao.url = m_servidor->url();
    m_configuracao.urlImpressao = m_servidor->url();
    m_configuracao.cnpjSoftwareHouse = u"11222333000181"_qs;
    m_configuracao.tokenSoftwareHouse = Hex(32);
    m_configuracao.cnpjCedente = u"44555666000172"_qs;
    m_configuracao.tempoLimite = 5000;
    m_configuracao.tentativasPdf = 5;
    m_configuracao.intervaloPdf = 1;
}

RegistroBoletoServicoFalso::~RegistroBoletoServicoFalso() = default;

// Defining the same nosso número again replaces its behaviour for later registrations; ids already
// given out keep the copy they received.
void RegistroBoletoServicoFalso::define(const QString &nossoNumero, const Comportamento &comportamento) {
    m_porNossoNumero.insert(nossoNumero, comportamento);
}

// Ids made by registering run rb000001, rb000002 and so on; an entry set here under one of those
// is replaced when the sequence reaches it.
void RegistroBoletoServicoFalso::registrado(const QString &idIntegracao, const Comportamento &comportamento) {
    m_porId.insert(idIntegracao, comportamento);
}

RegistroBoleto::Configuracao RegistroBoletoServicoFalso::configuracao() const { return m_configuracao; }

const QList<ReceivedRequest> &RegistroBoletoServicoFalso::requisicoes() const { return m_servidor->requests(); }

QList<ReceivedRequest> RegistroBoletoServicoFalso::requisicoes(const QString &caminho) const {
    QList<ReceivedRequest> out;
    for (const ReceivedRequest &r : m_servidor->requests())
        if (r.path() == caminho) out << r;
    return out;
}

// The credentials are compared before anything else, so a refused request changes none of the
// maps.
std::optional<Reply> RegistroBoletoServicoFalso::responde(const ReceivedRequest &r) {
    if (r.header("cnpj-sh") != m_configuracao.cnpjSoftwareHouse.toLatin1()
        || r.header("token-sh") != m_configuracao.tokenSoftwareHouse.toLatin1()
        || r.header("cnpj-cedente") != m_configuracao.cnpjCedente.toLatin1())
        return Erro(401, u"Software house ou cedente não autorizado."_qs);
    // The service reads the workstation's code page.
    const QJsonDocument corpo = QJsonDocument::fromJson(kavra::cp1252::decode(r.body).toUtf8());

    if (r.method == "POST" && r.path() == u"/api/v1/boletos/lote") {
        // A body that is not a JSON array reads as an empty one and gets the same 400 as a batch
        // of several titles.
        const QJsonArray titulos = corpo.array();
        if (titulos.size() != 1) return Erro(400, u"Envie um título por requisição."_qs);
        const QString nosso = titulos[0].toObject().value(u"TituloNossoNumero"_qs).toString();
        // A nosso número that was never defined yields a default behaviour, which registers.
        const Comportamento c = m_porNossoNumero.value(nosso);
        switch (c.registro) {
        case Registro::SemResposta: return std::nullopt;
        case Registro::Erro400:
            // Written with escapes, as the service writes accents and dashes.
            return Reply{400, "application/json",
                         R"({"_status":"erro","_mensagem":"CedenteContaNumero: campo obrigat\u00f3rio \u2013 informe a conta."})"};
        case Registro::Erro403: return Erro(403, u"Conta do cedente não confere com o banco."_qs);
        case Registro::Erro500:
            return Reply{500, "text/html", "<html><body><h1>Erro interno</h1><p>Tente mais tarde.</p></body></html>"};
        // The refusal travels with status 200 and "sucesso"; only the entry under _falha tells it
        // from a registration. No id is created.
        case Registro::Recusa: {
            QJsonObject falha{{u"_erro"_qs, u"Título %1 já consta em outra remessa."_qs.arg(nosso)}};
            return Json(200, {{u"_status"_qs, u"sucesso"_qs},
                              {u"_dados"_qs, QJsonObject{{u"_sucesso"_qs, QJsonArray()}, {u"_falha"_qs, QJsonArray{falha}}}}});
        }
        case Registro::Registra: break;
        }
        // The counter goes up before use, so the first id is rb000001.
        const QString id = u"rb%1"_qs.arg(++m_sequencia, 6, 10, QLatin1Char('0'));
        m_porId.insert(id, c);
        // The answer says SALVO whatever situation was set; the configured one shows only when the
        // id is queried.
        QJsonObject registrado{{u"idintegracao"_qs, id}, {u"situacao"_qs, u"SALVO"_qs}, {u"TituloNossoNumero"_qs, nosso}};
        return Json(200, {{u"_status"_qs, u"sucesso"_qs},
                          {u"_dados"_qs, QJsonObject{{u"_sucesso"_qs, QJsonArray{registrado}}, {u"_falha"_qs, QJsonArray()}}}});
    }
    if (r.method == "GET" && r.path() == u"/api/v1/boletos") {
        QJsonArray dados;
        // Two queries share this path and differ in one letter: idIntegracao asks the reason for
        // one id, IdIntegracao the situation of a comma-separated list. Unknown ids are left out
        // of either answer, which still reports success.
        const QString motivo = Parametro(r, u"idIntegracao"_qs);
        if (!motivo.isEmpty()) {
            if (m_porId.contains(motivo))
                dados << QJsonObject{{u"idintegracao"_qs, motivo}, {u"situacao"_qs, m_porId[motivo].situacao},
                                     {u"motivo"_qs, u"Carteira não cadastrada para o convênio."_qs}};
        } else {
            for (const QString &id : Parametro(r, u"IdIntegracao"_qs).split(u',', Qt::SkipEmptyParts))
                if (m_porId.contains(id))
                    dados << QJsonObject{{u"idintegracao"_qs, id}, {u"situacao"_qs, m_porId[id].situacao}};
        }
        return Json(200, {{u"_status"_qs, u"sucesso"_qs}, {u"_dados"_qs, dados}});
    }
    if (r.method == "POST" && r.path() == u"/api/v1/boletos/impressao/lote") {
        QStringList ids;
        for (const QJsonValue &v : corpo.object().value(u"Boletos"_qs).toArray()) ids << v.toString();
        // One failed boleto refuses the whole batch, and no protocol is made. An id not held here
        // takes the default situation and passes.
        for (const QString &id : ids)
            if (m_porId.value(id).situacao == u"FALHA")
                return Json(200, {{u"_status"_qs, u"FALHA"_qs}, {u"_mensagem"_qs, u"Boleto em falha."_qs}});
        const QString protocolo = Hex(16);
        m_protocolos.insert(protocolo, ids);
        return Json(200, {{u"_status"_qs, u"sucesso"_qs}, {u"_dados"_qs, QJsonObject{{u"protocolo"_qs, protocolo}}}});
    }
    const QString download = u"/api/v1/boletos/impressao/lote/"_qs;
    if (r.method == "GET" && r.path().startsWith(download)) {
        const QString protocolo = r.path().mid(download.size());
        if (!m_protocolos.contains(protocolo)) return Erro(404, u"Protocolo desconhecido."_qs);
        const QStringList ids = m_protocolos[protocolo];
        int pendente = 0;
        bool html = false;
        // The batch waits as long as its slowest boleto, and a single Html one turns the whole
        // document into a page.
        for (const QString &id : ids) {
            pendente = qMax(pendente, m_porId.value(id).documentoPendente);
            html = html || m_porId.value(id).documento == Documento::Html;
        }
        // The count is compared before it goes up: with 2 pending, the requests that find 0 and 1
        // get a 202 and the third gets the document.
        if (m_pendentes[protocolo]++ < pendente)
            return Json(202, {{u"_status"_qs, u"processando"_qs}, {u"_mensagem"_qs, u"Impressão em processamento."_qs}});
        // The status is 200 as for a PDF, so the caller has to look at the content type or the
        // body.
        if (html) return Reply{200, "text/html", "<html><body>Sessão expirada. Entre novamente.</body></html>"};
        QStringList linhas{u"Boletos registrados"_qs};
        for (const QString &id : ids) linhas << u"Boleto %1"_qs.arg(id);
        return Reply{200, "application/pdf", PdfSimples(linhas)};
    }
    // A known path called with another method ends here too.
    return Erro(404, u"Caminho desconhecido."_qs);
}
