/*
 * Holds the rules and the SQL for giving collection instructions to titles affected by a return.
 * The return's data choose a parameter column, which yields the proposed instruction code, and
 * also decide the amount that goes with it. Confirma records the chosen lines and puts their
 * titles in key list 5, which SqlPesquisa reads to leave those titles out of later searches. The
 * remaining functions compare the recorded sum with the return's total, word the question about a
 * difference and delete instructions again. Amounts are rounded to cents before they are returned
 * or turned into text.
 */
#include "receivables/InstrucaoLoteRegras.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/UnitOfWork.h"

namespace InstrucaoLote {
namespace {

// The same BaseDados() that the runAsUnit blocks wrap, so statements sent through here inside a
// block belong to its unit.
kavra::db::Connection &conexao() { return BaseDados().connection(); }

// The proposal of each kind of return: when it applies, and the parameter
// column with and without electronic collection.
struct Proposta {
    bool (*aplica)(const DadosDevolucao &);
    const char *comEnvio, *semEnvio;
};
using T = DadosDevolucao;
// The order matters, as the first match wins: a Devolucao with quebraPeso would also fit the
// partial or the integral row, but has to take the CLASSIFICACAO columns. A Refaturamento ignores
// quebraPeso. Bonificacao matches no row.
const Proposta kPropostas[] = {
    {[](const T &d) { return d.tipo == T::Classificacao || (d.tipo == T::Devolucao && d.quebraPeso); },
     "CLASSIFICACAO_COM_ENVIO", "CLASSIFICACAO_SEM_ENVIO"},
    {[](const T &d) { return (d.tipo == T::Devolucao || d.tipo == T::Refaturamento) && !d.integral; },
     "CODIGO_INSTRUCAO_PARCIAL", "INSTRUCAO_PARCIAL_DEPOSITO"},
    {[](const T &d) { return (d.tipo == T::Devolucao || d.tipo == T::Refaturamento) && d.integral; },
     "CODIGO_INSTRUCAO_INTEGRAL", "INSTRUCAO_INTEGRAL_DEPOSITO"},
    {[](const T &d) { return d.tipo == T::AbatimentoOutraVenda; }, "DEVOLUCAO_OUTRA_VENDA_C_ENVIO", "DEVOLUCAO_OUTRA_VENDA_S_ENVIO"},
};

// Halves move away from zero on both sides: 0.125 gives 0.13 and -0.125 gives -0.13.
double centavos(double v) { return kavra::roundHalfAwayFromZero(v, 2); }

} // namespace

namespace {

// The columns of the title list, what each one reads and of what kind it is.
enum class Tipo { Texto, Numero, Data };
// nome is both the heading in the result and the key by which a search picks its column. expressao
// is what a condition has to use, since Oracle does not accept a select alias in the WHERE of the
// same query.
struct ColunaTitulo {
    const char *nome, *expressao;
    Tipo tipo;
};
// The order here is the order of the SELECT list and of ColunasTitulo.
constexpr ColunaTitulo kColunas[] = {
    {"Chave", "T.SEQUENCIAL_TITULO_RECEBER", Tipo::Numero},
    {"Numero", "T.NUMERO_TITULO", Tipo::Texto},
    {"Codigo Empresa", "T.CODIGO_EMPRESA", Tipo::Numero},
    {"Especie", "E.CODIGO_ESPECIE", Tipo::Texto},
    {"Favorecido", "C.RAZAO_SOCIAL", Tipo::Texto},
    {"Vencimento", "T.DATA_VENCIMENTO", Tipo::Data},
    {"Valor", "T.VALOR", Tipo::Numero},
    {"Codigo Cliente", "T.CODIGO_CLIENTE", Tipo::Numero},
    {"Data Emissão", "T.DATA_EMISSAO", Tipo::Data},
    {"Origem", "T.ORIGEM", Tipo::Texto},
    {"Codigo Banco", "T.CODIGO_BANCO", Tipo::Numero},
    {"ABATIMENTO", "T.ABATIMENTO", Tipo::Numero},
    {"NUMERO_TITULO_BANCO", "T.NUMERO_TITULO_BANCO", Tipo::Texto},
    {"VALOR_ABERTO", "KAVRA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER)", Tipo::Numero},
};

// The typed text as the column compares it: a number or a date for the
// comparisons on those columns, else the text with its case and wildcards.
QVariant valorDaBusca(const ColunaTitulo &c, const Pesquisa &p) {
    // LIKE compares text, so the typed value stays text even on a number or date column.
    if (BuscaLista::OperadorSql(p.operador) == u"LIKE" || c.tipo == Tipo::Texto) return BuscaLista::ValorBusca(p.operador, p.texto, p.caixa);
    const QString texto = p.texto.trimmed();
    if (c.tipo == Tipo::Numero) {
        const auto numero = kavra::ptbr::parseFloat(texto);
        // Unreadable input raises instead of searching for an empty value.
        if (!numero) throw kavra::Exception(u"Valor inválido para pesquisa: "_qs + texto);
        return *numero;
    }
    const auto data = kavra::ptbr::parseDateTime(texto);
    if (!data) throw kavra::Exception(u"Data inválida para pesquisa: "_qs + texto);
    return QVariant::fromValue(*data);
}

// Every open title with the list's columns; conditions on T follow.
QString SqlTitulosAbertos() {
    QStringList colunas;
    for (const ColunaTitulo &c : kColunas) {
        const QString nome = QString::fromUtf8(c.nome);
        // Names with a space or small letters need quotes, because Oracle turns unquoted names
        // into capitals: Valor becomes T.VALOR "Valor", while ABATIMENTO goes without quotes.
        colunas << QString::fromLatin1(c.expressao) + (nome.contains(u' ') || nome != nome.toUpper() ? u" \""_qs + nome + u'"' : u" "_qs + nome);
    }
    return u"SELECT "_qs + colunas.join(u",\n       "_qs)
           + u"\n  FROM KAVRA_FIN.TITULO_RECEBER T, KAVRA_FIN.ESPECIE_TITULO E, KAVRA_FIN.CLIENTE C\n"
             " WHERE E.SEQUENCIAL_ESPECIE_TITULO (+) = T.SEQUENCIAL_ESPECIE_TITULO\n"
             "   AND C.CODIGO_CLIENTE (+) = T.CODIGO_CLIENTE\n"
             "   AND T.DATA_BAIXA IS NULL"_qs;
}

} // namespace

// The caller has to bind SEQUENCIAL_PEDIDO. IN is used rather than a join, so a title related to
// the order more than once is still listed once.
QString SqlTitulosPedido() {
    return SqlTitulosAbertos()
           + QStringLiteral("\n   AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
                            "                                        WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO)");
}

// These are the names that SqlPesquisa accepts in p.coluna, spelled exactly the same.
QStringList ColunasTitulo() {
    QStringList nomes;
    for (const ColunaTitulo &c : kColunas) nomes << QString::fromUtf8(c.nome);
    return nomes;
}

// Adds each condition together with its parameter, so text and values stay in step; a parameter
// without its condition, or the reverse, would break the query. Typed values travel as parameters,
// while the column expression and the operator become part of the text and are therefore checked
// against fixed lists first.
Consulta SqlPesquisa(const Pesquisa &p) {
    Consulta q;
    QStringList linhas{SqlTitulosAbertos(), u"   AND KAVRA.PERMISSAO_EMPRESA(T.CODIGO_EMPRESA) = 1"_qs};
    // Zero stands for no company choice; the permission condition above still limits the
    // companies.
    if (p.empresa != 0) {
        linhas << u"   AND T.CODIGO_EMPRESA = :EMPRESA"_qs;
        q.valores.set(u"EMPRESA"_qs, p.empresa);
    }
    // One pair of dates serves both cases: Vencimento compares the due date, any other period the
    // issue date. BETWEEN includes both ends.
    if (p.periodo != Pesquisa::SemPeriodo) {
        linhas << (p.periodo == Pesquisa::Vencimento ? u"   AND T.DATA_VENCIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL"_qs
                                                     : u"   AND T.DATA_EMISSAO BETWEEN :DATA_INICIAL AND :DATA_FINAL"_qs);
        q.valores.set(u"DATA_INICIAL"_qs, QVariant::fromValue(kavra::DateTime::fromDate(p.inicio)));
        q.valores.set(u"DATA_FINAL"_qs, QVariant::fromValue(kavra::DateTime::fromDate(p.fim)));
    }
    // The kind comes through an outer join, so this condition also removes titles that have none.
    if (!p.especie.trimmed().isEmpty()) {
        linhas << u"   AND E.CODIGO_ESPECIE = :ESPECIE"_qs;
        q.valores.set(u"ESPECIE"_qs, p.especie.trimmed());
    }
    // A column without search text, or text without a column, adds no condition and is not an
    // error.
    if (!p.coluna.isEmpty() && !p.texto.trimmed().isEmpty()) {
        const ColunaTitulo *coluna = nullptr;
        for (const ColunaTitulo &c : kColunas)
            if (p.coluna == QString::fromUtf8(c.nome)) coluna = &c;
        if (!coluna) throw kavra::Exception(u"Coluna de pesquisa inválida: "_qs + p.coluna);
        if (!BuscaLista::OperadoresTexto().contains(p.operador)) throw kavra::Exception(u"Operador inválido: "_qs + p.operador);
        // The case option is a text matter: numbers and dates keep their own order.
        QString expressao = QString::fromLatin1(coluna->expressao);
        if (coluna->tipo == Tipo::Texto && p.caixa == BuscaLista::Caixa::Maiusculas) expressao = u"UPPER("_qs + expressao + u')';
        else if (coluna->tipo == Tipo::Texto && p.caixa == BuscaLista::Caixa::Minusculas) expressao = u"LOWER("_qs + expressao + u')';
        // Gets the same case option as the column expression, so that both sides of the comparison
        // can agree.
        const QVariant valor = valorDaBusca(*coluna, p);
        linhas << u"   AND "_qs + expressao + u' ' + BuscaLista::OperadorSql(p.operador) + u" :VALOR_PESQUISA"_qs;
        q.valores.set(u"VALOR_PESQUISA"_qs, valor);
    }
    // Confirma adds each title it handles to this list, so a title that has just received its
    // instruction does not come up again.
    linhas << u"   AND T.SEQUENCIAL_TITULO_RECEBER NOT IN (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 5)"_qs;
    q.sql = linhas.join(u'\n');
    return q;
}

// An empty result means that the kind of return has no proposal, as with Bonificacao.
std::optional<QString> ColunaProposta(const DadosDevolucao &d, bool cobrancaEletronica) {
    for (const Proposta &p : kPropostas)
        if (p.aplica(d)) return QString::fromLatin1(cobrancaEletronica ? p.comEnvio : p.semEnvio);
    return std::nullopt;
}

// Gives a null value when there is no proposal, without querying. A partial Devolucao without
// quebraPeso reads CODIGO_INSTRUCAO_PARCIAL with electronic collection and
// INSTRUCAO_PARCIAL_DEPOSITO without it.
QVariant InstrucaoProposta(const DadosDevolucao &d, bool cobrancaEletronica, double empresa) {
    const auto coluna = ColunaProposta(d, cobrancaEletronica);
    if (!coluna) return {};
    // The column comes from the table above, never from outside.
    return conexao().scalar(u"SELECT "_qs + *coluna + u" FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"_qs,
                            {{QStringLiteral("EMPRESA"), empresa}});
}

// The cases are tested in order and the first one decides: composition "O" comes before grouping,
// and grouping before the kind of return.
double Complemento(const DadosDevolucao &d, const Titulo &t) {
    if (d.composicao == u"O") return centavos(d.descontoSobrepreco);
    if (d.pedidoAgrupado)
        return centavos(d.totalDesconto + t.abatimento > t.valor ? t.valor - t.abatimento : d.totalDesconto);
    if (d.integral || d.tipo == T::Bonificacao || d.tipo == T::Classificacao) {
        const double total = d.totalDesconto2 + d.totalIcmsSt;
        // Never more than the open value: a total of 130 on a title with 100 open gives 100.
        return centavos(t.valorAberto >= total ? total : t.valorAberto);
    }
    // What remains, such as partial returns and abatements on another sale, takes the general
    // total without comparing it with the title.
    return centavos(d.totalGeral);
}

// The stored form has a decimal point, two places and no thousands mark: 1234.5 becomes "1234.50".
// LeComplemento can read it back.
QString TextoComplemento(double valor) { return QString::number(centavos(valor), 'f', 2); }

QString ComplementoNaTela(double valor) { return kavra::ptbr::formatMoney(centavos(valor)); }

// Takes both the stored and the typed form: "1234.50" and "1.234,50" both give 1234.5. Without a
// comma a single dot counts as decimal, so "1.234" is read as a little over one. Unreadable text
// gives no value.
std::optional<double> LeComplemento(const QString &texto) {
    const QString t = texto.trimmed();
    // Without a comma the dot is the stored decimal point, not a thousands mark.
    return kavra::ptbr::parseFloat(t.contains(u',') ? t : QString(t).replace(u'.', u','));
}

// All lines are recorded in one unit of work, and the new keys come back in the order of the
// lines; an empty list gives no keys.
QList<double> Confirma(const QList<Linha> &linhas, double idDevolucao) {
    QList<double> chaves;
    kavra::db::runAsUnit(BaseDados(), [&] {
        kavra::db::Connection &c = conexao();
        for (const Linha &l : linhas) {
            // The key is drawn before the insert because the link to the return and the returned
            // list need it as well.
            const double chave = ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_INSTRUCAO_TITULO"));
            // A contaCorrente of 0 means no account and is stored as NULL.
            c.execute(QStringLiteral("INSERT INTO KAVRA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA,\n"
                                     "  SEQUENCIAL_TITULO_RECEBER, DATA, USUARIO, USUARIO_CRIACAO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO,\n"
                                     "  SEQ_CONTA_CORRENTE)\n"
                                     "VALUES (:CHAVE, :CODIGO, :TITULO, :DATA, UID, USER, :COMPLEMENTO, :OBSERVACAO, SYSDATE, :CONTA)"),
                      {{QStringLiteral("CHAVE"), chave},
                       {QStringLiteral("CODIGO"), l.codigo},
                       {QStringLiteral("TITULO"), l.titulo},
                       {QStringLiteral("DATA"), QVariant::fromValue(l.data)},
                       {QStringLiteral("COMPLEMENTO"), l.complemento},
                       {QStringLiteral("OBSERVACAO"), l.observacao},
                       {QStringLiteral("CONTA"), l.contaCorrente == 0 ? QVariant() : QVariant(l.contaCorrente)}});
            c.execute(QStringLiteral("BEGIN\n"
                                     "  KAVRA_VEN.PKG_DEVOLUCAO_PEDIDO.RELACIONA_INSTRUCAO(:ID_DEVOLUCAO, :SEQUENCIAL_INSTRUCAO);\n"
                                     "END;"),
                      {{QStringLiteral("ID_DEVOLUCAO"), idDevolucao}, {QStringLiteral("SEQUENCIAL_INSTRUCAO"), chave}});
            // Makes SqlPesquisa skip this title from now on.
            InsereClausulaIn(5, l.titulo);
            chaves << chave;
        }
    });
    return chaves;
}

// True only for integral returns and rebillings outside grouped orders and composition "O". For
// these Complemento uses totalDesconto2 plus totalIcmsSt, held to the open value of the title.
bool VerificaAoFechar(const DadosDevolucao &d) {
    return !d.pedidoAgrupado && (d.tipo == T::Devolucao || d.tipo == T::Refaturamento) && d.integral && d.composicao != u"O";
}

// Adds up every instruction with this code on the order's titles, including those recorded
// earlier, and gives 0 when there are none. COMPLEMENTO is text, so a matching row that does not
// convert to a number makes the whole query fail.
double SomaInstrucoes(double pedido, const QVariant &codigo) {
    return conexao()
        .scalar(QStringLiteral("SELECT NVL(SUM(TO_NUMBER(I.COMPLEMENTO)), 0) VALOR FROM KAVRA_FIN.INSTRUCAO_TITULO I\n"
                               " WHERE I.CODIGO_INSTRUCAO_COBRANCA = :CODIGO\n"
                               "   AND I.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER\n"
                               "                                         FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
                               "                                        WHERE R.SEQUENCIAL_PEDIDO = :PEDIDO)"),
                {{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("PEDIDO"), pedido}})
        .toDouble();
}

// An empty text means there is nothing to ask. The comparison is made in cents because sums of
// doubles carry tiny differences: 0.1 + 0.2 is not exactly 0.3, but both are 30 cents.
QString PerguntaValor(double soma, double totalDesconto) {
    if (kavra::toCents(soma) == kavra::toCents(totalDesconto)) return {};
    const QString mascara = QStringLiteral("###,###,##0.00");
    return QStringLiteral("Valor da Instrução (R$ ") + kavra::ptbr::formatFloat(mascara, soma)
           + QStringLiteral(") não confere com o Valor Total da Devolução (R$ ") + kavra::ptbr::formatFloat(mascara, totalDesconto)
           + QStringLiteral("). Deseja Continuar!");
}

// Deletes a key only while its instruction still has the given code; a key that is gone or has
// another code is passed over without an error. The whole list runs as one unit of work.
void ExcluiInstrucoes(const QList<double> &chaves, const QVariant &codigo) {
    kavra::db::runAsUnit(BaseDados(), [&] {
        kavra::db::Connection &c = conexao();
        for (double chave : chaves) {
            const kavra::db::Params p{{QStringLiteral("CHAVE"), chave}, {QStringLiteral("CODIGO"), codigo}};
            // A null scalar here means that no row matched both key and code.
            if (c.scalar(QStringLiteral("SELECT 1 FROM KAVRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :CHAVE\n"
                                        "   AND CODIGO_INSTRUCAO_COBRANCA = :CODIGO"),
                         p)
                    .isNull())
                continue;
            // The link to the return goes first, so it does not point to an instruction that has
            // already been deleted.
            c.execute(QStringLiteral("DELETE FROM KAVRA_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :CHAVE"),
                      {{QStringLiteral("CHAVE"), chave}});
            c.execute(QStringLiteral("DELETE FROM KAVRA_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :CHAVE"),
                      {{QStringLiteral("CHAVE"), chave}});
        }
    });
}

} // namespace InstrucaoLote
