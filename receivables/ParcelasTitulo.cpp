/*
 * Creates further instalments of a receivable title by copying its row under new keys, numbers and
 * due dates. GeraParcelas splits the title's number with DivideNumero, takes the next instalment
 * from ProximaParcela, and then checks, inserts and commits one copy per date. Vencimentos builds
 * a list of dates that can be passed to it. Because each copy has its own transaction, a stop
 * halfway leaves the earlier instalments in place.
 */
#include "receivables/ParcelasTitulo.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "receivables/TituloReceberRegras.h"

namespace ParcelasTitulo {

const QString MsgDuplicado = QStringLiteral(
    "Operação não permitida! Já existe um título a receber com este mesmo número, cliente, data emissão, espécie e empresa!");

namespace {

// The columns an instalment copies. It is born open: the settlement columns
// and the bank's number of the original stay behind.
const char *const kCopiadas =
    "SEQUENCIAL_COBRANCA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_TRANSPORTADORA, CODIGO_EMPENHO, CODIGO_CLIENTE, "
    "SEQUENCIAL_ESPECIE_TITULO, CODIGO_REPRESENTANTE, CODIGO_EMPRESA, SEQUENCIAL_TITULO_ANTERIOR, SEQUENCIAL_BORDERO, "
    "DATA_EMISSAO, VALOR, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, ORIGEM, JUSTIFICATIVA, COMISSAO, "
    "TERMO_RESPONSABILIDADE, DATA_COMISSAO, ABATIMENTO, DESPESAS, NUMERO_COBRANCA, NUMERO_RECNO_DATAFLEX, SEQUENCIAL_AD, "
    "CODIGO_INDICE, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, BANCO_CORRESPONDENTE, OBSERVACAO, DATA_LUCRO_PERDA, "
    "CODIGO_INDICE_LUCRO_PERDA, VALOR_LUCRO_PERDA, ID_CONTRATO, ID_ESPECIE_COBRANCA, CODIGO_EMPRESA_LOCAL, "
    "CODIGO_CLIENTE_EMITENTE, CODIGO_OBJETO_CUSTO";


} // namespace

// With separator "-", "1234/2-A" becomes "1234-2-A": the prefix is "1234" and the instalment "2",
// while the text after the second separator is dropped.
Numero DivideNumero(const QString &NumeroTitulo, const QString &Separador) {
    QString copia = NumeroTitulo;
    copia.replace(u'/', u'-');
    copia.replace(QStringLiteral("-"), Separador);
    Numero n;
    // An empty separator has to be excluded explicitly, since indexOf would find it at position 0.
    const qsizetype primeiro = Separador.isEmpty() ? -1 : copia.indexOf(Separador);
    if (primeiro < 0) {
        n.parcela = copia.trimmed();
    } else {
        // The index comes from the copy but is valid in the original too: the first "-" or "/"
        // itself becomes a separator, so nothing before the first separator has shifted.
        n.prefixo = NumeroTitulo.left(primeiro);
        const qsizetype inicio = primeiro + Separador.size();
        const qsizetype segundo = copia.indexOf(Separador, inicio);
        n.parcela = (segundo < 0 ? copia.mid(inicio) : copia.mid(inicio, segundo - inicio)).trimmed();
    }
    // A number ending in its separator, such as "1234-", counts as instalment 1, so the next one
    // is 2.
    if (n.parcela.isEmpty()) n.parcela = QStringLiteral("1");
    return n;
}

int ProximaParcela(const QString &Parcela) {
    bool ok = false;
    const int p = Parcela.toInt(&ok);
    // "2" gives 3; "A", or a value too large for an int, gives 1.
    return ok ? p + 1 : 1;
}

QList<kavra::DateTime> Vencimentos(const kavra::DateTime &Base, int N, std::optional<int> Dias) {
    QList<kavra::DateTime> datas;
    kavra::DateTime d = Base;
    for (int i = 0; i < N; ++i) {
        // d carries over between turns, so the intervals add up: from 1 March with 10 days the
        // dates are 11, 21 and 31 March. Without Dias the base is repeated unchanged, and N of
        // zero or less gives an empty list.
        if (Dias) d = kavra::DateTime::fromDate(d.date().addDays(*Dias));
        datas << d;
    }
    return datas;
}

// For title "1234-2" with separator "-" and three dates, instalments 3, 4 and 5 are tried. If 4 is
// already taken, the result has criadas 1, ultimaChave 0 and the refused number in ultimoNumero,
// and 5 is not attempted.
Resultado GeraParcelas(double Chave, const QList<kavra::DateTime> &Datas) {
    Resultado r;
    if (Datas.isEmpty()) return r;
    auto titulo = TituloReceberRegras::Consulta(
        QStringLiteral("SELECT /*PRG #6085*/ T.NUMERO_TITULO, T.CODIGO_EMPRESA, T.SEQUENCIAL_ESPECIE_TITULO, T.CODIGO_CLIENTE,\n"
                       "       T.DATA_EMISSAO, P.SEPARADOR_SUFIXO_PARCELA, P.CODIGO_EMPRESA PARAMETROS\n"
                       "  FROM KAVRA_FIN.TITULO_RECEBER T\n"
                       "  LEFT JOIN KAVRA_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
                       " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"),
        {{QStringLiteral("CHAVE"), Chave}});
    if (titulo->isEmpty()) return r;
    auto campo = [&](const char *nome) { return titulo->fieldByName(QString::fromLatin1(nome)).value(); };
    const double empresa = campo("CODIGO_EMPRESA").toDouble();
    // A company without parameters numbers from instalment 1.
    const bool temParametros = !campo("PARAMETROS").isNull();
    const Numero numero = DivideNumero(campo("NUMERO_TITULO").toString(), campo("SEPARADOR_SUFIXO_PARCELA").toString());
    int parcela = temParametros ? ProximaParcela(numero.parcela) : 1;
    // arg fills both %1 markers with the same column list, so the inserted and selected columns
    // stay aligned. The due date is also stored as the original due date, so the copy does not
    // inherit the source title's.
    const QString insere = QStringLiteral("INSERT /*PRG #6085*/ INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                                          "DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, %1)\n"
                                          "SELECT :NOVA, :NUMERO, :VENCIMENTO, :VENCIMENTO, %1 FROM KAVRA_FIN.TITULO_RECEBER "
                                          "WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE")
                                .arg(QString::fromLatin1(kCopiadas));
    for (const kavra::DateTime &vencimento : Datas) {
        // Reset on each turn so that a duplicate does not leave the previous instalment's key
        // looking like the result of the last attempt.
        r.ultimaChave = 0;
        const double nova = ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_TITULO_RECEBER"));
        r.ultimoNumero = FormataNumeroTituloReceber(empresa, numero.prefixo, parcela, QString(), QString());
        // The check needs the formatted number, and it runs before the transaction opens, so the
        // early return has nothing to roll back. The sequence value already drawn is simply left
        // unused.
        auto existe = TituloReceberRegras::Consulta(
            QStringLiteral("SELECT /*PRG #6085*/ COUNT(*) QTD FROM KAVRA_FIN.TITULO_RECEBER\n"
                           " WHERE NUMERO_TITULO = :NUMERO AND CODIGO_EMPRESA = :EMPRESA AND SEQUENCIAL_ESPECIE_TITULO = :ESPECIE\n"
                           "   AND DATA_EMISSAO = :EMISSAO AND CODIGO_CLIENTE = :CLIENTE"),
            {{QStringLiteral("NUMERO"), r.ultimoNumero},
             {QStringLiteral("EMPRESA"), empresa},
             {QStringLiteral("ESPECIE"), campo("SEQUENCIAL_ESPECIE_TITULO")},
             {QStringLiteral("EMISSAO"), campo("DATA_EMISSAO")},
             {QStringLiteral("CLIENTE"), campo("CODIGO_CLIENTE")}});
        if (existe->fieldByName(QStringLiteral("QTD")).asFloat() > 0) {
            kavra::ui::Application::instance().dialogs().message(kavra::ui::MessageKind::Warning, MsgDuplicado, {},
                                                                 int(kavra::ui::Button::Ok));
            return r;
        }
        kavra::db::Database &db = BaseDados();
        db.startTransaction();
        try {
            // Kept in the same transaction as the insert, so that the key's entry in list 33 and
            // the title are committed or rolled back together.
            InsereClausulaIn(33, nova);
            kavra::db::Query q(QStringLiteral("Data_Base"));
            q.sql().setText(insere);
            q.paramByName(QStringLiteral("NOVA")).setAsFloat(nova);
            q.paramByName(QStringLiteral("NUMERO")).setAsString(r.ultimoNumero);
            q.paramByName(QStringLiteral("VENCIMENTO")).setAsDateTime(vencimento);
            q.paramByName(QStringLiteral("CHAVE")).setAsFloat(Chave);
            q.execSql();
            db.commit();
        } catch (...) {
            db.rollback();
            // The exception replaces the return value, so the caller does not learn how many
            // instalments were already committed.
            throw;
        }
        // The result and the instalment counter advance only after the commit, so they count
        // nothing that was rolled back.
        r.ultimaChave = nova;
        ++r.criadas;
        ++parcela;
    }
    return r;
}

} // namespace ParcelasTitulo
