// The boleto e-mail of the issuing service: one notification queued for the
// client's finance addresses with the boleto attached.
#include "frame/U_KAVRA.h"
#include "frame/U_Notify.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "receivables/EmissaoBoletoCampos.h"
#include "receivables/U_EdocImpressaoBoleto.h"

#include <QFileInfo>

using namespace kavra;
using namespace EmissaoBoletoCampos;

// The empty path makes the other overload fetch the stored boleto itself.
ResultadoNotificacao TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar) {
    return GerarNotificacaoEnvioBoleto(SequencialTitulo, QString(), Enviar);
}

// Works in stages: check that the company sends boleto e-mails, read the texts and addresses, fill
// the tags, attach the file, then hand over a list of one notification. SemEnvio means nothing was
// handed over; Enfileirada and Falhou report the answer of notificar.
ResultadoNotificacao TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const QString &Caminho, bool Enviar) {
    if (!Enviar) return ResultadoNotificacao::SemEnvio;
    const QList<std::pair<QString, QVariant>> chave{{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), SequencialTitulo}};
    // Companies that do not send boletos by e-mail leave quietly here. Without this first query
    // they would reach the empty result below and get its warning on every boleto.
    if (AbreConsulta(QStringLiteral("SELECT 1 FROM KAVRA_FIN.TITULO_RECEBER TR, KAVRA_FIN.PARAMETROS P "
                                    "WHERE TR.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1 "
                                    "AND TR.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
                     chave)
            ->isEmpty())
        return ResultadoNotificacao::SemEnvio;
    // The client, the company and the parameters must exist for a row to come back. The text, its
    // notification process and the invoice are outer joined and may be null. A title linked to
    // several invoices gives several rows, and only the first by ID_RELACIONAMENTO_TITULO is used.
    auto dados = AbreConsulta(
        QStringLiteral(
            "SELECT P.ENVIAR_EMAIL_BOLETO, P.ID_AUTO_TEXTO, ATXT.ASSUNTO, ATXT.MENSAGEM, PN.REMETENTE_DEFAULT, CL.ID_ENTIDADE,\n"
            "       CL.RAZAO_SOCIAL, CL.CGC CLIENTE_CNPJ, PN.ID_PROCESSO_NOTIFICACAO, TR.CODIGO_EMPRESA, TR.SEQUENCIAL_TITULO_RECEBER,\n"
            "       E.CNPJ EMPRESA_CNPJ, E.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL, E.ENDERECO EMPRESA_ENDERECO, E.CEP EMPRESA_CEP,\n"
            "       E.UF EMPRESA_UF, E.CIDADE EMPRESA_CIDADE, NS.NOTA_SAIDA, TR.DATA_VENCIMENTO\n"
            "  FROM KAVRA_FIN.TITULO_RECEBER TR, KAVRA_FIN.CLIENTE CL, KAVRA_FIN.PARAMETROS P, KAVRA_FIS.EMPRESA E,\n"
            "       KAVRA.AUTO_TEXTO ATXT, KAVRA.PROCESSO_NOTIFICACAO PN, KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER RT,\n"
            "       KAVRA_MAT.NOTA_SAIDA NS\n"
            " WHERE TR.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER AND CL.CODIGO_CLIENTE = TR.CODIGO_CLIENTE\n"
            "   AND P.CODIGO_EMPRESA = TR.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1 AND E.CODIGO_EMPRESA = TR.CODIGO_EMPRESA\n"
            "   AND ATXT.ID_AUTO_TEXTO (+) = P.ID_AUTO_TEXTO AND PN.ID_PROCESSO_NOTIFICACAO (+) = ATXT.ID_PROCESSO_NOTIFICACAO\n"
            "   AND RT.SEQUENCIAL_TITULO_RECEBER (+) = TR.SEQUENCIAL_TITULO_RECEBER\n"
            "   AND NS.SEQUENCIAL_NOTA_SAIDA (+) = RT.SEQUENCIAL_NOTA_SAIDA\n"
            " ORDER BY RT.ID_RELACIONAMENTO_TITULO"),
        chave);
    if (dados->isEmpty()) {
        const QString msg = QStringLiteral("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.");
        // The title screen gets an exception to handle; other callers get a dialog, and their run
        // goes on with SemEnvio.
        if (ImpressaoBoletoPelaTelaTituloReceber) throw Exception(msg);
        dialogs().warning(msg);
        return ResultadoNotificacao::SemEnvio;
    }
    db::DataSet &d = *dados;
    auto emails = AbreConsulta(QStringLiteral("SELECT e.codigo_entidade, e.nome, em.email, NVL(em.tipo_mail, 'FI') tipo_mail "
                                              "FROM KAVRA_VEN.ENTIDADE e, KAVRA_VEN.ENTIDADE_EMAIL em "
                                              "WHERE e.id_entidade = :id_entidade AND em.id_entidade = e.id_entidade "
                                              "AND em.tipo_mail = 'FI' ORDER BY em.id_entidade_email"),
                               {{QStringLiteral("id_entidade"), d.fieldByName(QStringLiteral("ID_ENTIDADE")).value()}});
    // Collects the entity's addresses of type FI in the order of their ids. With none, the joined
    // text is empty and the check near the end stops the sending.
    QStringList destinatarios;
    for (emails->first(); !emails->eof(); emails->next()) destinatarios << emails->fieldByName(QStringLiteral("EMAIL")).asString();

    auto notificacao = std::make_shared<TNotificacoes>();
    notificacao->chave = SequencialTitulo;
    notificacao->tabela = QStringLiteral("KAVRA_FIN.TITULO_RECEBER");
    notificacao->remetente = texto(d, "REMETENTE_DEFAULT");
    notificacao->destinatario = destinatarios.join(u';');
    notificacao->assunto = texto(d, "ASSUNTO");
    notificacao->mensagem = texto(d, "MENSAGEM");
    notificacao->nome = texto(d, "RAZAO_SOCIAL");
    notificacao->codigoEmpresa = d.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value();
    notificacao->idProcesso = d.fieldByName(QStringLiteral("ID_PROCESSO_NOTIFICACAO")).value();
    // A reference into the notification, so tags added later, such as the attachment's, still
    // reach the object that is sent.
    TEntidade &entidade = *notificacao->Entidade;
    entidade.idEntidade = d.fieldByName(QStringLiteral("ID_ENTIDADE")).value();
    // The client's balance and credit tags are registered with empty values, since this query does
    // not compute them. A null due date also gives an empty text.
    const std::pair<const char *, QString> tags[] = {
        {"<EMPRESA_CNPJ>", texto(d, "EMPRESA_CNPJ")},
        {"<EMPRESA_RAZAO_SOCIAL>", texto(d, "EMPRESA_RAZAO_SOCIAL")},
        {"<EMPRESA_ENDERECO>", texto(d, "EMPRESA_ENDERECO")},
        {"<EMPRESA_CEP>", texto(d, "EMPRESA_CEP")},
        {"<EMPRESA_UF>", texto(d, "EMPRESA_UF")},
        {"<EMPRESA_CIDADE>", texto(d, "EMPRESA_CIDADE")},
        {"<CLIENTE_CNPJ>", texto(d, "CLIENTE_CNPJ")},
        {"<CLIENTE_RAZAO_SOCIAL>", texto(d, "RAZAO_SOCIAL")},
        {"<CLIENTE_LISTA_ATRASADOS>", {}},
        {"<CLIENTE_TOTAL_ATRASADOS>", {}},
        {"<CLIENTE_LISTA_VENCER>", {}},
        {"<CLIENTE_TOTAL_VENCER>", {}},
        {"<CLIENTE_LISTA_ABERTOS>", {}},
        {"<CLIENTE_TOTAL_ABERTOS>", {}},
        {"<CLIENTE_LIMITE_CREDITO>", {}},
        {"<CLIENTE_SALDO_LIMITE_CREDITO>", {}},
        {"<TITULO_DATA_VENCIMENTO>",
         d.fieldByName(QStringLiteral("DATA_VENCIMENTO")).isNull() ? QString()
                                                                   : ptbr::formatDate(d.fieldByName(QStringLiteral("DATA_VENCIMENTO")).asDateTime())},
        {"<TITULO_NUMERO_NOTA>", texto(d, "NOTA_SAIDA")},
    };
    for (const auto &[tag, valor] : tags) entidade.adicionarTag(QString::fromUtf8(tag), valor);

    // A path given by the caller wins over the stored boleto. If both are empty, the message goes
    // on without an attachment and without the <LISTA_ANEXO> tag.
    const QString caminho = Caminho.isEmpty() ? carregarBoleto(SequencialTitulo) : Caminho;
    if (!caminho.isEmpty()) {
        auto anexo = std::make_shared<TAnexo>();
        anexo->nomeArquivo = QFileInfo(caminho).fileName();
        anexo->caminhoArquivo = caminho;
        anexo->tamanhoArquivo = TF_Notify::getTamanhoArquivoFormatado(caminho);
        // The attachment is keyed by its bare file name, while caminhoArquivo keeps the full path
        // for reading it.
        notificacao->ListaAnexos.add(anexo->nomeArquivo.toString(), anexo);
        entidade.adicionarTag(QStringLiteral("<LISTA_ANEXO>"), anexo->nomeArquivo);
    }
    // A missing sender, as when the company has no automatic text, ends here just like a client
    // without addresses. No message is shown; the caller learns it only from the result.
    if (notificacao->destinatario.toString().trimmed().isEmpty() || notificacao->remetente.toString().trimmed().isEmpty())
        return ResultadoNotificacao::SemEnvio;
    TListaNotificacoes lista;
    // Format 'f' with no decimals keeps the whole key: 1234567 gives "1234567", where the default
    // format would give "1.23457e+06" and different titles could share a key.
    lista.add(QString::number(SequencialTitulo, 'f', 0), notificacao);
    TF_Notify composer;
    return composer.notificar(lista) ? ResultadoNotificacao::Enfileirada : ResultadoNotificacao::Falhou;
}
