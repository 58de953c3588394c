/*
 * Generates the further instalments of a payable by copying a template title with new numbers and
 * due dates. The request is checked and the dates are worked out first; then one transaction
 * inserts the titles and their cost lines, so either all instalments are stored or none. The
 * numbering continues from the template's own number, split into prefix, counter and suffix. For a
 * title that belongs to an entry invoice, the last instalment is adjusted towards the invoice's
 * total, and its cost lines are copied after that so that they add up to the final value.
 */
#include "payables/ParcelasTituloPagar.h"

#include "frame/U_KAVRA.h"
#include "payables/Mensagens.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

using kavra::DateTime;
using kavra::ui::MessageKind;

namespace ParcelasTituloPagar {

// The four things named here are the ones the COUNT query in GeraParcelas compares; GeraParcelas
// appends the number that was already taken.
const QString MsgDuplicado = QStringLiteral(
    "Operação não permitida! Já existe um título a pagar com este mesmo número, fornecedor, espécie e empresa!");
const QString MsgSucesso = QStringLiteral("Parcelas geradas com sucesso !");

namespace {

// What an instalment copies of its template; number, dates, value, origin,
// issue date, local company and creating user are its own.
const char *const kCopiadas =
    "CODIGO_EMPENHO, CODIGO_FORNECEDOR, MULTA, MORA_DIARIA, DESCONTO, TIPO_DESCONTO, DATA_DESCONTO, "
    "SEQUENCIAL_ESPECIE_TITULO, ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, "
    "CODIGO_OBJETO_CUSTO, CODIGO_BANCO, DESCONTO_DIARIO, SEQUENCIAL_NOTA_ENTRADA, JUROS_MULTA, JUROS_MORA, ID_CONTRATO, "
    "VALOR_JUROS, OBSERVACAO, MODALIDADE_PAGAMENTO, CAMPO_LIVRE, CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR, "
    "CODIGO_BANCO_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR, TIPO_DOCUMENTO, FINALIDADE_DOC, "
    "TIPO_CONTA, INSTRUCAO, CARTEIRA, FATOR_VENCIMENTO, DIGITO_CODIGO_BARRA, NOSSO_NUMERO";

// Blanks around the number are accepted, while empty text or "3x" throws with the text as typed.
// Zero and negative numbers pass and are dealt with by GeraParcelas.
int quantidade(const QString &texto) {
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok) throw kavra::Exception(u"'"_qs + texto + u"' não é um valor inteiro válido"_qs);
    return n;
}

// The invoice's total less all titles of that invoice, the template included: 1000 with three
// titles of 300 gives 100. It is negative when the titles exceed the total, and 0 when the
// template has no invoice.
double restoDaNota(double modelo) {
    auto q = AbreConsulta(QStringLiteral("SELECT /*PRG#6123*/ NVL((N.VALOR_TOTAL - SUM(NVL(T.VALOR,0))),0) Valor_UtilmaParcela\n"
                                         "  FROM KAVRA_MAT.NOTA_ENTRADA N, KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.TITULO_PAGAR M\n"
                                         " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL\n"
                                         "   AND N.SEQUENCIAL_NOTA_ENTRADA = M.SEQUENCIAL_NOTA_ENTRADA\n"
                                         "   AND T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
                                         " GROUP BY N.VALOR_TOTAL"),
                          {{QStringLiteral("SEQUENCIAL"), modelo}});
    return q->isEmpty() ? 0 : q->fieldByName(QStringLiteral("VALOR_UTILMAPARCELA")).asFloat();
}

// The template's cost lines under the new title; the line read last takes
// whatever the lines' sum misses of the instalment's value.
void copiaCustoParcela(double modelo, double novo, double valor) {
    // Cost lines already under the new title are left alone, so a second set is not added to them.
    auto jaTem = AbreConsulta(QStringLiteral("SELECT COUNT(*) QTD FROM KAVRA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :NOVO"),
                              {{QStringLiteral("NOVO"), novo}});
    if (jaTem->fieldByName(QStringLiteral("QTD")).asFloat() > 0) return;
    auto linhas = AbreConsulta(QStringLiteral("SELECT /*PRG #6123*/ CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR\n"
                                              "  FROM KAVRA_FIN.CUSTO_TITULO_PAGAR\n"
                                              " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL\n"
                                              " ORDER BY ID_CUSTO_TITULO_PAGAR"),
                               {{QStringLiteral("SEQUENCIAL"), modelo}});
    // The sum is needed before the last line is written, hence two passes over the same rows.
    double soma = 0;
    for (linhas->first(); !linhas->eof(); linhas->next()) soma += linhas->fieldByName(QStringLiteral("VALOR")).asFloat();
    const int total = linhas->recordCount();
    int n = 0;
    for (linhas->first(); !linhas->eof(); linhas->next()) {
        double v = linhas->fieldByName(QStringLiteral("VALOR")).asFloat();
        // Template lines of 60 and 40 for an instalment of 130 become 60 and 70; for one of 90
        // they become 60 and 30. A single line takes the whole value, and without lines nothing is
        // inserted.
        if (++n == total) v += valor - soma;
        kavra::db::Query insere;
        insere.sql().setText(QStringLiteral(
            "INSERT /*PRG #6123*/ INTO KAVRA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,\n"
            "  CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, ORIGEM, ID_HISTORICO, VALOR)\n"
            "VALUES (KAVRA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :NOVO, :OBJETO, :EMPENHO, :ORIGEM, :HISTORICO, :VALOR)"));
        insere.paramByName(QStringLiteral("NOVO")).setAsFloat(novo);
        insere.paramByName(QStringLiteral("OBJETO")).setValue(linhas->fieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).value());
        insere.paramByName(QStringLiteral("EMPENHO")).setValue(linhas->fieldByName(QStringLiteral("CODIGO_EMPENHO")).value());
        insere.paramByName(QStringLiteral("ORIGEM")).setValue(linhas->fieldByName(QStringLiteral("ORIGEM")).value());
        insere.paramByName(QStringLiteral("HISTORICO")).setValue(linhas->fieldByName(QStringLiteral("ID_HISTORICO")).value());
        insere.paramByName(QStringLiteral("VALOR")).setAsFloat(v);
        insere.execSql();
    }
}

} // namespace

// Both separators count the same: "NF12/2/A" and "NF12-2-A" give prefix "NF12", parcela "2" and
// suffix "A". Only the first two separators split, so a further one stays in the suffix, as a
// hyphen.
Numero DivideNumero(const QString &NumeroTitulo) {
    QString n = NumeroTitulo;
    n.replace(u'/', u'-');
    Numero r;
    const qsizetype primeiro = n.indexOf(u'-');
    if (primeiro < 0) {
        // Without a separator the whole text is taken as the parcela, and prefix and suffix stay
        // empty.
        r.parcela = n.trimmed();
    } else {
        r.prefixo = n.left(primeiro);
        const qsizetype segundo = n.indexOf(u'-', primeiro + 1);
        r.parcela = (segundo < 0 ? n.mid(primeiro + 1) : n.mid(primeiro + 1, segundo - primeiro - 1)).trimmed();
        if (segundo >= 0) r.sufixo = n.mid(segundo + 1);
    }
    // "NF12/" has nothing after the separator and is read as instalment 1, so the next one becomes
    // 2.
    if (r.parcela.isEmpty()) r.parcela = QStringLiteral("1");
    return r;
}

// The template keeps its own number, so parcela "2" starts the new ones at 3. A parcela that is
// not an integer, such as "A", starts them at 1.
int PrimeiroContador(const Numero &Modelo) {
    bool ok = false;
    const int p = Modelo.parcela.toInt(&ok);
    return ok ? p + 1 : 1;
}

// The counter always follows a hyphen and the suffix a slash, whatever the template used:
// "NF12/2/A" with counter 3 becomes "NF12-3/A".
QString NumeroParcela(const Numero &Modelo, int Contador) {
    QString n = Modelo.prefixo + u'-' + QString::number(Contador);
    if (!Modelo.sufixo.isEmpty()) n += u'/' + Modelo.sufixo;
    return n;
}

// Returns N dates, the first already one step after the start, or an empty list when N is 0 or
// less. Under a rule that is neither of the two handled here, all dates equal the start.
QList<DateTime> Vencimentos(RegraVencimento Regra, DateTime Inicio, int N, int Prazo, std::optional<int> DiaFixo) {
    QList<DateTime> datas;
    DateTime d = Inicio.dateOnly();
    for (int i = 1; i <= N; ++i) {
        if (Regra == RegraVencimento::ProjecaoDias) {
            // Adds up from the previous date: with Prazo 15, a start on 10 January gives 25
            // January, then 9 February.
            d = d.addDays(Prazo);
        } else if (Regra == RegraVencimento::DiaFixo) {
            // Counted from the start, never from the previous date, so a
            // short month does not pull the later ones to its last day.
            const QDate mes = Inicio.date().addMonths(i);
            // No fixed day, or one of 0 or less, means the day of the start date.
            const int dia = DiaFixo && *DiaFixo > 0 ? *DiaFixo : Inicio.date().day();
            // The day is capped at the month's length: day 31 from a January start gives the last
            // day of February, then 31 March and 30 April. Without the cap QDate would be invalid
            // in the shorter months.
            d = DateTime::fromDate(QDate(mes.year(), mes.month(), std::min(dia, mes.daysInMonth())));
        }
        datas << d;
    }
    return datas;
}

// A refusal or a database error leaves by exception; a normal return has either created all
// instalments or, for a missing template or a quantity below 1, none.
Resultado GeraParcelas(const Pedido &P) {
    Resultado r;
    const int n = quantidade(P.quantidade);
    auto modelo = AbreConsulta(QStringLiteral("SELECT /*PRG #6123*/ NUMERO_TITULO, VALOR, ORIGEM, CODIGO_EMPRESA, SEQUENCIAL_ESPECIE_TITULO,\n"
                                              "       CODIGO_FORNECEDOR, SEQUENCIAL_NOTA_ENTRADA\n"
                                              "  FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL"),
                               {{QStringLiteral("SEQUENCIAL"), P.modelo}});
    // Returns with criadas unchanged and no message, before the callback and the other checks run.
    if (modelo->isEmpty() || n <= 0) return r;
    // Called before the transaction opens, so an exception thrown by the callback has nothing to
    // undo.
    if (P.verificaRateio) P.verificaRateio();
    if (P.previsao && P.empresaLocal.toString().trimmed().isEmpty())
        Mensagens::Recusa(MessageKind::Error, u"É necessário informar a Empresa Local!  "_qs);
    // A date whose day count is 0 is treated as not filled in. This check also guarantees that
    // emissao holds a value when it is dereferenced for the insert.
    if (P.previsao && (!P.emissao || P.emissao->days() == 0))
        Mensagens::Recusa(MessageKind::Error, u"É necessário informar data de Emissão!  "_qs);

    auto campo = [&](const char *c) { return modelo->fieldByName(QString::fromLatin1(c)).value(); };
    const QString origem = P.previsao ? QStringLiteral("P") : campo("ORIGEM").toString();
    // A forecast does not take part in closing an invoice's total, even when its template has an
    // invoice.
    const bool daNota = !P.previsao && !campo("SEQUENCIAL_NOTA_ENTRADA").isNull();
    const Numero numero = DivideNumero(campo("NUMERO_TITULO").toString());
    const QList<DateTime> datas = Vencimentos(P.regra, P.inicio, n, P.prazo, P.diaFixo);
    // The copied columns go into both places of %1, so the column list and the SELECT list keep
    // the same order. The NVL calls fall back on the template's issue date and local company when
    // those parameters are null.
    const QString insere =
        QStringLiteral("INSERT /*PRG #6123*/ INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO,\n"
                       "  DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, ORIGEM, DATA_EMISSAO, CODIGO_EMPRESA_LOCAL,\n"
                       "  CODIGO_USUARIO, USUARIO_CRIACAO, %1)\n"
                       "SELECT :SEQUENCIAL_TITULO_PAGAR, :PARCELA, :DATA_VENCIMENTO, :DATA_VENCIMENTO, :VALOR, :ORIGEM,\n"
                       "       NVL(:DATA_EMISSAO, DATA_EMISSAO), NVL(:CODIGO_EMPRESA_LOCAL, CODIGO_EMPRESA_LOCAL), UID, USER, %1\n"
                       "  FROM KAVRA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL")
            .arg(QString::fromLatin1(kCopiadas));

    // The database must be registered under this name, because the result of find is dereferenced
    // at once.
    kavra::db::Database &db = *kavra::db::Database::find(QStringLiteral("Data_Base"));
    db.startTransaction();
    try {
        int contador = PrimeiroContador(numero);
        double novo = 0;
        // The index i picks the due date while contador numbers the title; they advance together
        // but start apart.
        for (int i = 0; i < n; ++i, ++contador) {
            r.numeroTitulo = NumeroParcela(numero, contador);
            auto existe = AbreConsulta(QStringLiteral("SELECT /*PRG #6123*/ COUNT(*) QTD FROM KAVRA_FIN.TITULO_PAGAR\n"
                                                      " WHERE NUMERO_TITULO = :NUMERO AND CODIGO_EMPRESA = :EMPRESA\n"
                                                      "   AND SEQUENCIAL_ESPECIE_TITULO = :ESPECIE AND CODIGO_FORNECEDOR = :FORNECEDOR"),
                                       {{QStringLiteral("NUMERO"), r.numeroTitulo},
                                        {QStringLiteral("EMPRESA"), campo("CODIGO_EMPRESA")},
                                        {QStringLiteral("ESPECIE"), campo("SEQUENCIAL_ESPECIE_TITULO")},
                                        {QStringLiteral("FORNECEDOR"), campo("CODIGO_FORNECEDOR")}});
            if (existe->fieldByName(QStringLiteral("QTD")).asFloat() > 0) {
                // Rolled back before the message, so no transaction stays open while the user
                // reads it. The exception from Recusa then passes through the catch below, which
                // finds the transaction already closed.
                db.rollback();
                Mensagens::Recusa(MessageKind::Warning, MsgDuplicado + u"\nNúmero: "_qs + r.numeroTitulo);
            }
            // Read again for each instalment, since the adjustment below may change the variable.
            double valor = campo("VALOR").toDouble();
            // Drawn before the insert because the adjustment and the cost lines refer to the new
            // title by it.
            novo = ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_TITULO_PAGAR"));
            kavra::db::Query q;
            q.sql().setText(insere);
            q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(novo);
            q.paramByName(QStringLiteral("PARCELA")).setAsString(r.numeroTitulo);
            q.paramByName(QStringLiteral("DATA_VENCIMENTO")).setAsDateTime(datas.at(i));
            q.paramByName(QStringLiteral("VALOR")).setAsFloat(valor);
            q.paramByName(QStringLiteral("ORIGEM")).setAsString(origem);
            // Null unless this is a forecast, which makes the NVL keep the template's issue date;
            // the local company works the same way.
            q.paramByName(QStringLiteral("DATA_EMISSAO")).setValue(P.previsao ? QVariant::fromValue(*P.emissao) : QVariant());
            q.paramByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).setValue(P.previsao ? P.empresaLocal : QVariant());
            q.paramByName(QStringLiteral("SEQUENCIAL")).setAsFloat(P.modelo);
            q.execSql();
            // The last instalment of an invoice's title closes the invoice's total.
            if (daNota && i == n - 1) {
                // The rest already counts the row just inserted, so its value is added back. For
                // an invoice of 1000 with the template and two instalments at 300 each, the rest
                // is 100 and the last instalment becomes 400.
                const double resto = restoDaNota(P.modelo) + valor;
                // When the titles already match the total, the sum equals valor and no update is
                // needed. When they exceed it by the instalment's value or more, the result is not
                // positive and the template's value stays.
                if (resto > 0 && resto != valor) {
                    valor = resto;
                    kavra::db::Query ajusta;
                    ajusta.sql().setText(QStringLiteral("UPDATE KAVRA_FIN.TITULO_PAGAR SET VALOR = :VALOR WHERE SEQUENCIAL_TITULO_PAGAR = :NOVO"));
                    ajusta.paramByName(QStringLiteral("VALOR")).setAsFloat(valor);
                    ajusta.paramByName(QStringLiteral("NOVO")).setAsFloat(novo);
                    ajusta.execSql();
                }
            }
            // Comes after the adjustment, so the cost lines are spread over the final value.
            copiaCustoParcela(P.modelo, novo, valor);
            ++r.criadas;
        }
        db.commit();
        // The key of the last instalment created, set once the commit has succeeded.
        r.novoSequencial = novo;
    } catch (...) {
        // The duplicate branch has already rolled back by the time it gets here; other errors
        // arrive with the transaction still open.
        if (db.inTransaction()) db.rollback();
        r.criadas = 0;
        throw;
    }
    // Shown after the commit, so the message does not hold the transaction open.
    Mensagens::Mostra(MessageKind::Information, MsgSucesso);
    return r;
}

} // namespace ParcelasTituloPagar
