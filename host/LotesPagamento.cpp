/*
 * Finds a payment batch, sends it through the export of its layout and reports the file written.
 * The remessa command reads its flags, checks that the module has the layout, picks the batch, and
 * refuses one of another layout or one already sent without --yes. EnviaLote then runs the job and
 * reads the batch's row again, so the result is judged by the database and the directory, as the
 * export hands back no result of its own.
 */
#include "host/LotesPagamento.h"

#include "host/RemittanceQueries.h"
#include "host_api/TF_Enviar_Pagamento_Banco.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/Exception.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/RecordThenShow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include <memory>
#include <optional>

namespace kavra::host {

namespace {
// The layout a batch is sent in: its bank's, unless the account's own
// settings choose another layout of that bank (Bradesco's 500-position file).
const QString kLeiauteDaConta = QStringLiteral(
    "DECODE(C.CODIGO_BANCO || '/' || PP.LEIAUTE_PAGFOR, '237/CNAB 500', 'BRADESCO', B.REMESSA_PAGAMENTO_ELETRONICO)");
} // namespace

// The amounts come from subqueries and not from joins, so a batch with many items still gives one
// row. Each sum has its own NVL because a sum over no rows is null and would make the whole total
// null: items of 100 and 50 with no transfers give 150 + 0 = 150. The outer joins keep a batch
// whose account, settings or bank is not found.
QString SQLLotesPagamento() {
    return u"SELECT P.SEQUENCIAL_PAGAMENTO, P.NUMERO_PAGAMENTO, P.DATA_PAGAMENTO, B.NOME NOME_BANCO,\n"
           "       "_qs + kLeiauteDaConta + u" LEIAUTE, P.SITUACAO,\n"
           "       DECODE(P.SITUACAO, 'E', 'Enviado', 'P', 'Pendente', 'Aberto') DESCRICAO_SITUACAO,\n"
           "       NVL((SELECT SUM(I.VALOR_BRUTO) FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
           "             WHERE I.SEQUENCIAL_PAGAMENTO = P.SEQUENCIAL_PAGAMENTO), 0)\n"
           "     + NVL((SELECT SUM(X.VALOR_BRUTO) FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA X\n"
           "             WHERE X.SEQUENCIAL_PAGAMENTO = P.SEQUENCIAL_PAGAMENTO), 0) VALOR_TOTAL,\n"
           "       P.NOME_ARQUIVO\n"
           "  FROM KAVRA_FIN.PAGAMENTO_ELETRONICO P, KAVRA_FIN.CONTA_CORRENTE C, KAVRA_FIN.BANCO B,\n"
           "       KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO PP\n"
           " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           "   AND C.SEQUENCIAL_CONTA_CORRENTE (+) = P.SEQUENCIAL_CONTA_CORRENTE\n"
           "   AND PP.SEQUENCIAL_CONTA_CORRENTE (+) = P.SEQUENCIAL_CONTA_CORRENTE\n"
           "   AND B.CODIGO_BANCO (+) = C.CODIGO_BANCO\n"
           " ORDER BY P.DATA_PAGAMENTO DESC, P.NUMERO_PAGAMENTO DESC"_qs;
}

namespace {

// The text ends inside its WHERE, so what is appended must begin with AND. lotes reads the columns
// by position: a change of their order here must be made there too.
const QString kSelectLote =
    u"SELECT P.SEQUENCIAL_PAGAMENTO, P.NUMERO_PAGAMENTO, P.SITUACAO, "_qs + kLeiauteDaConta + u", B.NOME\n"
    "  FROM KAVRA_FIN.PAGAMENTO_ELETRONICO P, KAVRA_FIN.CONTA_CORRENTE C, KAVRA_FIN.BANCO B,\n"
    "       KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO PP\n"
    " WHERE C.SEQUENCIAL_CONTA_CORRENTE (+) = P.SEQUENCIAL_CONTA_CORRENTE\n"
    "   AND PP.SEQUENCIAL_CONTA_CORRENTE (+) = P.SEQUENCIAL_CONTA_CORRENTE\n"
    "   AND B.CODIGO_BANCO (+) = C.CODIGO_BANCO\n"_qs;

// Runs kSelectLote with the condition in `where` and its parameters. The layout is trimmed and put
// in upper case because remessa compares it with a --banco value treated the same way.
QList<LotePagamento> lotes(db::Connection &connection, const QString &where, const db::Params &params) {
    QList<LotePagamento> out;
    db::Cursor c = connection.query(kSelectLote + where, params);
    while (c.next())
        out.append({c.toDouble(0), c.toDouble(1), c.toString(3).trimmed().toUpper(), c.toString(4), c.toString(2)});
    return out;
}

// Keys and numbers are doubles; the fixed format with no decimals keeps a large one readable, as
// the default format would show 12345678 as 1.23457e+07.
QString numeroTexto(double n) { return QString::number(n, 'f', 0); }

namespace {

// Its lines, a last one without an end of line included: counted a block at
// a time, as a file of a million records is read back just to be counted.
int LinhasDoArquivo(const QString &Caminho) {
    QFile f(Caminho);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    QByteArray bloco(1 << 20, Qt::Uninitialized);
    qint64 linhas = 0;
    // Starts as an end of line so that an empty file counts 0 lines and not 1.
    char ultimo = '\n';
    for (qint64 lidos; (lidos = f.read(bloco.data(), bloco.size())) > 0;) {
        // memchr reads a vector at a time; a record is hundreds of bytes long.
        for (const char *p = bloco.constData(), *fim = p + lidos;
             (p = static_cast<const char *>(std::memchr(p, '\n', size_t(fim - p)))); ++p)
            ++linhas;
        // Kept from block to block, as only the last byte of the whole file tells whether its last
        // line was ended.
        ultimo = bloco[lidos - 1];
    }
    // Adds one for a last line without its end: "a\nb" has one end of line and gives 2, and
    // "a\nb\n" has two and also gives 2.
    return int(linhas + (ultimo != '\n'));
}

} // namespace

} // namespace

LotePagamento LotePorSequencial(db::Connection &connection, double sequencial) {
    const QList<LotePagamento> achados = lotes(connection, QStringLiteral("   AND P.SEQUENCIAL_PAGAMENTO = :S"),
                                               {{QStringLiteral("S"), sequencial}});
    if (achados.isEmpty())
        throw Exception(u"Lote de pagamento "_qs + numeroTexto(sequencial) + u" não encontrado."_qs);
    return achados.first();
}

// The number is not the key, so more than one batch may carry it. That case is refused rather than
// settled by taking the first, and the message sends the clerk to --sequencial.
LotePagamento LotePorNumero(db::Connection &connection, double empresa, double numero) {
    const QList<LotePagamento> achados =
        lotes(connection, QStringLiteral("   AND P.CODIGO_EMPRESA = :E AND P.NUMERO_PAGAMENTO = :N"),
              {{QStringLiteral("E"), empresa}, {QStringLiteral("N"), numero}});
    if (achados.isEmpty())
        throw Exception(u"Pagamento número "_qs + numeroTexto(numero) + u" não encontrado nesta empresa."_qs);
    if (achados.size() > 1)
        throw Exception(u"Há mais de um pagamento com o número "_qs + numeroTexto(numero) +
                        u" nesta empresa: informe o sequencial com --sequencial."_qs);
    return achados.first();
}

// Reads the text both as a key and as a number, and accepts it when the two readings do not clash.
// With 15 typed, if key 15 is one batch and the company's number 15 is the batch of key 40, it
// raises; if both are the same batch, that one is returned.
LotePagamento LocalizaLote(db::Connection &connection, double empresa, const QString &texto) {
    bool ok = false;
    const double n = texto.trimmed().toDouble(&ok);
    // Only a whole number above zero can name a batch: "abc", "0", "-3" and "12.5" stop here,
    // before a query is made.
    if (!ok || n <= 0 || n != qRound64(n))
        throw Exception(u"Lote de pagamento inválido: "_qs + texto);
    std::optional<LotePagamento> porSequencial, porNumero;
    // The finders report a miss by raising, so it is caught here to let the search by number still
    // run.
    try {
        porSequencial = LotePorSequencial(connection, n);
    } catch (const Exception &) {
    }
    try {
        porNumero = LotePorNumero(connection, empresa, n);
    } catch (const Exception &) {
    }
    if (porSequencial && porNumero && porSequencial->sequencial != porNumero->sequencial)
        throw Exception(u"O lote "_qs + texto + u" é ambíguo: o sequencial "_qs + numeroTexto(n) +
                        u" e o pagamento número "_qs + numeroTexto(n) +
                        u" são lotes diferentes. Use --sequencial ou --numero."_qs);
    if (porSequencial) return *porSequencial;
    if (porNumero) return *porNumero;
    throw Exception(u"Lote de pagamento "_qs + texto + u" não encontrado."_qs);
}

// A layout is listed when the module has a symbol of its export's name, so the answer follows the
// library loaded and keeps the order of the table.
QStringList LeiautesDisponiveis(const HostContext &context) {
    // Every remittance layout the system knows; the module may carry fewer.
    static const char *const leiautes[] = {"BRADESCO", "BRADESCOCNAB240", "BRASIL", "CITIBANK", "CNAB240", "HSBC",
                                           "ITAU", "REAL", "SAFRA", "SANTANDER", "UNIBANCO"};
    QStringList out;
    for (const char *leiaute : leiautes)
        if (dlsym(context.library, NomeExportacaoRemessa(QString::fromLatin1(leiaute)).toLatin1().constData()))
            out << QString::fromLatin1(leiaute);
    return out;
}

// The order matters: prepare the form for the batch, run the export, open the query again, then
// look for the file. What the job may refuse comes back as a message in the result, while
// exceptions go on to the caller.
ResultadoEnvio EnviaLote(HostContext &context, const LotePagamento &lote, bool reenviar) {
    const QByteArray nome = NomeExportacaoRemessa(lote.leiaute).toLatin1();
    auto exporta = reinterpret_cast<GeraPagamentoEletronicoProc>(context.symbol(nome.constData()));

    // The host's own database object on the same connection. Each run logs
    // its rejections under its own key, so the log is not emptied here: that
    // would wipe the rejections of a send running at the same time.
    db::Database base(QStringLiteral("Host_Remessa"));
    base.attach(&context.connection);
    // Declared after `base`, which it is given a pointer to, so it is destroyed before it.
    auto envio = std::make_unique<TF_Enviar_Pagamento_Banco>(nullptr, &base);
    TF_Enviar_Pagamento_Banco_Senha senha;
    senha.Reenviar = reenviar;
    // The export takes the address of a form pointer, so it gets this plain copy and `envio` keeps
    // the ownership.
    TF_Enviar_Pagamento_Banco *variavel = envio.get();
    if (!PreparaEnvioPagamento(*envio, lote.sequencial))
        return {{}, 0, u"Lote de pagamento "_qs + numeroTexto(lote.sequencial) + u" não encontrado."_qs};
    exporta(&variavel, &senha);

    // Closed and opened again so that the fields read below show the row as the job left it.
    envio->Q_Pagamento->close();
    try {
        envio->Q_Pagamento->open();
    } catch (const db::DatabaseError &e) {
        // Only a lost connection counts as a send not read back; other database errors go on. The
        // flag set in the result makes gerado() true although there is no file name.
        if (!e.connectionLost()) throw;
        // The job ended well, so its one transaction marked the batch: only
        // the reading back is lost.
        return {{}, 0, ui::lostAfterRecording(u"Arquivo gerado e lote marcado como enviado."_qs), true};
    }
    const QString arquivo = envio->Q_Pagamento->fieldByName(QStringLiteral("NOME_ARQUIVO")).asString();
    // Both signs are needed: a file name in the row and the state "E". One without the other is
    // reported as no file generated.
    if (arquivo.isEmpty() || envio->Q_Pagamento->fieldByName(QStringLiteral("SITUACAO")).asString() != u"E")
        return {{}, 0, QStringLiteral("Arquivo não gerado.")};
    // The file the job named: the batch's file name in the account's directory.
    QString pasta = envio->Q_Parametro->fieldByName(QStringLiteral("DIRETORIO_ARQUIVO_REMESSA")).asString().trimmed();
    // The directory may be written with backslashes, which do not separate directories outside
    // Windows: "remessa\banco" becomes "remessa/banco". An empty one means the current directory.
    pasta.replace(u'\\', u'/');
    const QFileInfoList candidatos = QDir(pasta.isEmpty() ? QStringLiteral(".") : pasta)
                                         .entryInfoList({arquivo.toUpper() + QStringLiteral(".*")}, QDir::Files);
    if (candidatos.isEmpty())
        return {{}, 0, u"Arquivo "_qs + arquivo + u" não encontrado em "_qs + pasta};
    const QString achado = candidatos.first().absoluteFilePath();
    // The job counted the lines of the file it wrote; a file it found
    // written by an earlier run is read back.
    const int linhas = achado == senha.ArquivoGravado ? int(senha.LinhasArquivoGravado) : LinhasDoArquivo(achado);
    return {achado, linhas, {}};
}

namespace {

// Returns 2 for wrong usage, 1 when no file was generated and 0 when the batch was sent; a batch
// that cannot be chosen or may not be sent raises instead.
int remessa(HostContext &context) {
    QString leiaute, lote;
    std::optional<double> sequencial, numero;
    const QStringList &args = context.arguments;
    // Stops one short of the end, so a flag typed last without its value is not read. The inner
    // ++i steps over the value, which is therefore not taken for a flag.
    for (int i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == u"--banco") leiaute = args[++i].trimmed().toUpper();
        else if (args[i] == u"--lote") lote = args[++i];
        else if (args[i] == u"--sequencial") sequencial = args[++i].toDouble();
        else if (args[i] == u"--numero") numero = args[++i].toDouble();
    }
    if (leiaute.isEmpty() || (lote.isEmpty() && !sequencial && !numero)) {
        context.out << "uso: remessa --banco LEIAUTE (--lote N | --sequencial N | --numero N) [--yes]\n";
        return 2;
    }
    const QStringList disponiveis = LeiautesDisponiveis(context);
    if (!disponiveis.contains(leiaute))
        throw Exception(u"Leiaute de remessa desconhecido: "_qs + leiaute + u". Leiautes disponíveis: "_qs +
                        disponiveis.join(QStringLiteral(", ")) + u'.');
    db::Connection &connection = context.connection;
    const double empresa = connection.session().company;
    // The most exact flag wins: the key, then the number, and only then --lote, which may mean
    // either.
    const LotePagamento escolhido = sequencial ? LotePorSequencial(connection, *sequencial)
                                    : numero   ? LotePorNumero(connection, empresa, *numero)
                                               : LocalizaLote(connection, empresa, lote);
    // --banco does not choose the layout, it must agree with the batch's own. An account of bank
    // 237 set to "CNAB 500" has the layout BRADESCO, whatever its bank's row says, so only --banco
    // BRADESCO goes on.
    if (escolhido.leiaute != leiaute)
        throw Exception(u"O lote "_qs + numeroTexto(escolhido.sequencial) + u" é do banco "_qs + escolhido.banco +
                        u", de leiaute "_qs + (escolhido.leiaute.isEmpty() ? u"(nenhum)"_qs : escolhido.leiaute) +
                        u": não pode ser enviado no leiaute "_qs + leiaute + u'.');
    if (escolhido.enviado() && !context.confirmed)
        throw Exception(u"O lote "_qs + numeroTexto(escolhido.sequencial) +
                        u" já foi enviado ao banco. Para gerar o arquivo de novo, repita o comando com --yes."_qs);
    // The confirmation also goes to the job as `reenviar`; the test above only stops a sent batch
    // that was not confirmed.
    const ResultadoEnvio resultado = EnviaLote(context, escolhido, context.confirmed);
    if (!resultado.gerado()) {
        context.out << resultado.mensagem << "\n";
        return 1;
    }
    // Tested before the file is printed, as such a send passes gerado() with an empty path and no
    // line count.
    if (resultado.enviadoSemLeitura) {
        context.out << resultado.mensagem << "\n";
        return 0;
    }
    context.out << resultado.arquivo << "\n" << resultado.linhas << " linhas\n";
    return 0;
}

} // namespace

HostCommand ComandoRemessa() {
    return {QStringLiteral("remessa"),
            QStringLiteral("--banco LEIAUTE --lote N: gera o arquivo de remessa do lote de pagamento (N: o sequencial ou o "
                           "número do pagamento; --yes para enviar de novo um lote já enviado)"), remessa};
}

} // namespace kavra::host
