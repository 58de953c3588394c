#include "receivables/TituloReceberBusca.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/oracle/Dialect.h"
#include "receivables/TituloReceberSql.h"

#include <algorithm>
#include <optional>

namespace TituloReceberBusca {
namespace {

constexpr Campo kCampos[] = {
    {"Numero Titulo", "NUMERO_TITULO", Tipo::Texto, Operadores::Texto},
    {"Chave", "CHAVE", Tipo::Numero, Operadores::Comparacao},
    {"Codigo Especie", "CODIGO_ESPECIE", Tipo::Texto, Operadores::Texto},
    {"Numero Titulo Banco", "NUMERO_TITULO_BANCO", Tipo::Texto, Operadores::Texto},
    {"Favorecido", "FAVORECIDO", Tipo::Texto, Operadores::Texto},
    {"Nome Fantasia Cliente", "NOME_FANTAZIA", Tipo::Texto, Operadores::Texto},
    {"Nota Saida", "nota_saida", Tipo::Numero, Operadores::Comparacao},
    {"Data Emissao", "DATA_EMISSAO", Tipo::Data, Operadores::Comparacao},
    {"Data Vencimento", "DATA_VENCIMENTO", Tipo::Data, Operadores::Comparacao},
    {"Vencimento Original", "DATA_VENCIMENTO_ORIGINAL", Tipo::Data, Operadores::Comparacao},
    {"Data Baixa", "DATA_BAIXA", Tipo::Data, Operadores::Comparacao},
    {"Valor", "VALOR", Tipo::Numero, Operadores::Comparacao},
    {"Agente", "AGENTE", Tipo::Texto, Operadores::Texto},
    {"Conta Contabil - Empenho", "EMPENHO", Tipo::Texto, Operadores::Texto},
    {"Borderô", "BORDERO", Tipo::NumeroOuZero, Operadores::Comparacao},
    {"Código Cliente", "CODIGO_CLIENTE", Tipo::Texto, Operadores::Texto},
    {"Invoice", "NUMERO_INVOICE", Tipo::Texto, Operadores::Texto},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA", Tipo::NumeroOuZero, Operadores::Comparacao},
    {"No. Referência Frigorífico", "NUMERO_REFERENCIA_FRIGORIFICO", Tipo::Texto, Operadores::Texto},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE", Tipo::Texto, Operadores::Texto},
    {"Boleto Gerado", "GERADO", Tipo::Texto, Operadores::Texto},
    {"Data Vencimento (Período)", "DATA_INICIAL", Tipo::Periodo, Operadores::Periodo},
};

QString tag(const QString &code) { return BuscaLista::Bloco(code); }

QVariant converte(const Campo &campo, const QString &valor) {
    switch (campo.tipo) {
    case Tipo::Numero:
        if (auto n = kavra::ptbr::parseFloat(valor)) return *n;
        throw kavra::Exception(u"'"_qs + valor + u"' não é um valor numérico válido"_qs);
    case Tipo::NumeroOuZero:
        return kavra::ptbr::parseFloat(valor).value_or(0.0);
    case Tipo::Data:
        if (auto d = kavra::ptbr::parseDateTime(valor)) return QVariant::fromValue(*d);
        throw kavra::Exception(u"'"_qs + valor + u"' não é uma data válida"_qs);
    default: return valor;
    }
}

} // namespace

std::span<const Campo> Campos() { return kCampos; }

QStringList ListaOperadores(Operadores kind) {
    switch (kind) {
    case Operadores::Texto: return BuscaLista::OperadoresTexto();
    case Operadores::Comparacao: return BuscaLista::OperadoresComparacao();
    case Operadores::Periodo: return {QStringLiteral("Entre")};
    }
    return {};
}

QStringList OperadoresIniciais() { return ListaOperadores(Operadores::Texto) << QStringLiteral("Entre"); }

QStringList TodosBlocos() {
    QStringList tags;
    for (int i = 0; i <= CampoPeriodo; ++i) tags << tag(QString::number(i).rightJustified(2, u'0'));
    for (const char *c : {"A", "B", "C", "D", "U", "E", "F", "G"}) tags << tag(QString::fromLatin1(c));
    return tags;
}

QStringList BlocosStatus(bool Aberto, bool Liquidado, bool Vencido) {
    // "Liquidados" + "Vencidos": every settled title, due or not, and the
    // overdue open ones (the shared table's block C keeps only the overdue).
    if (!Aberto && Liquidado && Vencido) return {tag(QStringLiteral("G"))};
    return BuscaLista::BlocosStatus(Aberto, Liquidado, Vencido);
}

QString NormalizaGerado(const QString &Texto) {
    const QString t = Texto.trimmed().toLower();
    if (t == u"sim") return QStringLiteral("Sim");
    if (t == u"não" || t == u"nao") return QStringLiteral("Não");
    return Texto;
}

QString OperadorSql(const QString &Operador) { return BuscaLista::OperadorSql(Operador); }

QString ValorBusca(int CampoIndex, const QString &Operador, const QString &Texto, Caixa CaixaOpcao) {
    // "Boleto Gerado" keeps its case: its values are "Sim" and "Não".
    return BuscaLista::ValorBusca(Operador, Texto, CampoIndex == CampoGerado ? Caixa::Identico : CaixaOpcao);
}

namespace {

void trocaOperador(kavra::db::Query &query, const QString &blockTag, const QString &operador) {
    BuscaLista::TrocaOperador(query, blockTag, operador, OperadoresIniciais());
}

} // namespace

void PreparaAbertura(kavra::db::Query &Query, const Pesquisa &Pesquisa, const QString &Ordenacao) {
    // Parameters set before the switching survive it: the echo columns keep
    // every one of them in the statement.
    AlternaBlocosSQL(Query, TodosBlocos(), false);
    Query.paramByName(QStringLiteral("HOJE")).setAsDateTime(DataServidor().dateOnly());
    Query.paramByName(QStringLiteral("USUARIO")).setAsString(UsuarioAtual().trimmed());

    {
        std::unique_ptr<kavra::db::Query> own;
        AbreConsulta(own, QStringLiteral("SELECT visualizar_titulo_receber FROM KAVRA_RH.funcionario WHERE username = trim(user)"));
        const bool todos = !own->isEmpty() && own->field(0).asFloat() != 0;
        if (!todos) AlternaBlocosSQL(Query, {tag(QStringLiteral("U"))}, true);
    }
    if (Query.paramByName(QStringLiteral("EMPRESA")).asFloat() != 0) AlternaBlocosSQL(Query, {tag(QStringLiteral("E"))}, true);

    const double chave = Query.paramByName(QStringLiteral("CHAVE")).asFloat();
    if (chave != 0) {
        // One title by key: always "=", whatever list the screen shows.
        AlternaBlocosSQL(Query, {tag(QStringLiteral("01"))}, true);
        trocaOperador(Query, tag(QStringLiteral("01")), QStringLiteral("="));
    } else {
        auto flag = [&](const char *name) { return Query.paramByName(QString::fromLatin1(name)).asString() == u"S"; };
        AlternaBlocosSQL(Query, BlocosStatus(flag("ABERTO"), flag("LIQUIDADO"), flag("VENCIDO")), true);
    }

    if (!Pesquisa.texto.isEmpty() && Pesquisa.campo >= 0 && Pesquisa.campo < CampoPeriodo) {
        const Campo &campo = kCampos[Pesquisa.campo];
        const QString blockTag = tag(QString::number(Pesquisa.campo).rightJustified(2, u'0'));
        AlternaBlocosSQL(Query, {blockTag}, true);
        trocaOperador(Query, blockTag, Pesquisa.operador);
        const QString valor = ValorBusca(Pesquisa.campo, Pesquisa.operador, Pesquisa.texto, Pesquisa.caixa);
        kavra::db::Param &param = Query.paramByName(QString::fromLatin1(campo.parametro));
        const QVariant v = converte(campo, valor);
        if (campo.tipo == Tipo::Data) param.setAsDateTime(v.value<kavra::DateTime>());
        else if (campo.tipo == Tipo::Numero || campo.tipo == Tipo::NumeroOuZero) param.setAsFloat(v.toDouble());
        else param.setAsString(v.toString());
    }
    if (Pesquisa.campo == CampoPeriodo) {
        AlternaBlocosSQL(Query, {tag(QStringLiteral("21"))}, true);
        Query.paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(Pesquisa.dataInicial.dateOnly());
        Query.paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(Pesquisa.dataFinal.dateOnly());
    }
    AplicaOrdenacao(Query, Ordenacao);
}

namespace {

// Columns an index of the titles orders with the title's key after them: the
// server walks the index and the first page comes at once.
constexpr const char *kOrdenadasPorIndice[] = {
    "CHAVE", "SEQUENCIAL_TITULO_RECEBER", "DATA_VENCIMENTO", "CODIGO_CLIENTE", "CODIGO_EMPRESA", "NUMERO_TITULO",
    "VALOR", "DATA_EMISSAO", "DATA_BAIXA", "CODIGO_TIPO_BAIXA", "CODIGO_EMPENHO", "SEQUENCIAL_BORDERO",
};

// The column of an ordering by one column; nothing for several.
std::optional<QString> colunaUnica(const QString &Ordenacao) {
    const QStringList partes = Ordenacao.split(u',', Qt::SkipEmptyParts);
    if (partes.size() != 1) return std::nullopt;
    return partes.first().trimmed().section(u' ', 0, 0);
}

bool ordenadaPorIndice(const QString &Ordenacao) {
    const std::optional<QString> coluna = colunaUnica(Ordenacao);
    return coluna && std::any_of(std::begin(kOrdenadasPorIndice), std::end(kOrdenadasPorIndice), [&](const char *c) {
               return coluna->compare(QLatin1String(c), Qt::CaseInsensitive) == 0;
           });
}

// The inner list of the wrapped statement, or nothing when the statement
// is not the wrapped list.
std::optional<QStringList> listaInterna(const QStringList &lines, qsizetype marker) {
    if (marker < 2 || lines.first().trimmed() != u"SELECT * FROM (" || lines[marker - 1].trimmed() != u") TITULO_RECEBER")
        return std::nullopt;
    return lines.mid(1, marker - 2);
}

// The titles' keys in the order the list shows them (ORDEM_CHAVE), and that
// order over the columns the statement gives beside the key.
struct Chaves {
    QStringList sql;
    QString ordem;
};

// The rows in the order of `chaves`: each title read whole by its key as the
// grid reaches it. The embedded engine keeps the keys' order through the CROSS
// JOIN, which loops over them first, and an ORDER BY there would sort whole
// rows again; a server may join the other way, so there the order is said.
QStringList porChaves(const Chaves &chaves, const QStringList &lista, const QStringList &depois, bool ordemExplicita) {
    QStringList sql = QStringList{QStringLiteral("SELECT TITULO_RECEBER.* FROM (")} << chaves.sql << QStringLiteral(") ORDEM CROSS JOIN (")
                      << lista << QStringLiteral(") TITULO_RECEBER WHERE TITULO_RECEBER.CHAVE = ORDEM.ORDEM_CHAVE");
    if (ordemExplicita) sql << u"ORDER BY "_qs + chaves.ordem;
    return sql << depois;
}

// The narrow statement of a column whose value it gives (see
// TituloReceberSql::OrdemDasChaves) over the list's conditions, and the way
// the column runs; nothing for any other ordering.
struct Estreita {
    QString sql;
    QString sentido;    // " DESC" or empty
    QString percurso;   // the bounded walk (TituloReceberSql::PercursoDasChaves), or empty
    QString ordem() const { return u"ORDEM_VALOR"_qs + sentido + u", ORDEM_CHAVE"_qs + sentido; }
};
std::optional<Estreita> estreita(const QStringList &lista, const QString &Ordenacao) {
    const std::optional<QString> coluna = colunaUnica(Ordenacao);
    const qsizetype where = lista.indexOf(QStringLiteral(" WHERE 1 = 1"));
    if (!coluna || where < 0) return std::nullopt;
    const bool descendente = Ordenacao.trimmed().endsWith(u" DESC"_qs, Qt::CaseInsensitive);
    Estreita e{TituloReceberSql::OrdemDasChaves(*coluna, lista.mid(where + 1)), descendente ? QStringLiteral(" DESC") : QString(),
               TituloReceberSql::PercursoDasChaves(*coluna, lista.mid(where + 1), descendente, PercursoMaximo)};
    if (e.sql.isEmpty()) return std::nullopt;
    return e;
}

// The first `pagina` keys come from a bounded top-N read of the narrow
// statement, the rest from sorting it whole only once the grid reads past
// them. Ties go by the key, running the column's way. A column with an index
// to walk takes its first page from the walk when the walk holds a page, so
// the titles are read whole only when the list's filters keep few near the
// top of the order.
std::optional<Chaves> ordenadaPeloValor(const QStringList &lista, const QString &Ordenacao, int pagina) {
    const std::optional<Estreita> e = estreita(lista, Ordenacao);
    if (!e) return std::nullopt;
    const QString ordem = e->ordem();
    const QString n = QString::number(std::max(1, pagina));
    const auto primeiros = [&](const QString &sql) {
        return QStringList{u"SELECT ORDEM_CHAVE, ORDEM_VALOR FROM (SELECT ORDEM_CHAVE, ORDEM_VALOR FROM ("_qs, sql,
                           u"ORDER BY "_qs + ordem + u") WHERE ROWNUM <= "_qs + n + u')'};
    };
    QStringList sql;
    if (e->percurso.isEmpty()) {
        sql << primeiros(e->sql);
    } else {
        // The walk named once: the engine sets its page aside and counts it
        // there, instead of walking again to count.
        const QString achados = QStringLiteral("(SELECT COUNT(*) FROM ACHADOS)");
        sql << QStringLiteral("WITH ACHADOS AS (") << primeiros(e->percurso) << QStringLiteral(")")
            << u"SELECT ORDEM_CHAVE, ORDEM_VALOR FROM ACHADOS WHERE "_qs + achados + u" >= "_qs + n << QStringLiteral("UNION ALL")
            << QStringLiteral("SELECT ORDEM_CHAVE, ORDEM_VALOR FROM (") << primeiros(e->sql) << u") WHERE "_qs + achados + u" < "_qs + n;
    }
    sql << QStringLiteral("UNION ALL")
        << u"SELECT ORDEM_CHAVE, ORDEM_VALOR FROM (SELECT ORDEM_CHAVE, ORDEM_VALOR, ROW_NUMBER() OVER (ORDER BY "_qs + ordem
               + u") ORDEM_LINHA FROM ("_qs
        << e->sql << u")) WHERE ORDEM_LINHA > "_qs + n;
    return Chaves{sql, u"ORDEM.ORDEM_VALOR"_qs + e->sentido + u", ORDEM.ORDEM_CHAVE"_qs + e->sentido};
}

// On a server the keys are joined into the list itself, first of its
// joins: the server then reads each title by its key as the sorted keys
// come, where a join of the keys to the whole list would have it work out
// every title before the first. The keys are sorted whole (the server keeps
// no order through a UNION ALL of a top-N and the rest); the list keeps
// their order, which the plain SELECT over it does not change. Nothing when
// the list does not start from the titles.
std::optional<QStringList> chavesNaLista(const QStringList &lista, const QString &Ordenacao, const QStringList &depois) {
    const qsizetype from = lista.indexOf(QStringLiteral("  FROM KAVRA_FIN.TITULO_RECEBER TITULO_RECEBER"));
    const std::optional<Estreita> e = from < 0 ? std::nullopt : estreita(lista, Ordenacao);
    if (!e) return std::nullopt;
    QStringList sql{QStringLiteral("SELECT * FROM (")};
    sql << lista.mid(0, from) << QStringLiteral("  FROM (SELECT ORDEM_CHAVE, ORDEM_VALOR FROM (") << e->sql
        << u") ORDER BY "_qs + e->ordem() + u") ORDEM"_qs
        << QStringLiteral(" INNER JOIN KAVRA_FIN.TITULO_RECEBER TITULO_RECEBER ON TITULO_RECEBER.SEQUENCIAL_TITULO_RECEBER = ORDEM.ORDEM_CHAVE")
        << lista.mid(from + 1) << u"ORDER BY ORDEM.ORDEM_VALOR"_qs + e->sentido + u", ORDEM.ORDEM_CHAVE"_qs + e->sentido
        << QStringLiteral(") TITULO_RECEBER");
    return sql << depois;
}

// Any other order: the titles' keys come first, ordered, the whole list
// working out the order; ties go by the key, so the order is the same on
// every reading.
Chaves ordenadaPelaLista(const QStringList &lista, const QString &ordem) {
    return {QStringList{u"SELECT ORDEM_CHAVE, ORDEM_LINHA FROM (SELECT CHAVE ORDEM_CHAVE, ROW_NUMBER() OVER (ORDER BY "_qs + ordem
                        + u") ORDEM_LINHA FROM ("_qs}
                << lista << QStringLiteral(") TITULO_RECEBER)"),
            QStringLiteral("ORDEM.ORDEM_LINHA")};
}

// Whether the list's connection needs the order said after reading by keys.
bool ordemExplicita(const kavra::db::Query &Query) {
    const kavra::db::Database *base = Query.database();
    return base && base->connected() && !base->connection().dialect().crossJoinKeepsLeftOrder();
}

} // namespace

std::optional<QStringList> Condicoes(const QStringList &Linhas) {
    const std::optional<QStringList> lista = listaInterna(Linhas, Linhas.indexOf(QStringLiteral("/*ORDENACAO*/")));
    const qsizetype where = lista ? lista->indexOf(QStringLiteral(" WHERE 1 = 1")) : -1;
    if (where < 0) return std::nullopt;
    return lista->mid(where + 1);
}

void AplicaOrdenacao(kavra::db::Query &Query, const QString &Ordenacao) {
    Query.sql().setLines(Ordenada(Query, Query.sql().lines(), Ordenacao));
}

QStringList Ordenada(const kavra::db::Query &Query, QStringList lines, const QString &Ordenacao) {
    const QString marker = QStringLiteral("/*ORDENACAO*/");
    if (!lines.join(u'\n').contains(marker)) {
        const QString text = lines.join(u'\n');
        const qsizetype orderBy = text.indexOf(QStringLiteral("ORDER BY"));
        if (orderBy < 0) lines << marker;
        else if (text.contains(QStringLiteral("\"DATA_VENCIMENTO\" BETWEEN"))) lines << QString() << marker;
        else lines = (text.left(orderBy).split(u'\n') << QString() << marker);
    }
    if (!Ordenacao.isEmpty()) {
        const bool porChave = Ordenacao.trimmed().startsWith(u"CHAVE "_qs, Qt::CaseInsensitive);
        // The key runs the way the last column runs, so an index walked
        // backwards serves a descending order too.
        const bool descendente = Ordenacao.trimmed().endsWith(u" DESC"_qs, Qt::CaseInsensitive);
        const QString ordem = porChave ? Ordenacao : Ordenacao + (descendente ? u", CHAVE DESC"_qs : u", CHAVE"_qs);
        const qsizetype at = lines.indexOf(marker);
        const std::optional<QStringList> lista = ordenadaPorIndice(Ordenacao) ? std::nullopt : listaInterna(lines, at);
        const bool explicita = ordemExplicita(Query);
        const std::optional<QStringList> naLista =
            lista && explicita ? chavesNaLista(*lista, Ordenacao, lines.mid(at + 1)) : std::nullopt;
        if (naLista) {
            lines = *naLista;
        } else if (lista) {
            const std::optional<Chaves> peloValor = ordenadaPeloValor(*lista, Ordenacao, Query.fetchSize);
            lines = porChaves(peloValor ? *peloValor : ordenadaPelaLista(*lista, ordem), *lista, lines.mid(at + 1), explicita);
        } else {
            for (QString &line : lines) line.replace(marker, u" ORDER BY "_qs + ordem);
        }
    }
    return lines;
}

QString OrdenacaoInversa(const QString &Ordenacao) {
    QList<std::pair<QString, bool>> colunas;
    for (const QString &parte : Ordenacao.split(u',', Qt::SkipEmptyParts))
        colunas.append({parte.trimmed().section(u' ', 0, 0), !parte.trimmed().endsWith(u" DESC"_qs, Qt::CaseInsensitive)});
    return TituloReceberBusca::Ordenacao(colunas);
}

QString Ordenacao(const QList<std::pair<QString, bool>> &ColunasDescendentes) {
    QStringList parts;
    for (const auto &[name, descending] : ColunasDescendentes) parts << name + (descending ? u" DESC "_qs : u" ASC"_qs);
    return parts.join(u',');
}

} // namespace TituloReceberBusca
