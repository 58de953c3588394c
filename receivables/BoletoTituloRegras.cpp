/*
 * Decides whether a title's boleto may be shown, reissued, substituted or complemented, and
 * prepares the texts, e-mail tags and title numbers those actions need. Nothing here writes to the
 * database or keeps state between calls, so an answer holds only for the moment it was read. The
 * yes/no checks each run their own query; RecusaNovoBoleto and SubstituirOuComplementar combine
 * them in a fixed order, and the first check that fails picks the message. Refusals travel as
 * return values, which leaves showing or raising them to the caller.
 */
#include "receivables/BoletoTituloRegras.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "receivables/TituloReceberDetalheSql.h"

using namespace kavra;

namespace BoletoTituloRegras {

namespace {

// Binds the title under the name SEQUENCIAL_TITULO_RECEBER, so SQL passed here must use exactly
// that parameter name. The caller owns the returned query.
std::unique_ptr<db::Query> consulta(const QString &sql, double titulo) {
    return AbreConsulta(sql, {{QStringLiteral("SEQUENCIAL_TITULO_RECEBER"), titulo}});
}
// Only the presence of a row counts; the selected column is never read.
bool existe(const QString &sql, double titulo) { return !consulta(sql, titulo)->isEmpty(); }

} // namespace

// Returns the refusal text, or nullopt when the boleto may be shown. A title linked to several
// invoices is judged by the first link alone, in ID_RELACIONAMENTO_TITULO order.
std::optional<QString> SituacaoNota(double Titulo, bool Lote) {
    auto q = consulta(QStringLiteral("SELECT NF.SITUACAO, NF.NUMERO_DOCUMENTO FROM KAVRA_NFE.NOTA_FISCAL NF, KAVRA_MAT.NOTA_SAIDA NS, "
                                     "KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER RT WHERE NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL "
                                     "AND RT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA "
                                     "AND RT.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER ORDER BY RT.ID_RELACIONAMENTO_TITULO"),
                      Titulo);
    // A title without an invoice passes, as there is nothing to authorise.
    if (q->isEmpty() || q->field(0).asString() == u"A") return std::nullopt;
    const QString texto = u"Só é possível visualizar o boleto se a Nota Fiscal "_qs + q->field(1).asString() + u" estiver Autorizada!"_qs;
    return Lote ? texto : texto + u" Por favor, verifique!"_qs;
}

// Calls AbreConsulta directly because this shared SQL names its parameter "sequencial", which
// consulta does not bind.
bool PossuiRecebimentos(double Titulo) {
    // the receipts history the detail shows
    return !AbreConsulta(TituloReceberDetalheSql::Baixa().join(u'\n'), {{QStringLiteral("sequencial"), Titulo}})->isEmpty();
}

// No dates are compared: one instruction of the selected kind together with any stored boleto is
// enough for true. Without a stored boleto the EXISTS fails and the answer is false, whatever
// instructions the title has.
bool ValorModificadoAposBoleto(double Titulo) {
    return existe(QStringLiteral("SELECT IT.SEQUENCIAL_INSTRUCAO_RECEBER FROM KAVRA_FIN.INSTRUCAO_TITULO IT, KAVRA_FIN.INSTRUCAO_COBRANCA IC "
                                 "WHERE IT.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER "
                                 "AND IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA AND IC.CAMPO_MODIFICACAO = 'V' "
                                 "AND IC.TIPO_COMPLEMENTO = 'N' AND IC.ATUALIZA_TITULO = 1 AND EXISTS (SELECT 1 FROM "
                                 "KAVRA_FIN.TITULO_RECEBER_BOLETO B WHERE B.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)"),
                  Titulo);
}

// Looks at the title as the destination of a conversion; being the source of one does not count.
bool OriginadoDeBoletoSubstitutoOuComplementar(double Titulo) {
    return existe(QStringLiteral("SELECT 1 FROM KAVRA_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_DESTINO = :SEQUENCIAL_TITULO_RECEBER "
                                 "AND ORIGEM = 'B'"),
                  Titulo);
}

// A select from DUAL yields one row, so field(0) is read without an isEmpty check. Any result
// other than 1 counts as no.
bool PossuiRetiradaBanco(double Titulo) {
    return consulta(QStringLiteral("SELECT KAVRA_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(:SEQUENCIAL_TITULO_RECEBER) "
                                   "POSSUI_RETIRADA_BANCO FROM DUAL"),
                    Titulo)
               ->field(0)
               .asInteger()
           == 1;
}

// Receipts are tested first, so a title that fails both checks reports the receipts. nullopt means
// a new boleto may be issued.
std::optional<QString> RecusaNovoBoleto(double Titulo) {
    if (PossuiRecebimentos(Titulo)) return kRecusaRecebimentos;
    if (ValorModificadoAposBoleto(Titulo)) return kRecusaValorModificado;
    return std::nullopt;
}

int QuantidadeBoletos(double Titulo) {
    return int(consulta(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = "
                                       ":SEQUENCIAL_TITULO_RECEBER"),
                        Titulo)
                   ->field(0)
                   .asInteger());
}

// The order of the checks decides which message the user sees. For example, a substitution with no
// receipts, a bank withdrawal and ValorAtualizado 150 gives Abre; with ValorAtualizado 0 it falls
// through to the "já foi baixado" message.
Decisao SubstituirOuComplementar(double Titulo, bool Substituir, double ValorAtualizado, const QString &CodigoInstrucaoCancelamento,
                                 bool PossuiBoleto) {
    if (!PossuiBoleto)
        return {Decisao::Informacao, QStringLiteral("Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!")};
    if (auto nota = SituacaoNota(Titulo, false)) return {Decisao::Erro, *nota};
    if (OriginadoDeBoletoSubstitutoOuComplementar(Titulo))
        return {Decisao::Erro, Substituir ? QStringLiteral("Não é permitido gerar um Boleto Substituto de um Título que foi originado de um "
                                                           "Boleto Substituto ou Complementar! ")
                                          : QStringLiteral("Não é permitido gerar um Boleto Complementar de um Título que foi originado "
                                                           "de um Boleto Substituto ou Complementar! ")};
    const bool retirada = PossuiRetiradaBanco(Titulo);
    const bool recebimentos = PossuiRecebimentos(Titulo);
    // Receipts split the two operations: a title that has them can only be complemented, one
    // without them only substituted.
    if (Substituir && recebimentos) return {Decisao::Informacao, kRecusaRecebimentos};
    if (!Substituir && !recebimentos)
        return {Decisao::Informacao,
                QStringLiteral("Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a opção Substituir!")};
    if (retirada && ValorAtualizado > 0) return {Decisao::Abre, {}};
    // A complement gets here for lack of the withdrawal or of a positive value, so one message
    // names both causes. Substitution tells them apart below.
    if (!Substituir)
        return {Decisao::Informacao, u"Operação não permitida! O título não possui a instrução ("_qs + CodigoInstrucaoCancelamento
                                         + u") de retirada do banco, ou já está baixado. Por favor verifique!"_qs};
    if (!retirada)
        return {Decisao::Informacao, u"Operação não permitida! O título não possui a instrução ("_qs + CodigoInstrucaoCancelamento
                                         + u") de retirada do banco. Por favor verifique!"_qs};
    if (ValorAtualizado == 0)
        return {Decisao::Informacao, QStringLiteral("Operação não permitida porque o título já foi baixado. Por favor verifique!")};
    // Left for a substitution whose withdrawal exists but whose value is neither positive nor
    // zero, such as -10; the caller gets a default Decisao.
    return {};
}

// Only null falls back to the title's own account; a corresponding account stored as 0 still wins.
// If both are null the result is 0.
double ContaDoBoleto(const QVariant &SeqContaCorrespondente, const QVariant &SequencialContaCorrente) {
    return (SeqContaCorrespondente.isNull() ? SequencialContaCorrente : SeqContaCorrespondente).toDouble();
}

QString MensagemSemHomologacao(double Titulo, double EspecieCobranca) {
    const QString conta = consulta(QStringLiteral("SELECT CC.NUMERO_CONTA FROM KAVRA_FIN.CONTA_CORRENTE CC, KAVRA_FIN.TITULO_RECEBER T "
                                                  "WHERE CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE "
                                                  "AND T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"),
                                   Titulo)
                              ->field(0)
                              .asString();
    return u"ATENÇÃO: Não está homologada a impressão de boleto para a conta \" "_qs + conta + u" \", espécie de cobrança "_qs
           + ptbr::formatFloat(QStringLiteral("00000"), EspecieCobranca)
           + u" e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!"_qs;
}

ParametrosVenda LeParametrosVenda(const QVariant &Empresa) {
    auto q = AbreConsulta(QStringLiteral("select /*PRG# 4048*/ DESCONTO_ABATIMENTO_BOLETO, CODIGO_INSTRUCAO_CANCELAMENTO "
                                         "from KAVRA_VEN.PARAMETROS where CODIGO_EMPRESA = :codigo_empresa"),
                          {{QStringLiteral("codigo_empresa"), Empresa}});
    // A company without a parameter row gets the defaults of ParametrosVenda.
    if (q->isEmpty()) return {};
    return {q->field(0).asInteger() == 1, q->field(1).asString()};
}

// Coluna is called with a column name and returns its text, which keeps this function independent
// of the query behind it.
QList<std::pair<QString, QString>> TagsEnvio(const std::function<QString(const char *)> &Coluna, const QString &Anexo) {
    QList<std::pair<QString, QString>> tags;
    for (const char *c : {"EMPRESA_CNPJ", "EMPRESA_RAZAO_SOCIAL", "EMPRESA_ENDERECO", "EMPRESA_CEP", "EMPRESA_UF", "EMPRESA_CIDADE"})
        tags.append({u"<"_qs + QString::fromLatin1(c) + u">"_qs, Coluna(c)});
    tags.append({QStringLiteral("<LISTA_ANEXO>"), Anexo});
    // From here some tags differ from their column, as <CLIENTE_RAZAO_SOCIAL> reads
    // RAZAO_SOCIAL_CLIENTE, so they cannot join the loop above.
    tags.append({QStringLiteral("<CLIENTE_CNPJ>"), Coluna("CLIENTE_CNPJ")});
    tags.append({QStringLiteral("<CLIENTE_RAZAO_SOCIAL>"), Coluna("RAZAO_SOCIAL_CLIENTE")});
    // These tags are listed with an empty value, so they are still present for whoever replaces
    // them.
    for (const char *c : {"CLIENTE_LISTA_ATRASADOS", "CLIENTE_TOTAL_ATRASADOS", "CLIENTE_LISTA_VENCER", "CLIENTE_TOTAL_VENCER",
                          "CLIENTE_LISTA_ABERTOS", "CLIENTE_TOTAL_ABERTOS", "CLIENTE_LIMITE_CREDITO", "CLIENTE_SALDO_LIMITE_CREDITO",
                          "DATA_REMESSA", "CONTA_REMESSA", "AGENCIA_REMESSA", "CLIENTE_TITULOS_VENCIMENTO_DIA"})
        tags.append({u"<"_qs + QString::fromLatin1(c) + u">"_qs, QString()});
    tags.append({QStringLiteral("<RAZAO_SOCIAL_REPRESENTANTE>"), Coluna("RAZAO_SOCIAL_REPRESENTANTE")});
    tags.append({QStringLiteral("<TITULO_NUMERO_NOTA>"), Coluna("NOTA_SAIDA")});
    tags.append({QStringLiteral("<TITULO_DATA_VENCIMENTO>"), Coluna("DATA_VENCIMENTO")});
    return tags;
}

namespace {

// A title number split at the company's instalment separator.
struct Partes {
    // Both are cut from the number as stored, while parcela is read from the copy with unified
    // separators.
    QString prefixo, sufixo;
    qint64 parcela = 1;
};

// With no separator configured, "123/1" becomes "123-1": the separator is at index 3, inicio is 5
// and fim is -1, which gives prefixo "123", an empty sufixo and parcela 1. Positions found in the
// copy also cut the original, so they line up while the separator is one character long.
Partes separa(const QString &numero, const QString &separador) {
    QString formatado = numero;
    formatado.replace(u'/', u'-');
    // Slashes have already become hyphens, so "123/1" and "123-1" split alike under any separator.
    if (!separador.isEmpty()) formatado.replace(u"-"_qs, separador);
    const QString sep = separador.isEmpty() ? QStringLiteral("-") : separador;
    const qsizetype primeiro = formatado.indexOf(sep);
    const int inicio = int(primeiro + 1) + 1;   // 1-based, after the first separator
    // Stays at a real position only if all three searches succeed; with fewer separators the last
    // search leaves -1.
    qsizetype terceiro = -1;
    for (int n = 0, from = 0; n < 3; ++n) {
        terceiro = formatado.indexOf(sep, from);
        if (terceiro < 0) break;
        from = int(terceiro + 1);
    }
    const int fim = int(terceiro + 1) - 1;   // 0-based position of the third separator, or -1
    Partes p;
    // When fim is -1 its text is two characters long, which takes off the separator and the
    // 1-based offset: 5 - 2 keeps "123".
    p.prefixo = numero.left(inicio - int(QString::number(fim).size()));
    if (fim > 0) p.sufixo = numero.mid(fim + 1, 100);
    const QString trecho = (fim < inicio ? formatado.mid(inicio - 1) : formatado.mid(inicio - 1, fim - inicio + 1)).trimmed();
    QString digitos;
    for (QChar ch : trecho)
        if (ch.isDigit()) digitos += ch;
    // An instalment part without digits counts as 1, so the next number proposed is 2.
    p.parcela = trecho.isEmpty() || digitos.isEmpty() ? 1 : digitos.toLongLong();
    return p;
}

} // namespace

// Raises the instalment until a number is free. From "123/1" the first try formats "123" with
// instalment 2; if that is taken, the result is split again and raised once more. nullopt means
// the source title was not found or Limite tries were all taken.
std::optional<QString> NumeroTituloComplementar(double Origem, int Limite) {
    // The outer join keeps the title when its company has no KAVRA_FIN.PARAMETROS row.
    auto o = AbreConsulta(QStringLiteral("SELECT T.NUMERO_TITULO, T.CODIGO_EMPRESA, T.CODIGO_CLIENTE, T.SEQUENCIAL_ESPECIE_TITULO, "
                                         "P.SEPARADOR_SUFIXO_PARCELA FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.PARAMETROS P "
                                         "WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL AND P.CODIGO_EMPRESA (+) = T.CODIGO_EMPRESA"),
                          {{QStringLiteral("SEQUENCIAL"), Origem}});
    if (o->isEmpty()) return std::nullopt;
    const double empresa = o->field(1).asFloat();
    const QString separador = o->field(4).asString();
    QString numero = o->field(0).asString();
    for (int tentativa = 0; tentativa < Limite; ++tentativa) {
        const Partes p = separa(numero, separador);
        const QString base = p.prefixo.trimmed().isEmpty() ? QString::number(p.parcela + 1) : p.prefixo;
        numero = FormataNumeroTituloReceber(empresa, base, double(p.parcela + 1), QString(), QString());
        // The slash is turned into the separator again by separa on the next try.
        if (!p.sufixo.isEmpty()) numero += u"/"_qs + p.sufixo;
        // A number is taken only within the same company, client and title kind. LIKE treats % and
        // _ in the number as wildcards, so such a number can match others too.
        auto achado = AbreConsulta(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM KAVRA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO LIKE "
                                                  ":NUMERO_TITULO AND CODIGO_EMPRESA = :EMPRESA AND CODIGO_CLIENTE = :CLIENTE "
                                                  "AND SEQUENCIAL_ESPECIE_TITULO = :ESPECIE"),
                                   {{QStringLiteral("NUMERO_TITULO"), numero}, {QStringLiteral("EMPRESA"), empresa},
                                    {QStringLiteral("CLIENTE"), o->field(2).value()}, {QStringLiteral("ESPECIE"), o->field(3).value()}});
        if (achado->isEmpty()) return numero;
    }
    return std::nullopt;
}

} // namespace BoletoTituloRegras
