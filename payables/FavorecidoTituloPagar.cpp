/*
 * Builds the lookup statements behind the optional references of a payable, and checks or
 * completes those references on the title's row once a code has been typed. The payee lookup and
 * the payee exit share one FROM/WHERE fragment, so the exit tests the code against the same
 * accounts the lookup lists. The row passed in is the only state: the checks read their keys from
 * it and the payee exit also writes to it. A refusal leaves through Mensagens::Recusa, so each
 * function does its clean-up before that call.
 */
#include "payables/FavorecidoTituloPagar.h"

#include "frame/U_KAVRA.h"
#include "payables/Mensagens.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

using kavra::db::DataSet;
using kavra::ui::MessageKind;

namespace FavorecidoTituloPagar {
namespace {

// Writes only when the row carries the column; a missing one is skipped silently, so rows read by
// narrower queries can be passed too.
void poe(DataSet &t, const char *coluna, const QVariant &v) {
    if (kavra::db::Field *f = t.findField(QString::fromLatin1(coluna))) f->setValue(v);
}
// For columns the row is expected to carry: unlike poe, it has no test for a missing one.
QVariant de(DataSet &t, const char *coluna) { return t.fieldByName(QString::fromLatin1(coluna)).value(); }

// The favoured party's data for a supplier: the accounts of the supplier's
// entity that name the favoured party's entity, at a bank that exists.
const char *const kFavorecidos =
    "  FROM KAVRA_MAT.FORNECEDOR FAV, KAVRA_MAT.FORNECEDOR TIT, KAVRA_FIN.CONTA_CORRENTE_ENTIDADE C, KAVRA_FIN.BANCO B\n"
    " WHERE TIT.CODIGO_FORNECEDOR = :p_fornecedor\n"
    "   AND C.ID_ENTIDADE = TIT.ID_ENTIDADE\n"
    "   AND C.ID_ENTIDADE_FAVORECIDO = FAV.ID_ENTIDADE\n"
    "   AND B.CODIGO_BANCO = C.CODIGO_BANCO\n";

} // namespace

// The shared fragment ends inside its WHERE clause, which is why the text added here starts with
// AND. The name is upper-cased before LIKE, so :wordsearch must be bound in upper case and bring
// its own wildcards. A payee named by two accounts appears twice, once for each.
QString SqlPesquisaFavorecido() {
    return u"SELECT FAV.CODIGO_FORNECEDOR \"Código\", FAV.RAZAO_SOCIAL \"Razão Social\", C.CONTA || '-' || C.DIGITO_CONTA \"Conta\",\n"
           "       C.AGENCIA || '-' || C.DIGITO_AGENCIA \"Agência\", FAV.CGC \"CNPJ\"\n"_qs
           + QString::fromLatin1(kFavorecidos) + u"   AND UPPER(FAV.RAZAO_SOCIAL) LIKE :wordsearch\n ORDER BY 2"_qs;
}

// A contract with no supplier of its own is listed under the supplier set on its contract type.
QString SqlPesquisaContrato() {
    return u"SELECT /*PRG #4044*/ C.CODIGO_EMPRESA \"Empresa\", C.ID_CONTRATO \"Contrato\", C.CODIGO_FORNECEDOR \"Fornecedor\",\n"
           "       C.DATA \"Emissão\", C.DATA_VENCIMENTO \"Vencimento\", C.VALOR \"Valor\"\n"
           "  FROM KAVRA_FIN.CONTRATO C, KAVRA_FIN.TIPO_CONTRATO T\n"
           " WHERE T.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO\n"
           "   AND T.TIPO IN ('FO', 'DP', 'CG')\n"
           "   AND NVL(C.CODIGO_FORNECEDOR, T.CODIGO_FORNECEDOR_TIT) = :p_fornecedor\n"
           " ORDER BY C.ID_CONTRATO"_qs;
}

// Returning the text needs no academic schema; running it does. Neither year nor situation is
// filtered, and the order keeps one student's enrolments together by year.
QString SqlPesquisaMatricula() {
    // Enrolments live in the academic schema, which only academic sites carry.
    return u"SELECT /*PRG #4044*/ M.ID_MATRICULA \"Matricula\", M.ANO \"Ano\", M.ID_PESSOA_MATRICULADA \"Código\", P.NOME \"Aluno\",\n"
           "       M.SITUACAO \"Situação\"\n"
           "  FROM KAVRA_ACAD.MATRICULA M, KAVRA_ACAD.PESSOA P, KAVRA_ACAD.SERIE S, KAVRA_ACAD.CURSO C\n"
           " WHERE P.ID_PESSOA = M.ID_PESSOA_MATRICULADA AND S.ID_SERIE = M.ID_SERIE AND C.ID_CURSO = S.ID_CURSO\n"
           "   AND C.CODIGO_EMPRESA = :p_empresa\n"
           " ORDER BY P.NOME, M.ANO"_qs;
}

QString SqlPesquisaOrdemVenda() {
    return u"SELECT /*PRG #7801*/ DESCRICAO \"Descrição\", ID_ORDEM_VENDA \"Nº Orden de Venda\",\n"
           "       NUMERO_REFERENCIA_FRIGORIFICO \"N° Ref. Frigorífico\", NUMERO_REFERENCIA_CLIENTE \"N° Ref. Cliente\"\n"
           "  FROM KAVRA_VEN.ORDEM_VENDA ORDER BY ID_ORDEM_VENDA"_qs;
}

// A null code turns into empty text, so null and empty are refused alike.
void VerificaFornecedor(DataSet &Titulo) {
    if (de(Titulo, "CODIGO_FORNECEDOR").toString().isEmpty())
        Mensagens::Recusa(MessageKind::Error, u"Informe o Fornecedor!"_qs);
}

// A null or zero code returns at once and leaves the display columns as they were.
QString SaidaFavorecido(DataSet &t) {
    const QVariant codigo = de(t, "CODIGO_FAVORECIDO");
    if (codigo.isNull() || codigo.toDouble() == 0) return {};
    // Several accounts may name the same payee. Only the first row is read, so the ordering makes
    // the account with the lowest ID_CONTA_CORRENTE_ENTIDADE the one used.
    auto q = AbreConsulta(u"SELECT FAV.ID_ENTIDADE, FAV.RAZAO_SOCIAL, FAV.CGC, FAV.TIPO_PESSOA, C.CODIGO_BANCO, C.AGENCIA,\n"
                          "       C.DIGITO_AGENCIA, C.CONTA, C.DIGITO_CONTA, B.NOME, C.TIPO_PESSOA_FAVORECIDO\n"_qs
                              + QString::fromLatin1(kFavorecidos)
                              + u"   AND FAV.CODIGO_FORNECEDOR = :p_favorecido\n ORDER BY C.ID_CONTA_CORRENTE_ENTIDADE"_qs,
                          {{QStringLiteral("p_fornecedor"), de(t, "CODIGO_FORNECEDOR")}, {QStringLiteral("p_favorecido"), codigo}});
    if (q->isEmpty()) {
        // Clearing comes before the refusal because nothing after Recusa runs. The typed code
        // itself stays on the row.
        for (const char *c : {"RAZAO_FAVORECIDO", "CGC_FAVORECIDO", "BANCO_FAV", "CODIGO_AGENCIA_FAV", "CONTA_CORRENTE_FAV"})
            poe(t, c, QVariant());
        Mensagens::Recusa(MessageKind::Warning, u"Favorecido inválido, ou não ativo no Sistema!"_qs);
    }
    auto c = [&](const char *n) { return q->fieldByName(QString::fromLatin1(n)).asString(); };
    poe(t, "RAZAO_FAVORECIDO", c("RAZAO_SOCIAL"));
    poe(t, "CGC_FAVORECIDO", c("CGC"));
    // The display columns join code and complement with a hyphen, so account 1234 with digit 5
    // becomes 1234-5. The CCE columns further down keep the same parts separate.
    poe(t, "BANCO_FAV", c("CODIGO_BANCO") + u'-' + c("NOME"));
    poe(t, "CODIGO_AGENCIA_FAV", c("AGENCIA") + u'-' + c("DIGITO_AGENCIA"));
    poe(t, "CONTA_CORRENTE_FAV", c("CONTA") + u'-' + c("DIGITO_CONTA"));
    // Copied as a value, not as text like its neighbours.
    poe(t, "CODIGO_BANCO_FAVORECIDO_CCE", q->fieldByName(QStringLiteral("CODIGO_BANCO")).value());
    poe(t, "TIPO_PESSOA_FAVORECIDO_CCE", c("TIPO_PESSOA_FAVORECIDO"));
    poe(t, "CONTA_FAVORECIDO_CCE", c("CONTA"));
    poe(t, "DIGITO_CONTA_FAVORECIDO_CCE", c("DIGITO_CONTA"));
    poe(t, "AGENCIA_FAVORECIDO_CCE", c("AGENCIA"));
    poe(t, "DIGITO_AGENCIA_CCE", c("DIGITO_AGENCIA"));
    return c("TIPO_PESSOA_FAVORECIDO");
}

// Titles of another origin, or without a contract, pass with no query.
void SaidaContrato(DataSet &t, const QString &Origem) {
    const QVariant contrato = de(t, "ID_CONTRATO");
    if (Origem != u"T" || contrato.toString().isEmpty()) return;
    // A contract that has no supplier compares :p_fornecedor with itself and so passes for
    // whichever supplier the title has. If the title's supplier is null the comparison is never
    // true and the contract is refused.
    auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ C.ID_CONTRATO\n"
                                         "  FROM KAVRA_FIN.CONTRATO C, KAVRA_FIN.TIPO_CONTRATO T\n"
                                         " WHERE C.ID_CONTRATO = :p_id_contrato\n"
                                         "   AND T.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO\n"
                                         "   AND T.TIPO IN ('FO', 'DP', 'CG')\n"
                                         "   AND NVL(C.codigo_fornecedor,:p_fornecedor) = :p_fornecedor"),
                          {{QStringLiteral("p_id_contrato"), contrato}, {QStringLiteral("p_fornecedor"), de(t, "CODIGO_FORNECEDOR")}});
    if (q->isEmpty()) Mensagens::Recusa(MessageKind::Warning, u"Este contrato não pertence a este fornecedor !"_qs);
}

// A blank id returns empty text without a query.
QString DescricaoOrdemVenda(const QVariant &IdOrdemVenda) {
    if (IdOrdemVenda.toString().trimmed().isEmpty()) return {};
    return BuscaValor(QStringLiteral("KAVRA_VEN.ORDEM_VENDA"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_ORDEM_VENDA"),
                      IdOrdemVenda)
        .toString();
}

// One payment of that type is enough, whatever share of the title it covers.
bool CompensadoComReceber(double SequencialTitulo) {
    // Settlement by compensation is written by the settlement screens as a
    // payment of settlement type 'CD'.
    auto q = AbreConsulta(QStringLiteral("SELECT COUNT(*) QTD FROM KAVRA_FIN.PAGAMENTO_TITULO P, KAVRA_FIN.TIPO_BAIXA B\n"
                                         " WHERE P.SEQUENCIAL_TITULO_PAGAR = :titulo\n"
                                         "   AND B.CODIGO_TIPO_BAIXA = P.CODIGO_TIPO_BAIXA AND B.TIPO = 'CD'"),
                          {{QStringLiteral("titulo"), SequencialTitulo}});
    // COUNT(*) yields a row even when nothing matches, so the field can be read without testing
    // for an empty result.
    return q->fieldByName(QStringLiteral("QTD")).asFloat() > 0;
}

} // namespace FavorecidoTituloPagar
