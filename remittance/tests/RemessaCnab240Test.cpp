// The CNAB 240 layout for any bank and the Bradesco CNAB 240 layout, over
// two fixture batches: frozen files, field checks against the layouts, and
// the rejections of each.
#include "RemessaTestSupport.h"

#include "frame/Rotinas.h"
#include "platform/core/Exception.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoBradescoCNAB240.h"
#include "remittance/U_GeraPagamentoEletronicoCNAB240.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

using kavra::ui::DialogKind;
using kavra::ui::DialogRecord;

namespace {

// Selects the fixture batch and the job together through lote() and gera(), so a test case names
// only the layout.
enum class Leiaute { Generico, Bradesco };

// The script loads both batches for every test, and a Leiaute argument says which one is meant.
// The names lote, linhas, situacao and comparaComCongelado declared here hide any inherited ones,
// so calls in the tests below resolve to these versions.
class RemessaCnab240Test : public RemessaTest {
protected:
    void SetUp() override {
        RemessaTest::SetUp();
        QString script = QString::fromUtf8(lerBytes(QStringLiteral(KAVRA_REMITTANCE_DATA "/cnab240_lote.sql")));
        // The script holds a placeholder for the output folder, replaced before it is executed so
        // that the job writes into this test's own folder. pasta() is therefore needed here
        // already, which is why the base SetUp runs first.
        script.replace(QStringLiteral("@DIR@"), pasta());
        connection->executeScript(script);
    }
    // A double because the host's preparation is called with it. QString::number turns 20.0 into
    // "20", so the value can also be pasted into the SQL of the other helpers.
    double lote(Leiaute l) const { return l == Leiaute::Generico ? 20 : 30; }
    // Runs the layout's job on its batch as the host does; true when it ended normally.
    bool gera(Leiaute l, const std::function<void()> &antes = {}) {
        // A missing batch is recorded as a test failure besides returning false. Without that, a
        // test expecting a refusal would pass although the job never ran.
        if (!kavra::host::PreparaEnvioPagamento(*envio, lote(l))) {
            ADD_FAILURE() << "batch not found";
            return false;
        }
        // Runs between the host's preparation and the job, the only point where a caller can
        // change what the preparation set up before the job uses it. An empty function tests as
        // false and is skipped.
        if (antes) antes();
        try {
            if (l == Leiaute::Generico) GeraPagamentoEletronicoCNAB240(&variavel, senha.get());
            else GeraPagamentoEletronicoBradescoCNAB240(&variavel, senha.get());
        } catch (const kavra::Abort &) {
            // Only Abort counts as the job giving up. Any other exception leaves the helper and
            // fails the test, so a crash is not mistaken for an orderly refusal.
            return false;
        }
        return true;
    }
    QStringList linhas() {
        // Latin-1 maps one byte to one character, so string positions are the byte positions of
        // the layout. Skipping empty parts drops the piece after the final line break; it would
        // also hide a blank line inside the file, which the line counts of the frozen cases would
        // then have to reveal.
        return QString::fromLatin1(lerBytes(pasta() + u"PG151200.REM"_qs)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The first line that starts so.
    static QString linha(const QStringList &l, const QString &inicio) {
        for (const QString &s : l)
            if (s.startsWith(inicio)) return s;
        // A null string, of size 0, tells the caller that no line matched. CampoTest relies on
        // this: its check for 240 characters fails and prints the prefix that was looked for.
        return {};
    }
    QString situacao(Leiaute l) {
        return scalar(u"SELECT SITUACAO FROM KAVRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = "_qs +
                      QString::number(lote(l)))
            .toString();
    }
    // itens is pasted into the SQL as a comma-separated list such as "201, 216" and must not be
    // empty. The same list filters both tables, so keeping only title item 201 also removes the
    // transfers, and keeping only transfer 391 removes the title items.
    void somenteItens(const QString &itens) {
        exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_ITEM_PAGAMENTO NOT IN ("_qs + itens + u")"_qs);
        exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE ID_ITEM_PAGAMENTO_TRANSF NOT IN ("_qs + itens + u")"_qs);
    }
    void comparaComCongelado(const QString &nome) {
        const QByteArray escrito = lerBytes(pasta() + u"PG151200.REM"_qs);
        const QString congelado = QStringLiteral(KAVRA_REMITTANCE_GOLDEN "/") + nome;
        // With this variable set, the written file replaces the frozen one before the comparison,
        // which then passes. The differences must be inspected by hand in that case. The inner
        // block closes the QFile at its end, so its contents are flushed before they are read back
        // below.
        if (qEnvironmentVariableIsSet("KAVRA_UPDATE_GOLDEN")) {
            QFile out(congelado);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(escrito);
        }
        EXPECT_EQ(escrito, lerBytes(congelado));
    }
};

// Each fixture batch written once, checked field by field against its layout
// and frozen: the file must come out byte for byte the same, pass the file
// check, and leave the batch sent.
struct Congelado {
    const char *caso;
    Leiaute leiaute;
    int conta;   // the account the batch goes through
    const char *arquivo;
    int linhas;
    // Header and trailer lines: two for the file and two for each lote. 20 therefore means 9 lotes
    // and 32 means 15; the rest of linhas are detail lines, 36 - 20 = 16 and 61 - 32 = 29.
    int controle;
    double total;
    // GoogleTest finds this by argument lookup and prints the case name in its messages. Without
    // it, a failing case would be shown as a dump of the struct's bytes. Campo and Recusa do the
    // same.
    friend void PrintTo(const Congelado &c, std::ostream *os) { *os << c.caso; }
};

class CongeladoTest : public RemessaCnab240Test, public ::testing::WithParamInterface<Congelado> {};

TEST_P(CongeladoTest, MatchesTheFrozenFile) {
    const Congelado &c = GetParam();
    // The account decides the bank, so one batch can serve several: batch 20 goes out as bank 041
    // through account 1 and as 756 through account 3. The update has to come before gera(), which
    // prepares and runs the batch.
    exec(u"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET SEQUENCIAL_CONTA_CORRENTE = "_qs + QString::number(c.conta) +
         u" WHERE SEQUENCIAL_PAGAMENTO = "_qs + QString::number(lote(c.leiaute)));
    ASSERT_TRUE(gera(c.leiaute));
    comparaComCongelado(QString::fromLatin1(c.arquivo));
    const QStringList l = linhas();
    // Stops the test on a wrong count, since l.last() below needs at least one line.
    ASSERT_EQ(l.size(), c.linhas);
    for (const QString &s : l) EXPECT_EQ(s.size(), 240) << s.toStdString();
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs,
                                    u"Arquivo "_qs + pasta() + u"PG151200.REM gerado !"_qs}}));
    EXPECT_EQ(situacao(c.leiaute), u"E"_qs);
    EXPECT_EQ(ErroArquivoRemessa, 0);
    EXPECT_EQ(senha->QtdeRegistrosArquivo, c.linhas);
    EXPECT_EQ(senha->QtdeRegistrosControle, c.controle);
    // The job keeps its counters in two places, the senha form and globals such as this one.
    // Checking both against the same line count shows that they agree.
    EXPECT_EQ(QtdeRegistrosDetalhe, c.linhas - c.controle);
    EXPECT_NEAR(senha->ValorTotalGerado, c.total, 0.001);
    EXPECT_NEAR(senha->ValorTotalPagamento, c.total, 0.001);
    // The file trailer counts every line.
    EXPECT_EQ(l.last().mid(23, 6), QStringLiteral("%1").arg(c.linhas, 6, 10, QChar(u'0')));
}

// The two generic cases share one batch and so expect the same counts and total; only the account
// and the frozen file differ. The lambda makes the case name part of the test name, so it must be
// unique and contain only letters, digits and, at most, underscores.
INSTANTIATE_TEST_SUITE_P(
    Cnab240, CongeladoTest,
    ::testing::Values(Congelado{"Banco041", Leiaute::Generico, 1, "cnab240_041.rem", 36, 20, 96604.57},
                      Congelado{"Banco756", Leiaute::Generico, 3, "cnab240_756.rem", 36, 20, 96604.57},
                      Congelado{"Bradesco", Leiaute::Bradesco, 2, "bradesco_cnab240.rem", 61, 32, 106282.98}),
    [](const ::testing::TestParamInfo<Congelado> &info) { return std::string(info.param.caso); });


// Fields of the layouts, read off the written file: the cases of each
// layout that a frozen file alone would not explain.
struct Campo {
    const char *caso;
    Leiaute leiaute;
    // Bank, lote, record type, sequence and segment identify a line. "0410002300001A" is bank 041,
    // lote 0002, detail record 3, sequence 00001, segment A; "23700045" is the trailer, record 5,
    // of lote 0004. Adding a lote to the fixture ahead of others would shift these prefixes.
    const char *inicio;   // the line that starts so
    int posicao;          // 1-based
    // Its length is also the width that gets compared, so blanks and zeros in it are part of the
    // check.
    QString texto;
    // Statements run in order on the fresh fixture before the job; empty for a case that takes the
    // batch as loaded.
    std::vector<const char *> sql = {};
    friend void PrintTo(const Campo &c, std::ostream *os) { *os << c.caso; }
};

class CampoTest : public RemessaCnab240Test, public ::testing::WithParamInterface<Campo> {};

TEST_P(CampoTest, IsWrittenSo) {
    const Campo &c = GetParam();
    for (const char *sql : c.sql) exec(QString::fromUtf8(sql));
    ASSERT_TRUE(gera(c.leiaute));
    const QString l = linha(linhas(), QString::fromLatin1(c.inicio));
    ASSERT_EQ(l.size(), 240) << c.inicio;
    EXPECT_EQ(l.mid(c.posicao - 1, c.texto.size()), c.texto);
}

// Reaches from column 132 to the end of the line: 132 + 109 - 1 = 240.
const QString kBrancos109(109, u' ');

// Many texts run over neighbouring fields to show which of them stay blank. At 218, a DOC writes
// "20     PP", its purpose in 218-219 and blanks in 220-224, while a TED writes "  00020PP", the
// reverse. The Simples case without revenue reads 15 zeros of revenue at 143, 7 zeros of share at
// 158 and 000000000150000, that is 1500.00, at 165. A share of "0000150" is 1.50%. Cases with SQL
// change the fixture so that the opposite branch is taken, and moving to account 3 also changes
// the prefix to 756.
INSTANTIATE_TEST_SUITE_P(
    Cnab240, CampoTest,
    ::testing::Values(
        // Any bank
        Campo{"PixMarksTheFileHeader", Leiaute::Generico, "04100000", 172, u"PIX"_qs + QString(17, u' ')},
        Campo{"NoPixMarkOtherwise", Leiaute::Generico, "04100000", 172, QString(20, u' '),
              {"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET REMESSA_PIX = 0"}},
        Campo{"VersionAndDensityFromTheRegister", Leiaute::Generico, "04100000", 164, u"04206250"_qs},
        Campo{"Bank041CreditLoteTakesTheRegistersVersion", Leiaute::Generico, "04100011C2001", 14, u"042"_qs},
        Campo{"OtherBanksCreditLoteIs045", Leiaute::Generico, "75600011C2001", 14, u"045"_qs,
              {"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET SEQUENCIAL_CONTA_CORRENTE = 3"}},
        Campo{"BoletoLoteIs040", Leiaute::Generico, "04100091C9831", 14, u"040"_qs},
        Campo{"TaxLoteIs012WithoutCreditMark", Leiaute::Generico, "04100041C2216", 14, u"012"_qs},
        Campo{"CreditLoteMarked01", Leiaute::Generico, "04100011C2001", 223, u"01"_qs},
        Campo{"TransferKeyStartsWithT", Leiaute::Generico, "0410002300001A", 74, u"T291"_qs},
        Campo{"SavingsAccountIsPP", Leiaute::Generico, "0410003300001A", 225, u"PP"_qs},
        Campo{"FgtsSealFollowsItsBill", Leiaute::Generico, "0410007300002W", 177, u"0112345678907"_qs},
        Campo{"BillWithoutFgtsHasNoSeal", Leiaute::Generico, "0410007300003O", 123, u"D212"_qs},
        Campo{"BillBarcodeWrittenWhole", Leiaute::Generico, "0410007300003O", 18,
              u"83680000009332180038007412345678901234567890CAIXA"_qs},
        Campo{"GpsZeros", Leiaute::Generico, "0410005300001N", 171, QString(15, u'0')},
        Campo{"SimplesShareInHundredthsOfAPercent", Leiaute::Generico, "0410006300001N", 158, u"0000150"_qs},
        Campo{"SimplesWithoutRevenueWritesAZeroShare", Leiaute::Generico, "0410006300001N", 143,
              QString(15, u'0') + u"0000000000000000150000"_qs,
              {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET VALOR_RECEITA_BRUTA_ACUMULADA = 0 WHERE ID_TITULO_PAGAR_MODALIDADE = 7018"}},
        Campo{"StoredBarcodeDigitsWhenTheDocumentHasAValue", Leiaute::Generico, "0410008300001J", 18,
              u"04195166200001200000"_qs},
        // Bradesco
        Campo{"BradescoFileHeader", Leiaute::Bradesco, "23700000", 103,
              u"BANCO BRADESCO"_qs + QString(16, u' ') + QString(10, u' ') + u"11512202614300500005208901600"_qs + QString(20, u' ')},
        Campo{"CreditToAnotherBankIs000", Leiaute::Bradesco, "2370001300001A", 18, u"000"_qs},
        Campo{"DocIs700WithItsPurposeAndAccountType", Leiaute::Bradesco, "2370002300001A", 218, u"20     PP"_qs},
        Campo{"DocClearingCode", Leiaute::Bradesco, "2370002300001A", 18, u"700"_qs},
        Campo{"TedIs018WithItsPurposeIn220", Leiaute::Bradesco, "2370003300001A", 218, u"  00020PP"_qs},
        Campo{"TedClearingCode", Leiaute::Bradesco, "2370003300001A", 18, u"018"_qs},
        Campo{"AccountDigitOfTwoCharacters", Leiaute::Bradesco, "2370003300001A", 42, u"1X"_qs},
        Campo{"PixSegmentAHasNoAccount", Leiaute::Bradesco, "2370004300001A", 18, u"009"_qs + QString(23, u' ')},
        Campo{"PixSegmentACarriesItsInformation", Leiaute::Bradesco, "2370004300001A", 178, u"FRETE DEZEMBRO "_qs},
        Campo{"PixSegmentBCarriesTheKey", Leiaute::Bradesco, "2370004300002B", 15, u"03 2"_qs},
        Campo{"PixKeyAt128", Leiaute::Bradesco, "2370004300002B", 128, u"18374629509 "_qs},
        Campo{"PixSegmentJHasNoBarcode", Leiaute::Bradesco, "2370004300003J", 18, QString(44, u'0')},
        Campo{"PixJ52Is01AndEndsBlank", Leiaute::Bradesco, "2370004300004J", 16, u"0152"_qs},
        Campo{"PixJ52EndsBlank", Leiaute::Bradesco, "2370004300004J", 132, kBrancos109},
        Campo{"PixQrCodeJ52CarriesCodeAndKey", Leiaute::Bradesco, "2370005300004J", 132,
              u"QR-0002-ENERGIA-1122"_qs + QString(59, u' ') + u"energia@distribuidora.com.br  "_qs},
        Campo{"PixLoteCountsSix", Leiaute::Bradesco, "23700045", 18, u"000006"_qs},
        Campo{"DarfCodeIsText", Leiaute::Bradesco, "2370006300001N", 111, u"2100  01"_qs},
        Campo{"DarjHasNoFormCode", Leiaute::Bradesco, "2370009300001N", 133, u"28341592"_qs},
        Campo{"GareCarriesItsForm", Leiaute::Bradesco, "2370011300001N", 133, u"23"_qs},
        Campo{"ContributorIdAsDigits", Leiaute::Bradesco, "2370011300001N", 119, u"00018374629509"_qs},
        Campo{"BradescoSimplesShare", Leiaute::Bradesco, "2370008300001N", 158, u"0000150"_qs},
        Campo{"BradescoFgtsSealAsTheCollectionData", Leiaute::Bradesco, "2370013300002W", 177,
              u"010115  0147385216000186470385216000186112345678907"_qs},
        Campo{"RebuiltBarcodeOfBradesco", Leiaute::Bradesco, "2370015300001J", 18, u"23795166000003560000345090000001234500784510"_qs}),
    [](const ::testing::TestParamInfo<Campo> &info) { return std::string(info.param.caso); });

// A barcode rebuilt from the due date carries its own check digit.
TEST_F(RemessaCnab240Test, RebuiltBarcodeHasItsCheckDigit) {
    ASSERT_TRUE(gera(Leiaute::Generico));
    // Columns 18 to 61 of segment J hold the whole barcode: bank 3, currency 1, check digit 1,
    // factor 4, value 10 and free field 25, together 44 digits.
    const QString j = linha(linhas(), u"0410009300001J"_qs).mid(17, 44);
    EXPECT_TRUE(ValidaCodigoBarras(j)) << j.toStdString();
    // Index 5 skips bank, currency and check digit. The factor restarted at 1000 and grows by one
    // a day, so 1662 is 662 days after the restart.
    EXPECT_EQ(j.mid(5, 4), u"1662"_qs);   // 16/12/2026 under the restarted factor
}

// A payment by QR code: its code and key keep the case they were given where
// the bank matches them as written (the address and key of segment B, the
// drawer's place of J-52); accents, dashes and control characters in them,
// and every other field, take the file's rule.
TEST_F(RemessaCnab240Test, PixIdentifiersKeepTheirCaseAndTakeTheRuleOnAnythingElse) {
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CHAVE_PIX = 'Açaí.Çanção@Distrib.com.br', "
         u"PIX_QRCODE = 'qr-São João–ÿ\tfim', INFORMACAO_PIX = 'Conta de energia – março' "
         u"WHERE ID_TITULO_PAGAR_MODALIDADE = 7035"_qs);
    ASSERT_TRUE(gera(Leiaute::Bradesco));
    // Plain letters keep their case, but an accented one comes out as its unaccented capital:
    // "São" gives "SAo" and "Açaí" gives "ACaI". The long dash and the tab each become one blank,
    // while the ordinary hyphen stays. In the information field the dash between two blanks
    // therefore leaves three blanks before "MARCO".
    const QString codigo = u"qr-SAo JoAo Y fim"_qs, chave = u"ACaI.CanCAo@Distrib.com.br"_qs;
    // Pads to the full field so that the blanks after the text are compared too. Largura is the
    // field's ate - de + 1, for example 62 - 33 + 1 = 30, and must not be below the text's length:
    // the key has 26 characters and its narrowest field 30.
    const auto campo = [](const QString &Texto, int Largura) { return Texto + QString(Largura - Texto.size(), u' '); };
    confereCampos(linhas(), {
        {"2370005300002B", 33, 62, campo(codigo, 30)},
        {"2370005300002B", 63, 127, campo(u"CONTA DE ENERGIA   MARCO"_qs, 65)},
        {"2370005300002B", 128, 226, campo(chave, 99)},
        {"2370005300004J", 132, 210, campo(codigo, 79)},
        {"2370005300004J", 211, 240, campo(chave, 30)},
    });
}

// Items these layouts cannot carry, and data a file must not carry: each is
// logged with its message and the batch is refused before any file.
struct Recusa {
    const char *caso;
    Leiaute leiaute;
    const char *itens;
    std::vector<const char *> sql;
    // The complete log is expected, with repeats: a fault in the bank's register is logged once
    // for each item, so two items give the same message twice. One item may also give several
    // different messages.
    QStringList mensagens;
    friend void PrintTo(const Recusa &r, std::ostream *os) { *os << r.caso; }
};

class RecusaTest : public RemessaCnab240Test, public ::testing::WithParamInterface<Recusa> {};

TEST_P(RecusaTest, IsLoggedAndTheBatchRefused) {
    const Recusa &c = GetParam();
    // Leaves only the items under test, so that no other item of the batch can add a message to
    // the log, which is compared as a whole.
    somenteItens(QString::fromLatin1(c.itens));
    for (const char *sql : c.sql) exec(QString::fromUtf8(sql));
    EXPECT_FALSE(gera(c.leiaute));
    // Both lists are copied and sorted because the order of the messages is not part of what is
    // checked. Sorting keeps duplicates, so the number of messages still has to match.
    QStringList obtidas = observacoes(), esperadas = c.mensagens;
    std::sort(obtidas.begin(), obtidas.end());
    std::sort(esperadas.begin(), esperadas.end());
    EXPECT_EQ(obtidas, esperadas);
    EXPECT_EQ(dialogs->records().last().text, u"Envio do arquivo cancelado !"_qs);
    // Hidden files are included, so a file begun under a hidden name and left behind would fail
    // the test as well.
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(situacao(c.leiaute), u"A"_qs);
}

const QString kConta = u"Verifique a Agencia, dígito da Agência, Conta corrente e dígito da Conta_Corrente!"_qs;
const QString kLeitura = u"A leitura do código de barras ou o preenchimento da linha digitável não ficou correto!"_qs;

// Each case starts from an item the layout accepts and spoils one thing, usually a single column.
// The short free field shows how the barcode is put together: 19 digits of bank, currency, check
// digit, factor and value plus the 4 of "1234" make 23, not 44. The Bradesco boleto without wallet
// and number gets three messages, so checking goes on after the first fault.
INSTANTIATE_TEST_SUITE_P(
    Cnab240, RecusaTest,
    ::testing::Values(
        Recusa{"DocWithoutRecordsHere", Leiaute::Generico, "201",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '02' WHERE ID_TITULO_PAGAR_MODALIDADE = 7001"},
               {u"Modalidade de pagamento 02 não é aceita no arquivo de remessa deste banco!"_qs}},
        Recusa{"PixWithoutRecordsHere", Leiaute::Generico, "201",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '45' WHERE ID_TITULO_PAGAR_MODALIDADE = 7001"},
               {u"Modalidade de pagamento 45 não é aceita no arquivo de remessa deste banco!"_qs}},
        Recusa{"StateTaxWithoutRecordsHere", Leiaute::Generico, "216",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '22' WHERE ID_TITULO_PAGAR_MODALIDADE = 7016"},
               {u"Modalidade de pagamento 22 não é aceita no arquivo de remessa deste banco!"_qs}},
        Recusa{"RegisterWithoutVersion", Leiaute::Generico, "201, 216",
               {"UPDATE KAVRA_FIN.BANCO SET DENSIDADE_GRAVACAO_PAGFOR = NULL WHERE CODIGO_BANCO = 41"},
               {u"Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão preenchidos corretamente no Cadastro do Banco 41"_qs,
                u"Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão preenchidos corretamente no Cadastro do Banco 41"_qs}},
        Recusa{"CreditWithoutBank", Leiaute::Generico, "201",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 7001"},
               {u"Banco do favorecido não preenchido!"_qs}},
        Recusa{"CreditWithoutAccountDigit", Leiaute::Generico, "201",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET DIGITO_CONTA_CORRENTE = ' ' WHERE ID_TITULO_PAGAR_MODALIDADE = 7001"},
               {kConta}},
        Recusa{"TitleNumberThatIsNoNumber", Leiaute::Generico, "201",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR SET NUMERO_TITULO = '12A' WHERE SEQUENCIAL_TITULO_PAGAR = 5001"},
               {u"Para a modalidade de pagamento 01 e tipo de documento 01 ou 03, este número de título não é válido!"_qs}},
        Recusa{"BoletoWithShortFreeField", Leiaute::Generico, "203",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CAMPO_LIVRE = '1234' WHERE ID_TITULO_PAGAR_MODALIDADE = 7003"},
               {u"Código de barras do boleto 34196166000000000001234 não tem 44 dígitos!"_qs}},
        Recusa{"BoletoOfBank237WithoutWallet", Leiaute::Generico, "203",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_BANCO_FORNECEDOR = 237 WHERE ID_TITULO_PAGAR_MODALIDADE = 7003"},
               {u"O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"_qs}},
        Recusa{"BoletoWithoutFactor", Leiaute::Generico, "203",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET FATOR_VENCIMENTO = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 7003"},
               {u"O campo \"Fator Vencimento\" não pode ser zero, para títulos com modalidade pagamento 31!"_qs}},
        Recusa{"SavingsCreditWithoutRecordsAtBradesco", Leiaute::Bradesco, "331",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET MODALIDADE_PAGAMENTO = '05' WHERE ID_TITULO_PAGAR_MODALIDADE = 7031"},
               {u"Modalidade de pagamento 05 não é aceita no arquivo de remessa deste banco!"_qs}},
        Recusa{"TransferOfAFormWithoutRecords", Leiaute::Bradesco, "391",
               {"UPDATE KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET MODALIDADE_PAGAMENTO = '10'"},
               {u"Modalidade de pagamento 10 não é aceita no arquivo de remessa deste banco!"_qs}},
        Recusa{"DocWithoutAccount", Leiaute::Bradesco, "332",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CONTA_CORRENTE = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 7032"},
               {u"Crédito em conta sem conta do favorecido!"_qs}},
        Recusa{"BradescoBoletoWithoutWalletNorNumber", Leiaute::Bradesco, "333",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CARTEIRA = NULL, NOSSO_NUMERO = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 7033"},
               {u"O campo \"carteira\" não pode ser zero, para títulos com modalidade pagamento 31!"_qs,
                u"O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"_qs, kLeitura}},
        Recusa{"BradescoBoletoWithoutPayeeAccount", Leiaute::Bradesco, "333",
               {"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET CODIGO_AGENCIA_FORNECEDOR = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 7033"},
               {kConta}}),
    [](const ::testing::TestParamInfo<Recusa> &info) { return std::string(info.param.caso); });

// A lote whose form has no layout here, and a lote without items: the header
// keeps the layout's full width (a version of three digits, "012" only when
// the lote's own items pay FGTS); a layout may leave an empty lote out.
class LoteSemItens : public TRemessaCNAB240 {
public:
    LoteSemItens(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha, bool Omite)
        : TRemessaCNAB240(Envio, Senha) {
        // Set in the constructor's body, after the base is built, so a default given by the base
        // cannot overwrite it.
        OmiteLoteVazio = Omite;
    }
};

TEST_F(RemessaCnab240Test, LoteOfAnUnknownFormKeepsItsWidth) {
    somenteItens(u"201"_qs);
    for (const bool omite : {false, true}) {
        // The previous pass left the batch sent and its file in the folder. Both are reset, so the
        // second pass starts from an open batch and linhas() cannot read the older file.
        exec(u"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET SITUACAO = 'A', NOME_ARQUIVO = NULL"_qs);
        for (const QString &f : QDir(pasta()).entryList(QDir::Files)) QFile::remove(pasta() + f);
        ASSERT_TRUE(kavra::host::PreparaEnvioPagamento(*envio, 20));
        // Has to follow the preparation, which sets up the form whose query is replaced here. The
        // new text returns lote 1 of form 01, which has item 201, and lote 2 of form 99, which has
        // none. It still mentions the parameter, so a value bound to it finds its place.
        envio->Q_Lote->sql().setText(
            u"SELECT '20' FINALIDADE_DOC, '01' MODALIDADE_PAGAMENTO, 1 NUMERO_LOTE, 2 QTDE_LOTES FROM DUAL WHERE :SEQUENCIAL_PAGAMENTO > 0 "
            u"UNION ALL SELECT '20', '99', 2, 2 FROM DUAL"_qs);
        // Called directly instead of through gera(), which knows only the two real jobs. An Abort
        // is not caught here and would fail the test.
        LoteSemItens(&variavel, senha.get(), omite).Executa();
        const QStringList l = linhas();
        // Eight lines are the file header, lote 1 with header, two details and trailer, lote 2
        // with header and trailer, and the file trailer. Leaving lote 2 out removes two. Indexes 5
        // and 6 below are that lote's header and trailer.
        ASSERT_EQ(l.size(), omite ? 6 : 8);
        for (const QString &s : l) EXPECT_EQ(s.size(), 240);
        if (!omite) {
            EXPECT_EQ(l[5].left(17), u"04100021C2099000 "_qs);
            // The count in columns 18 to 23 includes the lote's own header and trailer, so an
            // empty lote shows 2.
            EXPECT_EQ(l[6].mid(17, 6), u"000002"_qs);
        }
        EXPECT_EQ(situacao(Leiaute::Generico), u"E"_qs);
    }
}

// The clearing codes of Bradesco's segment A.
TEST(CompensacaoBradesco, FollowsThePayeesBankAndTheForm) {
    // Forms 45 and 47 give "009" whatever the bank. Otherwise a payee at 237 gets "000", even for
    // forms 03 and 41, which at another bank give "700" and "018". The remaining forms, and an
    // empty one, fall back to "000".
    const struct {
        int banco;
        const char *forma, *codigo;
    } casos[] = {{237, "45", "009"}, {237, "47", "009"}, {237, "01", "000"}, {237, "03", "000"}, {237, "41", "000"},
                 {341, "03", "700"}, {341, "45", "009"}, {341, "41", "018"}, {341, "43", "018"}, {341, "44", "018"},
                 {341, "01", "000"}, {341, "02", "000"}, {237, "", "000"}, {341, "", "000"}};
    for (const auto &c : casos)
        EXPECT_EQ(TRemessaBradescoCNAB240::CodigoCompensacao(c.banco, QString::fromLatin1(c.forma)), QString::fromLatin1(c.codigo))
            << c.banco << ' ' << c.forma;
}

} // namespace
