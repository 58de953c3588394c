/*
 * Checks the bank register: its forms, its rules and its SQL. The form tests open the bank list,
 * point a detail form's MainTable at a dataset, fill the current row and call Grava(), then read
 * the tables to see what was stored. A refused save throws Abort and leaves its message for
 * shown(), and the row stays open until it is cancelled or corrected. Barcode types add a second
 * level, since a type belongs to a bank and has boleto fields of its own. The last test runs the
 * module's statements on a separate database in memory.
 */
#include "PayablesFixture.h"

#include "frame/tests/SqlCorpus.h"
#include "payables/BancoRegras.h"
#include "payables/BancoSql.h"
#include "payables/U_Banco_Detalhe.h"
#include "payables/U_Banco_Detalhe_Extrato_Bancario.h"
#include "payables/U_TipoCodBar.h"

#include <QLineEdit>

using namespace kavra;

namespace {

// A new bank gets its defaults; whatever first remittance number it is
// saved with, the stored one is at least 1.
TEST_F(BancosTest, NewBankDefaultsAndFirstRemittanceNumber) {
    TF_Banco *lista = abreLista();
    db::Query &q = lista->Q_Banco;
    struct Caso {
        int codigo;
        QVariant numero;
        int gravado;
    } const casos[] = {{41, 0, 1}, {637, -3, 1}, {756, QVariant(), 1}, {33, 12, 12}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        // The defaults must be there right after append(), before the save. The remittance number
        // is judged on the stored row instead, where 0, -3 and null end as 1 and 12 is kept.
        q.append();
        EXPECT_EQ(q.fieldByName(QStringLiteral("LEIAUTE_PAGFOR")).asString(), u"CNAB 240");
        EXPECT_EQ(q.fieldByName(QStringLiteral("ANO_QUANTIDADE_CASAS")).asInteger(), 4);
        EXPECT_EQ(q.fieldByName(QStringLiteral("DESCRICAO_VENCIMENTO")).asString(), u"BOM PARA ");
        EXPECT_EQ(q.fieldByName(QStringLiteral("TIPO_NUMERACAO_BOLETO")).asString(), u"B");
        // This c is a column name and hides the case of the outer loop; after this loop c is the
        // case again.
        for (const char *c : {"LINHA_VALOR", "COLUNA_VALOR", "COLUNA_NOMINAL_CHEQUE3", "QUANTIDADE_LINHAS", "BANCO_CORRESPONDENTE"})
            EXPECT_EQ(q.fieldByName(QString::fromLatin1(c)).value(), QVariant(0)) << c;
        q.fieldByName(QStringLiteral("CODIGO_BANCO")).setValue(c.codigo);
        q.fieldByName(QStringLiteral("NOME")).setValue(QStringLiteral("Banco novo"));
        q.fieldByName(QStringLiteral("NUMERO_INICIAL_REMESSA_PAGFOR")).setValue(c.numero);
        // Grava() works on the dataset in MainTable, so the form is pointed at the list's query
        // first.
        lista->Detalhe->MainTable = &q;
        lista->Detalhe->Grava();
        // Three columns are joined so that one query checks them: bank 33 gives 12/BOM PARA /T.
        // The blank after PARA must survive storing, and T is one more default, not looked at
        // above.
        EXPECT_EQ(scalar(QStringLiteral("SELECT NUMERO_INICIAL_REMESSA_PAGFOR || '/' || DESCRICAO_VENCIMENTO || '/' || NUMERO_DOCUMENTO_BOLETO "
                                        "FROM KAVRA_FIN.BANCO WHERE CODIGO_BANCO = %1")
                             .arg(c.codigo))
                      .toString(),
                  QStringLiteral("%1/BOM PARA /T").arg(c.gravado));
    }
}

// Once rows of other tables carry a bank's code, the code stays; a bank
// nobody refers to may take another code.
TEST_F(BancosTest, ChangingTheCodeOfAReferredBankIsRefused) {
    TF_Banco *lista = abreLista();
    db::Query &q = lista->Q_Banco;
    lista->Detalhe->MainTable = &q;
    ASSERT_TRUE(q.locate(QStringLiteral("CODIGO_BANCO"), 1));   // its account refers to it
    q.edit();
    q.fieldByName(QStringLiteral("CODIGO_BANCO")).setValue(2);
    EXPECT_THROW(lista->Detalhe->Grava(), Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Operação não permitida! O código do banco 1 não pode ser alterado, pois há "
                                                  "registros que se referem a ele.")});
    // The refused row is still being edited with code 2; cancel() drops that change before the
    // next locate() moves to another bank.
    q.cancel();
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.BANCO WHERE CODIGO_BANCO = 1")), 1);

    ASSERT_TRUE(q.locate(QStringLiteral("CODIGO_BANCO"), 237));
    q.edit();
    q.fieldByName(QStringLiteral("CODIGO_BANCO")).setValue(238);
    lista->Detalhe->Grava();
    // Finding 238 and no longer 237 shows that the row itself was changed and not a second bank
    // added.
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.BANCO WHERE CODIGO_BANCO = 238")), 1);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.BANCO WHERE CODIGO_BANCO = 237")), 0);

    // Any of the referring tables locks the code.
    for (const char *linha : {"INSERT INTO KAVRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO) VALUES (1, 238)",
                              "INSERT INTO KAVRA_FIN.AGENCIA (CODIGO_BANCO, CODIGO_AGENCIA) VALUES (238, '1')",
                              "INSERT INTO KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO VALUES (1, 1, 238)"}) {
        exec(QString::fromLatin1(linha) + u';');
        EXPECT_TRUE(BancoRegras::BancoReferenciado(238)) << linha;
        // Emptying the tables after each round leaves one reference at a time. A row left over
        // from an earlier round would make the next check pass by itself.
        exec(QStringLiteral("DELETE FROM KAVRA_FIN.TIPO_CODBAR; DELETE FROM KAVRA_FIN.AGENCIA; DELETE FROM KAVRA_FIN.BANCO_PRODUTO_FINANCEIRO;"));
    }
}

// The key lock follows a boleto configuration under homologation control on
// an account of the bank, or on an account it collects for.
TEST_F(BancosTest, HomologatedAccountOfTheBankOrOfItsCorrespondent) {
    EXPECT_FALSE(BancoRegras::BancoPossuiHomologacao(1));
    // Account 2 belongs to bank 237 and names account 1, of bank 1, as its correspondent. The
    // homologation row is on account 2, so bank 1 is reached through that link alone.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, SEQ_CONTA_CORRESPONDENTE) "
                        "VALUES (2, 237, 1);"
                        "INSERT INTO KAVRA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, SEQUENCIAL_CONTA_CORRENTE) VALUES (1, 2);"));
    EXPECT_TRUE(BancoRegras::BancoPossuiHomologacao(237));   // its own account
    EXPECT_TRUE(BancoRegras::BancoPossuiHomologacao(1));     // the correspondent of that account
    EXPECT_FALSE(BancoRegras::BancoPossuiHomologacao(341));
}

// Digits only, eight at most; backspace always.
TEST(BancoIspb, KeysTheIspbEditAccepts) {
    // The key is judged against the text as it is before the key goes in: seven digits still take
    // an eighth, eight take no ninth. Backspace passes even then, or a full field could not be
    // corrected.
    struct Caso {
        const char *atual;
        char tecla;
        bool aceita;
    } const casos[] = {{"", '7', true}, {"", 'a', false}, {"1234", '-', false}, {"1234567", '8', true},
                       {"12345678", '9', false}, {"12345678", '\b', true}};
    for (const Caso &c : casos)
        EXPECT_EQ(BancoRegras::AceitaTeclaIspb(QString::fromLatin1(c.atual), QChar(c.tecla)), c.aceita) << c.atual << " + " << c.tecla;
}

// Starts from bank 1 with two barcode types: type 1 is the default and has three fields, type 2 is
// not the default and has none. Two of the fields have TIPO 0, with orders 1 and 2, and one has
// TIPO 1, with order 1. The tests count on these numbers, so a change to the rows changes what
// they expect.
class TiposCodBarTest : public BancosTest {
protected:
    void SetUp() override {
        // The base SetUp() comes first, as the inserts and the list need the database it prepares.
        BancosTest::SetUp();
        // The CONFIG_BOLETO rows are inserted without column names, so their values must follow
        // the table's column order, and a column added there would break them.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (1, 1, 'Padrão', 1);
INSERT INTO KAVRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (2, 1, 'Convênio', 0);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (1, 1, 1, 1, 'CODIGO_BANCO', 'Banco', 1, 3, 0);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (2, 1, 1, 2, 'VALOR_DOCUMENTO', 'Valor', 10, 10, 0);
INSERT INTO KAVRA_FIN.CONFIG_BOLETO VALUES (3, 1, 1, 1, 'FATOR_VENCIMENTO', 'Fator', 34, 4, 1);
)"));
        lista = abreLista();
        // The list stands on bank 1, and the same code goes into the parameter before open(),
        // which then loads the two types of that bank.
        lista->Q_Banco.locate(QStringLiteral("CODIGO_BANCO"), 1);
        tipos = &lista->Detalhe->Q_TipoCodBar;
        tipos->paramByName(QStringLiteral("codigo_banco")).setAsFloat(1);
        tipos->open();
    }
    // Turns a result into one string per row, with the columns joined by a bar, so that a whole
    // result can be compared at once. The comparison depends on row order, so SQL that returns
    // several rows needs an ORDER BY or a fixed sequence.
    QStringList linhas(const QString &sql) {
        QStringList out;
        db::Cursor c = connection->query(sql);
        while (c.next()) {
            QStringList valores;
            for (int i = 0; i < c.columnCount(); ++i) valores << c.value(i).toString();
            out << valores.join(u'|');
        }
        return out;
    }
    // Both pointers are set in SetUp(). tipos points at a query inside the detail form, so it is
    // valid only while that form exists and must not be deleted.
    TF_Banco *lista = nullptr;
    db::Query *tipos = nullptr;
};

// At most one default type per bank: a second is refused, unticking the
// default leaves the bank with none, and then another may become default.
TEST_F(TiposCodBarTest, OneDefaultTypePerBank) {
    TF_TipoCodBar *dialogo = lista->Detalhe->TipoCodBar;
    dialogo->MainTable = tipos;
    tipos->append();
    // The test does not set the bank on the new row: append() fills it in, along with a default
    // mark of 0.
    EXPECT_EQ(tipos->fieldByName(QStringLiteral("CODIGO_BANCO")).asInteger(), 1);
    EXPECT_EQ(tipos->fieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).asInteger(), 0);
    tipos->fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("Outro"));
    // Type 1 already holds the mark for this bank, so saving a second one is refused.
    tipos->fieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).setValue(1);
    EXPECT_THROW(dialogo->Grava(), Abort);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco.")});
    // Without cancel() the refused row would still be pending when locate() looks for type 1.
    tipos->cancel();

    ASSERT_TRUE(tipos->locate(QStringLiteral("ID_TIPO_CODBAR"), 1));
    tipos->edit();
    // The order matters: type 1 gives up the mark in a save of its own before type 2 takes it. The
    // other way round, the bank would have two and the save would be refused as above.
    tipos->fieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).setValue(0);
    dialogo->Grava();
    ASSERT_TRUE(tipos->locate(QStringLiteral("ID_TIPO_CODBAR"), 2));
    tipos->edit();
    tipos->fieldByName(QStringLiteral("CODIGO_BARRA_PADRAO")).setValue(1);
    dialogo->Grava();
    EXPECT_EQ(linhas(QStringLiteral("SELECT ID_TIPO_CODBAR FROM KAVRA_FIN.TIPO_CODBAR WHERE CODIGO_BARRA_PADRAO = 1")), QStringList{u"2"_qs});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// A copy carries the description and every field to the other bank and is
// never that bank's default; an unknown destination copies nothing.
TEST_F(TiposCodBarTest, CopyingATypeToAnotherBank) {
    // The result is the key of the new type, which the queries below put into their SQL. The
    // source is the default of bank 1, so the 0 in the copy shows that the mark is reset and not
    // carried over.
    const double novo = BancoRegras::CopiaTipoCodBar(1, 237);
    EXPECT_EQ(linhas(QStringLiteral("SELECT CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO FROM KAVRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = %1")
                         .arg(novo)),
              QStringList{u"237|Padrão|0"_qs});
    // Keys and bank code are left out because they differ between source and copy. The ORDER BY
    // lines both lists up row by row.
    const QString campos = QStringLiteral("SELECT ORDEM, NOME_CAMPO, DESCRICAO, POSICAO, TAMANHO, TIPO FROM KAVRA_FIN.CONFIG_BOLETO "
                                          "WHERE ID_TIPO_CODBAR = %1 ORDER BY TIPO, ORDEM");
    EXPECT_EQ(linhas(campos.arg(novo)), linhas(campos.arg(1)));
    // Without this count, two empty lists would pass as equal.
    EXPECT_EQ(linhas(campos.arg(novo)).size(), 3);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = %1 AND CODIGO_BANCO = 237").arg(novo)), 3);

    auto *copia = new TF_Copia_Config_Boleto(lista);
    copia->create();
    copia->idTipoCodBarOrigem = 1;
    copia->edtBanco->setText(QStringLiteral("999"));
    // Counted after the first copy was made, so the comparison below speaks for the refused copy
    // alone.
    const int antes = conta(QStringLiteral("KAVRA_FIN.TIPO_CODBAR"));
    EXPECT_THROW(copia->B_OKClick(copia->B_OK), Abort);
    EXPECT_EQ(shown(), QStringList{u"Banco Destino informado (999) não encontrado !\rInforme um Banco válido!"_qs});
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.TIPO_CODBAR")), antes);
    copia->release();
}

// A field names one of the boleto columns exactly; a new one starts as a
// barcode field after the type's last barcode field.
TEST_F(TiposCodBarTest, FieldNamesAndOrderOfANewField) {
    TF_TipoCodBar *dialogo = lista->Detalhe->TipoCodBar;
    dialogo->MainTable = tipos;
    ASSERT_TRUE(tipos->locate(QStringLiteral("ID_TIPO_CODBAR"), 1));
    db::Query &campos = dialogo->Q_Config_Boleto;
    campos.paramByName(QStringLiteral("ID_TIPO_CODBAR")).setAsFloat(1);
    campos.open();
    dialogo->ConfigBoleto->MainTable = &campos;
    campos.append();
    EXPECT_EQ(campos.fieldByName(QStringLiteral("TIPO")).asInteger(), 0);
    // The highest order among the TIPO 0 fields of type 1 is 2, so the new field gets 3.
    EXPECT_EQ(campos.fieldByName(QStringLiteral("ORDEM")).asInteger(), 3);
    // A right name in the wrong case is refused too: nosso_numero fails here, while NOSSO_NUMERO
    // is saved below. A failed save leaves the new row open, so the same row takes the next name.
    // Reading shown() in each round keeps the expected list at one message.
    for (const char *nome : {"nosso_numero", "SEQUENCIAL_TITULO_PAGAR", "ID_TITULO_PAGAR_MODALIDADE", "CONTA_CORRENTE", "VALOR", "X'; DROP"}) {
        campos.fieldByName(QStringLiteral("NOME_CAMPO")).setValue(QString::fromLatin1(nome));
        EXPECT_THROW(dialogo->ConfigBoleto->Grava(), Abort) << nome;
        EXPECT_EQ(shown(), QStringList{u"Nome de Campo Inválido!"_qs}) << nome;
    }
    campos.fieldByName(QStringLiteral("NOME_CAMPO")).setValue(QStringLiteral("NOSSO_NUMERO"));
    // The order was given while TIPO was 0 and is not worked out again when TIPO changes, so the
    // row is stored as 3|1.
    campos.fieldByName(QStringLiteral("TIPO")).setValue(1);
    dialogo->ConfigBoleto->Grava();
    EXPECT_EQ(linhas(QStringLiteral("SELECT ORDEM, TIPO FROM KAVRA_FIN.CONFIG_BOLETO WHERE NOME_CAMPO = 'NOSSO_NUMERO'")),
              QStringList{u"3|1"_qs});
    // The search offers exactly the names the save accepts.
    EXPECT_EQ(linhas(BancoRegras::SqlCamposBoleto()), BancoRegras::CamposBoleto());
}

// Deleting a type asks once; No keeps the type and its fields, Yes removes
// both together.
TEST_F(TiposCodBarTest, DeletingATypeWithItsFields) {
    ASSERT_TRUE(tipos->locate(QStringLiteral("ID_TIPO_CODBAR"), 1));
    // The answer is set before the call because the question is asked and answered inside it.
    dialogs->answer(ui::mrNo);
    EXPECT_FALSE(BancoRegras::ExcluiTipoCodBar(*tipos));
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 1")), 3);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 1")), 1);
    dialogs->answer(ui::mrYes);
    EXPECT_TRUE(BancoRegras::ExcluiTipoCodBar(*tipos));
    // The same text twice means one question per call, first for the No and then for the Yes.
    // Removing the fields and the type together asks nothing further.
    EXPECT_EQ(shown(), (QStringList{u"Existem registros de campos para esse tipo de CodBar.\rDeseja excluir eles para poder continuar?"_qs,
                                    u"Existem registros de campos para esse tipo de CodBar.\rDeseja excluir eles para poder continuar?"_qs}));
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = 1")), 0);
    EXPECT_EQ(conta(QStringLiteral("KAVRA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 1")), 0);
    // A type without fields gets the plain question.
    ASSERT_TRUE(tipos->locate(QStringLiteral("ID_TIPO_CODBAR"), 2));
    dialogs->answer(ui::mrYes);
    EXPECT_TRUE(BancoRegras::ExcluiTipoCodBar(*tipos));
    EXPECT_EQ(shown(), QStringList{u"Deseja excluir registro?"_qs});
    // Bank 1 had just these two types, so the dataset is now empty. A further call has no current
    // row to delete: it aborts with a message instead of asking.
    EXPECT_TRUE(tipos->isEmpty());
    EXPECT_THROW(BancoRegras::ExcluiTipoCodBar(*tipos), Abort);
    EXPECT_EQ(shown(), QStringList{u"Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"_qs});
}

// Statement texts map to a credit and a debit history of their own nature;
// only the text is required and it is kept in upper case.
TEST_F(BancosTest, StatementMappingChecks) {
    using BancoRegras::Natureza;
    // The description is returned when the history has the nature asked for. Code 10 is a credit
    // and 20 a debit, so the refusals below swap the two natures and add code 99, which does not
    // exist.
    EXPECT_EQ(BancoRegras::DescricaoHistorico(10, Natureza::Credito), u"Depósito");
    EXPECT_EQ(BancoRegras::DescricaoHistorico(20, Natureza::Debito), u"Tarifa");
    struct Caso {
        int codigo;
        Natureza natureza;
        const char *mensagem;
    } const recusas[] = {{10, Natureza::Debito, "Histórico Bancário não é do tipo 'Débito'."},
                         {20, Natureza::Credito, "Histórico Bancário não é do tipo 'Crédito'."},
                         {99, Natureza::Credito, "Histórico Bancário Inexistente."}};
    for (const Caso &c : recusas) {
        EXPECT_THROW(BancoRegras::DescricaoHistorico(c.codigo, c.natureza), Abort);
        EXPECT_EQ(shown(), QStringList{QString::fromUtf8(c.mensagem)});
    }

    TF_Banco *lista = abreLista();
    lista->Q_Banco.locate(QStringLiteral("CODIGO_BANCO"), 237);
    TF_Banco_Detalhe *detalhe = lista->Detalhe;
    db::Query &mapas = detalhe->Q_HistConcBanco;
    mapas.paramByName(QStringLiteral("CODIGO_BANCO")).setAsFloat(237);
    mapas.open();
    detalhe->Extrato->MainTable = &mapas;
    mapas.append();
    // As with barcode types, append() fills in the bank the dataset was opened for, so the new
    // mapping belongs to bank 237 without the test setting it.
    EXPECT_EQ(mapas.fieldByName(QStringLiteral("CODIGO_BANCO")).asInteger(), 237);
    EXPECT_EQ(mapas.fieldByName(QStringLiteral("ATUALIZA_EXTRATO")).asInteger(), 1);
    EXPECT_EQ(mapas.fieldByName(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO")).asInteger(), 0);
    // The text is still empty here. The refused row stays open, and the same row is saved once the
    // text is set.
    EXPECT_THROW(detalhe->Extrato->Grava(), Abort);
    EXPECT_EQ(shown(), QStringList{u"Campo descrição precisa ser preenchido."_qs});
    mapas.fieldByName(QStringLiteral("HISTORICO_CORRESPONDENTE")).setValue(QStringLiteral("tarifa doc"));
    detalhe->Extrato->Grava();
    // No history code was set, so NVL turns the null into 0 and the joined value ends in /0. This
    // shows that a mapping may be stored without a history.
    EXPECT_EQ(scalar(QStringLiteral("SELECT HISTORICO_CORRESPONDENTE || '/' || NVL(CODIGO_HISTORICO_BANCARIO, 0) FROM "
                                    "KAVRA_FIN.HISTORICO_CONCILIACAO_EXTRATO WHERE CODIGO_BANCO = 237"))
                  .toString(),
              u"TARIFA DOC/0");
}

// The register's statements as the module writes them run on the schema.
TEST(BancoCorpus, EveryStatementOfTheRegisterRuns) {
    // The filter goes by the start of the name, so statements of other forms in the same data file
    // are left out.
    QStringList sqls = LeCorpus(QStringLiteral(KAVRA_TEST_DATA "/receivables_and_modality_editor.sql"), [](const QString &name) {
        return name.startsWith(u"TF_Banco") || name.startsWith(u"TF_TipoCodBar") || name.startsWith(u"TF_Copia_Config_Boleto");
    });
    // Guards against a filter or data file that yields too little: the run below would otherwise
    // pass without having tried the recorded statements.
    ASSERT_GE(sqls.size(), 6);
    db::Query q[5] = {db::Query(QStringLiteral("x")), db::Query(QStringLiteral("x")), db::Query(QStringLiteral("x")),
                      db::Query(QStringLiteral("x")), db::Query(QStringLiteral("x"))};
    db::UpdateSql u[5];
    // Each call fills one query and its update set. The queries are not opened in this test; just
    // the SQL they end up holding is used.
    BancoSql::ConfiguraBancos(q[0], u[0]);
    BancoSql::ConfiguraProdutos(q[1], u[1]);
    BancoSql::ConfiguraTiposCodBar(q[2], u[2]);
    BancoSql::ConfiguraCamposBoleto(q[3], u[3]);
    BancoSql::ConfiguraMapeamentos(q[4], u[4]);
    // Five datasets with one select and three changes each add 20 statements, and the next line
    // adds two more.
    for (int i = 0; i < 5; ++i) sqls << q[i].sql().text() << u[i].insertSql << u[i].modifySql << u[i].deleteSql;
    sqls << BancoRegras::SqlProdutosDisponiveis() << BancoRegras::SqlHistoricos(BancoRegras::Natureza::Debito);
    // Every parameter is bound to 1 on an empty register.
    auto db = db::server::openDatabase(kavra::db::testing::freshDatabase(QStringLiteral(":memory:")));
    // The callback prepares data for a given statement. With parameters bound to 1, an inserted
    // boleto field refers to type 1, which an empty register does not have, so that type is added
    // for it.
    ExecutaCorpus(*db, sqls, [&](const QString &sql) {
        if (sql.contains(u"INTO KAVRA_FIN.CONFIG_BOLETO"))   // a field needs its type
            db->execute(QStringLiteral("INSERT INTO KAVRA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO) VALUES (1, 1)"));
    });
}

} // namespace
