/*
 * Checks how an amount in words is split over two lines padded with asterisks, and what the
 * generated promissory note says. The first test calls LinhasPorExtenso directly with a font and
 * two widths. The fixture tests put title ids in clause list 0, open Q_Relatorio, call Gera and
 * search the text of the resulting document, so rows and list must be ready before the query
 * opens.
 */
#include "receivables/U_RRelatorioNotaPromissoria.h"
#include "receivables/tests/ReceivablesFixture.h"

#include "frame/U_KAVRA.h"
#include "platform/report/Render.h"

using kavra::report::Font;

// Short words fill the rest of the first line and the whole second one; a long
// text wraps between words and both lines stop at their own widths.
TEST(LinhasPorExtenso, PreencheECorta) {
    const Font f{QStringLiteral("Arial"), 9.75};
    const double larga = kavra::report::mmToUnits(135.7), curta = kavra::report::mmToUnits(100.5);
    const QStringList curto = LinhasPorExtenso(QStringLiteral("dez reais"), f, larga, curta);
    ASSERT_EQ(curto.size(), 2);
    EXPECT_TRUE(curto[0].startsWith(QStringLiteral("dez reais * * *")));
    EXPECT_TRUE(curto[1].startsWith(QStringLiteral("* * *")));
    for (int i = 0; i < 2; ++i) {
        const double largura = i == 0 ? larga : curta;
        EXPECT_LE(kavra::report::textWidth(f, curto[i]), largura);
        EXPECT_GT(kavra::report::textWidth(f, curto[i] + QStringLiteral(" *")), largura) << "filled up to the edge";
    }
    const QString longo = QStringLiteral("novecentos e noventa e nove milhões novecentos e noventa e nove mil novecentos e "
                                         "noventa e nove reais e noventa e nove centavos");
    const QStringList l = LinhasPorExtenso(longo, f, larga, larga);
    // section() keeps what precedes the first " *", which strips the padding: "dez reais * * *"
    // would give "dez reais".
    EXPECT_TRUE(longo.startsWith(l[0].section(QStringLiteral(" *"), 0, 0)));
    EXPECT_TRUE(longo.endsWith(l[1].section(QStringLiteral(" *"), 0, 0))) << "cut between words: " << l[1].toStdString();
}

class NotaPromissoriaTest : public ReceivablesTest {};

TEST_F(NotaPromissoriaTest, UmaNotaComSeusTitulos) {
    // Receipt 1 is recorded on title 20 but linked to title 21. That link is what brings "T20
    // 100,00 98,50" into the note for 21.
    exec(QStringLiteral(R"(
UPDATE KAVRA_FIS.EMPRESA SET CNPJ = '12.345.678/0001-95', CIDADE = 'Campo Grande', UF = 'MS' WHERE CODIGO_EMPRESA = 1;
INSERT INTO KAVRA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, ENDERECO, NUMERO, BAIRRO, CIDADE, UF)
VALUES (7, 'Mercado Boa Vista', '98.765.432/0001-10', '283445566', 'Rua das Flores', '120', 'Centro', 'Dourados', 'MS');
INSERT INTO KAVRA_FIN.RECEBIMENTO_TITULO (ID_RECEBIMENTO_TITULO, SEQUENCIAL_TITULO_RECEBER, TIPO, VALOR, VALOR_LIQUIDO) VALUES (1, 20, 'R', 100, 98.5);
INSERT INTO KAVRA_FIN.LINK_RECEBIMENTO_NOTA (SEQUENCIAL_TITULO_RECEBER, ID_RECEBIMENTO_TITULO) VALUES (21, 1);
)"));
    titulo(20, -30);
    titulo(21, 30, {}, QStringLiteral("VALOR = 1234.56, CODIGO_CLIENTE = 7, NUMERO_TITULO = 'NP-21', "
                                      "DATA_VENCIMENTO = TO_DATE('05/03/2027', 'DD/MM/YYYY')"));
    LimpaClausulaIn(0);
    // Only 21 goes into the list; title 20 should appear just as a reference inside that note.
    InsereClausulaIn(0, 21.0);
    // The month comes in Portuguese whatever the connection's language.
    connection->session().nls.insert(QStringLiteral("NLS_DATE_LANGUAGE"), QStringLiteral("AMERICAN"));
    TF_RRelatorioNotaPromissoria nota;
    nota.Q_Relatorio.open();
    const QString texto = TextoDocumento(nota.Gera());
    // Campo Grande/MS comes from the company row and Dourados/MS from client 7, so swapping the
    // two cities fails. The RG value is the client's INSCRICAO_ESTADUAL.
    for (const char *esperado : {"Vencimento 05 de Março de 2027", "Nº NP-21 R$1.234,56",
                                 "Ao (s) cinco  dia(s) do mês de Março do ano de dois mil e vinte e sete   * * *",
                                 "ou à sua ordem, a quantia de um mil, duzentos e trinta e quatro reais e cinquenta e seis centavos * *",
                                 "Emitente: Mercado Boa Vista Campo Grande/MS, ", "RG: 283445566",
                                 "Rua das Flores 120 - Centro - Dourados/MS",
                                 "Nota Promissória referente ao(s) Título(s) : T20 100,00 98,50"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_F(NotaPromissoriaTest, ListaVaziaUmaPaginaSemNotas) {
    LimpaClausulaIn(0);
    TF_RRelatorioNotaPromissoria nota;
    nota.Q_Relatorio.open();
    const auto documento = nota.Gera();
    // An empty selection still yields a document with one page, not zero pages, and the note's
    // heading must be absent from it.
    EXPECT_EQ(documento.pages.size(), 1u);
    EXPECT_FALSE(TextoDocumento(documento).contains(QStringLiteral("NOTA PROMISSÓRIA")));
}
