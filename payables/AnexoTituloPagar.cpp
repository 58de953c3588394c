/*
 * Keeps the attachments of a payable and opens stored files, the payable's own or an incoming
 * invoice's. A screen binds its list once, fills in each new row, checks it before post and, after
 * the row is stored, sends the chosen file's bytes in a separate statement. Reading goes the other
 * way: a row's id and TIPO choose the table, the content goes to the temporary folder and the
 * resulting path is opened. TIPO and ID_ANEXO from the invoice listing are the pair that the
 * extraction expects.
 */
#include "payables/AnexoTituloPagar.h"

#include "frame/U_KAVRA.h"
#include "payables/Mensagens.h"
#include "platform/core/Exception.h"
#include "platform/core/Temporarios.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/desktop/Desktop.h"

#include <QFile>
#include <QFileInfo>

using kavra::db::DataSet;
using kavra::ui::MessageKind;

namespace AnexoTituloPagar {

// Anexos keeps a pointer to Update, so Update must live as long as the query uses it. The caller
// still has to set the parameter and open the query.
void ConfiguraAnexos(kavra::db::Query &Anexos, kavra::db::UpdateSql &Update) {
    Anexos.sql().setText(QStringLiteral(
        "SELECT /*PRG #4044*/ ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO, NOME_ARQUIVO\n"
        "  FROM KAVRA_FIN.TITULO_PAGAR_ANEXOS\n"
        " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR\n"
        " ORDER BY ID_TITULO_PAGAR_ANEXOS"));
    // ARQUIVO is not among the columns, so a new row goes in without content until GravaConteudo
    // fills it.
    Update.insertSql = QStringLiteral(
        "INSERT /*PRG #4044*/ INTO KAVRA_FIN.TITULO_PAGAR_ANEXOS (ID_TITULO_PAGAR_ANEXOS, SEQUENCIAL_TITULO_PAGAR, DESCRICAO,\n"
        "  NOME_ARQUIVO) VALUES (:ID_TITULO_PAGAR_ANEXOS, :SEQUENCIAL_TITULO_PAGAR, :DESCRICAO, :NOME_ARQUIVO)");
    // The row is found by :OLD_ID_TITULO_PAGAR_ANEXOS, and the key itself is not in the SET list.
    Update.modifySql = QStringLiteral(
        "UPDATE /*PRG #4044*/ KAVRA_FIN.TITULO_PAGAR_ANEXOS SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,\n"
        "  DESCRICAO = :DESCRICAO, NOME_ARQUIVO = :NOME_ARQUIVO\n"
        " WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS");
    Update.deleteSql = QStringLiteral(
        "DELETE /*PRG #4044*/ FROM KAVRA_FIN.TITULO_PAGAR_ANEXOS WHERE ID_TITULO_PAGAR_ANEXOS = :OLD_ID_TITULO_PAGAR_ANEXOS");
    Anexos.cachedUpdates = true;
    Anexos.updateObject = &Update;
}

// The id is drawn from the sequence when the row is created, not when it is stored, so the caller
// already has the key that GravaConteudo needs.
void NovoAnexo(DataSet &a, double SequencialTitulo) {
    a.fieldByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_TITULO_PAGAR_ANEXOS")));
    a.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setAsFloat(SequencialTitulo);
}

void AntesDeGravar(DataSet &a) {
    if (a.fieldByName(QStringLiteral("NOME_ARQUIVO")).asString().isEmpty())
        Mensagens::Recusa(MessageKind::Error,
                          u"OPERAÇÃO NÃO PERMITIDA! É Obrigatório anexar um arquivo. Por favor verifique."_qs);
    if (a.fieldByName(QStringLiteral("DESCRICAO")).asString().isEmpty())
        Mensagens::Recusa(MessageKind::Error,
                          u"OPERAÇÃO NÃO PERMITIDA! É Obrigatório informar a Descrição do Arquivo. Por favor verifique."_qs);
}

// This is an UPDATE by id, so the row must already be in the table; with cached updates that means
// after they were applied, not just after the post.
void GravaConteudo(const QVariant &IdAnexo, const QString &Arquivo) {
    if (Arquivo.isEmpty()) return;
    QFile f(Arquivo);
    // Raising here, before any statement runs, leaves the stored content as it was when the file
    // cannot be read.
    if (!f.open(QIODevice::ReadOnly)) throw kavra::Exception(u"Não foi possível ler o arquivo "_qs + Arquivo + u": "_qs + f.errorString());
    kavra::db::Query grava;
    grava.sql().setLines({QStringLiteral("UPDATE KAVRA_FIN.TITULO_PAGAR_ANEXOS"), QStringLiteral("   SET ARQUIVO = :ARQUIVO"),
                          QStringLiteral("WHERE ID_TITULO_PAGAR_ANEXOS = :ID_TITULO_PAGAR_ANEXOS")});
    grava.paramByName(QStringLiteral("ARQUIVO")).setAsBlob(f.readAll());
    grava.paramByName(QStringLiteral("ID_TITULO_PAGAR_ANEXOS")).setValue(IdAnexo);
    grava.execSql();
}

// The second and third parts exclude each other: titles are taken by their own
// SEQUENCIAL_NOTA_ENTRADA only when the invoice has no row in VENCIMENTOS_NOTA, otherwise through
// those rows. Without the NOT EXISTS, a title linked both ways would appear twice, since UNION ALL
// keeps duplicates.
QString SqlAnexosNotaEntrada() {
    return QStringLiteral(
        "SELECT 'N' TIPO, 'Nota Entrada' ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_NOTA_ENTRADA_ANEXOS,\n"
        "       A.SEQUENCIAL_NOTA_ENTRADA, A.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO\n"
        "  FROM KAVRA_MAT.NOTA_ENTRADA_ANEXOS A\n"
        " WHERE A.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        "UNION ALL\n"
        "SELECT 'T', 'Título' || ' - ' || T.NUMERO_TITULO, A.DESCRICAO, A.NOME_ARQUIVO, NULL,\n"
        "       T.SEQUENCIAL_NOTA_ENTRADA, A.ID_TITULO_PAGAR_ANEXOS\n"
        "  FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.TITULO_PAGAR_ANEXOS A\n"
        " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        "   AND A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "   AND NOT EXISTS (SELECT 1 FROM KAVRA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)\n"
        "UNION ALL\n"
        "SELECT 'T', 'Título' || ' - ' || T.NUMERO_TITULO, A.DESCRICAO, A.NOME_ARQUIVO, NULL,\n"
        "       V.SEQUENCIAL_NOTA_ENTRADA, A.ID_TITULO_PAGAR_ANEXOS\n"
        "  FROM KAVRA_MAT.VENCIMENTOS_NOTA V, KAVRA_FIN.TITULO_PAGAR T, KAVRA_FIN.TITULO_PAGAR_ANEXOS A\n"
        " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        "   AND T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR\n"
        "   AND A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR");
}

QString CaminhoTemporario(const QString &NomeArquivo) {
    // Only the last part of the stored name counts; the rest could point anywhere.
    QString nome = NomeArquivo;
    // Both separators become one, so a single cut handles either style: "C:\docs\nota.pdf" turns
    // into "C:/docs/nota.pdf" and then "nota.pdf".
    nome.replace(u'\\', u'/');
    nome = nome.section(u'/', -1);
    nome = NomeArquivoValido(nome);
    nome.remove(QChar(0));
    while (nome.startsWith(u'.')) nome.remove(0, 1);
    // A name made only of dots, such as "..", is empty by now, and without a substitute the path
    // would be the folder itself.
    if (nome.trimmed().isEmpty()) nome = QStringLiteral("anexo");
    return kavra::desktop::tempFolder() + nome;
}

// The two tables have separate keys, so an id means nothing without its Tipo; a value other than
// "N" reads the payable's table. An id with no row gives an empty path, which AbreArquivo takes as
// nothing to open.
QString ExtraiArquivo(const QVariant &IdAnexo, const QString &Tipo) {
    const bool daNota = Tipo == u"N";
    auto q = AbreConsulta(daNota ? QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM KAVRA_MAT.NOTA_ENTRADA_ANEXOS\n"
                                                  " WHERE ID_NOTA_ENTRADA_ANEXOS = :ID")
                                 : QStringLiteral("SELECT NOME_ARQUIVO, ARQUIVO FROM KAVRA_FIN.TITULO_PAGAR_ANEXOS\n"
                                                  " WHERE ID_TITULO_PAGAR_ANEXOS = :ID"),
                          {{QStringLiteral("ID"), IdAnexo}});
    if (q->isEmpty()) return {};
    return kavra::arquivo::gravaTemporario(CaminhoTemporario(q->fieldByName(QStringLiteral("NOME_ARQUIVO")).asString()),
                                          q->fieldByName(QStringLiteral("ARQUIVO")).value().toByteArray());
}

void AbreArquivo(const QVariant &IdAnexo, const QString &Tipo) {
    const QString caminho = ExtraiArquivo(IdAnexo, Tipo);
    // The leading :: is needed to reach the global function; without it the name would resolve
    // inside this namespace.
    if (!caminho.isEmpty()) ::AbreArquivo(caminho);
}

} // namespace AnexoTituloPagar
