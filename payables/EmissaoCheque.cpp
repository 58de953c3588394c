/*
 * Numbers and prints cheques from bank movements whose DOCUMENTO is still '-'. LinhasDaFaixa picks
 * the waiting movements, ProximoNumeroCheque suggests where numbering can start, and
 * ImprimeCheques takes both the lines and the first number. It reads the layout and checks the
 * range before it opens a transaction, then writes the numbers, prints and commits.
 * NumerosEmitidos serves both the suggestion and the check, so they agree on which numbers are
 * taken.
 */
#include "payables/EmissaoCheque.h"

#include "frame/U_KAVRA.h"
#include "host_api/TRDprint.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <memory>

using kavra::db::Query;

namespace EmissaoCheque {
namespace {

// The transaction and the update query must name the same database, or a rollback would not undo
// the updates.
const QString kDataBase = QStringLiteral("Data_Base");

std::unique_ptr<Query> consulta(const QString &sql, const QList<std::pair<QString, QVariant>> &params = {}) {
    return AbreConsulta(sql, params);
}

int inteiro(Query &q, const char *campo) { return int(q.fieldByName(QString::fromLatin1(campo)).asFloat()); }

// Joins the name to two prefixes: "VALOR" reads the columns LINHA_VALOR and COLUNA_VALOR.
ImpressaoCheque::Posicao posicao(Query &q, const char *nome) {
    return {inteiro(q, (QByteArray("LINHA_") + nome).constData()), inteiro(q, (QByteArray("COLUNA_") + nome).constData())};
}

QString cidadeEmpresa() {
    auto q = consulta(QStringLiteral("SELECT CIDADE FROM KAVRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa"),
                      {{QStringLiteral("empresa"), EmpresaAtual()}});
    return q->eof() ? QString() : q->fieldByName(QStringLiteral("CIDADE")).asString();
}

// The setting belongs to the company of the movement, not to the current one, so it is read for
// each cheque. No parameter row means false.
bool repeteValor(double SequencialMovimento) {
    auto q = consulta(QStringLiteral("SELECT P.IMPRIMIR_VALOR_EXTENSO FROM KAVRA_FIN.PARAMETROS P, KAVRA_FIN.MOVIMENTO_BANCARIO M "
                                     "WHERE P.CODIGO_EMPRESA = M.CODIGO_EMPRESA AND M.SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial"),
                      {{QStringLiteral("sequencial"), SequencialMovimento}});
    return !q->eof() && q->fieldByName(QStringLiteral("IMPRIMIR_VALOR_EXTENSO")).asFloat() != 0;
}

} // namespace

ImpressaoCheque::LeiauteCheque LeiauteDoBanco(int CodigoBanco) {
    auto q = consulta(QStringLiteral("SELECT * FROM KAVRA_FIN.BANCO WHERE CODIGO_BANCO = :banco"),
                      {{QStringLiteral("banco"), CodigoBanco}});
    if (q->eof()) throw kavra::Exception(QStringLiteral("Banco Inexistente !"));
    ImpressaoCheque::LeiauteCheque l;
    l.QuantidadeLinhas = inteiro(*q, "QUANTIDADE_LINHAS");
    l.Largura = inteiro(*q, "LARGURA");
    l.QuantidadeCheques = inteiro(*q, "QUANTIDADE_CHEQUES");
    l.Oitavos = inteiro(*q, "IMPRESSAO_OITAVOS") == 1;
    l.Valor = posicao(*q, "VALOR");
    l.Extenso1 = posicao(*q, "EXTENSO1");
    l.Extenso2 = posicao(*q, "EXTENSO2");
    l.Nominal = posicao(*q, "NOMINAL");
    l.Data = posicao(*q, "DATA");
    l.Ano = posicao(*q, "ANO");
    return l;
}

std::set<qlonglong> NumerosEmitidos(double SequencialContaCorrente) {
    auto q = consulta(QStringLiteral("SELECT DOCUMENTO FROM KAVRA_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_CONTA_CORRENTE = :conta "
                                     "AND CODIGO_ESPECIE_MOVIMENTO = 'CHE' AND DOCUMENTO <> '-'"),
                      {{QStringLiteral("conta"), SequencialContaCorrente}});
    std::set<qlonglong> numeros;
    for (; !q->eof(); q->next()) {
        bool ok = false;
        // DOCUMENTO is text, so "0012" and "12" both become 12. Text that is not a whole number is
        // left out.
        const qlonglong n = q->fieldByName(QStringLiteral("DOCUMENTO")).asString().trimmed().toLongLong(&ok);
        if (ok) numeros.insert(n);
    }
    return numeros;
}

qlonglong ProximoNumeroCheque(double SequencialContaCorrente) {
    const auto numeros = NumerosEmitidos(SequencialContaCorrente);
    // The set is sorted, so its last element is the highest number. Gaps are not filled: after 3
    // and 7 comes 8.
    return numeros.empty() ? 1 : std::max<qlonglong>(*numeros.rbegin() + 1, 1);
}

int ImprimeCheques(kavra::host_api::TRDprint &Impressora, int CodigoBanco, double SequencialContaCorrente,
                   const std::vector<LinhaCheque> &Linhas, qlonglong Inicial) {
    if (Linhas.empty()) return 0;
    const auto leiaute = LeiauteDoBanco(CodigoBanco);
    const auto emitidos = NumerosEmitidos(SequencialContaCorrente);
    // Both ends are included: 5 lines from 100 run to 104.
    const qlonglong final = Inicial + qlonglong(Linhas.size()) - 1;
    // Finds the first used number at or above Inicial; the range is free if that lies past its
    // end. With 90 and 103 used, 100 to 104 is refused because of 103.
    if (const auto usado = emitidos.lower_bound(Inicial); usado != emitidos.end() && *usado <= final)
        throw kavra::Exception(QStringLiteral("Cheque %1 já emitido nesta conta !").arg(*usado));

    std::vector<ImpressaoCheque::Cheque> cheques;
    cheques.reserve(Linhas.size());
    // Keeps the order of Linhas. The update loop walks the same list, so the n-th cheque printed
    // is the n-th one numbered.
    for (const LinhaCheque &l : Linhas) cheques.push_back({l.Valor, l.Nominal, l.Data, repeteValor(l.SequencialMovimento)});

    kavra::db::Database *database = kavra::db::Database::find(kDataBase);
    // The updates come before the printing, so a failed write stops the run while no cheque is on
    // paper yet. The commit waits for the print to succeed.
    database->startTransaction();
    try {
        Query atualiza(kDataBase);
        atualiza.sql().setText(QStringLiteral("UPDATE KAVRA_FIN.MOVIMENTO_BANCARIO SET DOCUMENTO = :doc, NOMINAL = :nome "
                                              "WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :sequencial"));
        qlonglong numero = Inicial;
        for (const LinhaCheque &l : Linhas) {
            atualiza.paramByName(QStringLiteral("doc")).setValue(QString::number(numero++));
            atualiza.paramByName(QStringLiteral("nome")).setValue(l.Nominal);
            atualiza.paramByName(QStringLiteral("sequencial")).setValue(l.SequencialMovimento);
            atualiza.execSql();
        }
        // False means that nothing was printed, so the numbers just written are taken back.
        if (!ImpressaoCheque::ImprimeFrentes(Impressora, leiaute, cidadeEmpresa(), cheques)) {
            database->rollback();
            return 0;
        }
        database->commit();
    } catch (...) {
        // The error may arrive when the transaction has already ended, so this is tested before
        // the rollback. The error then goes on to the caller.
        if (database->inTransaction()) database->rollback();
        throw;
    }
    return int(Linhas.size());
}

void ConfereFaixa(qlonglong Inicial, qlonglong Final) {
    if (Inicial == 0 || Final == 0)
        throw kavra::Exception(QStringLiteral("Número inicial e/ou final não pode ser ZERO !"));
    if (Final < Inicial) throw kavra::Exception(QStringLiteral("Número inicial não pode ser maior que o final !"));
}

LinhaCheque LinhaDaConsulta(Query &q) {
    // The values follow the field order of LinhaCheque; reordering that struct would mix them up.
    return {q.fieldByName(QStringLiteral("SEQUENCIAL_MOVIMENTO_BANCARIO")).asFloat(), q.fieldByName(QStringLiteral("NOMINAL")).asString(),
            q.fieldByName(QStringLiteral("VALOR")).asFloat(), q.fieldByName(QStringLiteral("DATA")).asDateTime()};
}

std::vector<LinhaCheque> LinhasDaFaixa(double SequencialContaCorrente, qlonglong Inicial, qlonglong Final) {
    ConfereFaixa(Inicial, Final);
    // These movements have no number yet, so the range only limits how many are taken: 10 to 12
    // gives at most 3 lines.
    auto q = consulta(QStringLiteral("SELECT SEQUENCIAL_MOVIMENTO_BANCARIO, NOMINAL, VALOR, DATA FROM KAVRA_FIN.MOVIMENTO_BANCARIO "
                                     "WHERE SEQUENCIAL_CONTA_CORRENTE = :conta AND CODIGO_ESPECIE_MOVIMENTO = 'CHE' "
                                     "AND DOCUMENTO = '-' ORDER BY DOCUMENTO, NOMINAL, SEQUENCIAL_MOVIMENTO_BANCARIO"),
                      {{QStringLiteral("conta"), SequencialContaCorrente}});
    std::vector<LinhaCheque> linhas;
    // Sorted first, then limited: the range is the same whatever order the rows were written in.
    for (; !q->eof() && qlonglong(linhas.size()) < Final - Inicial + 1; q->next()) linhas.push_back(LinhaDaConsulta(*q));
    return linhas;
}

} // namespace EmissaoCheque
