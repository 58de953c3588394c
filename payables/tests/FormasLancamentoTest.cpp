/*
 * Checks how choosing a payment kind by its caption fills the modality row of a payable, and how
 * the rules around that row complete it, warn or refuse it. The tests share one open dataset: a
 * row is inserted with its defaults, columns are preset, the choice or rule runs, and the columns
 * are read back. Tests that loop over cases cancel the pending insert or edit before the next one.
 * Messages to the user are collected and read through shown(), which hands over those raised since
 * its last call. Only the tests that need a saved row apply and commit the updates.
 */
#include "PayablesFixture.h"

#include "payables/FormasLancamento.h"
#include "payables/ModalidadeRegras.h"
#include "payables/ModalidadeSql.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

namespace db = kavra::db;

namespace {

// One payable of a supplier with its (empty) modality rows open for editing.
class FormasLancamentoTest : public BancosTest {
protected:
    // The supplier and the payable must exist before the query opens. The SQL is configured first,
    // then its parameter is set, then it is opened; payable 5001 has no modality rows yet, so the
    // dataset starts empty.
    void SetUp() override {
        BancosTest::SetUp();
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC) VALUES (1001, 'Agropecuária Santa Luzia Ltda', 'J', '12.873.495/0001-42');
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR_TITULO) VALUES (5001, 1, 1001, 'NF-1', 1200);
)"));
        ModalidadeSql::ConfiguraModalidades(q, upd);
        q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(5001);
        q.open();
    }
    // A new row of a paying bank, with the payee data and the purpose filled
    // in before the kind is chosen.
    void novaDoBanco(int banco) {
        // The defaults need a row already in insert state. The 1200 is the value of the payable,
        // and the empty account type leaves the default "1", as NewRowDefaults shows.
        q.insert();
        ModalidadeSql::NovaModalidade(q, 5001, 1200, QString());
        f("CODIGO_BANCO").setValue(banco);
    }
    db::Field &f(const char *nome) { return q.fieldByName(QString::fromLatin1(nome)); }
    // A null column reads as an empty text or zero through this shortcut, so the tests that care
    // about null ask the field itself.
    QVariant v(const char *nome) { return f(nome).value(); }
    // The list is dereferenced unchecked, so call this only for a bank that has one. A failed
    // ASSERT leaves just this helper, and the calling test goes on to its own expectations.
    void escolhe(int banco, const QString &descricao) {
        ASSERT_TRUE(FormasLancamento::Aplica(q, *FormasLancamento::ListaDoBanco(banco), descricao));
    }

    db::Query q{QStringLiteral("Data_Base")};
    db::UpdateSql upd;
};

TEST_F(FormasLancamentoTest, NewRowDefaults) {
    novaDoBanco(1);
    EXPECT_EQ(v("MODALIDADE_PAGAMENTO").toString(), u"01"_qs);
    EXPECT_EQ(v("DESCRICAO_MODALIDADE").toString(), u"Crédito Conta Corrente"_qs);
    EXPECT_EQ(v("TIPO_CONTA").toString(), u"1"_qs);
    EXPECT_DOUBLE_EQ(v("VALOR").toDouble(), 1200);
    const double primeira = v("ID_TITULO_PAGAR_MODALIDADE").toDouble();
    // The cancelled row does not give its id back: the next new row gets the following one. The
    // second call also passes "2" as account type, which replaces the default "1".
    q.cancel();
    q.insert();
    ModalidadeSql::NovaModalidade(q, 5001, 0, u"2"_qs);
    EXPECT_EQ(v("ID_TITULO_PAGAR_MODALIDADE").toDouble(), primeira + 1);
    EXPECT_EQ(v("TIPO_CONTA").toString(), u"2"_qs);
}

// Caption → stored code and the columns that go with it, on a new row and on
// a stored one (where the "on insert" defaults stay out).
TEST_F(FormasLancamentoTest, BancoDoBrasilKindsWriteTheirCodeAndColumns) {
    // The last five texts are the values expected after the choice, except the document, which is
    // the payee's tax id put in before it. Its default has eleven digits, a person's CPF, and
    // leads to "F"; the fourteen digits of a CNPJ lead to "J".
    struct Caso {
        QString descricao;
        bool inclusao;
        QString codigo, finalidade, bancoFornecedor, pessoa;
        QString documento = u"183.746.295-09"_qs;
    };
    // Purposes 20 and 98 are written on a new row only, so a stored row keeps its 77, but the 30
    // of the salary card is written on a stored row too. The payee's bank becomes 1 for the credit
    // in account, is emptied for the payment order, and stays 237 for the others.
    const Caso casos[] = {
        {u"Crédito em Conta Corrente"_qs, true, u"01"_qs, u"20"_qs, u"1"_qs, u"F"_qs},
        {u"Crédito em Conta Corrente"_qs, false, u"01"_qs, u"77"_qs, u"1"_qs, u"J"_qs},   // stored: kept
        {u"Cartão Salário"_qs, false, u"04"_qs, u"30"_qs, u"237"_qs, u"J"_qs},
        {u"Pagamento de Títulos de outros Bancos"_qs, true, u"31"_qs, u"98"_qs, u"237"_qs, u"F"_qs},
        {u"Pagamento de Títulos de outros Bancos"_qs, false, u"31"_qs, u"77"_qs, u"237"_qs, u"J"_qs},
        {u"OP à disposição"_qs, true, u"10"_qs, u"20"_qs, QString(), u"F"_qs},
        // The person type comes from the payee's tax id, never forced.
        {u"DOC/TED - Documento de Crédito"_qs, true, u"03"_qs, u"20"_qs, u"237"_qs, u"J"_qs, u"12.873.495/0001-42"_qs},
        {u"DOC/TED - Documento de Crédito"_qs, true, u"03"_qs, u"20"_qs, u"237"_qs, QString(), QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.descricao.toStdString() + (c.inclusao ? " (new)" : " (stored)"));
        novaDoBanco(1);
        // None of these kinds writes 77, so finding it afterwards proves the purpose was left
        // alone.
        for (const char *col : {"FINALIDADE_DOC"}) f(col).setAsString(u"77"_qs);
        f("CODIGO_BANCO_FORNECEDOR").setValue(237);
        f("CONTA_CORRENTE").setAsString(u"12034"_qs);
        f("CNPJ_FAVORECIDO").setAsString(c.documento);
        // The type starts as "J" so that an "F" can only come from the tax id. Without a document
        // it stays unset, which is what the last case expects to find again.
        if (!c.documento.isEmpty()) f("TIPO_PESSOA_FAVORECIDO").setAsString(u"J"_qs);
        f("TIPO_CONTRIBUINTE").setAsString(u"01"_qs);
        f("CODIGO_PARAMETRO_PAG_INSS").setAsString(u"2100"_qs);
        // Posting and editing again moves the row out of insert state, which is what the kinds
        // look at to decide whether their defaults apply.
        if (!c.inclusao) {
            q.post();
            q.edit();
        }
        escolhe(1, c.descricao);
        EXPECT_EQ(v("MODALIDADE_PAGAMENTO").toString(), c.codigo);
        EXPECT_EQ(v("DESCRICAO_MODALIDADE").toString(), c.descricao);
        EXPECT_EQ(v("FINALIDADE_DOC").toString(), c.finalidade);
        EXPECT_EQ(f("CODIGO_BANCO_FORNECEDOR").asString(), c.bancoFornecedor);
        EXPECT_EQ(f("TIPO_PESSOA_FAVORECIDO").asString(), c.pessoa);
        // The 2100 set above must be gone after every one of these kinds.
        EXPECT_TRUE(f("CODIGO_PARAMETRO_PAG_INSS").isNull());
        // Credits clear the contributor; a boleto keeps it.
        EXPECT_EQ(f("TIPO_CONTRIBUINTE").isNull(), c.codigo != u"31" && c.codigo != u"10");
        // Code 10 is the only one here that drops the account number; the others keep the 12034
        // set above.
        EXPECT_EQ(f("CONTA_CORRENTE").isNull(), c.codigo == u"10");
        q.cancel();
    }
}

TEST_F(FormasLancamentoTest, DarfSimplesDefaultsOnlyOnANewRow) {
    novaDoBanco(1);
    escolhe(1, u"Tributo - DARF Simples"_qs);
    EXPECT_EQ(v("MODALIDADE_PAGAMENTO").toString(), u"18"_qs);
    EXPECT_EQ(v("CODIGO_RECEITA_TRIBUTO").toString(), u"6106"_qs);
    // The new row got revenue code 6106. Once posted and edited, the 1234 typed over it must
    // survive choosing the same kind again.
    q.post();
    q.edit();
    f("CODIGO_RECEITA_TRIBUTO").setAsString(u"1234"_qs);
    escolhe(1, u"Tributo - DARF Simples"_qs);
    EXPECT_EQ(v("CODIGO_RECEITA_TRIBUTO").toString(), u"1234"_qs);
}

// At each showing the set-up runs from the stored caption: only for bank 1,
// and a caption outside the list keeps the stored code.
TEST_F(FormasLancamentoTest, ShowingRunsTheBancoDoBrasilSetUpFromTheCaption) {
    novaDoBanco(1);
    // The caption is written straight into the column, as a loaded row would have it, without
    // going through the choice. The set-up alone has to find code 04 and purpose 30.
    f("DESCRICAO_MODALIDADE").setAsString(u"Cartão Salário"_qs);
    FormasLancamento::PreencheModalidadeBrasil(q);
    EXPECT_EQ(v("MODALIDADE_PAGAMENTO").toString(), u"04"_qs);
    EXPECT_EQ(v("FINALIDADE_DOC").toString(), u"30"_qs);

    // The caption now ends in a TAB that the list of bank 1 does not have. If the lookup trimmed
    // it, the code would turn from 41 into 04.
    f("MODALIDADE_PAGAMENTO").setAsString(u"41"_qs);
    f("DESCRICAO_MODALIDADE").setAsString(u"Cartão Salário\t"_qs);
    FormasLancamento::PreencheModalidadeBrasil(q);
    EXPECT_EQ(v("MODALIDADE_PAGAMENTO").toString(), u"41"_qs);

    // The caption is valid again, so only the bank can be what stops the set-up here.
    f("CODIGO_BANCO").setValue(237);
    f("DESCRICAO_MODALIDADE").setAsString(u"Cartão Salário"_qs);
    FormasLancamento::PreencheModalidadeBrasil(q);
    EXPECT_EQ(v("MODALIDADE_PAGAMENTO").toString(), u"41"_qs);
}

TEST_F(FormasLancamentoTest, CitibankKeepsTheBranchOnlyForTheCashiersCheque) {
    // Both kinds start with branch 003 and chamber 018. The chamber is cleared by both, the branch
    // only by the TED.
    for (const auto &[descricao, filial] : {std::pair{u"Cheque administrativo"_qs, u"003"_qs}, std::pair{u"TED (novo)"_qs, QString()}}) {
        novaDoBanco(745);
        f("CODIGO_FILIAL").setAsString(u"003"_qs);
        f("CODIGO_COMPENSACAO").setAsString(u"018"_qs);
        escolhe(745, descricao);
        EXPECT_EQ(f("CODIGO_FILIAL").asString(), filial);
        EXPECT_TRUE(f("CODIGO_COMPENSACAO").isNull());
        // The codes of this bank have three characters, while those the other banks' tests expect
        // have two.
        EXPECT_EQ(v("MODALIDADE_PAGAMENTO").toString().size(), 3);
        q.cancel();
    }
}

// Caption → stored code per bank, with the columns that go with the kind;
// the remittance layouts read exactly these.
TEST_F(FormasLancamentoTest, KindsOfTheOtherBanks) {
    struct Caso {
        int banco;
        QString leiaute, descricao, codigo;
        const char *coluna;
        QString valor;   // of that column afterwards ("" for null or empty)
    };
    // Each row checks one column that tells the kind apart. At bank 341 the PIX transfer drops the
    // account number but keeps the key, while the QR code drops the key; DARF NORMAL keeps the
    // 2100 that DARF SIMPLES clears. A caption does not fix the code across banks: "Tributo - DARF
    // Simples" is 05 at bank 409 and 18 at bank 1.
    const Caso casos[] = {
        {356, {}, u"Recibo (OP à Disposição)"_qs, u"10"_qs, "CODIGO_BANCO_FORNECEDOR", u"356"_qs},
        {356, {}, u"Tributo - DPVAT SP"_qs, u"27"_qs, "NUMERO_PARCELA_NOTIFICACAO", u"5"_qs},
        {356, {}, u"Tributo - GARE SP ICMS"_qs, u"22"_qs, "RAZAO_SOCIAL_FAVORECIDO", QString()},
        {356, {}, u"TED - Outra Titularidade"_qs, u"41"_qs, "RAZAO_SOCIAL_FAVORECIDO", u"FAVORECIDO"_qs},
        {409, {}, u"Crédito em Conta Corrente do Unibanco"_qs, u"02"_qs, "CODIGO_BANCO_FORNECEDOR", u"409"_qs},
        {409, {}, u"Tributo - GPS (Guia da Previdência Social)"_qs, u"07"_qs, "FINALIDADE_DOC", u"6"_qs},
        {409, {}, u"Tributo - DARF Simples"_qs, u"05"_qs, "TIPO_CONTRIBUINTE", u"1"_qs},
        {341, {}, u"DOC \"D\""_qs, u"07"_qs, "CONTA_CORRENTE", u"12034"_qs},
        {341, {}, u"PIX TRANSFERÊNCIA"_qs, u"45"_qs, "CONTA_CORRENTE", QString()},
        {341, {}, u"PIX QR-CODE"_qs, u"47"_qs, "CHAVE_PIX", QString()},
        {341, {}, u"PIX TRANSFERÊNCIA"_qs, u"45"_qs, "CHAVE_PIX", u"pix@x.com"_qs},
        {341, {}, u"DARF NORMAL"_qs, u"16"_qs, "CODIGO_PARAMETRO_PAG_INSS", u"2100"_qs},
        {341, {}, u"DARF SIMPLES"_qs, u"18"_qs, "CODIGO_PARAMETRO_PAG_INSS", QString()},
        {237, u"CNAB 240"_qs, u"Tributo - IPVA\t"_qs, u"25"_qs, "DESCRICAO_MODALIDADE", u"Tributo - IPVA\t"_qs},
        {237, u"CNAB 240"_qs, u"Liquidação de Títulos do Próprio Banco"_qs, u"30"_qs, "FINALIDADE_DOC", u"01"_qs},
        {237, u"CNAB 240"_qs, u"Cheque Pagamento / Administrativo\t"_qs, u"02"_qs, "CODIGO_AGENCIA_FORNECEDOR", QString()},
        {237, u"CNAB 500"_qs, u"TED CIP"_qs, u"07"_qs, "CAMPO_LIVRE", u"C"_qs},
        {237, {}, u"Crédito Conta Corrente"_qs, u"01"_qs, "TIPO_DOCUMENTO", u"05"_qs},
        {399, {}, u"Crédito Conta Corrente"_qs, u"01"_qs, "CODIGO_BANCO_FORNECEDOR", u"399"_qs},
        {399, {}, u"Crédito em Conta Poupança"_qs, u"05"_qs, "TIPO_CONTA", u"2"_qs},
        {399, {}, u"Arrecadação de Tributos Federais"_qs, u"34"_qs, "FINALIDADE_DOC", u"95"_qs},
        {399, {}, u"Liquidação de Títulos em Carteira de Cobrança no HSBC"_qs, u"30"_qs, "FINALIDADE_DOC", u"1"_qs},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE((c.descricao + u" → "_qs + c.codigo).toStdString());
        novaDoBanco(c.banco);
        // These columns are filled beforehand so that an empty result means the kind cleared them.
        // The administrative cheque of bank 237, for instance, must remove the 0765.
        f("CODIGO_AGENCIA_FORNECEDOR").setAsString(u"0765"_qs);
        f("CONTA_CORRENTE").setAsString(u"12034"_qs);
        f("RAZAO_SOCIAL_FAVORECIDO").setAsString(u"FAVORECIDO"_qs);
        f("CHAVE_PIX").setAsString(u"pix@x.com"_qs);
        f("CODIGO_PARAMETRO_PAG_INSS").setAsString(u"2100"_qs);
        const auto *lista = FormasLancamento::ListaDoBanco(c.banco, c.leiaute);
        ASSERT_NE(lista, nullptr);
        ASSERT_TRUE(FormasLancamento::Aplica(q, *lista, c.descricao));
        EXPECT_EQ(v("MODALIDADE_PAGAMENTO").toString(), c.codigo);
        EXPECT_EQ(f(c.coluna).asString(), c.valor) << c.coluna;
        q.cancel();
    }
    // Bradesco has a list per layout; a caption without its TAB is not an
    // item of the CNAB 240 one.
    EXPECT_NE(FormasLancamento::ListaDoBanco(237, u"CNAB 500"_qs), FormasLancamento::ListaDoBanco(237, u"CNAB 240"_qs));
    // A bank without kinds gives a null pointer and not an empty list, so callers have to check
    // before dereferencing.
    EXPECT_EQ(FormasLancamento::ListaDoBanco(104), nullptr);
    // Captions are matched exactly, TAB included: with it this one gives code 25, as in the table
    // above, and without it nothing is found.
    EXPECT_EQ(FormasLancamento::FormaPorDescricao(*FormasLancamento::ListaDoBanco(237, u"CNAB 240"_qs), u"Tributo - IPVA"_qs), nullptr);
}

TEST_F(FormasLancamentoTest, BancoRealBillPurposeFollowsTheFgtsBox) {
    for (const auto &[fgts, finalidade] : {std::pair{0, u"98"_qs}, std::pair{1, u"22"_qs}}) {
        novaDoBanco(356);
        // The box has to be set before the kind is chosen, because the purpose is worked out at
        // that moment: 98 with the box off, 22 with it on.
        f("PAGAMENTO_FGTS").setValue(fgts);
        escolhe(356, u"Pagamento de Contas e Tributos com Código de Barras"_qs);
        EXPECT_EQ(v("FINALIDADE_DOC").toString(), finalidade);
        q.cancel();
    }
}

// One code and one caption per kind in every list: a slip in a table
// would send two kinds under one code.
TEST(FormasLancamentoTabelas, CodesAndCaptionsAreUniquePerList) {
    for (const auto &[banco, leiaute] : {std::pair{1, QString()}, std::pair{356, QString()}, std::pair{409, QString()},
                                         std::pair{745, QString()}, std::pair{33, QString()}, std::pair{341, QString()}, std::pair{237, u"CNAB 240"_qs}}) {
        const auto *lista = FormasLancamento::ListaDoBanco(banco, leiaute);
        ASSERT_NE(lista, nullptr) << banco;
        // The sets start afresh for each list, since different banks may share a code; 01 is a
        // credit in account at several of them.
        QSet<QString> codigos, descricoes;
        for (const auto &forma : lista->formas) {
            // Looked up before adding, because a set takes a repeated value without complaint.
            EXPECT_TRUE(!codigos.contains(forma.codigo)) << banco << " " << forma.codigo.toStdString();
            EXPECT_TRUE(!descricoes.contains(forma.descricao)) << banco << " " << forma.descricao.toStdString();
            codigos << forma.codigo;
            descricoes << forma.descricao;
        }
    }
}

TEST_F(FormasLancamentoTest, SantanderCreditGoesOnlyToASantanderAccount) {
    const QString aviso = u"Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o pagamento!!"_qs;
    struct Caso {
        // A variant, so that a payee with no bank at all can be told from one with another bank.
        QVariant bancoFornecedor;
        QStringList avisos;
        QString agencia;
    };
    // The warning does not stop the choice. With bank 237 or none, the user is told, the payee's
    // bank becomes 33 and the agency 0765 is emptied; with bank 33 nothing is shown and the agency
    // stays.
    const Caso casos[] = {
        {237, {aviso}, QString()},   // the other bank's agency goes with it
        {QVariant(), {aviso}, QString()},
        {33, {}, u"0765"_qs},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.bancoFornecedor.toString().toStdString());
        novaDoBanco(33);
        f("CODIGO_BANCO_FORNECEDOR").setValue(c.bancoFornecedor);
        f("CODIGO_AGENCIA_FORNECEDOR").setAsString(u"0765"_qs);
        // The note is left empty so that the only message that can appear is the one about the
        // account.
        ASSERT_TRUE(FormasLancamento::EscolheSantander(q, u"Crédito em Conta Corrente"_qs, QString()));
        EXPECT_EQ(shown(), c.avisos);
        EXPECT_EQ(v("MODALIDADE_PAGAMENTO").toString(), u"01"_qs);
        EXPECT_EQ(v("CODIGO_COMPENSACAO").toString(), u"000"_qs);
        EXPECT_EQ(f("CODIGO_BANCO_FORNECEDOR").asString(), u"33"_qs);
        EXPECT_EQ(f("CODIGO_AGENCIA_FORNECEDOR").asString(), c.agencia);
        q.cancel();
    }
}

TEST_F(FormasLancamentoTest, SantanderWarnsWhenTheKindDropsThePayablesNote) {
    const QString aviso =
        u"Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não permite o envio.\r\nPor Favor verificar."_qs;
    novaDoBanco(33);
    // The payee already banks with 33, which keeps the account warning of the previous test out of
    // this one.
    f("CODIGO_BANCO_FORNECEDOR").setValue(33);
    ASSERT_TRUE(FormasLancamento::EscolheSantander(q, u"Tributo - DARF Normal"_qs, u"PAGAR ATE 12H"_qs));
    EXPECT_EQ(shown(), QStringList{aviso});
    EXPECT_EQ(v("MODALIDADE_PAGAMENTO").toString(), u"16"_qs);   // the choice stands
    // A note of blanks counts as no note, so the same kind that warned above is now silent.
    ASSERT_TRUE(FormasLancamento::EscolheSantander(q, u"Tributo - DARF Normal"_qs, u"  "_qs));
    ASSERT_TRUE(FormasLancamento::EscolheSantander(q, u"Transferências para outros bancos (DOC, TED CIP e TED STR)"_qs, u"PAGAR ATE 12H"_qs));
    // One look covers the last two choices: the blank note, and a transfer to another bank, which
    // is allowed to carry a note. The earlier warning was already taken by the first look.
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(v("CODIGO_COMPENSACAO").toString(), u"700"_qs);
}

TEST_F(FormasLancamentoTest, BanrisulPixChecksBeforeSaving) {
    const QString soPix = u"Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""_qs;
    const QString semTipo = u"Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo PIX\" "
                            u"prenchido! Por favor verifique"_qs;
    const QString semChave = u"Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"CHAVE PIX\" "
                             u"prenchido! Por favor verifique"_qs;
    // An empty recusa means the row is accepted; otherwise it is the exact message expected.
    struct Caso {
        int banco;
        QString modalidade, camara, tipo, chave, recusa;
    };
    // The first and last cases hold the same kind and chamber and differ only in the bank. A key
    // of three blanks is refused like a missing one, and a transfer of kind 03 through chamber 018
    // needs neither type nor key.
    const Caso casos[] = {
        {41, u"01"_qs, u"009"_qs, {}, {}, soPix},
        {41, u"45"_qs, u"009"_qs, {}, u"x@y.com"_qs, semTipo},
        {41, u"45"_qs, u"009"_qs, u"02"_qs, u"   "_qs, semChave},
        {41, u"45"_qs, u"009"_qs, u"05"_qs, {}, {}},   // bank data need no key
        {41, u"45"_qs, u"009"_qs, u"02"_qs, u"x@y.com"_qs, {}},
        {41, u"03"_qs, u"018"_qs, {}, {}, {}},
        {1, u"01"_qs, u"009"_qs, {}, {}, {}},   // other banks are not checked
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE((c.modalidade + u'/' + c.camara + u'/' + c.tipo).toStdString());
        novaDoBanco(c.banco);
        f("MODALIDADE_PAGAMENTO").setAsString(c.modalidade);
        f("CODIGO_COMPENSACAO").setAsString(c.camara);
        f("TIPO_CHAVE").setAsString(c.tipo);
        f("CHAVE_PIX").setAsString(c.chave);
        bool recusou = false;
        try {
            ModalidadeRegras::VerificaPixBanrisul(q);
        } catch (const kavra::Abort &) {
            recusou = true;
        }
        EXPECT_EQ(recusou, !c.recusa.isEmpty());
        EXPECT_EQ(shown(), c.recusa.isEmpty() ? QStringList() : QStringList{c.recusa});
        q.cancel();
    }
}

// Banrisul's clearing chamber: only the PIX transfer keeps its key; PIX as
// chamber is refused for any other kind.
TEST_F(FormasLancamentoTest, BanrisulClearingChamberClick) {
    struct Caso {
        QString modalidade, camara;
        bool recusa, mantemChave;
    };
    // The kind decides about the key, not the chamber: kind 45 keeps it even under chamber 018,
    // and kind 03 loses it under 700. In the refused case the key is cleared as well, although the
    // call ends in Abort.
    const Caso casos[] = {
        {u"45"_qs, u"009"_qs, false, true},
        {u"01"_qs, u"009"_qs, true, false},
        {u"03"_qs, u"700"_qs, false, false},
        {u"45"_qs, u"018"_qs, false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE((c.modalidade + u'/' + c.camara).toStdString());
        novaDoBanco(41);
        f("MODALIDADE_PAGAMENTO").setAsString(c.modalidade);
        f("CODIGO_COMPENSACAO").setAsString(c.camara);
        f("TIPO_CHAVE").setAsString(u"02"_qs);
        f("CHAVE_PIX").setAsString(u"x@y.com"_qs);
        bool recusou = false;
        try {
            // The call answers true when the chamber is PIX, 009, and false otherwise. In the
            // refused case it throws before there is an answer to compare.
            EXPECT_EQ(ModalidadeRegras::CamaraCompensacaoBanrisul(q), c.camara == u"009");
        } catch (const kavra::Abort &) {
            recusou = true;
        }
        EXPECT_EQ(recusou, c.recusa);
        EXPECT_EQ(shown().size(), c.recusa ? 1 : 0);
        EXPECT_EQ(f("CHAVE_PIX").asString() + f("TIPO_CHAVE").asString(), c.mantemChave ? u"x@y.com02"_qs : QString());
        q.cancel();
    }
}

// Leaving the fields of Pag-For's DOC/TED page fills what the next one needs
// and keeps what was chosen.
TEST_F(FormasLancamentoTest, PagforDocTedExits) {
    struct Caso {
        const char *coluna, *antes, *depois;
        // One of the exit rules, called below with the fixture's query as its dataset.
        void (*sai)(kavra::db::DataSet &);
    };
    // Being filled is not enough to be kept: an account type of "2" still becomes "01" and a
    // CAMPO_LIVRE of "X" becomes "C", while "11" and "D" stay. A purpose of "12" stays as well.
    const Caso casos[] = {
        {"FINALIDADE_DOC", nullptr, "1", ModalidadeRegras::SaiTipoDocTed},
        {"FINALIDADE_DOC", "12", "12", ModalidadeRegras::SaiTipoDocTed},
        {"TIPO_CONTA", nullptr, "01", ModalidadeRegras::SaiFinalidadeDoc},
        {"TIPO_CONTA", "2", "01", ModalidadeRegras::SaiFinalidadeDoc},
        {"TIPO_CONTA", "11", "11", ModalidadeRegras::SaiFinalidadeDoc},
        {"CAMPO_LIVRE", nullptr, "C", ModalidadeRegras::SaiHoraSaldo},
        {"CAMPO_LIVRE", "X", "C", ModalidadeRegras::SaiHoraSaldo},
        {"CAMPO_LIVRE", "D", "D", ModalidadeRegras::SaiHoraSaldo},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + " " + (c.antes ? c.antes : "null"));
        novaDoBanco(237);
        // A null has to be written explicitly, because the new row already brings defaults such as
        // account type "1".
        f(c.coluna).setValue(c.antes ? QVariant(QString::fromLatin1(c.antes)) : QVariant());
        c.sai(q);
        EXPECT_EQ(f(c.coluna).asString(), QString::fromLatin1(c.depois));
        q.cancel();
    }
}

// A new row takes the supplier's bank data where it has none; a stored row
// is opened untouched.
TEST_F(FormasLancamentoTest, OpeningFillsOnlyANewRowFromTheSupplier) {
    exec(u"UPDATE KAVRA_MAT.FORNECEDOR SET CODIGO_BANCO = 237, CODIGO_AGENCIA = '0345', DIGITO_AGENCIA = '2', "
         u"CONTA_CORRENTE_FORNECEDOR = '78451', DIGITO_CONTA_CORRENTE = '3' WHERE CODIGO_FORNECEDOR = 1001"_qs);
    novaDoBanco(1);
    // Only the account number is typed in, not its digit. Columns are filled one by one, so the
    // row ends with its own 99999 and the supplier's digit 3.
    f("CONTA_CORRENTE").setAsString(u"99999"_qs);
    ModalidadeRegras::AbreModalidade(q, 1001);
    EXPECT_EQ(f("CODIGO_BANCO_FORNECEDOR").asString(), u"237"_qs);
    EXPECT_EQ(f("CODIGO_AGENCIA_FORNECEDOR").asString() + f("DIGITO_AGENCIA_FORNECEDOR").asString(), u"03452"_qs);
    EXPECT_EQ(f("CONTA_CORRENTE").asString() + f("DIGITO_CONTA_CORRENTE").asString(), u"999993"_qs);
    // Saved all the way to the table, so that the next opening meets a stored row.
    q.post();
    q.applyUpdates();
    q.commitUpdates();

    // The supplier changes bank and the row's own is emptied. If opening filled stored rows too,
    // 341 would turn up here.
    exec(u"UPDATE KAVRA_MAT.FORNECEDOR SET CODIGO_BANCO = 341 WHERE CODIGO_FORNECEDOR = 1001"_qs);
    q.edit();
    f("CODIGO_BANCO_FORNECEDOR").setValue(QVariant());
    // This caption stands for code 04 at bank 1. The code staying at 01 shows that opening a
    // stored row does not run the set-up from the caption.
    f("DESCRICAO_MODALIDADE").setAsString(u"Cartão Salário"_qs);
    ModalidadeRegras::AbreModalidade(q, 1001);
    EXPECT_TRUE(f("CODIGO_BANCO_FORNECEDOR").isNull());
    EXPECT_EQ(v("MODALIDADE_PAGAMENTO").toString(), u"01"_qs);
}

// What the supplier register lacks comes from the supplier entity's first
// active account: inactive accounts and other entities do not count.
TEST_F(FormasLancamentoTest, OpeningFallsBackOnTheEntityAccount) {
    // Each account repeats one digit throughout, so a value tells which account it came from.
    // Accounts 3 and 4 are both active for entity 70, and 4 is inserted first: taking 3 shows that
    // the lowest id wins, not the order of insertion.
    exec(u"UPDATE KAVRA_MAT.FORNECEDOR SET ID_ENTIDADE = 70, CODIGO_BANCO = NULL, CODIGO_AGENCIA = '0345', DIGITO_AGENCIA = NULL, "
         u"CONTA_CORRENTE_FORNECEDOR = NULL, DIGITO_CONTA_CORRENTE = NULL WHERE CODIGO_FORNECEDOR = 1001;"
         u"INSERT INTO KAVRA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, "
         u"CONTA, DIGITO_CONTA, ATIVA) VALUES (1, 70, 1, '1111', '1', '11111', '1', 0);"
         u"INSERT INTO KAVRA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, "
         u"CONTA, DIGITO_CONTA, ATIVA) VALUES (2, 71, 33, '2222', '2', '22222', '2', 1);"
         u"INSERT INTO KAVRA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, "
         u"CONTA, DIGITO_CONTA, ATIVA) VALUES (4, 70, 341, '4444', '4', '44444', '4', 1);"
         u"INSERT INTO KAVRA_FIN.CONTA_CORRENTE_ENTIDADE (ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE, CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, "
         u"CONTA, DIGITO_CONTA, ATIVA) VALUES (3, 70, 237, '3333', '3', '33333', '3', 1);"_qs);
    // Neither the bank passed in nor the supplier's register has a value, so the answer comes from
    // account 3.
    EXPECT_EQ(ModalidadeRegras::BancoPadraoFavorecido(QVariant(), 1001).toInt(), 237);
    novaDoBanco(1);
    ModalidadeRegras::AbreModalidade(q, 1001);
    EXPECT_EQ(f("CODIGO_BANCO_FORNECEDOR").asString(), u"237"_qs);
    // The register's agency stays; the columns it lacks are the account's.
    EXPECT_EQ(f("CODIGO_AGENCIA_FORNECEDOR").asString() + u'-' + f("DIGITO_AGENCIA_FORNECEDOR").asString(), u"0345-3"_qs);
    EXPECT_EQ(f("CONTA_CORRENTE").asString() + u'-' + f("DIGITO_CONTA_CORRENTE").asString(), u"33333-3"_qs);
    q.cancel();
    // No active account of its own: no bank.
    exec(u"UPDATE KAVRA_FIN.CONTA_CORRENTE_ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 70;"_qs);
    // With account 71 still active for another entity, the result must be null and not that
    // entity's bank 33.
    EXPECT_TRUE(ModalidadeRegras::BancoPadraoFavorecido(QVariant(), 1001).isNull());
}

// The row as chosen is what the table holds once saved.
TEST_F(FormasLancamentoTest, SavedRowHoldsTheChoice) {
    novaDoBanco(1);
    f("CNPJ_FAVORECIDO").setAsString(u"18374629509"_qs);
    escolhe(1, u"Crédito em Conta Corrente"_qs);
    // Set after the choice, so that the kind cannot change what was typed.
    f("CODIGO_AGENCIA_FORNECEDOR").setAsString(u"0765"_qs);
    q.post();
    // The check below reads the table with a separate query, so the row must be applied and
    // committed first.
    q.applyUpdates();
    q.commitUpdates();
    // Code 01, purpose 20 and bank 1 come from the kind, "F" from the eleven digits of the tax id,
    // and 0765 from the column typed in last.
    EXPECT_EQ(scalar(u"SELECT MODALIDADE_PAGAMENTO || '/' || FINALIDADE_DOC || '/' || CODIGO_BANCO_FORNECEDOR || '/' || "
                     u"TIPO_PESSOA_FAVORECIDO || '/' || CODIGO_AGENCIA_FORNECEDOR FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE"_qs)
                  .toString(),
              u"01/20/1/F/0765"_qs);
}

} // namespace
