/*
 * Drives the actions of the receivable title list against a test database and checks what they
 * leave behind: an exported file, log rows, dialog texts and a print preview. Where a case needs
 * titles, they are inserted before abre() opens the list, because abre() also runs the search that
 * selects them. Replies are queued on the recorded dialogs before the click that uses them, and
 * shown() then gives the texts in order. The batch case installs a recording issuer in place of
 * the boleto screens and removes it at its end.
 */
#include "ReceivablesFixture.h"

#include "platform/core/Cp1252.h"
#include "platform/core/tests/FalhaPlantada.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"
#include "receivables/EmissaoBoleto.h"
#include "receivables/TituloReceberCsv.h"
#include "receivables/U_Titulo_Receber_Inconsistencias.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>

using namespace kavra;

namespace {

// Steps shared by the cases: open the list, tick rows by key, and read a title's log. The log is
// read through the connection, not the form, so it shows what the run really stored.
class AcoesListaTest : public ReceivablesTest {
protected:
    // Both boxes are set before the search runs, so that settled and overdue titles are listed
    // too; the batch test needs its settled title 3 to be there to be ticked.
    TF_Titulo_Receber_Novo *abre() {
        auto *form = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
        form->cbLiquidados->setChecked(true);
        form->cbVencidos->setChecked(true);
        form->B_PesquisaClick();
        return form;
    }
    // Ticks rows through the grid model, as a click in the CHECK column would, and adds to the
    // ticks already set. The fatal assertions need a void function, and a failing one leaves only
    // this helper: the calling test goes on.
    void marca(TF_Titulo_Receber_Novo *form, std::initializer_list<double> keys) {
        for (double k : keys) {
            ASSERT_TRUE(form->Q_Titulo_Receber.locate(QStringLiteral("CHAVE"), k));
            ui::DatasetModel *grade = form->grd_TituloReceber->gridModel();
            // The model is brought in step with the dataset before an index is taken from it.
            grade->sync();
            // recNo() counts from 1 and model rows from 0, so record 3 is row 2. The column is
            // found by field name and does not depend on the grid's layout.
            ASSERT_TRUE(grade->setData(grade->index(form->Q_Titulo_Receber.recNo() - 1,
                                                    form->grd_TituloReceber->columnOf(QStringLiteral("CHECK"))),
                                       int(Qt::Checked), Qt::CheckStateRole));
        }
    }
    // The messages of one title in id order; an empty list means that nothing is logged for it.
    QStringList log(double chave) {
        QStringList out;
        db::Cursor c = connection->query(QStringLiteral("SELECT MENSAGEM FROM KAVRA_FIN.TITULO_RECEB_INCONSISTENCIA "
                                                        "WHERE SEQUENCIAL_TITULO_RECEBER = :K ORDER BY ID_TITULO_RECEB_INCONSISTENCIA"),
                                         {{QStringLiteral("K"), chave}});
        while (c.next()) out << c.toString(0);
        return out;
    }
};

// The export file, field by field: a name with a comma and a quote is quoted,
// amounts keep two decimals and a point, a settlement with its time. Rows
// the list has not read yet are exported without being read into it.
TEST_F(AcoesListaTest, CsvExportMatchesTheGoldenFile) {
    // Title 1 fills the client, the original due date and the settlement with its time, and its
    // 1234.5 must gain a second decimal. Title 2 leaves client, original due date and settlement
    // null, so the golden file covers empty fields as well.
    exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (1001, 'Açougue "Boi Gordo", Ltda');
INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, DATA_EMISSAO,
  DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, VALOR_RECEBIDO, CODIGO_CLIENTE, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO,
  ID_ESPECIE_COBRANCA, CODIGO_INDICE, ORIGEM, USUARIO_CRIACAO, DATA_BAIXA, CODIGO_TIPO_BAIXA)
VALUES (1, 1, 1, '10001', TO_DATE('01/11/2026', 'DD/MM/YYYY'), TO_DATE('01/12/2026', 'DD/MM/YYYY'),
  TO_DATE('30/11/2026', 'DD/MM/YYYY'), 1234.5, 1234.5, 1001, '3101', 1, 1, 1, 'F', 'KAVRA',
  TO_DATE('02/12/2026 12:30:00', 'DD/MM/YYYY HH24:MI:SS'), 3);
INSERT INTO KAVRA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, DATA_EMISSAO,
  DATA_VENCIMENTO, VALOR, CODIGO_EMPENHO, SEQUENCIAL_ESPECIE_TITULO, ID_ESPECIE_COBRANCA, CODIGO_INDICE, ORIGEM, USUARIO_CRIACAO)
VALUES (2, 1, 1, 'AV0002', TO_DATE('05/11/2026', 'DD/MM/YYYY'), TO_DATE('05/01/2027', 'DD/MM/YYYY'), 98765.43, '3101', 2, 2, 1,
  'D', 'KAVRA');
)"));
    auto *form = abre();
    // With one row per fetch, the sorted list holds only one of the two titles, which leaves the
    // export a row the list has not read.
    form->Q_Titulo_Receber.fetchSize = 1;
    // The golden file has a fixed row order, so the list is sorted by key first.
    form->OrdenaColunas({{QStringLiteral("CHAVE"), false}});
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("titulos.csv"));
    dialogs->answerFile(chosen);
    form->b_exportarClick(nullptr);
    // The empty text is the record of the file dialog; the message follows it.
    EXPECT_EQ(shown(), (QStringList{QString(), QStringLiteral("Arquivo gerado !")}));
    // Still one after the export: the second title reached the file without being fetched into the
    // list.
    EXPECT_EQ(form->Q_Titulo_Receber.fetchedCount(), 1);
    // The chosen name already ends in .csv and must not get the extension twice.
    EXPECT_FALSE(QFile::exists(chosen + u".csv"_qs));
    QFile written(chosen), golden(QStringLiteral(KAVRA_GOLDEN "/titulos_receber.csv"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // Compared as raw bytes, so the encoding and the line ends count too.
    EXPECT_EQ(bytes, golden.readAll()) << bytes.toStdString();

    // A disk that fails at any step (a full one at the close above all): the
    // clerk reads which file and why, never "Arquivo gerado !", and the file
    // exported before stays as it was.
    dialogs->takeRecords();
    kavra::arquivo::testing::confereCadaEtapa(chosen, [&] {
        // Each attempt asks for the file name again, so the reply is queued inside the callback.
        dialogs->answerFile(chosen);
        return kavra::arquivo::testing::mensagemDe([&] { form->b_exportarClick(nullptr); });
    });
    EXPECT_FALSE(shown().contains(QStringLiteral("Arquivo gerado !")));

    // The extension is added only where it is missing, and upper case counts as present.
    EXPECT_EQ(TituloReceberCsv::NomeArquivo(QStringLiteral("/tmp/lista")), u"/tmp/lista.csv");
    EXPECT_EQ(TituloReceberCsv::NomeArquivo(QStringLiteral("/tmp/lista.CSV")), u"/tmp/lista.CSV");
}

// Texts a spreadsheet would run are written behind an apostrophe; numbers
// (a negative amount too) and harmless texts as they are.
TEST_F(AcoesListaTest, CsvNeutralisesFormulas) {
    // Each pair is the title number as stored and the cell expected in the file, with the commas
    // around it so that the whole cell is matched. A quote or a CR also puts the cell in quotes, a
    // tab does not: =A1&"x" gains the apostrophe, doubled quotes and outer quotes.
    const struct {
        const char *numero, *celula;
    } casos[] = {
        {"=A1&\"x\"", ",\"'=A1&\"\"x\"\"\","},
        {"+5511999", ",'+5511999,"},
        {"-2+3", ",'-2+3,"},
        {"@SUM(A1)", ",'@SUM(A1),"},
        {"\tcmd", ",'\tcmd,"},
        {"\rcmd", ",\"'\rcmd\","},
        {"a=b", ",a=b,"},
        {"NF 12-A", ",NF 12-A,"},
    };
    int chave = 0;
    for (const auto &c : casos) {
        // Keys run from 1 in table order. The amount starts with a minus like the "-2+3" case, but
        // is a number and must stay without an apostrophe.
        titulo(++chave, 5, {}, QStringLiteral("VALOR = -12.5"));
        // Bound as a parameter, so quotes and control characters reach the column unchanged.
        connection->execute(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = :n WHERE SEQUENCIAL_TITULO_RECEBER = :k"),
                            {{QStringLiteral("n"), QString::fromUtf8(c.numero)}, {QStringLiteral("k"), chave}});
    }
    kavra::db::Query q(QStringLiteral("Data_Base"));
    // Supplies the writer's columns without opening the list. ORDER BY 2 sorts by CHAVE, which
    // keeps the rows in the order of the cases.
    q.sql().setText(QStringLiteral(
        "SELECT CODIGO_EMPRESA, SEQUENCIAL_TITULO_RECEBER CHAVE, 'DM' CODIGO_ESPECIE, NUMERO_TITULO, NULL DESCRICAO_TITULO, "
        "CODIGO_CLIENTE, CODIGO_EMPENHO, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, DATA_BAIXA, "
        "VALOR_RECEBIDO, CODIGO_TIPO_BAIXA, 'Simples' DESCRICAO_ESPECIE_COBRANCA FROM KAVRA_FIN.TITULO_RECEBER ORDER BY 2"));
    q.open();
    QBuffer saida;
    ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
    TituloReceberCsv::Escreve(q, saida);
    // The split is on CR LF together, so the lone CR of the "\rcmd" case stays inside its line.
    // Eight cases give ten pieces.
    const QStringList linhas = kavra::cp1252::decode(saida.data()).split(u"\r\n"_qs);
    ASSERT_EQ(linhas.size(), int(std::size(casos)) + 2);   // header, rows, and the empty rest after the last CR LF
    for (int i = 0; i < int(std::size(casos)); ++i) {
        SCOPED_TRACE(casos[i].numero);
        EXPECT_TRUE(linhas[i + 1].contains(QString::fromUtf8(casos[i].celula))) << linhas[i + 1].toStdString();
        EXPECT_TRUE(linhas[i + 1].contains(u",-12.50,"_qs)) << linhas[i + 1].toStdString();
    }
}

// No titles are inserted, so the list is empty in both attempts. The blank name is reported first,
// which shows that the name is checked before the rows; a usable name then reaches the second
// refusal. Both end in Abort.
TEST_F(AcoesListaTest, CsvExportRefusesAnEmptyNameOrList) {
    auto *form = abre();
    dialogs->answerFile(QStringLiteral(" "));
    EXPECT_THROW(form->b_exportarClick(nullptr), Abort);
    dialogs->answerFile(QStringLiteral("/tmp/nada"));
    EXPECT_THROW(form->b_exportarClick(nullptr), Abort);
    EXPECT_EQ(shown(), (QStringList{QString(), QStringLiteral("ATENÇÃO: Escolha um arquivo de saída válido !"), QString(),
                                    QStringLiteral("Não há dados para serem gerados !")}));
}

// Issuing stands in for the boleto screens: it records what the run asked.
class EmissorFalso : public EmissaoBoletoLote {
public:
    // One list for the different requests, so their order can be checked as well.
    QStringList pedidos;
    void EmiteNovos(TF_Titulo_Receber_Novo &) override { pedidos << QStringLiteral("novos"); }
    // Leaves "V" in the list form, as the user's choice in the dialog would. The run hands it on
    // as the operation of later prints, hence "imprime 6 1 V".
    void MostraDialogo(TF_Titulo_Receber_Novo &lista, double chave, bool novos) override {
        pedidos << QStringLiteral("dialogo %1 %2").arg(chave).arg(novos);
        lista.ImprimeVisualiza = QStringLiteral("V");
    }
    // Title 4 fails before it is recorded, so it shows up in its log and not in pedidos.
    void ImprimeBoletoGerado(double chave, double empresa, const QString &operacao) override {
        if (chave == 4) throw Exception(QStringLiteral("Boleto não encontrado."));
        pedidos << QStringLiteral("imprime %1 %2 %3").arg(chave).arg(empresa).arg(operacao);
    }
    bool ErroHomologacao() const override { return false; }
};

// The batch run: the question in the singular or plural, the problems of each
// ticked title in its log, the dialog once, and the list read again.
TEST_F(AcoesListaTest, BatchBoletoRun) {
    // The raw pointer is kept because ownership moves to EmissaoBoletoLote; it is good only until
    // another issuer is installed.
    auto emissor = std::make_unique<EmissorFalso>();
    EmissorFalso *falso = emissor.get();
    EmissaoBoletoLote::Instala(std::move(emissor));
    for (int k : {1, 2, 3, 4, 5, 6}) titulo(k, 5);
    // Title 2 gets the other collection species and title 3 a settlement, the two refusals checked
    // below. The old log row of title 3 must be gone after the run.
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET ID_ESPECIE_COBRANCA = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 2;"
                        "UPDATE KAVRA_FIN.TITULO_RECEBER SET DATA_BAIXA = TRUNC(SYSDATE) WHERE SEQUENCIAL_TITULO_RECEBER = 3;"
                        "INSERT INTO KAVRA_FIN.TITULO_RECEB_INCONSISTENCIA VALUES (90, 3, 'antigo');"));
    // Title 5 is the one without a stored boleto.
    for (int k : {1, 2, 3, 4, 6})
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER) VALUES (%1, %1);")
                 .arg(k));
    auto *form = abre();

    form->b_BoletoClick(nullptr);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Nenhum título foi selecionado.")});
    // One tick gives the singular question, and the answer No must leave the issuer untouched.
    marca(form, {5});
    dialogs->answer(ui::mrNo);
    form->b_BoletoClick(nullptr);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Confirma a geração do boleto do Título selecionado?")});
    EXPECT_TRUE(falso->pedidos.isEmpty());

    marca(form, {1, 2, 3, 4, 6});
    dialogs->answer(ui::mrYes);
    form->b_BoletoClick(nullptr);
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Confirma a geração dos boletos dos Títulos selecionados?")});
    // Titles 2 and 3 are refused and 4 raises, so after the new ones only 1 and 6 are requested by
    // key. The dialog comes up for 1 alone; 6 is printed for company 1 with the choice made there.
    EXPECT_EQ(falso->pedidos, (QStringList{QStringLiteral("novos"), QStringLiteral("dialogo 1 1"), QStringLiteral("imprime 6 1 V")}));
    EXPECT_EQ(log(2), QStringList{QStringLiteral("Somente é permitido gerar boletos para títulos de Espécie Cobrança do Tipo Cobrança!")});
    EXPECT_EQ(log(3), QStringList{QStringLiteral("Não é permitido gerar boleto de títulos liquidados!")});
    // The text of the exception becomes the log entry of title 4, and the run still goes on to
    // title 6.
    EXPECT_EQ(log(4), QStringList{QStringLiteral("Boleto não encontrado.")});
    EXPECT_TRUE(log(5).isEmpty());
    // Read again: ticks cleared, the problems shown in the "Gerado" column.
    EXPECT_EQ(form->QuantidadeTitulosMarcados(), 0);
    ASSERT_TRUE(form->Q_Titulo_Receber.locate(QStringLiteral("CHAVE"), 4.0));
    // Title 4 has a stored boleto, yet with one logged problem the column reads "Não".
    EXPECT_EQ(form->Q_Titulo_Receber.fieldByName(QStringLiteral("GERADO")).asString(), u"Não");
    EXPECT_EQ(form->Q_Titulo_Receber.fieldByName(QStringLiteral("QTDE_INCONSISTENCIAS")).asFloat(), 1);

    TF_Titulo_Receber_Inconsistencias dialog(form, 4);
    // Called by hand, since the dialog is never shown on screen here.
    dialog.FormShow(nullptr);
    EXPECT_EQ(dialog.Q_Inconsistencias.recordCount(), 1);
    EXPECT_EQ(dialog.Q_Inconsistencias.fieldByName(QStringLiteral("MENSAGEM")).asString(), u"Boleto não encontrado.");
    // Takes the fake out again, so later tests do not meet it; falso must not be used after this.
    EmissaoBoletoLote::Instala(nullptr);
}

// The amounts are chosen so that 1.234,56 can only be the total: 1000 + 234.56, a value neither
// title has.
TEST_F(AcoesListaTest, ListingPreviewsTheListedTitlesWithTotals) {
    titulo(1, 5, {}, QStringLiteral("VALOR = 1000"));
    titulo(2, 6, {}, QStringLiteral("VALOR = 234.56"));
    auto *form = abre();
    form->B_PrintClick(nullptr);
    const auto records = dialogs->takeRecords();
    ASSERT_EQ(records.size(), 1);
    const QString text = records.first().text;
    EXPECT_TRUE(text.contains(u"Listagem de Títulos a Receber"));
    EXPECT_TRUE(text.contains(u"[X] Abertos"));
    EXPECT_TRUE(text.contains(u"Vr. Atualizado"));
    EXPECT_TRUE(text.contains(u"1.234,56")) << text.toStdString();
}

} // namespace
