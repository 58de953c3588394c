// How an issuing row becomes the engine's boleto: the bank rules, the
// observation and its tags, and the stored instruction lines.
#include "ReceivablesFixture.h"

#include "boleto/kbCobranca.h"
#include "frame/tests/SqlCorpus.h"
#include "platform/db/Query.h"
#include "receivables/EmissaoBoletoSql.h"
#include "receivables/PreenchimentoBoleto.h"

#include <QMap>

#include <functional>

using namespace kavra;
using kavra::boleto::TkbTitulo;

namespace {

// Each test fills one engine title from a single row that reads no title table: abre selects
// literals from DUAL, and preenche hands that open row and contexto to
// PreenchimentoBoleto::Preenche. All calls in a test share contexto and Preenche also writes to
// it, so a value set for one call is still there in the next unless the test sets it again.
class Preenchimento : public ReceivablesTest {
protected:
    // Account 2 is the one the default row names in SEQ_CONTA_CORRENTE_DEFAULT, so the two keys
    // must change together. A row that points elsewhere, such as 999, finds no agency and is
    // refused.
    void SetUp() override {
        ReceivablesTest::SetUp();
        // The collecting account of the row: the agency comes from it.
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, "
                            "NUMERO_CONTA, DIGITO_CONTA) VALUES (2, 237, '0123', '5', '61534', '1');"));
    }
    // The issuing row of a Bradesco title of R$ 1.000,00, with the columns overridden.
    void abre(const QMap<QString, QString> &troca) {
        // The values are SQL expressions, not plain data: text brings its own quotes, a date its
        // TO_DATE and an absent value the word NULL. An override is written the same way, as
        // 300.01 for VALOR or NULL for CARTEIRA_IMPRESSAO; unquoted text would be read as a column
        // name.
        QMap<QString, QString> c{
            {"SEQUENCIAL_TITULO_RECEBER", "5"}, {"CODIGO_BANCO", "237"}, {"LOCAL_PAGAMENTO", "'Pagável em qualquer banco'"},
            {"CIDADE", "'Campo Grande'"}, {"LINHA_DIGITAVEL_RECIB_PAGADOR", "NULL"},
            {"DATA_VENCIMENTO", "TO_DATE('10/06/2024', 'DD/MM/YYYY')"}, {"VENCIMENTO_JULIANO", "'1624'"}, {"PARCELA", "'001'"},
            {"TIPO_IDENTIFICADOR_BOLETO", "4"}, {"COBRANCA_REGISTRADA", "1"}, {"NOME_CEDENTE", "'Frigorífico Um'"},
            {"NOME_BENEFICIARIO", "'Beneficiário'"}, {"IMPRIME_ENDERECO_CEDENTE", "0"}, {"ENDERECO_CEDENTE", "'Rua A, 1'"},
            {"COMPLEMENTO_CEDENTE", "'79000-000 Campo Grande MS'"}, {"IDENTIFICACAO_EMPRESA_COBRANCA", "'ABCD12345678909'"},
            {"CODIGO_EMPRESA_BANCO", "'4455'"}, {"CODIGO_CEDENTE", "'61534'"}, {"DIGITO_CEDENTE", "'1'"},
            {"CODIGO_CEDENTE_DAYCOVAL", "'777'"}, {"DIGITO_CEDENTE_DAYCOVAL", "'7'"}, {"OPERACAO_DAYCOVAL", "'0009'"},
            {"CONTA_CORRENTE_DEFAULT", "'61534'"}, {"DIGITO_CONTA_CORRENTE_DEFAULT", "'1'"}, {"TIPO_CONTA", "'1'"},
            {"BANCO_CORRESPONDENTE", "NULL"}, {"USO_BANCO_COBRANCA", "NULL"}, {"IMPRIME_DIGITO_VERIFICADOR", "0"}, {"CIP", "'000'"},
            {"NOSSO_NUMERO_REGRA_PADRAO", "0"}, {"BOLETO_RESPONSABILIDADE", "'B'"}, {"ACEITE_COBRANCA", "'N'"},
            {"CODIGO_CONVENIO_PAGAMENTO", "'CONV'"}, {"SEQ_CONTA_CORRENTE_DEFAULT", "2"}, {"SEQ_CONTA_CORRESPONDENTE", "NULL"},
            {"DATA_EMISSAO", "TO_DATE('10/05/2024', 'DD/MM/YYYY')"}, {"NUMERO_TITULO", "'123/1'"}, {"CARTEIRA_IMPRESSAO", "'09'"},
            {"TIPO_COBRANCA_CARTEIRA", "0"}, {"CARTEIRA", "'7'"}, {"VALOR", "1000"}, {"VALOR_DESCONTO", "0"},
            {"DATA_DESCONTO", "NULL"}, {"DESCONTO", "0"}, {"MORA_DIARIA", "1.5"}, {"PERCENTUAL_MORA_DIARIA", "0.15"},
            {"ESPECIE_BOLETO", "'DM'"}, {"MULTA", "2"}, {"VALOR_MULTA", "20"}, {"EMPRESA_LOCAL", "1"},
            {"CODIGO_CLIENTE_REPRESENTANTE", "'1001/7'"}, {"NOTA_SAIDA", "4321"}, {"NOME_CLIENTE", "'Mercado Bom Preço'"},
            {"TIPO_INSCRICAO", "'J'"}, {"CNPJ_CLIENTE", "'12345678000195'"}, {"ENDERECO", "'Av. Afonso Pena 1500'"},
            {"CEP", "'79002000'"}, {"BAIRRO", "'Centro'"}, {"UF", "'MS'"}, {"DESCONTO_ABATIMENTO", "0"},
            {"IMPRIME_SACADOR_AVALISTA", "0"}, {"SACADOR_AVALISTA", "'Fomento SA'"}, {"SACADOR_AVALISTA_CNPJ", "'1.234/0001-2'"},
            {"DIAS_PROTESTO", "5"}, {"DATA_PROTESTO", "'15/06/2024'"}};
        // A known column is replaced and an unknown one is added to the row, so a misspelt key
        // raises no error and simply leaves the default in force.
        for (auto it = troca.begin(); it != troca.end(); ++it) c[it.key()] = it.value();
        QStringList colunas;
        // Each pair becomes an expression with its alias, for example "237 CODIGO_BANCO". QMap
        // walks its keys in sorted order, so the columns come out alphabetically and have to be
        // read by name.
        for (auto it = c.begin(); it != c.end(); ++it) colunas << it.value() + u" "_qs + it.key();
        linha.close();
        linha.sql().setText(u"SELECT "_qs + colunas.join(u", "_qs) + u" FROM DUAL"_qs);
        linha.open();
    }
    // The title comes in by reference, so what was filled before a refusal can still be checked
    // after the exception. The row must be open and the bank number in the context before Preenche
    // runs; an empty nn goes in as it is and is refused.
    PreenchimentoBoleto::Retido preenche(TkbTitulo &t, const QMap<QString, QString> &troca, const QString &nn = QStringLiteral("1234")) {
        abre(troca);
        contexto.NumeroBoletoTitulo = nn;
        return PreenchimentoBoleto::Preenche(t, linha, contexto);
    }
    // Gives company 1 an address and tax number, then opens them as the beneficiary's data. The
    // update has to come before the open, or the query would return the old values.
    void cedente() {
        exec(QStringLiteral("UPDATE KAVRA_FIS.EMPRESA SET CNPJ = '98.765.432/0001-10', ENDERECO = 'Rod. BR 163', CEP = '79100-000', "
                            "BAIRRO = 'Distrito', CIDADE = 'Campo Grande', UF = 'MS' WHERE CODIGO_EMPRESA = 1;"));
        dadosCedente.sql().setText(QStringLiteral("SELECT RAZAO_SOCIAL CEDENTE, CNPJ CGC, ENDERECO, CEP, BAIRRO, CIDADE, UF "
                                                  "FROM KAVRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"));
        dadosCedente.open();
        contexto.DadosCedente = &dadosCedente;
    }
    db::Query linha{QStringLiteral("Data_Base")};
    db::Query dadosCedente{QStringLiteral("Data_Base")};
    db::Query parametros{QStringLiteral("Data_Base")};
    // Declared after the queries it may point to, so it is destroyed first and never holds the
    // address of a dead query.
    PreenchimentoBoleto::Contexto contexto;
};

// Each case changes a few columns of the default row and checks only the fields its rule touches.
// With an error text, Preenche must throw exactly that message; without one, it must not throw.
TEST_F(Preenchimento, RegrasDeCadaBanco) {
    cedente();
    using namespace kavra::boleto;
    const struct Caso {
        const char *nome;
        QMap<QString, QString> linha;
        QString nossoNumero;
        QString metodo;
        // Runs after a refusal too: the 033 case of eight digits checks that the code had already
        // been formatted to 012345678 when the limit of seven stopped it.
        std::function<void(const TkbTitulo &)> confere;
        const char *erro = nullptr;
    } casos[] = {
        {"001 nosso número de 17: convênio de 7", {{"CODIGO_BANCO", "1"}}, "12345671234567890", "",
         [](const TkbTitulo &t) { EXPECT_EQ(t.Cedente.CodigoConvenio, u"1234567"); }},
        {"001 outro tamanho: convênio de 6", {{"CODIGO_BANCO", "1"}}, "12345612345", "",
         [](const TkbTitulo &t) { EXPECT_EQ(t.Cedente.CodigoConvenio, u"123456"); }},
        {"033 cedente de 7", {{"CODIGO_BANCO", "33"}, {"CODIGO_CEDENTE", "'1234567'"}}, "1234", "",
         [](const TkbTitulo &t) { EXPECT_EQ(t.Cedente.CodigoCedente, u"1234567"); }},
        // formatted to nine digits, which the bank's barcode then refuses
        {"033 cedente de 8", {{"CODIGO_BANCO", "33"}, {"CODIGO_CEDENTE", "'12345678'"}}, "1234", "",
         [](const TkbTitulo &t) { EXPECT_EQ(t.Cedente.CodigoCedente, u"012345678"); },
         "O código do cedente \"012345678\" não cabe nos 7 dígitos do banco 033"},
        {"104 cedente de 7 posições", {{"CODIGO_BANCO", "104"}, {"CODIGO_CEDENTE", "'1234567'"}}, "14000000000001234", "",
         [](const TkbTitulo &t) {
             // Seven digits raise the flag, yet the stored code still gets nine: 1234567 becomes
             // 001234567. The nosso número of this case has 17 digits starting with 14, as this
             // bank demands; the plain 1234 is refused further down.
             EXPECT_TRUE(t.Cedente.Cedente7posicoes);
             EXPECT_EQ(t.Cedente.CodigoCedente, u"001234567");
         }},
        {"107 sai pelo 237, fatura do método H", {{"CODIGO_BANCO", "107"}}, "1234", "METODO_H",
         [](const TkbTitulo &t) {
             EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), u"237");
             EXPECT_EQ(t.EspecieDocumento, edFatura);
             EXPECT_EQ(t.Instrucoes.last(), u"Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
             EXPECT_EQ(t.Instrucoes.first(), u"Após o vencimento cobrar R$2.000,00 diários, referentes a mora.");
         }},
        {"741 sem carteira de impressão: 237 e carteira 19", {{"CODIGO_BANCO", "741"}, {"CARTEIRA_IMPRESSAO", "NULL"}}, "1234", "",
         [](const TkbTitulo &t) {
             EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), u"237");
             EXPECT_EQ(t.Carteira, u"19");
         }},
        {"correspondente 320: cedente é a empresa emissora", {{"BANCO_CORRESPONDENTE", "320"}}, "1234", "",
         [](const TkbTitulo &t) {
             EXPECT_EQ(t.Cedente.RazaoSocial, u"Frigorífico Um");
             // The mask is dropped and the 14 digits get one leading zero: 98.765.432/0001-10
             // becomes the fifteen digits 098765432000110.
             EXPECT_EQ(t.Cedente.NumeroCPFCGC, u"098765432000110");
             EXPECT_EQ(t.Cedente.Endereco.CEP.texto(), u"79100000");
             EXPECT_EQ(t.SacadoAvalista.Nome, u"Fomento SA");
             // 1.234/0001-2 leaves the nine digits 123400012, padded on the left to the 14 of a
             // CNPJ. The guarantor is filled although IMPRIME_SACADOR_AVALISTA is 0 in the default
             // row.
             EXPECT_EQ(t.SacadoAvalista.NumeroCPFCGC, u"00000123400012");
             EXPECT_EQ(t.SacadoAvalista.TipoInscricao, kavra::boleto::tiPessoaJuridica);
         }},
        {"399 sem registro e sem carteira: CNR e endereço do cedente",
         {{"CODIGO_BANCO", "399"}, {"COBRANCA_REGISTRADA", "0"}, {"CARTEIRA_IMPRESSAO", "NULL"}}, "1234", "",
         [](const TkbTitulo &t) {
             EXPECT_EQ(t.Carteira, u"CNR");
             // The address comes from the row's own text columns, although
             // IMPRIME_ENDERECO_CEDENTE is 0 there; the company's street set by cedente(), Rod. BR
             // 163, is not used.
             EXPECT_EQ(t.Cedente.Endereco.Rua, u"Rua A, 1");
             EXPECT_EQ(t.Cedente.Endereco.Complemento, u"79000-000 Campo Grande MS");
         }},
        {"453 contrato da identificação, carteira CS-46, fatura do método E",
         {{"CODIGO_BANCO", "453"}, {"CARTEIRA_IMPRESSAO", "NULL"}}, "1234", "METODO_E",
         [](const TkbTitulo &t) {
             // The contract is cut by position from ABCD12345678909: after the four letters come
             // two characters of type (12), seven of number (3456789) and one digit (0). The final
             // 9 is left out.
             EXPECT_EQ(t.Cedente.ContaBancaria.TipoContrato, u"12");
             EXPECT_EQ(t.Cedente.ContaBancaria.NumeroContrato, u"3456789");
             EXPECT_EQ(t.Cedente.ContaBancaria.DigitoContrato, u"0");
             EXPECT_EQ(t.Carteira, u"CS-46");
             EXPECT_EQ(t.Instrucoes, QStringList({"Apos o vencimento cobrar 2%", "Sujeito a protesto apos 05 dias do vencimento"}));
         }},
        {"707: cedente, dígito e operação próprios", {{"CODIGO_BANCO", "707"}}, "1234", "",
         [](const TkbTitulo &t) {
             // This bank reads its own three columns in place of CODIGO_CEDENTE and
             // DIGITO_CEDENTE: 777 padded to nine digits, the digit 7, and 0009 as the agreement.
             EXPECT_EQ(t.Cedente.CodigoCedente, u"000000777");
             EXPECT_EQ(t.Cedente.DigitoCodigoCedente, u"7");
             EXPECT_EQ(t.Cedente.CodigoConvenio, u"0009");
         }},
        {"341 sem local de pagamento", {{"CODIGO_BANCO", "341"}, {"LOCAL_PAGAMENTO", "NULL"}}, "1234", "",
         [](const TkbTitulo &t) { EXPECT_EQ(t.LocalPagamento, u"APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ"); }},
        // The beneficiary's identifiers are never invented: each empty one is refused by name.
        {"sem código do beneficiário", {{"CODIGO_CEDENTE", "NULL"}}, "1234", "", [](const TkbTitulo &) {},
         "Boleto do banco 237 sem código do beneficiário: o campo é obrigatório"},
        {"sem conta", {{"CONTA_CORRENTE_DEFAULT", "' '"}}, "1234", "", [](const TkbTitulo &) {},
         "Boleto do banco 237 sem conta corrente: o campo é obrigatório"},
        {"sem agência", {{"SEQ_CONTA_CORRENTE_DEFAULT", "999"}}, "1234", "", [](const TkbTitulo &) {},
         "Boleto do banco 237 sem agência: o campo é obrigatório"},
        {"sem nosso número", {}, "", "", [](const TkbTitulo &) {}, "Boleto do banco 237 sem nosso número: o campo é obrigatório"},
        {"104 sem a modalidade", {{"CODIGO_BANCO", "104"}, {"CODIGO_CEDENTE", "'123456'"}}, "1234", "", [](const TkbTitulo &) {},
         "O nosso número \"1234\" do banco 104 deve ter 17 dígitos, começando pela modalidade (14 registrada, 24 sem registro)"},
        {"CPF do pagador fica como veio", {{"TIPO_INSCRICAO", "'F'"}, {"CNPJ_CLIENTE", "'12345678909'"}}, "1234", "",
         [](const TkbTitulo &t) {
             EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
             EXPECT_EQ(t.Sacado.NumeroCPFCGC, u"12345678909");
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Set on every turn, even when empty, or the METODO_H of one case would carry over to the
        // next.
        contexto.MetodoFaturamento = c.metodo;
        TkbTitulo t;
        try {
            preenche(t, c.linha, c.nossoNumero);
            EXPECT_EQ(c.erro, nullptr);
        } catch (const Exception &e) {
            // An unexpected refusal is compared with an empty text, so the failure prints the
            // message that came.
            EXPECT_EQ(e.message(), QString::fromUtf8(c.erro ? c.erro : ""));
        }
        c.confere(t);
    }
}

// Option 2 charges an amount already brought up to date, option 0 the face amount. Discount and
// daily interest fields beside an updated amount would count them twice, so they are zero in the
// first title and filled in the second.
TEST_F(Preenchimento, ValorAtualizadoDeixaDeFora_DescontoEJurosEFechaComAsDuasLinhas) {
    TkbTitulo t;
    contexto.OpcaoValor = 2;
    preenche(t, {{"VALOR_DESCONTO", "50"}, {"DATA_DESCONTO", "TO_DATE('01/06/2024', 'DD/MM/YYYY')"}});
    EXPECT_EQ(t.ValorDesconto, 0);
    EXPECT_EQ(t.ValorMoraJuros, 0);
    EXPECT_EQ(t.Instrucoes, QStringList({"ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.",
                                         "VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS."}));
    TkbTitulo face;
    // The context still holds the 2 of the first call, so the option has to be put back by hand.
    contexto.OpcaoValor = 0;
    contexto.CalculoMora = QStringLiteral("METODO_C");
    preenche(face, {{"VALOR_DESCONTO", "50"}, {"DATA_DESCONTO", "TO_DATE('01/06/2024', 'DD/MM/YYYY')"}});
    EXPECT_EQ(face.ValorDesconto, 50);
    // METODO_C takes MORA_DIARIA, 1.5, as a percentage: 1000 * 1.5 / 100 = 15.
    // PERCENTUAL_MORA_DIARIA, 0.15, would give 1.5.
    EXPECT_EQ(face.ValorMoraJuros, 15);   // 1,5% a day of R$ 1.000,00
}

// The limit of 300 is inclusive: exactly 300 gives 20 days and one cent more gives 05.
// DIAS_PROTESTO is 5 in both rows, so for small amounts the longer term wins over the row.
TEST_F(Preenchimento, MetodoBParaEmpresaUm_ProtestoPorValor) {
    cedente();
    contexto.MetodoFaturamento = QStringLiteral("METODO_B");
    for (const auto &[valor, linha] : {std::pair{"300", "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"},
                                       std::pair{"300.01", "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"}}) {
        TkbTitulo t;
        preenche(t, {{"VALOR", valor}});
        // The lines keep fixed places, and a blank one holds two spaces, not an empty string. The
        // tax number keeps the mask stored by cedente(), and the last line joins
        // CODIGO_CLIENTE_REPRESENTANTE with NOTA_SAIDA.
        EXPECT_EQ(t.Instrucoes, QStringList({"  ", linha, "  ", "C.N.P.J./CEDENTE - 98.765.432/0001-10", "  ", "  ", "  ",
                                             "(1001/7) (NF: 4321)"}));
    }
}

// The same observation leaves in two shapes: one sentence per stored line in the result, filled up
// with empty lines to eight, and a single running line in the title's instructions.
TEST_F(Preenchimento, ObservacaoDaContaViraAsLinhasGuardadas) {
    exec(QStringLiteral("UPDATE KAVRA_FIN.CONTA_CORRENTE SET UTILIZA_OBSERVACAO_BOLETO = 1, GERAR_OBS_PADRAO_VARIAVEIS = 0, "
                        "OBSERVACAO_BOLETO = 'Pague até <data desconto>. Após <dias protesto> dias protestar.' "
                        "WHERE SEQUENCIAL_CONTA_CORRENTE = 2;"));
    TkbTitulo t;
    const auto r = preenche(t, {{"DATA_DESCONTO", "TO_DATE('10/05/2024', 'DD/MM/YYYY')"}});
    EXPECT_EQ(r.LinhasInstrucao, QStringList({"Pague até 10/05/2024.", "Após 5 dias protestar.", "", "", "", "", "", ""}));
    EXPECT_EQ(t.Instrucoes, QStringList({"  ", "Pague até 10/05/2024. Após 5 dias protestar."}));
    // Preenche writes back to the context: the flag is 1 after a text with the protest tag, and
    // the observation is kept with its tags unreplaced.
    EXPECT_EQ(contexto.ObservacaoDiasProtesto, 1);
    EXPECT_EQ(contexto.V_ObservacaoBoleto, u"Pague até <data desconto>. Após <dias protesto> dias protestar.");
    EXPECT_FALSE(r.LinhaDigitavel.isEmpty());
    EXPECT_EQ(r.LocalPagamento, u"Pagável em qualquer banco");

    // The whole-sentence forms, and an abatement written in the text is not given twice.
    exec(QStringLiteral("UPDATE KAVRA_FIN.CONTA_CORRENTE SET GERAR_OBS_PADRAO_VARIAVEIS = 1, "
                        "OBSERVACAO_BOLETO = '<valor abatimento>. <dias protesto>. Multa <multa>%.';"));
    parametros.sql().setText(QStringLiteral("SELECT 1 DESCONTO_ABATIMENTO_BOLETO FROM DUAL"));
    parametros.open();
    contexto.Parametros = &parametros;
    TkbTitulo g;
    const auto rg = preenche(g, {{"DESCONTO_ABATIMENTO", "1234.5"}});
    // With GERAR_OBS_PADRAO_VARIAVEIS at 1 a tag can expand to a whole sentence, whose final stop
    // comes from the stored text. 1234.5 is written as 1.234,50 and the fine of 2 as 2,00.
    EXPECT_EQ(rg.LinhasInstrucao.mid(0, 3),
              QStringList({"Conceder Abatimento de R$1.234,50 sobre o Valor do Título.",
                           "Sujeito a Protesto após 5 dias do Vencimento.", "Multa 2,00%."}));
    EXPECT_EQ(g.DescontoAbatimento, 0);
}

// The guarantor's document as the number it is: a CPF or a CNPJ of its own
// width, whatever zeros or mask it was stored with.
TEST(InscricaoAvalista, CpfOuCnpjSemZerosAMais) {
    using namespace kavra::boleto;
    // Without mask and leading zeros, 00039053344705 has eleven digits, a CPF, and
    // 0011222333000181 has fourteen, a CNPJ. 1.234/0001-2 has nine and still counts as a CNPJ, so
    // the number of digits alone does not decide. Fifteen digits or an empty text come back
    // unchanged as tiOutro.
    const struct {
        const char *documento;
        TTipoInscricao tipo;
        const char *numero;
    } casos[] = {
        {"11.222.333/0001-81", tiPessoaJuridica, "11222333000181"},
        {"0011222333000181", tiPessoaJuridica, "11222333000181"},      // 16 characters
        {"390.533.447-05", tiPessoaFisica, "39053344705"},
        {"00039053344705", tiPessoaFisica, "39053344705"},              // a CPF padded as a CNPJ
        {"1.234/0001-2", tiPessoaJuridica, "00000123400012"},
        {"123456789012345", tiOutro, "123456789012345"},
        {"", tiOutro, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.documento);
        const auto i = PreenchimentoBoleto::FormataInscricaoAvalista(QString::fromLatin1(c.documento));
        EXPECT_EQ(i.tipo, c.tipo);
        EXPECT_EQ(i.numero, QString::fromLatin1(c.numero));
    }
}

TEST(FrasesDaObservacao, CortaNoFimDaFraseNuncaEmValorOuAbreviatura) {
    // The stops in Ltda., Cia., S.A. and 10.05 and the one inside 1.234,50 do not cut. The stop
    // after that amount does, and the line break behind it is dropped. Text after the last stop is
    // still returned as a sentence.
    EXPECT_EQ(PreenchimentoBoleto::Frases(QStringLiteral("Cedente Frigorífico Um Ltda. e Cia. S.A. recebe R$ 1.234,50.\r\n"
                                                        "Após 10.05 cobrar juros. Sem ponto final")),
              QStringList({"Cedente Frigorífico Um Ltda. e Cia. S.A. recebe R$ 1.234,50.", "Após 10.05 cobrar juros.",
                           "Sem ponto final"}));
    // A sentence of 80 characters is cut at 70 and the other 10 are lost, not carried to the next
    // line, so b stays second.
    const QStringList longas = PreenchimentoBoleto::LinhasInstrucao({}, {QString(80, u'x'), QStringLiteral("b")});
    EXPECT_EQ(longas, QStringList({QString(70, u'x'), "b", "", "", "", "", "", ""}));
}

} // namespace


namespace {

// The issuing statements as the module writes them run on the embedded
// schema: the corpus's entries of the service and the title query with each
// of its blocks.
TEST(EmissaoBoletoCorpus, EveryStatementOfTheIssuingRuns) {
    QStringList sqls = LeCorpus(QStringLiteral(KAVRA_TEST_DATA "/receivables_and_modality_editor.sql"),
                                [](const QString &name) { return name.startsWith(u"TF_eDocImpressaoBoleto"); });
    // Keeps the test from passing with too little to run if the corpus entries are renamed and the
    // filter no longer matches them.
    ASSERT_GE(sqls.size(), 4);
    const QString titulos = EmissaoBoletoSql::ImpressaoBoletoLaser().join(u'\n');
    sqls << titulos << titulos + u" ORDER BY t.nota_saida, t.sequencial_titulo_receber "_qs;
    for (const QStringList &q : {EmissaoBoletoSql::AgenciaBoleto(), EmissaoBoletoSql::ObservacaoBanco(), EmissaoBoletoSql::DadosCedente(),
                                 EmissaoBoletoSql::Parametros(), EmissaoBoletoSql::ParametrosFinanceiro()})
        sqls << q.join(u'\n');
    // The variable may share its name with the namespace, because a name before :: is looked up
    // only among namespaces, types and templates; the db:: calls below still reach the namespace.
    auto db = db::server::openDatabase(QStringLiteral(":memory:"));
    db::server::loadDemoData(*db);
    ExecutaCorpus(*db, sqls);
}

} // namespace
