/*
 * Exercises the rules of the receivable-title form against a test database: what a new row starts
 * with, which saves are refused and with what message, and what reaches the tables. The fixture
 * opens the form and runs its search, novo() puts a valid row into the dataset, a test changes one
 * thing, and grava() posts it. Messages are read back through shown(), stored values through SQL.
 * A posted row reaches its final state with applyUpdates() and commitUpdates(), and a refused one
 * has to be cancelled before the next insert. The last test needs no form and checks a plain rule
 * function.
 */
#include "ReceivablesFixture.h"

#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/DataControls.h"
#include "receivables/U_Titulo_Receber_Novo.h"

using namespace kavra;

namespace {

class TituloReceberRegrasTest : public ReceivablesTest {
protected:
    // The base fixture is set up first, as the form's search needs the test database behind it.
    // Each test then starts with the search already run once.
    void SetUp() override {
        ReceivablesTest::SetUp();
        form = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
        form->B_PesquisaClick();
    }
    // Returns the field itself, so setValue() on the result writes into the row the dataset stands
    // on at that moment. After a search or a cancel the same name reads another row.
    db::Field &campo(const char *name) { return form->Q_Titulo_Receber.fieldByName(QString::fromLatin1(name)); }
    // A new manual title that passes every check, due next Saturday.
    void novo() {
        // The insert comes first because it fills the defaults, including CHAVE; the assignments
        // below then add or replace single fields.
        form->Q_Titulo_Receber.insert();
        campo("NUMERO_TITULO").setValue(QStringLiteral("M1"));
        campo("CODIGO_EMPENHO").setValue(QStringLiteral("3101"));
        campo("VALOR").setValue(100.0);
        campo("ID_ESPECIE_COBRANCA").setValue(1);
        // The walk starts tomorrow, so the due date lies one to seven days ahead: run on a Friday
        // it is the next day, run on a Saturday it is a week later. A weekend date is chosen
        // because ASavedManualTitle checks that the save moves it to Monday.
        DateTime sabado = DateTime::today().addDays(1);
        while (sabado.date().dayOfWeek() != 6) sabado = sabado.addDays(1);
        campo("DATA_VENCIMENTO").setValue(QVariant::fromValue(sabado));
    }
    // Posts the row; false when a check refused it.
    bool grava() {
        // Only Abort counts as a refusal. Another exception, such as a database error, passes
        // through and fails the test instead of looking like a failed check.
        try {
            form->Q_Titulo_Receber.post();
            return true;
        } catch (const Abort &) {
            return false;
        }
    }
    TF_Titulo_Receber_Novo *form = nullptr;
};

TEST_F(TituloReceberRegrasTest, ANewTitleStartsAsAManualTitleOfTheChosenCompany) {
    // Pairs the key chosen in the company combo with the company and index the new row must carry.
    struct Caso {
        double combo, empresa, indice;
    };
    // Key 0 is no company of its own here: the row falls back to company 1 with index 1, while key
    // 2 gives company 2 with index 2.
    for (const Caso &c : {Caso{0, 1, 1}, Caso{2, 2, 2}}) {
        form->DBLookupComboBox1->setKeyValue(c.combo);
        form->Q_Titulo_Receber.insert();
        EXPECT_EQ(campo("CODIGO_EMPRESA").asFloat(), c.empresa);
        EXPECT_EQ(campo("CODIGO_EMPRESA_LOCAL").asFloat(), c.empresa);
        EXPECT_EQ(campo("CODIGO_INDICE").asFloat(), c.indice);
        EXPECT_EQ(campo("ORIGEM").asString(), u"D");
        EXPECT_EQ(campo("MANUAL").asFloat(), 1);
        EXPECT_EQ(campo("SITUACAO_APROVACAO").asString(), u"P");
        EXPECT_EQ(campo("DESCRICAO_SITUACAO_APROVACAO").asString(), u"Pendente");
        EXPECT_EQ(campo("CODIGO_ESPECIE").asString(), u"NP");
        EXPECT_EQ(campo("DESCRICAO_ESPECIE_TITULO").asString(), u"Promissória");
        EXPECT_EQ(campo("DATA_EMISSAO").asDateTime(), DateTime::today());
        EXPECT_EQ(campo("NUMERO_TITULO_BANCO").asString(), u".");
        EXPECT_EQ(campo("CIFRA_MOEDA_NACIONAL").asString(), u"R$");
        // The key is already assigned at insert, before any post. Other tests depend on this when
        // they read CHAVE right after novo().
        EXPECT_GE(campo("CHAVE").asFloat(), 100001);
        // Dropping the row lets the next case insert a fresh one, whose defaults are worked out
        // again from the new combo key.
        form->Q_Titulo_Receber.cancel();
    }
}

// Every refusal shows its own message and keeps the row in editing.
TEST_F(TituloReceberRegrasTest, SaveChecksAndTheirMessages) {
    // The parameter value 5 opens a window of five days back for the emission date. Client 5001
    // and agent 9 share the inactive entity 77, so one row serves both of the inactive cases.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIS.PARAMETRO_CONTABIL (PARAMETRO, VALOR_N) VALUES ('p$dias_emissao_titulo_avulso', 5);
INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (77, 'Cliente Inativo', 0);
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (5001, 'Cliente Inativo', 77);
INSERT INTO KAVRA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (9, 'Agente Inativo', 77);
)"));
    const DateTime hoje = DateTime::today();
    // Both ends of the window are allowed: the cases below save with today and today minus 5, and
    // are refused with today minus 6 and tomorrow.
    const QString janela = u"Data de Emissão não permitida!\n Informe uma data entre "_qs + ptbr::formatDate(hoje.addDays(-5)) + u" e "_qs
                           + ptbr::formatDate(hoje);
    // prepara runs after novo(), so a refusal comes from the one thing the case changed in a row
    // that would otherwise be saved.
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        QString mensagem;   // empty: saved
    };
    const QList<Caso> casos = {
        {"emissão hoje", [] {}, {}},
        {"emissão cinco dias atrás", [&] { campo("DATA_EMISSAO").setValue(QVariant::fromValue(hoje.addDays(-5))); }, {}},
        {"emissão seis dias atrás", [&] { campo("DATA_EMISSAO").setValue(QVariant::fromValue(hoje.addDays(-6))); }, janela},
        {"emissão amanhã", [&] { campo("DATA_EMISSAO").setValue(QVariant::fromValue(hoje.addDays(1))); }, janela},
        {"empenho de despesa", [&] { campo("CODIGO_EMPENHO").setValue(QStringLiteral("4101")); },
         QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !")},
        {"conta contábil de despesa", [&] {
             campo("CODIGO_EMPENHO").setValue(QStringLiteral("4101"));
             // The same expense code 4101 is refused as in the case before, but with this flag on
             // the message speaks of a "Conta Contábil" instead of an "empenho".
             form->plano_contas_unificado = true;
         },
         QStringLiteral("A Conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !")},
        {"origem faturamento", [&] { campo("ORIGEM").setValue(QStringLiteral("F")); },
         QStringLiteral("Não é possível incluir títulos com a Origem Faturamento!")},
        {"cliente inativo", [&] {
             campo("CODIGO_CLIENTE").setValue(5001);
             campo("RAZAO_SOCIAL_CLIENTE").setValue(QStringLiteral("Cliente Inativo"));
         },
         QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")},
        {"agente inativo", [&] {
             campo("CODIGO_REPRESENTANTE").setValue(9);
             campo("RAZAO_SOCIAL_REPRESENTANTE").setValue(QStringLiteral("Agente Inativo"));
         },
         QStringLiteral("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ")},
        {"objeto de custo obrigatório", [&] {
             // This rule comes from the company's parameter row and not from the title, so the
             // case adds a row for company 1, the one the new title belongs to.
             exec(QStringLiteral("INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, OBRIGATORIO_OBJETO_CUSTO) VALUES (1, 1);"));
         },
         QStringLiteral("Objeto de Custo Obrigatório")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Cases leave their mark outside the title: one turns this flag on, another inserts a
        // parameter row. Both are undone here, otherwise the cases after them would meet a
        // different rule.
        form->plano_contas_unificado = false;
        exec(QStringLiteral("DELETE FROM KAVRA_FIN.PARAMETROS;"));
        novo();
        c.prepara();
        const bool gravou = grava();
        EXPECT_EQ(gravou, c.mensagem.isEmpty());
        // Comparing the whole list also catches a second message, or one left over from the case
        // before.
        EXPECT_EQ(shown(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        if (gravou) {
            // The saved row is written out and its pending changes are closed, so the next case
            // starts without them.
            form->Q_Titulo_Receber.applyUpdates();
            form->Q_Titulo_Receber.commitUpdates();
        } else {
            // A refusal must leave the user in the new row, able to correct it. The cancel
            // afterwards clears it for the next case.
            EXPECT_EQ(form->Q_Titulo_Receber.state(), db::DataSetState::Insert);
            form->Q_Titulo_Receber.cancel();
        }
    }
}

// What the save writes: a manual title, its dates without time, null amounts
// as 0, and the due date moved off the weekend after the post.
TEST_F(TituloReceberRegrasTest, ASavedManualTitle) {
    novo();
    const double chave = campo("CHAVE").asFloat();
    const DateTime sabado = campo("DATA_VENCIMENTO").asDateTime();
    // Adds three quarters of a day, that is 18:00 on the Saturday, to show that the time is
    // dropped when the title is saved.
    campo("DATA_VENCIMENTO").setValue(QVariant::fromValue(sabado.addDays(0.75)));
    ASSERT_TRUE(grava());
    form->Q_Titulo_Receber.applyUpdates();   // as the dialog's save does next: nothing is written twice
    form->Q_Titulo_Receber.commitUpdates();
    db::Cursor c = connection->query(
        QStringLiteral("SELECT MANUAL, ORIGEM, DATA_VENCIMENTO, MULTA, DESCONTO, SEQUENCIAL_ESPECIE_TITULO FROM KAVRA_FIN.TITULO_RECEBER "
                       "WHERE SEQUENCIAL_TITULO_RECEBER = :K"),
        {{QStringLiteral("K"), chave}});
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.toDouble(0), 1);
    EXPECT_EQ(c.toString(1), u"D");
    // A whole number of days is expected: Saturday plus 2, without the 0.75 typed above.
    EXPECT_EQ(c.toDouble(2), sabado.addDays(2).days());   // Monday
    // novo() sets neither MULTA nor DESCONTO, so these two columns show how amounts left null are
    // stored.
    EXPECT_EQ(c.toDouble(3), 0);
    EXPECT_EQ(c.toDouble(4), 0);
    // The species was not typed either; 2 is the one the insert chose by default.
    EXPECT_EQ(c.toDouble(5), 2);
    // A second row here would mean that the post and the applyUpdates() after it had both inserted
    // the title.
    EXPECT_FALSE(c.next());
}

// A saved manual title is pending where the company approves manual titles,
// and reads back so in the list; elsewhere it needs no approval.
TEST_F(TituloReceberRegrasTest, ApprovalStateOfASavedManualTitle) {
    // The third case turns approval on for company 2 while the title belongs to company 1, so it
    // proves that the title's own company decides. The last one shows that no parameter row counts
    // the same as a 0.
    const struct {
        const char *parametros;   // the company's parameter row, or none
        const char *situacao, *descricao;
    } casos[] = {
        {"INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, OBRIG_APROV_RECEBER_MANUAIS) VALUES (1, 1);", "P", "Pendente"},
        {"INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, OBRIG_APROV_RECEBER_MANUAIS) VALUES (1, 0);", "", "Aprovado"},
        {"INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, OBRIG_APROV_RECEBER_MANUAIS) VALUES (2, 1);", "", "Aprovado"},
        {"", "", "Aprovado"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.parametros);
        // At most one parameter row stands at a time; without the delete, the row of an earlier
        // case would still decide.
        exec(QStringLiteral("DELETE FROM KAVRA_FIN.PARAMETROS;"));
        if (*c.parametros) exec(QString::fromLatin1(c.parametros));
        novo();
        // The key is kept now because the search below reloads the list and moves off this row.
        const double chave = campo("CHAVE").asFloat();
        ASSERT_TRUE(grava());
        form->Q_Titulo_Receber.applyUpdates();
        form->Q_Titulo_Receber.commitUpdates();
        EXPECT_EQ(scalar(QStringLiteral("SELECT NVL(SITUACAO_APROVACAO, '') FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                             .arg(chave))
                      .toString(),
                  QString::fromLatin1(c.situacao));
        // Searching again makes the description come from the stored title, not from the
        // "Pendente" that the insert put into the row in memory.
        form->B_PesquisaClick();
        ASSERT_TRUE(form->Q_Titulo_Receber.locate(QStringLiteral("CHAVE"), chave));
        EXPECT_EQ(campo("DESCRICAO_SITUACAO_APROVACAO").asString(), QString::fromUtf8(c.descricao));
    }
}

// The species table also holds the payables' species: a new title takes the
// highest species receivable titles use, not a payable one above it.
TEST_F(TituloReceberRegrasTest, ANewTitleDefaultsToAReceivableSpecies) {
    // 7202 lies above the species the fixture brings, so a plain highest-of-all choice would pick
    // it.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
                        "VALUES (7202, 'TIT', 'Título a Pagar');"));
    form->Q_Titulo_Receber.insert();
    EXPECT_EQ(campo("CODIGO_ESPECIE").asString(), u"TIT") << "no receivable title yet: the highest of all";
    form->Q_Titulo_Receber.cancel();
    // Once a receivable title uses species 1, the highest in use is 1. The default becomes "DM",
    // neither species 2 nor the payable 7202.
    titulo(1, 5, {}, QStringLiteral("SEQUENCIAL_ESPECIE_TITULO = 1"));
    form->Q_Titulo_Receber.insert();
    EXPECT_EQ(campo("CODIGO_ESPECIE").asString(), u"DM");
    EXPECT_EQ(campo("DESCRICAO_ESPECIE_TITULO").asString(), u"Duplicata");
    form->Q_Titulo_Receber.cancel();
}

// A title reimbursing an advance of 1000.00, with 600.00 paid and 300.00 of
// other titles, may be worth 100.00 and no more.
TEST_F(TituloReceberRegrasTest, SupplierAdvanceLimit) {
    // Advance 1 is worth 1000 and belongs to payable title 50, of which 600 is paid. Receivable
    // title 9 is already linked to it as a reimbursement.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_PAGAR, VALOR_ADIANTAMENTO, DATA_CRIACAO)
VALUES (1, 50, 1000, TO_DATE('02/12/2026', 'DD/MM/YYYY'));
INSERT INTO KAVRA_MAT.VENCIMENTOS_NOTA (ID_VENCIMENTO_NOTA, SEQUENCIAL_TITULO_PAGAR, VALOR_PAGO) VALUES (1, 50, 600);
INSERT INTO KAVRA_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_RECEBER) VALUES (1, 9);
)"));
    titulo(9, 5, {}, QStringLiteral("VALOR = 300"));
    novo();
    // The link is written with the key of a title not yet posted, which works because CHAVE is set
    // at insert.
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.ADIANTAMENTO_RESARCIMENTO (ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_TITULO_RECEBER) "
                        "VALUES (1, %1);").arg(campo("CHAVE").asFloat()));
    // 300 from title 9 plus 100.01 makes the 400,01 of the message; with the 600 paid that is
    // 1000.01, one cent over the advance.
    campo("VALOR").setValue(100.01);
    EXPECT_FALSE(grava());
    EXPECT_EQ(shown(), QStringList{u"Este título pertence a um Adiantamento de Fornecedores do dia 02/12/2026.A somatória dos "
                                   "ressarcimentos: 400,01 com valor compensado :600,00, ultrapassa o valor do adiantamento:1000,00. "
                                   "Por Favor, verifique!"_qs});
    // The refused row is still in editing, so the value is corrected in place. 300 + 100 + 600 is
    // exactly 1000, and reaching the limit is allowed.
    campo("VALOR").setValue(100.0);
    EXPECT_TRUE(grava());
    EXPECT_EQ(form->Estado.id_adiantamento_fornecedor, 0);   // reset after the real post
}

TEST_F(TituloReceberRegrasTest, EmissionDateIsTypedOnlyForNewManualTitlesWithALimit) {
    // This stored title is what the dataset falls back to after the first cancel, and gives the
    // edit() further down a row to open.
    titulo(1, 5);
    form->B_PesquisaClick();
    novo();
    EXPECT_FALSE(form->habilitarDataEmissao(form->Q_Titulo_Receber));   // no parameter row
    // The answer changes with this insert although the form stays open, so the limit must be read
    // at the time of the call and not kept from the start.
    exec(QStringLiteral("INSERT INTO KAVRA_FIS.PARAMETRO_CONTABIL (PARAMETRO, VALOR_N) VALUES ('p$dias_emissao_titulo_avulso', 3);"));
    EXPECT_TRUE(form->habilitarDataEmissao(form->Q_Titulo_Receber));
    // Still a new row with a limit in place, but an origin other than "D" is enough to close the
    // field.
    campo("ORIGEM").setValue(QStringLiteral("P"));
    EXPECT_FALSE(form->habilitarDataEmissao(form->Q_Titulo_Receber));
    form->Q_Titulo_Receber.cancel();
    // Now an existing title is being changed, and the limit alone does not open the date.
    form->Q_Titulo_Receber.edit();
    EXPECT_FALSE(form->habilitarDataEmissao(form->Q_Titulo_Receber));
    form->Q_Titulo_Receber.cancel();
}

} // namespace

namespace {

// The manual-title report: previewed, or archived with the title as a PDF
// (a second archive replaces the first).
TEST_F(TituloReceberRegrasTest, ManualTitleReportIsPreviewedOrArchived) {
    titulo(7, 5, {}, QStringLiteral("ORIGEM = 'D', OBSERVACAO = 'Aluguel do galpão'"));
    // 404 is a title that does not exist. The last argument selects the preview (0) or the archive
    // (1): the preview tells the user there is no data, the archive says nothing.
    form->GeraRelatorio(404, DateTime::today(), 0);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Não Existe dados para ser impresso.")});
    form->GeraRelatorio(404, DateTime::today(), 1);
    EXPECT_TRUE(shown().isEmpty());

    form->GeraRelatorio(7, DateTime::today(), 0);
    const QStringList preview = shown();
    ASSERT_EQ(preview.size(), 1);
    EXPECT_TRUE(preview.first().contains(u"Título a Receber Manual"));
    EXPECT_TRUE(preview.first().contains(u"Aluguel do galpão"));

    // The report is archived twice on purpose: the count of 1 below shows that the title keeps a
    // single attachment.
    for (int vez = 0; vez < 2; ++vez) form->GeraRelatorio(7, DateTime::today(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA_FIN.TITULO_RECEBER_ANEXO")).toInt(), 1);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT NOME_RELATORIO FROM KAVRA_FIN.TITULO_RECEBER_ANEXO")).toString().startsWith(u"TR7_"));
    // "%PDF" is the signature a PDF file begins with, so the stored bytes are checked as a
    // document and not merely as present.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT RELATORIO_APROVACAO FROM KAVRA_FIN.TITULO_RECEBER_ANEXO")).toByteArray().startsWith("%PDF"));
}

} // namespace

namespace {

// With origin "F" the flag mostrando decides: true closes all the choices, false gives the same
// two as "D". The academic variant inserts "M" at index 5, so its lists have seven entries, with
// "O" moved to the end.
TEST(OrigensTitulo, AnEditedTitleStaysInItsOriginOrMovesBetweenDiversosAndPrevisoes) {
    using TituloReceberRegras::OrigensHabilitadasNaAlteracao;
    struct Caso {
        const char *origem;
        bool mostrando, academico;
        QList<bool> habilitadas;   // D P F T A (M) O
    };
    const Caso casos[] = {
        {"D", true, false, {true, true, false, false, false, false}},
        {"F", true, false, {false, false, false, false, false, false}},
        {"F", false, false, {true, true, false, false, false, false}},
        {"D", true, true, {true, true, false, false, false, false, true}},
        {"F", true, true, {false, false, false, false, false, false, false}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.origem);
        EXPECT_EQ(OrigensHabilitadasNaAlteracao(QString::fromLatin1(c.origem), c.mostrando, c.academico), c.habilitadas);
    }
    // Ties the order of the flags above to the real list: index 5 is "M" in the academic variant.
    EXPECT_EQ(TituloReceberRegras::Origens(true).at(5).valor, std::string("M"));
}

} // namespace
