/*
 * Prints an invoice's boletos or duplicatas through one of the module's print exports, into a file
 * or a printer queue. imprime() sets up the printer, then splits by job: the two duplicata jobs
 * get an invoice form with its queries and key lists filled, the other jobs get a query of the
 * open titles and the printer. Either way the host prepares the data first, the module prints, and
 * the titles' bank numbers and situations are read afterwards to show what the job left behind.
 */
#include "host/ImprimeHost.h"

#include "host_api/PrintExports.h"
#include "host_api/TF_Nota_Fiscal_Saida.h"
#include "host_api/TRDprint.h"
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <memory>

namespace kavra::host {

namespace {

QString valor(const QStringList &args, const char *flag) {
    const int i = int(args.indexOf(QString::fromLatin1(flag)));
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : QString();
}

int uso(QTextStream &out) {
    out << "uso: imprime --job EXPORT --nota NUMERO (--saida ARQUIVO | --impressora FILA)\n"
           "     EXPORT: ex_imprime_boletos_nota_saida_banco_do_brasil, ..._bradesco, ..._credinosp, ..._real,\n"
           "             ex_impressao_boleto_mirasco, ex_impressao_duplicata_quarnel, ex_impressao_duplicata_lorvanta\n";
    return 2;
}

// The invoice's open titles in the columns the boleto forms read; the first
// bank number follows the highest the company has given.
const char *kTitulosNota = R"(SELECT /*PRG #4049*/ :PRIMEIRO numero_primeiro_boleto, t.sequencial_titulo_receber,
       t.DATA_VENCIMENTO, t.DATA_EMISSAO, t.NUMERO_TITULO, t.VALOR, cid.DESCRICAO CIDADE, 0.0033 MORA, t.MORA_DIARIA,
       emp.CNPJ, c.RAZAO_SOCIAL || ' - ' || c.CGC NOME_CGC_CLIENTE, c.RAZAO_SOCIAL, c.CGC CNPJ_CLIENTE, c.ENDERECO,
       c.BAIRRO, c.CEP, cid.UF, t.CODIGO_CLIENTE || '/' || t.CODIGO_REPRESENTANTE CODIGO_CLIENTE_REPRESENTANTE,
       t.CODIGO_CLIENTE, t.CODIGO_REPRESENTANTE, t.DESCONTO VALOR_DESCONTO, t.DATA_DESCONTO,
       50 VALOR_MINIMO_BOLETO, 3.5 TAXA_ADICIONAL, esp.DESCRICAO observacao_especie
  FROM KAVRA_MAT.NOTA_SAIDA nf, KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER rel, KAVRA_FIN.TITULO_RECEBER t,
       KAVRA_FIN.CLIENTE c, KAVRA_FIN.CIDADE cid, KAVRA_FIS.EMPRESA emp, KAVRA_FIN.ESPECIE_COBRANCA esp
 WHERE nf.NOTA_SAIDA = :NOTA
   AND rel.SEQUENCIAL_NOTA_SAIDA = nf.SEQUENCIAL_NOTA_SAIDA
   AND t.SEQUENCIAL_TITULO_RECEBER = rel.SEQUENCIAL_TITULO_RECEBER
   AND t.DATA_BAIXA IS NULL
   AND c.CODIGO_CLIENTE = t.CODIGO_CLIENTE
   AND cid.CODIGO_CIDADE (+) = c.CODIGO_CIDADE
   AND emp.CODIGO_EMPRESA = t.CODIGO_EMPRESA
   AND esp.ID_ESPECIE_COBRANCA (+) = t.ID_ESPECIE_COBRANCA
 ORDER BY t.NUMERO_TITULO)";

// The invoice screen's duplicata statement, without the invoice filter.
const char *kDuplicatas = R"(SELECT nf.data_emissao, nf.nota_saida, t.valor, t.numero_titulo, t.data_vencimento, c.razao_social,
       c.endereco, cid.descricao, cid.uf, c.cep, c.cgc, c.inscricao_estadual, t.sequencial_titulo_receber
  FROM KAVRA_MAT.NOTA_SAIDA nf, KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER rel, KAVRA_FIN.TITULO_RECEBER t,
       KAVRA_FIN.CLIENTE c, KAVRA_FIN.CIDADE cid
 WHERE rel.sequencial_nota_saida = nf.sequencial_nota_saida
   AND t.sequencial_titulo_receber = rel.sequencial_titulo_receber
   AND c.codigo_cliente = t.codigo_cliente
   AND cid.codigo_cidade (+) = c.codigo_cidade)";

// Finds the next free bank number over all titles. The column is read as text and converted here,
// so that an entry that isn't a number is skipped instead of failing the statement. With "1041",
// "A12" and "1050" the result is 1051; with no number at all it is 1.
double primeiroNumeroBanco(db::Connection &connection) {
    double maior = 0;
    db::Cursor c = connection.query(QStringLiteral(
        "SELECT NUMERO_TITULO_BANCO FROM KAVRA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO_BANCO IS NOT NULL"));
    while (c.next()) {
        bool ok = false;
        const double n = c.toString(0).toDouble(&ok);
        if (ok) maior = std::max(maior, n);
    }
    return maior + 1;
}

// Lists the invoice's titles, paid ones too, with a dash for an empty column.
QStringList situacoes(db::Connection &connection, const QString &nota) {
    QStringList out;
    db::Cursor c = connection.query(
        QStringLiteral("SELECT t.NUMERO_TITULO, t.NUMERO_TITULO_BANCO, t.SITUACAO, t.SITUACAO_DUPLICATA "
                       "FROM KAVRA_MAT.NOTA_SAIDA nf, KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER rel, KAVRA_FIN.TITULO_RECEBER t "
                       "WHERE nf.NOTA_SAIDA = :NOTA AND rel.SEQUENCIAL_NOTA_SAIDA = nf.SEQUENCIAL_NOTA_SAIDA "
                       "AND t.SEQUENCIAL_TITULO_RECEBER = rel.SEQUENCIAL_TITULO_RECEBER ORDER BY t.NUMERO_TITULO"),
        {{QStringLiteral("NOTA"), nota}});
    while (c.next())
        out << QStringLiteral("título %1: número bancário %2, situação %3, duplicata %4")
                   .arg(c.toString(0), c.toString(1).isEmpty() ? u"-"_qs : c.toString(1),
                        c.toString(2).isEmpty() ? u"-"_qs : c.toString(2), c.toString(3).isEmpty() ? u"-"_qs : c.toString(3));
    return out;
}

int imprime(HostContext &context) {
    const QStringList &args = context.arguments;
    const QString job = valor(args, "--job"), nota = valor(args, "--nota"), saida = valor(args, "--saida"),
                  fila = valor(args, "--impressora");
    // The two emptiness tests are equal when both targets are given or neither is, so exactly one
    // of them has to be there.
    if (job.isEmpty() || nota.isEmpty() || (saida.isEmpty() == fila.isEmpty())) return uso(context.out);

    host_api::TRDprint impressora;
    if (!saida.isEmpty()) {
        // An older file of that name is removed first, so that what is found there afterwards
        // comes from this run.
        QFile::remove(saida);
        impressora.Destino = textprint::Destino::paraArquivo(saida, true);
    } else {
        impressora.Destino = textprint::Destino::paraImpressora(fila);
    }

    // The job is the export's own name and is looked up as typed; an unknown one is raised by
    // symbol(). The bytes are kept in a variable because constData() points into them.
    const QByteArray nome = job.toLatin1();
    // These two exports take the invoice form; any other name is called as a boleto export.
    if (job == QLatin1String(host_api::kImpressaoDuplicataQuarnel)
        || job == QLatin1String(host_api::kImpressaoDuplicataLorvanta)) {
        auto *form = new host_api::TF_Nota_Fiscal_Saida;
        // Owns the form until the block ends, also when an exception leaves it early.
        std::unique_ptr<host_api::TF_Nota_Fiscal_Saida> dono(form);
        form->SqlDuplicata = QString::fromUtf8(kDuplicatas);
        form->Q_Nota_Saida.sql().setText(QStringLiteral("SELECT * FROM KAVRA_MAT.NOTA_SAIDA WHERE NOTA_SAIDA = :NOTA"));
        form->Q_Nota_Saida.paramByName(QStringLiteral("NOTA")).setValue(nota);
        form->Q_Nota_Saida.open();
        // Without this row there would be no key for the lists below.
        if (form->Q_Nota_Saida.isEmpty()) throw Exception(u"A nota fiscal "_qs + nota + u" não existe."_qs);
        form->Q_Quantidade_Romaneio.sql().setText(QStringLiteral(
            "SELECT COUNT(*) QUANTIDADE FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"));
        // The condition can simply be appended because kDuplicatas ends inside its WHERE clause,
        // with no ORDER BY after it.
        form->Q_Duplicata_Romaneio.sql().setText(QString::fromUtf8(kDuplicatas) + u"\n   AND t.sequencial_romaneio = nf.sequencial_romaneio"_qs);
        // The form prints through its own Impressora, so the destination chosen above has to be
        // passed on to it.
        form->Impressora.Destino = impressora.Destino;
        // The invoice goes in key list 0, its titles in key list 2.
        const QVariant chave = form->Q_Nota_Saida.fieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).value();
        // Both lists are emptied first, or keys of an earlier job would be taken for this
        // invoice's.
        context.connection.execute(QStringLiteral("DELETE FROM KAVRA.CLAUSULA_IN WHERE CHAVE IN (0, 2)"));
        context.connection.execute(QStringLiteral("INSERT INTO KAVRA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :N)"),
                                   {{QStringLiteral("N"), chave}});
        context.connection.execute(QStringLiteral("INSERT INTO KAVRA.CLAUSULA_IN (CHAVE, NUMERO) SELECT 2, SEQUENCIAL_TITULO_RECEBER "
                                                  "FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
                                   {{QStringLiteral("N"), chave}});
        context.proc<host_api::ImprimeDuplicataProc>(nome.constData())(form);
        // This job's text is reported as Dup.txt in the working directory, apart from the file
        // named by --saida.
        if (job == QLatin1String(host_api::kImpressaoDuplicataQuarnel))
            context.out << "Duplicatas em " << QFileInfo(QStringLiteral("Dup.txt")).absoluteFilePath() << '\n';
    } else {
        auto *titulos = new db::Query;
        std::unique_ptr<db::Query> dono(titulos);
        // The query is prepared but not opened here; the text and both parameters must be set
        // before the module gets it.
        titulos->sql().setText(QString::fromUtf8(kTitulosNota));
        titulos->paramByName(QStringLiteral("NOTA")).setValue(nota);
        // The bound value is the same in each row: if the highest number is 1050, all rows carry
        // 1051 as the first number.
        titulos->paramByName(QStringLiteral("PRIMEIRO")).setValue(primeiroNumeroBanco(context.connection));
        host_api::TRDprint *componente = &impressora;
        context.proc<host_api::ImprimeBoletosProc>(nome.constData())(titulos, componente);
        // Counted after the export has returned, on the query it worked with.
        context.out << titulos->recordCount() << (titulos->recordCount() == 1 ? " boleto impresso\n" : " boletos impressos\n");
    }
    // Read only now, so the lines show the numbers and situations as they stand after printing.
    for (const QString &l : situacoes(context.connection, nota)) context.out << l << '\n';
    if (!saida.isEmpty()) context.out << "Impressão gravada em " << QFileInfo(saida).absoluteFilePath() << '\n';
    return 0;
}

} // namespace

HostCommand ComandoImprime() {
    return {QStringLiteral("imprime"),
            QStringLiteral("--job EXPORT --nota N --saida ARQUIVO: boletos ou duplicatas de uma nota fiscal em impressora matricial"), imprime};
}

} // namespace kavra::host
