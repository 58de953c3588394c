/*
 * Supplies the defaults, checks and lookups for maintaining a bank, its barcode types with their
 * fields, and its statement mappings. For a new row the New functions fill the data set, and the
 * AntesGravar functions then correct values or refuse before it is saved. Changes that must reach
 * the database together run inside a transaction, which GravaAgora and CopiaTipoCodBar start only
 * when none is open. A refusal leaves by exception, so code after a Recusa call relies on the
 * condition having passed.
 */
#include "payables/BancoRegras.h"

#include "frame/Recusa.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

using kavra::db::DataSet;
using kavra::db::DataSetState;
using kavra::db::Query;

namespace BancoRegras {
namespace {

// Statements run by executa use this database. They share a transaction with a data set passed to
// GravaAgora only when that data set is on the same database.
const QString kDataBase = QStringLiteral("Data_Base");

kavra::db::Field &campo(DataSet &q, const char *name) { return q.fieldByName(QString::fromLatin1(name)); }

std::unique_ptr<Query> consulta(const QString &sql, const QList<std::pair<QString, QVariant>> &params = {}) {
    return AbreConsulta(sql, params);
}

// Starts no transaction of its own, so callers that need several statements to succeed or fail
// together must open one first.
void executa(const QString &sql, const QList<std::pair<QString, QVariant>> &params) {
    Query q(kDataBase);
    q.sql().setText(sql);
    for (const auto &[name, value] : params) q.paramByName(name).setValue(value);
    q.execSql();
}

// The tables whose rows carry a bank's code: while one of them does, the
// code is the bank's identity and cannot change.
const char *const kReferencias[] = {
    "KAVRA_FIN.TITULO_PAGAR_MODALIDADE", "KAVRA_FIN.TIPO_CODBAR", "KAVRA_FIN.AGENCIA", "KAVRA_FIN.CONTA_CORRENTE",
    "KAVRA_FIN.HISTORICO_CONCILIACAO_EXTRATO", "KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO",
};

// NovoBanco looks up each name here as a field, so the bank query must select all of these
// columns. ANO_QUANTIDADE_CASAS is left out because it starts at 4, not 0.
const char *const kColunasZeradas[] = {
    "COLUNA_ANO_CHEQUE2", "COLUNA_VALOR_CHEQUE2", "COLUNA_NOMINAL_CHEQUE2", "COLUNA_DATA_CHEQUE2", "COLUNA_EXTENSO1_CHEQUE2",
    "COLUNA_EXTENSO2_CHEQUE2", "COLUNA_ANO_CHEQUE3", "COLUNA_DATA_CHEQUE3", "COLUNA_VALOR_CHEQUE3", "COLUNA_EXTENSO1_CHEQUE3",
    "COLUNA_EXTENSO2_CHEQUE3", "COLUNA_NOMINAL_CHEQUE3", "IMPRESSAO_OITAVOS", "COLUNA_ANO", "LINHA_ANO", "COLUNA_DATA",
    "COLUNA_NOMINAL", "COLUNA_EXTENSO2", "COLUNA_EXTENSO1", "COLUNA_VALOR", "QUANTIDADE_CHEQUES", "LINHA_DATA",
    "LINHA_NOMINAL", "LINHA_EXTENSO2", "LINHA_EXTENSO1", "LINHA_VALOR", "LARGURA", "QUANTIDADE_LINHAS",
};

} // namespace

// Alteracao only changes the cache; applyUpdates then sends the changes to the database.
// Statements that Alteracao runs directly belong to the same transaction, which is how
// ExcluiTipoCodBar removes the child rows along with their type.
void GravaAgora(DataSet &Dados, const std::function<void()> &Alteracao) {
    kavra::db::Database *database = Dados.database();
    // Only the call that opened the transaction may end it. When joined, commit and rollback are
    // left to the outer owner, who learns of a failure from the rethrown exception.
    const bool proprio = !database->inTransaction();
    if (proprio) database->startTransaction();
    try {
        Alteracao();
        Dados.applyUpdates();
        if (proprio) database->commit();
        // The cache is cleared only after the commit succeeded; until then the pending changes
        // must remain so that cancelUpdates can undo them.
        Dados.commitUpdates();
    } catch (...) {
        if (proprio) database->rollback();
        // A change that failed before its post leaves the row in insert or edit state, so that
        // edit is dropped before the cached updates are.
        if (Dados.state() == DataSetState::Insert || Dados.state() == DataSetState::Edit) Dados.cancel();
        Dados.cancelUpdates();
        throw;
    }
}

// Only fills fields and posts nothing; the user can still change these values before
// AntesGravarBanco runs.
void NovoBanco(DataSet &Banco) {
    campo(Banco, "BANCO_CORRESPONDENTE").setAsInteger(0);
    campo(Banco, "TIPO_NUMERACAO_BOLETO").setAsString(QStringLiteral("B"));
    campo(Banco, "NUMERO_DOCUMENTO_BOLETO").setAsString(QStringLiteral("T"));
    for (const char *coluna : kColunasZeradas) campo(Banco, coluna).setAsInteger(0);
    campo(Banco, "ANO_QUANTIDADE_CASAS").setAsInteger(4);
    campo(Banco, "DESCRICAO_VENCIMENTO").setAsString(QStringLiteral("BOM PARA "));
    campo(Banco, "LEIAUTE_PAGFOR").setAsString(QStringLiteral("CNAB 240"));
    campo(Banco, "NUMERO_INICIAL_REMESSA_PAGFOR").setAsInteger(1);
}

void AntesGravarBanco(DataSet &Banco) {
    kavra::db::Field &numero = campo(Banco, "NUMERO_INICIAL_REMESSA_PAGFOR");
    // A null, 0 or negative number becomes 1 without a message, while 5 stays 5. This applies to
    // new and existing banks alike, so it stands before the state test.
    if (numero.isNull() || numero.asFloat() < 1) numero.setAsInteger(1);
    // A bank being inserted has no earlier code that other rows could carry.
    if (Banco.state() != DataSetState::Edit) return;
    kavra::db::Field &codigo = campo(Banco, "CODIGO_BANCO");
    const QVariant antigo = codigo.oldValue();
    // Codes are compared as numbers, so retyping the same one is no change. Clearing the code does
    // count as a change and goes on to the reference check.
    if (antigo.isNull() || (!codigo.isNull() && codigo.asFloat() == antigo.toDouble())) return;
    // The old code is the one to look for: when 10 is changed to 20, the rows at risk are those
    // that still carry 10.
    if (BancoReferenciado(antigo.toDouble()))
        Recusa(kavra::ui::MessageKind::Warning,
               QStringLiteral("Operação não permitida! O código do banco %1 não pode ser alterado, pois há registros "
                              "que se referem a ele.")
                   .arg(antigo.toLongLong()),
               CaptionAdvertencia);
}

// The first SELECT finds accounts of the bank with their own HOMOLOGACAO_BOLETO row. The second
// finds accounts of the bank that another account names in SEQ_CONTA_CORRESPONDENTE, where that
// other account has the row; its bank is not restricted.
bool BancoPossuiHomologacao(int CodigoBanco) {
    auto q = consulta(QStringLiteral(
                          "SELECT /*PRG# 3467*/ 1 FROM KAVRA_FIN.HOMOLOGACAO_BOLETO H, KAVRA_FIN.CONTA_CORRENTE C\n"
                          " WHERE H.SEQUENCIAL_CONTA_CORRENTE = C.SEQUENCIAL_CONTA_CORRENTE AND C.CODIGO_BANCO = :CODIGO_BANCO\n"
                          "UNION\n"
                          "SELECT 1 FROM KAVRA_FIN.CONTA_CORRENTE C\n"
                          " WHERE C.CODIGO_BANCO = :CODIGO_BANCO\n"
                          "   AND EXISTS (SELECT 1 FROM KAVRA_FIN.CONTA_CORRENTE O, KAVRA_FIN.HOMOLOGACAO_BOLETO H\n"
                          "                WHERE O.SEQ_CONTA_CORRESPONDENTE = C.SEQUENCIAL_CONTA_CORRENTE\n"
                          "                  AND H.SEQUENCIAL_CONTA_CORRENTE = O.SEQUENCIAL_CONTA_CORRENTE)"),
                      {{QStringLiteral("CODIGO_BANCO"), CodigoBanco}});
    return !q->isEmpty();
}

// Asks one table at a time and stops at the first hit. A new table that stores CODIGO_BANCO must
// be added to kReferencias, or its rows will not block a change of code.
bool BancoReferenciado(double CodigoBanco) {
    for (const char *tabela : kReferencias) {
        // A table name cannot be a bind parameter, so it is joined into the text from the constant
        // list; ROWNUM = 1 ends the search at the first row.
        auto q = consulta(u"SELECT 1 FROM "_qs + QString::fromLatin1(tabela) + u" WHERE CODIGO_BANCO = :CODIGO_BANCO AND ROWNUM = 1"_qs,
                          {{QStringLiteral("CODIGO_BANCO"), CodigoBanco}});
        if (!q->isEmpty()) return true;
    }
    return false;
}

bool AceitaTeclaIspb(const QString &Atual, QChar Tecla) {
    // Backspace is tested before the length, otherwise a full field could no longer be corrected.
    if (Tecla == QChar(8)) return true;
    if (Tecla < u'0' || Tecla > u'9') return false;
    // Atual is the text before the key: with 7 digits one more is accepted, with 8 it is refused.
    return Atual.size() < 8;
}

// NovoBanco writes "CNAB 240" as its own literal, so that entry must stay in this list with the
// same spelling.
const QStringList &Leiautes() {
    static const QStringList leiautes{QStringLiteral("CNAB 240"), QStringLiteral("CNAB 320"), QStringLiteral("CNAB 400"),
                                      QStringLiteral("CNAB 500"), QStringLiteral("CNAB 600")};
    return leiautes;
}

QString SqlProdutosDisponiveis() {
    return QStringLiteral("SELECT /*PRG# 3467*/ P.ID_PRODUTO_FINANCEIRO \"Código\", P.DESCRICAO \"Descrição\"\n"
                          "  FROM KAVRA_FIN.PRODUTO_FINANCEIRO P\n"
                          " WHERE NOT EXISTS (SELECT 1 FROM KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO BP\n"
                          "                    WHERE BP.ID_PRODUTO_FINANCEIRO = P.ID_PRODUTO_FINANCEIRO\n"
                          "                      AND BP.CODIGO_BANCO = :CODIGO_BANCO)");
}

// The id is set at once because the default check excludes the row by its id, even before the row
// was first saved.
void NovoTipoCodBar(DataSet &Tipo, double CodigoBanco) {
    campo(Tipo, "ID_TIPO_CODBAR").setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_TIPO_CODBAR")));
    campo(Tipo, "CODIGO_BANCO").setAsFloat(CodigoBanco);
    campo(Tipo, "CODIGO_BARRA_PADRAO").setAsInteger(0);
}

// The type's own id is excluded so that saving the existing default again does not count as a
// second one.
bool ExisteCodigoBarraPadrao(double CodigoBanco, double IdTipoCodBar) {
    auto q = consulta(QStringLiteral("SELECT CODIGO_BARRA_PADRAO FROM KAVRA_FIN.TIPO_CODBAR WHERE CODIGO_BARRA_PADRAO = 1 "
                                     "AND CODIGO_BANCO = :CODIGO_BANCO AND ID_TIPO_CODBAR <> :ID_TIPO_CODBAR"),
                      {{QStringLiteral("CODIGO_BANCO"), CodigoBanco}, {QStringLiteral("ID_TIPO_CODBAR"), IdTipoCodBar}});
    return !q->isEmpty();
}

void AntesGravarTipoCodBar(DataSet &Tipo) {
    // Types not marked as default are not limited in number and need no query.
    if (campo(Tipo, "CODIGO_BARRA_PADRAO").asInteger() != 1) return;
    if (ExisteCodigoBarraPadrao(campo(Tipo, "CODIGO_BANCO").asFloat(), campo(Tipo, "ID_TIPO_CODBAR").asFloat()))
        Recusa(kavra::ui::MessageKind::Information,
               QStringLiteral("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco."),
               CaptionInformacao);
}

// Refuses by exception when there is no row to delete, and returns false only when the user does
// not answer yes.
bool ExcluiTipoCodBar(DataSet &Tipos) {
    if (!Tipos.isActive() || Tipos.isEmpty())
        Recusa(kavra::ui::MessageKind::Warning, QStringLiteral("Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"),
               CaptionAdvertencia);
    // The id is read before the deletion, because after remove the data set no longer stands on
    // this row.
    const double id = campo(Tipos, "ID_TIPO_CODBAR").asFloat();
    auto &dialogs = kavra::ui::Application::instance().dialogs();
    // The count only decides which question is asked; the DELETE of the fields runs in both cases
    // and simply finds nothing when there are none.
    const bool comCampos = QuantidadeCamposTipo(id) > 0;
    const int resposta = comCampos ? dialogs.confirm(QStringLiteral("Existem registros de campos para esse tipo de CodBar.\r"
                                                                    "Deseja excluir eles para poder continuar?"),
                                                     kavra::ui::Button::Yes | kavra::ui::Button::No, CaptionConfirmacao)
                                   : dialogs.confirm(QStringLiteral("Deseja excluir registro?"));
    if (resposta != kavra::ui::mrYes) return false;
    GravaAgora(Tipos, [&] {
        // Fields go before their type, so no field row is left pointing to a type that is gone. If
        // removing the type fails, the transaction brings them back.
        executa(QStringLiteral("DELETE FROM KAVRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR"),
                {{QStringLiteral("ID_TIPO_CODBAR"), id}});
        Tipos.remove();
    });
    return true;
}

int QuantidadeCamposTipo(double IdTipoCodBar) {
    auto q = consulta(QStringLiteral("SELECT COUNT(1) QTDE FROM KAVRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR"),
                      {{QStringLiteral("ID_TIPO_CODBAR"), IdTipoCodBar}});
    // COUNT without GROUP BY returns a row even when nothing matches, so a type without fields
    // gets its 0 from the query itself.
    return q->isEmpty() ? 0 : int(q->field(0).asInteger());
}

void NovoCampoBoleto(DataSet &Campo, double IdTipoCodBar) {
    campo(Campo, "SEQUENCIAL_CONFIG_BOLETO").setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_CONFIG_BOLETO")));
    campo(Campo, "ID_TIPO_CODBAR").setAsFloat(IdTipoCodBar);
    campo(Campo, "TIPO").setAsInteger(0);
    // The order counts only stored rows of the same type with TIPO 0, the value set just above:
    // with a highest ORDEM of 7 the new row gets 8, and with no rows nvl makes it 1.
    auto q = consulta(QStringLiteral("SELECT /*PRG# 3467*/ nvl(max(ordem),0)+1 ORDEM FROM KAVRA_FIN.Config_Boleto "
                                     "WHERE id_tipo_codbar = :ID_TIPO_CODBAR AND tipo = :TIPO"),
                      {{QStringLiteral("ID_TIPO_CODBAR"), IdTipoCodBar}, {QStringLiteral("TIPO"), 0}});
    campo(Campo, "ORDEM").setAsInteger(q->field(0).asInteger());
}

// One list feeds both the lookup and the check before saving, so a name added here is offered and
// accepted together.
const QStringList &CamposBoleto() {
    // What a boleto's code carries; keys, the payable, the paid value and the
    // payee's account are never cut from a barcode.
    static const QStringList campos{
        QStringLiteral("CODIGO_BANCO"),     QStringLiteral("MOEDA"),           QStringLiteral("DIGITO_CODIGO_BARRA"),
        QStringLiteral("FATOR_VENCIMENTO"), QStringLiteral("VALOR_DOCUMENTO"), QStringLiteral("CAMPO_LIVRE"),
        QStringLiteral("CARTEIRA"),         QStringLiteral("NOSSO_NUMERO"),
    };
    return campos;
}

// The comparison is exact and case-sensitive: "MOEDA" is valid, "Moeda" is not.
bool CampoBoletoValido(const QString &Nome) { return CamposBoleto().contains(Nome); }

// Builds one SELECT per name, joined by UNION ALL, so the 8 names give 8 rows. The names go into
// the text unescaped, so an entry in the list must not contain a quote.
QString SqlCamposBoleto() {
    QStringList linhas;
    for (const QString &c : CamposBoleto()) linhas << u"SELECT /*PRG# 3496*/ '"_qs + c + u"' \"Nome do Campo\" FROM DUAL"_qs;
    return linhas.join(QStringLiteral("\nUNION ALL\n"));
}

void AntesGravarCampoBoleto(DataSet &Campo) {
    if (!CampoBoletoValido(campo(Campo, "NOME_CAMPO").asString()))
        Recusa(kavra::ui::MessageKind::Error, QStringLiteral("Nome de Campo Inválido!"), {});
}

// Writes straight to the tables, so an open data set does not show the copy until it is read
// again. Inside a caller's transaction nothing is committed here, and on failure the caller has to
// roll back.
double CopiaTipoCodBar(double IdTipoCodBarOrigem, double CodigoBancoDestino) {
    kavra::db::Database *database = kavra::db::Database::find(kDataBase);
    const bool proprio = !database->inTransaction();
    if (proprio) database->startTransaction();
    try {
        auto origem = consulta(QStringLiteral("SELECT /*PRG #3564*/ DESCRICAO FROM KAVRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :ID"),
                               {{QStringLiteral("ID"), IdTipoCodBarOrigem}});
        // Stays 0 when the source type does not exist; nothing is inserted then, and the caller
        // can tell by the returned 0.
        double novo = 0;
        if (!origem->isEmpty()) {
            novo = ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_TIPO_CODBAR"));
            // The copy is stored with CODIGO_BARRA_PADRAO 0 even when the source is a default,
            // because these inserts bypass AntesGravarTipoCodBar and could otherwise give the
            // target bank a second default.
            executa(QStringLiteral("INSERT /*PRG #3564*/ INTO KAVRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, "
                                   "CODIGO_BARRA_PADRAO) VALUES (:ID, :BANCO, :DESCRICAO, 0)"),
                    {{QStringLiteral("ID"), novo},
                     {QStringLiteral("BANCO"), CodigoBancoDestino},
                     {QStringLiteral("DESCRICAO"), origem->field(0).value()}});
            auto campos = consulta(QStringLiteral("SELECT /*PRG #3564*/ ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO "
                                                  "FROM KAVRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = :ID ORDER BY TIPO, ORDEM"),
                                   {{QStringLiteral("ID"), IdTipoCodBarOrigem}});
            for (campos->first(); !campos->eof(); campos->next()) {
                // Each field gets a key of its own but points to the new type and the target bank,
                // not to the source's.
                QList<std::pair<QString, QVariant>> valores{
                    {QStringLiteral("SEQ"), ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_CONFIG_BOLETO"))},
                    {QStringLiteral("ID"), novo},
                    {QStringLiteral("BANCO"), CodigoBancoDestino}};
                // These names serve twice, as columns of the SELECT above and as parameters of the
                // INSERT below, so a new column has to be added in all three places.
                for (const char *c : {"ORDEM", "DESCRICAO", "NOME_CAMPO", "POSICAO", "TAMANHO", "TIPO"})
                    valores.append({QString::fromLatin1(c), campo(*campos, c).value()});
                executa(QStringLiteral("INSERT /*PRG #3564*/ INTO KAVRA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, "
                                       "CODIGO_BANCO, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) VALUES (:SEQ, :ID, :BANCO, "
                                       ":ORDEM, :DESCRICAO, :NOME_CAMPO, :POSICAO, :TAMANHO, :TIPO)"),
                        valores);
            }
        }
        if (proprio) database->commit();
        return novo;
    } catch (...) {
        if (proprio) database->rollback();
        throw;
    }
}

void NovoMapeamento(DataSet &Mapa, double CodigoBanco) {
    campo(Mapa, "ID_HISTOR_CONCILIACAO_EXTRATO").setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_HISTOR_CONCILIACAO_EXTRATO")));
    campo(Mapa, "CODIGO_BANCO").setAsFloat(CodigoBanco);
    campo(Mapa, "ATUALIZA_EXTRATO").setAsInteger(1);
    campo(Mapa, "FORMA_BUSCA_HIST_BANCARIO").setAsInteger(0);
}

void AntesGravarMapeamento(DataSet &Mapa) {
    kavra::db::Field &texto = campo(Mapa, "HISTORICO_CORRESPONDENTE");
    // Trimming is only for this test: a text of blanks is refused, but outer spaces in a real text
    // are stored as typed.
    if (texto.asString().trimmed().isEmpty())
        Recusa(kavra::ui::MessageKind::Information, QStringLiteral("Campo descrição precisa ser preenchido."), CaptionInformacao);
    // Statement texts are compared in upper case.
    if (texto.asString() != texto.asString().toUpper()) texto.setAsString(texto.asString().toUpper());
}

QString DescricaoHistorico(const QVariant &Codigo, Natureza Tipo) {
    // The outer join keeps a history whose movement kind is missing. It is then refused for its
    // nature below, not reported as nonexistent.
    auto q = consulta(QStringLiteral("SELECT HB.DESCRICAO, EM.TIPO FROM KAVRA_FIN.HISTORICO_BANCARIO HB, KAVRA_FIN.ESPECIE_MOVIMENTO EM\n"
                                     " WHERE EM.CODIGO_ESPECIE_MOVIMENTO(+) = HB.CODIGO_ESPECIE_MOVIMENTO\n"
                                     "   AND HB.CODIGO_HISTORICO_BANCARIO = :CODIGO"),
                      {{QStringLiteral("CODIGO"), Codigo}});
    if (q->isEmpty())
        Recusa(kavra::ui::MessageKind::Information, QStringLiteral("Histórico Bancário Inexistente."), CaptionInformacao);
    const bool credito = Tipo == Natureza::Credito;
    // Credito requires TIPO "C" and Debito requires "D", so a debit history asked for as Credito
    // ends in the 'Crédito' message.
    if (q->field(1).asString() != (credito ? u"C" : u"D"))
        Recusa(kavra::ui::MessageKind::Information,
               credito ? QStringLiteral("Histórico Bancário não é do tipo 'Crédito'.")
                       : QStringLiteral("Histórico Bancário não é do tipo 'Débito'."),
               CaptionInformacao);
    return q->field(0).asString();
}

// The inner join leaves out histories without a movement kind, which DescricaoHistorico would
// refuse anyway. Only the description is put in upper case here, so :WordSearch must arrive in
// upper case and with its own wildcards.
QString SqlHistoricos(Natureza Tipo) {
    return QStringLiteral("SELECT hb.DESCRICAO \"Descrição\", hb.CODIGO_HISTORICO_BANCARIO \"Código\"\n"
                          "  FROM KAVRA_FIN.HISTORICO_BANCARIO hb, KAVRA_FIN.ESPECIE_MOVIMENTO em\n"
                          " WHERE em.CODIGO_ESPECIE_MOVIMENTO = hb.CODIGO_ESPECIE_MOVIMENTO\n"
                          "   AND em.TIPO = '%1'\n"
                          "   AND UPPER(hb.DESCRICAO) like :WordSearch")
        .arg(Tipo == Natureza::Credito ? u'C' : u'D');
}

} // namespace BancoRegras
