/*
 * Runs the database helper routines against a test database and compares what they return with
 * rows the tests insert themselves or read back with a direct query. Tests that need data share a
 * fixture that adds two entities, and most seed further rows of their own. The text and SQL-block
 * tests need no such fixture, because they only edit strings or the statement lines of a query
 * that is not opened. Where a helper may talk to the user, a scripted dialog object is put into
 * the application singleton first, its records are checked, and it is taken out at the end.
 */
#include "FrameDb.h"
#include "TestApp.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Clock.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

using namespace kavra;

namespace {

class DatabaseRoutinesTest : public FrameDbTest {
protected:
    // The base set-up comes first because the inserts go through exec. The two rows are opposites
    // on purpose: entity 10 is active and has no e-mail, entity 11 is inactive and has one. Later
    // tests count on there being exactly these two.
    void SetUp() override {
        FrameDbTest::SetUp();
        exec(QStringLiteral("INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, NOME, E_MAIL, ATIVA) "
                            "VALUES (10, 'Frigorífico Sul', NULL, 1)"));
        exec(QStringLiteral("INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, NOME, E_MAIL, ATIVA) "
                            "VALUES (11, 'Açougue Norte', 'norte@exemplo.com.br', 0)"));
    }
};

// The arguments are table, wanted column, key column, key value and an optional extra condition.
// The result is a QVariant, so a caller tells a missing row by isValid() and not by an exception.
TEST_F(DatabaseRoutinesTest, BuscaValorNullsAndCondition) {
    const QString t = QStringLiteral("KAVRA_VEN.ENTIDADE");
    EXPECT_EQ(BuscaValor(t, QStringLiteral("NOME"), QStringLiteral("ID_ENTIDADE"), 10).toString(),
              u"Frigorífico Sul"_qs);
    EXPECT_FALSE(BuscaValor(t, QStringLiteral("NOME"), QStringLiteral("ID_ENTIDADE"), 99).isValid());
    // A null key finds nothing, the same answer as for the absent key 99.
    EXPECT_FALSE(BuscaValor(t, QStringLiteral("NOME"), QStringLiteral("ID_ENTIDADE"), QVariant()).isValid());
    // The condition narrows the key's row: entity 11 is inactive.
    EXPECT_FALSE(BuscaValor(t, QStringLiteral("NOME"), QStringLiteral("ID_ENTIDADE"), 11, QStringLiteral("ATIVA = 1"))
                     .isValid());
    EXPECT_TRUE(BuscaValor(t, QStringLiteral("NOME"), QStringLiteral("ID_ENTIDADE"), 10, QStringLiteral("ATIVA = 1"))
                    .isValid());
    // A key that is a text and a fractional number bound as text.
    EXPECT_EQ(BuscaValor(t, QStringLiteral("ID_ENTIDADE"), QStringLiteral("NOME"), u"Açougue Norte"_qs).toInt(), 11);
}

TEST_F(DatabaseRoutinesTest, BuscaRegistroGivesColumnsAsText) {
    // An unmatched key gives a null pointer, not a row of empty fields, so callers have to test
    // the pointer before they read a column.
    EXPECT_EQ(BuscaRegistro(QStringLiteral("KAVRA_VEN.ENTIDADE"), QStringLiteral("NOME, E_MAIL"),
                            QStringLiteral("ID_ENTIDADE"), 99),
              nullptr);
    // Fields come back in the order of the column list: index 0 is NOME, 1 is E_MAIL and 2 is
    // ATIVA. The numeric 1 in ATIVA is read as the text "1".
    auto row = BuscaRegistro(QStringLiteral("KAVRA_VEN.ENTIDADE"), QStringLiteral("NOME, E_MAIL, ATIVA"),
                             QStringLiteral("ID_ENTIDADE"), 10);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->count(), 3);
    EXPECT_EQ((*row)[0].name(), u"NOME"_qs);
    EXPECT_EQ((*row)[0].asString(), u"Frigorífico Sul"_qs);
    EXPECT_EQ((*row)[1].asString(), QString());   // a null column reads as ''
    EXPECT_EQ((*row)[2].asString(), u"1"_qs);
}

TEST_F(DatabaseRoutinesTest, ConfigurationAndCompany) {
    EXPECT_FALSE(LeConfiguracao(QStringLiteral("VALIDAR_CNPJ_CPF")).isValid());   // no row yet
    exec(QStringLiteral("INSERT INTO KAVRA.CONFIG_KAVRA (VALIDAR_CNPJ_CPF) VALUES (1)"));
    EXPECT_EQ(LeConfiguracao(QStringLiteral("VALIDAR_CNPJ_CPF")).toInt(), 1);
    // A column name cannot be passed as a bind value. This text would turn the statement into a
    // read of the constant 1 with its tail commented out, so the routine has to raise instead of
    // returning 1.
    EXPECT_THROW(LeConfiguracao(QStringLiteral("1 FROM DUAL --")), Exception);

    exec(QStringLiteral("INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, RAMO_ATIVIDADE) "
                        "VALUES (7, 'Frigorífico Modelo Ltda', 3)"));
    // The stored name is in mixed case and comes back in capitals, the accented letter included. A
    // code without a row gives an empty text, while zero and negative codes stand for all
    // companies and give the fixed label.
    EXPECT_EQ(NomeEmpresa(7), u"FRIGORÍFICO MODELO LTDA"_qs);
    EXPECT_EQ(NomeEmpresa(8), QString());
    EXPECT_EQ(NomeEmpresa(0), u"<Todas>"_qs);
    EXPECT_EQ(NomeEmpresa(-1), u"<Todas>"_qs);
    EXPECT_EQ(RamoAtividadeEmpresa(7), u"3"_qs);
    EXPECT_EQ(RamoAtividadeEmpresa(8), QString());
    // Entity 12 has no row and gives 0 just like the inactive entity 11, so a caller cannot tell
    // the two apart from this result.
    EXPECT_EQ(EntidadeAtiva(10), 1);
    EXPECT_EQ(EntidadeAtiva(11), 0);
    EXPECT_EQ(EntidadeAtiva(12), 0);

    // EmpresaAtual and LogotipoEmpresa take no code: the company comes from the session, so it is
    // set before either is called.
    connection->session().company = 7;
    EXPECT_EQ(EmpresaAtual().toInt(), 7);
    EXPECT_EQ(LogotipoEmpresa(), nullptr);   // no logo stored
    // The picture is encoded in memory and has unequal sides, so the final size check shows that
    // the stored bytes were decoded and that width and height were not swapped.
    QImage logo(4, 3, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    // The image bytes go in as a bind value, since they cannot be written inside the statement
    // text.
    connection->execute(QStringLiteral("UPDATE KAVRA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 7"),
                        {{QStringLiteral("L"), png}});
    auto loaded = LogotipoEmpresa();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->size(), QSize(4, 3));
}

// User name and number are put straight into the session, and the helpers must hand back those
// same values.
TEST_F(DatabaseRoutinesTest, SessionValues) {
    connection->session().userName = QStringLiteral("MARIA");
    connection->session().uid = 42;
    EXPECT_EQ(UsuarioAtual(), u"MARIA"_qs);
    EXPECT_EQ(CodigoUsuarioAtual(), 42);
    // With the clock fixed, the server date can be compared down to the second. The clock is
    // static and shared with the other tests, so the last line clears it again.
    Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 5)));
    EXPECT_EQ(DataServidor(), DateTime::encode(2024, 3, 15, 10, 30, 5));
    Clock::set({});
}

TEST_F(DatabaseRoutinesTest, ProximoSequencialTrimsAndKeepsOtherFailures) {
    // The value of the first call depends on the state of the sequence, so only the step of 1
    // between the calls is checked. The padded and the plain name must reach the same sequence.
    const double first = ProximoSequencial(QStringLiteral("  KAVRA.SQ_NOTIFICACAO "));
    EXPECT_EQ(ProximoSequencial(QStringLiteral("KAVRA.SQ_NOTIFICACAO")), first + 1);
    try {
        // The expected message quotes the name without the surrounding blanks, which shows that
        // trimming happens before the error text is built.
        ProximoSequencial(QStringLiteral(" KAVRA.SQ_NAO_EXISTE "));
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), u"Sequence KAVRA.SQ_NAO_EXISTE não existe!"_qs);
    }
    // A lost connection is not a missing sequence.
    database.detach();
    try {
        ProximoSequencial(QStringLiteral("KAVRA.SQ_NOTIFICACAO"));
        FAIL() << "no exception";
    } catch (const Exception &e) {
        EXPECT_FALSE(e.message().contains(u"não existe!"_qs)) << e.message().toStdString();
    }
}

TEST_F(DatabaseRoutinesTest, ClausulaInTypes) {
    // The list is emptied first, then each value goes into the column that suits its type: NUMERO,
    // DATA or CARACTER. The single row under key 6 is there to show that counting and clearing
    // respect the key.
    LimpaClausulaIn(5);
    InsereClausulaIn(5, 12);
    InsereClausulaIn(5, 2.5);
    InsereClausulaIn(5, qlonglong(77));   // integer fields read as 64 bits
    InsereClausulaIn(5, QVariant::fromValue(DateTime::encode(2024, 12, 25)));
    InsereClausulaIn(5, QDate(2024, 1, 31));
    InsereClausulaIn(5, u"ABC"_qs);
    InsereClausulaIn(6, 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 5")).toInt(), 6);
    // 12 + 2.5 + 77 = 91.5. SUM skips nulls, so the date and text rows, which have no NUMERO, add
    // nothing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(NUMERO) FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 5")).toDouble(), 91.5);
    // A DateTime and a QDate must both end up in DATA at midnight. A stored time of day would make
    // the comparison with a TO_DATE that has no time fail.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 5 "
                                    "AND DATA IN (TO_DATE('25/12/2024','DD/MM/YYYY'), TO_DATE('31/01/2024','DD/MM/YYYY'))"))
                  .toInt(),
              2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CARACTER FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 5 AND CARACTER IS NOT NULL"))
                  .toString(),
              u"ABC"_qs);
    // Readers use the list as an IN subquery.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_VEN.ENTIDADE WHERE ID_ENTIDADE IN "
                                    "(SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 5)"))
                  .toInt(),
              0);

    // All four values are refused with one message. The third is an integer like the accepted 77,
    // but 2^40 is 1099511627776 and does not fit in 32 bits, so the size of a number counts as
    // well as its type.
    for (const QVariant &bad : {QVariant(), QVariant(true), QVariant(qlonglong(1) << 40), QVariant(QByteArray("x"))}) {
        try {
            InsereClausulaIn(5, bad);
            // ADD_FAILURE does not leave the test, so the remaining values are still tried after
            // one is wrongly accepted.
            ADD_FAILURE() << "accepted " << bad.typeName();
        } catch (const Exception &e) {
            EXPECT_EQ(e.message(), u"Tipo de dado inválido!"_qs);
        }
    }
    // Still six rows: a refused value leaves nothing behind in the table.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 5")).toInt(), 6);
    LimpaClausulaIn(5);
    // After clearing key 5, only the row of key 6 is left.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.CLAUSULA_IN")).toInt(), 1);
}

// Inserted text is not searched again: replacing "a" by "aa" in "aa" gives four letters and stops,
// where a rescan would go on finding new matches. An empty search text leaves the input as it is.
TEST(SubstituiTextoTest, ReplacesWithoutRescanning) {
    struct Case {
        const char *text, *find, *replace, *expected;
    } cases[] = {
        {"aXbXc", "X", "YY", "aYYbYYc"},
        {"aa", "a", "aa", "aaaa"},
        {"abc", "", "Z", "abc"},
        {"abc", "B", "Z", "abc"},   // case-sensitive
        {"XX", "X", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SubstituiTexto(QString::fromUtf8(c.text), QString::fromUtf8(c.find), QString::fromUtf8(c.replace)),
                  QString::fromUtf8(c.expected))
            << c.text;
}

TEST(SubstituiTextoTest, SqlLineByLine) {
    db::Query q;
    q.sql().setLines({QStringLiteral("SELECT * FROM T"), QStringLiteral("WHERE A = :A /* FILTRO */")});
    SubstituiTextoSQL(q, QStringLiteral("/* FILTRO */"), QStringLiteral("AND B = 1"));
    EXPECT_EQ(q.sql().lines(), (QStringList{QStringLiteral("SELECT * FROM T"), QStringLiteral("WHERE A = :A AND B = 1")}));
    // The searched text does occur in the two lines joined by a line break, but each line is
    // searched alone, so nothing changes and the count stays 2.
    SubstituiTextoSQL(q, QStringLiteral("T\nWHERE"), QStringLiteral("X"));   // no match across lines
    EXPECT_EQ(q.sql().count(), 2);
}

// A block that is off is one whole comment with the tag and (R) at both ends. Switching it on
// closes the comment right after the opening tag, now marked (I), and starts a new one before the
// closing tag, marked (F), so the SQL between them takes effect.
TEST(AlternaBlocosSQLTest, RoundTrip) {
    db::Query q;
    const QStringList off{QStringLiteral("SELECT * FROM KAVRA_FIN.TITULO_PAGAR"), QStringLiteral(" WHERE 1 = 1"),
                          QStringLiteral("/*CRITERIO-A(R) AND CODIGO_EMPRESA = ::EMPRESA CRITERIO-A(R)*/"),
                          QStringLiteral("/*CRITERIO-01(R) AND SITUACAO = 'A' CRITERIO-01(R)*/")};
    q.sql().setLines(off);
    // While the block is off its ::EMPRESA is not taken for a parameter, so the query can be
    // opened without a value for it. Once on, the double colon becomes a single one and the
    // parameter appears.
    EXPECT_TRUE(q.params().names().isEmpty());
    AlternaBlocosSQL(q, {QStringLiteral("CRITERIO-A")}, true);
    EXPECT_EQ(q.sql()[2], u"/*CRITERIO-A(I)*/ AND CODIGO_EMPRESA = :EMPRESA /*CRITERIO-A(F)*/"_qs);
    EXPECT_EQ(q.sql()[3], off[3]);
    EXPECT_EQ(q.params().names(), QStringList{QStringLiteral("EMPRESA")});
    const QString on = q.sql().text();
    // Switching on twice must not change the text again, or the markers would be nested. The same
    // holds for a tag that has no block.
    AlternaBlocosSQL(q, {QStringLiteral("CRITERIO-A")}, true);   // already on
    EXPECT_EQ(q.sql().text(), on);
    AlternaBlocosSQL(q, {QStringLiteral("CRITERIO-B")}, true);   // no such block
    EXPECT_EQ(q.sql().text(), on);
    // Switching off is the exact reverse, down to the doubled colon, so the lines equal the
    // starting list.
    AlternaBlocosSQL(q, {QStringLiteral("CRITERIO-A")}, false);
    EXPECT_EQ(q.sql().lines(), off);
}

TEST(AlternaBlocosSQLTest, EveryBlockOfATagAndMalformedTextEnds) {
    db::Query q;
    // Two blocks carry the same tag on one line, and a single call switches both.
    q.sql().setText(QStringLiteral("/*T(R) :: T(R)*/ x /*T(R) y T(R)*/"));
    AlternaBlocosSQL(q, {QStringLiteral("T")}, true);
    EXPECT_EQ(q.sql().text(), u"/*T(I)*/ : /*T(F)*/ x /*T(I)*/ y /*T(F)*/"_qs);
    // The end marker before the start marker: the text is left as it is.
    q.sql().setText(QStringLiteral("T(R)*/ a /*T(R) b"));
    AlternaBlocosSQL(q, {QStringLiteral("T")}, true);
    EXPECT_EQ(q.sql().text(), u"T(R)*/ a /*T(R) b"_qs);
}

// No query, a closed query and an open query without a record all count as unchanged, so callers
// need no checks of their own before asking.
TEST_F(DatabaseRoutinesTest, RegistroAlterado) {
    EXPECT_FALSE(RegistroAlterado(nullptr));
    db::Query q;
    q.sql().add(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM KAVRA_FIS.EMPRESA"));
    q.cachedUpdates = true;
    EXPECT_FALSE(RegistroAlterado(&q));   // closed
    q.open();
    EXPECT_FALSE(RegistroAlterado(&q));   // no record
    q.append();
    EXPECT_FALSE(RegistroAlterado(&q));   // new record, all null
    q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).setAsString(QStringLiteral("Nova"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.cancel();

    // The row is added while the query is open, so the query is closed and opened again to read
    // it.
    exec(QStringLiteral("INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Um')"));
    q.close();
    q.open();
    q.edit();
    EXPECT_FALSE(RegistroAlterado(&q));
    // The comparison is by value, not by whether a field was written to: writing "Um" over "Um" is
    // no change, writing "Outra" is.
    q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).setAsString(QStringLiteral("Um"));
    EXPECT_FALSE(RegistroAlterado(&q));   // same text
    q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).setAsString(QStringLiteral("Outra"));
    EXPECT_TRUE(RegistroAlterado(&q));
    q.cancel();
    q.edit();
    // The text columns are untouched here, so the change from a null blob to four bytes has to be
    // noticed by itself. The cancel before it dropped the edit to "Outra".
    q.fieldByName(QStringLiteral("LOGOTIPO")).setValue(QByteArray("\x89PNG", 4));
    EXPECT_TRUE(RegistroAlterado(&q));    // only a blob was loaded
    q.cancel();
}

TEST_F(DatabaseRoutinesTest, PackageFunctionsAndHomologation) {
    exec(QStringLiteral("INSERT INTO KAVRA.CONFIG_KAVRA (VALIDAR_CNPJ_CPF) VALUES (0)"));
    // Only the fact that a text comes back is checked, not its wording; the next call is checked
    // only for not raising.
    EXPECT_FALSE(FormataNumeroTituloReceber(1, QStringLiteral("123"), 2, QStringLiteral("/"), QStringLiteral("N")).isNull());
    EXPECT_NO_THROW(ConsultaLiberacaoVencimento(1, 5, QStringLiteral("NF-1"), QStringLiteral("KAVRA"),
                                                DateTime::encode(2024, 5, 10)));

    exec(QStringLiteral("INSERT INTO KAVRA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE, "
                        "HOMOLOGADO) VALUES (3, 100, 0)"));
    auto scripted = std::make_unique<ui::ScriptedDialogs>();
    // The plain pointer is taken before the move, because ownership passes to the application. It
    // must not be used once setDialogs(nullptr) has run.
    ui::ScriptedDialogs *dialogs = scripted.get();
    ui::Application::instance().setDialogs(std::move(scripted));
    EXPECT_TRUE(ValidaHomologacaoBoleto(QStringLiteral("1234-5"), true, 100, 3));   // a row, even not homologated
    EXPECT_TRUE(dialogs->records().isEmpty());
    // Kind 4 has no row, so the result is false either way; the second argument only decides
    // whether the user is warned. The records therefore stay empty here and hold one warning after
    // the next call.
    EXPECT_FALSE(ValidaHomologacaoBoleto(QStringLiteral("1234-5"), false, 100, 4));
    EXPECT_TRUE(dialogs->records().isEmpty());
    EXPECT_FALSE(ValidaHomologacaoBoleto(QStringLiteral("1234-5"), true, 100, 4));
    ASSERT_EQ(dialogs->records().size(), 1);
    EXPECT_EQ(dialogs->records()[0].kind, ui::DialogKind::Warning);
    EXPECT_EQ(dialogs->records()[0].caption, u".:: Advertência ::."_qs);
    // The kind of charge, 4, is shown padded to five digits as 00004.
    EXPECT_EQ(dialogs->records()[0].text,
              u"ATENÇÃO: Não está homologada a impressão de boleto para a conta 1234-5, espécie de cobrança 00004 "
              "e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!"_qs);
    EXPECT_TRUE(dialogs->failures().isEmpty());
    ui::Application::instance().setDialogs(nullptr);
}

TEST_F(DatabaseRoutinesTest, AbreConsultaOpens) {
    // The empty pointer is filled by the call and keeps ownership; the returned pointer is the
    // same object, for use only.
    std::unique_ptr<db::Query> q;
    db::Query *opened = AbreConsulta(q, QStringLiteral("SELECT NOME FROM KAVRA_VEN.ENTIDADE ORDER BY ID_ENTIDADE"));
    EXPECT_EQ(opened, q.get());
    ASSERT_TRUE(q->isActive());
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_TRUE(PermissaoImpressao(QStringLiteral("F_Qualquer")));
}

} // namespace

// Each message becomes a paragraph of its own in the given colour. Whether a warning window
// follows as well depends on the country code in the configuration row.
TEST_F(DatabaseRoutinesTest, MostraMensagemLogAppendsAndWarnsInCountry5860) {
    QTextEdit log;
    exec(QStringLiteral("INSERT INTO KAVRA.CONFIG_KAVRA (CODIGO_PAIS_EMPRESA) VALUES (1058)"));
    MostraMensagemLog(&log, QStringLiteral("Início"), QColor(Qt::black));
    MostraMensagemLog(&log, QStringLiteral("Falhou"), QColor(Qt::red));
    EXPECT_EQ(log.toPlainText(), u"Início\nFalhou"_qs);
    // charFormat describes the character before the cursor, so the cursor goes to the end of the
    // block to read the format of the last letter of "Falhou".
    QTextCursor last(log.document()->lastBlock());
    last.movePosition(QTextCursor::EndOfBlock);
    EXPECT_EQ(last.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(last.charFormat().foreground().color(), QColor(Qt::red));

    exec(QStringLiteral("UPDATE KAVRA.CONFIG_KAVRA SET CODIGO_PAIS_EMPRESA = 5860"));
    auto scripted = std::make_unique<ui::ScriptedDialogs>();
    ui::ScriptedDialogs *dialogs = scripted.get();
    ui::Application::instance().setDialogs(std::move(scripted));
    // One answer is queued for two calls: under code 5860 "Erro X" opens a warning, while the
    // empty message opens none. That is why exactly one record is expected.
    dialogs->answer(int(ui::Button::Ok));
    MostraMensagemLog(&log, QStringLiteral("Erro X"), QColor(Qt::black));
    MostraMensagemLog(&log, QString(), QColor(Qt::black));
    ASSERT_EQ(dialogs->records().size(), 1);
    EXPECT_EQ(dialogs->records()[0].kind, ui::DialogKind::Warning);
    EXPECT_EQ(dialogs->records()[0].text,
              u"Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\rErro X"_qs);
    EXPECT_TRUE(dialogs->failures().isEmpty());
    ui::Application::instance().setDialogs(nullptr);
}
