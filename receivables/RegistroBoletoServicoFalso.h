#pragma once
#include "platform/net/LocalHttpServer.h"
#include "receivables/RegistroBoleto.h"

#include <QHash>
#include <QString>

#include <memory>

// A stand-in for the boleto registration service on 127.0.0.1, for tests
// and the demonstration: it speaks the service's paths, headers and bodies,
// keeps the boletos it registered and records every request. Titles behave
// as set by their nosso número; anything not set is registered and printed.
class RegistroBoletoServicoFalso {
public:
    enum class Registro { Registra, Recusa, Erro400, Erro403, Erro500, SemResposta };
    enum class Documento { Pdf, Html };
    struct Comportamento {
        Registro registro = Registro::Registra;
        QString situacao = QStringLiteral("REGISTRADO");   // what the situation query answers
        int documentoPendente = 0;                         // "not ready yet" answers before the document
        Documento documento = Documento::Pdf;
    };

    RegistroBoletoServicoFalso();
    ~RegistroBoletoServicoFalso();

    void define(const QString &nossoNumero, const Comportamento &comportamento);
    // A boleto the service already holds (registered earlier, elsewhere).
    void registrado(const QString &idIntegracao, const Comportamento &comportamento);
    void registrado(const QString &idIntegracao) { registrado(idIntegracao, Comportamento()); }

    // Settings that reach this server, with credentials made up for the run.
    RegistroBoleto::Configuracao configuracao() const;
    const QList<kavra::net::ReceivedRequest> &requisicoes() const;
    // The requests to one path (without the query), in order.
    QList<kavra::net::ReceivedRequest> requisicoes(const QString &caminho) const;

private:
    std::optional<kavra::net::Reply> responde(const kavra::net::ReceivedRequest &r);

    RegistroBoleto::Configuracao m_configuracao;
    QHash<QString, Comportamento> m_porNossoNumero;
    QHash<QString, Comportamento> m_porId;
    QHash<QString, QStringList> m_protocolos;   // protocol -> ids
    QHash<QString, int> m_pendentes;            // protocol -> "not ready" answers given
    int m_sequencia = 0;
    std::unique_ptr<kavra::net::LocalHttpServer> m_servidor;
};

// A one-page PDF document holding the lines as text.
QByteArray PdfSimples(const QStringList &linhas);
