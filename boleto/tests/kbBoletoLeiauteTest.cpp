// The four print layouts: what a filled boleto shows, and its PDF checked
// from outside (pdftotext for the texts, zbarimg for the bars).
#include "boleto/kbBoleto021.h"
#include "boleto/kbBoleto104.h"
#include "boleto/kbBoleto5.h"
#include "boleto/kbBoleto5SemRegistro.h"
#include "boleto/kbBoletoDemonstracao.h"
#include "boleto/kbBoletoPreenchimento.h"
#include "boleto/kbBoletoSaida.h"
#include "boleto/tests/BoletoTestSupport.h"
#include "platform/desktop/Desktop.h"
#include "platform/report/Render.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// From the report tests' support (its header brings a second QString printer).
namespace kavra::report::test {
// Redeclared by hand, so these must stay identical to their definitions: a changed parameter fails
// at link time, but a changed return type may link unnoticed. The default for exitCode holds for
// this file's calls.
void ensureApplication();
QString runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr);
bool haveTool(const QString &program);
QString pdfText(const QString &path);
} // namespace kavra::report::test

using namespace kavra::boleto;
using kavra::DateTime;
namespace test = kavra::report::test;

namespace {

// Fixture shared by the layout tests. googletest builds a new one for each test, so the clock is
// pinned again each time and no filled form is carried from one test to the next.
class Leiaute : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
    // Stands for today in every layout test: 05/03/2026 is what a boleto shows when its title has
    // no processing date, as DataDeProcessamentoDoTituloOuDeHoje expects.
    RelogioFixo relogio{QDate(2026, 3, 5)};

    // Builds an empty form L and lets Preparar fill it from the title. The filler is a template
    // argument, so a form and a filler of different layouts do not compile together. If Preparar
    // throws, the unique_ptr frees the half-filled form. Tests call this again after changing a
    // title, because the texts are set during filling.
    template <class L, void (*Preparar)(TkbTitulo &, L &)>
    static std::unique_ptr<L> preparado(TkbTitulo &t) {
        auto b = std::make_unique<L>();
        Preparar(t, *b);
        return b;
    }
    // Goes straight to the standard layout without asking EscolherLeiaute, so the tests can pick
    // the bank, correspondent and registration freely.
    static std::unique_ptr<TBoleto> padrao(TkbTitulo &t) { return preparado<TBoleto, PrepararBoleto>(t); }

    // The page rendered at 300 dpi and its bars read back; empty when unreadable.
    static QString barrasLidas(const QString &pdf) {
        // The image goes beside the PDF and is overwritten at the next call. With -singlefile
        // pdftoppm adds only ".png" to this name, with no page number. The crop of 450 rows from
        // row 2050 at 300 dpi covers about 6.8 to 8.3 inches down the page, so a layout that moves
        // its bars out of that strip reads as empty.
        const QString png = QFileInfo(pdf).path() + u"/pagina"_qs;
        // Starts as a failure, so the run counts as good only once the tool has reported 0.
        int status = -1;
        // the strip where the stub's bars lie, on every layout
        test::runTool(u"pdftoppm"_qs, {u"-r"_qs, u"300"_qs, u"-x"_qs, u"0"_qs, u"-y"_qs, u"2050"_qs, u"-W"_qs,
                                       u"1600"_qs, u"-H"_qs, u"450"_qs, u"-png"_qs, u"-singlefile"_qs, pdf, png},
                      &status);
        if (status != 0) return {};
        // Turning every symbology off and then only Interleaved 2 of 5 on keeps zbarimg from
        // taking other print for a code. With --raw it leaves out the type prefix, and trimming
        // drops the final line break, so the result compares directly with Codigo.
        return test::runTool(u"zbarimg"_qs, {u"--quiet"_qs, u"--raw"_qs, u"-Sdisable"_qs, u"-Si25.enable"_qs,
                                             png + u".png"_qs})
            .trimmed();
    }
    // The PDF tests skip, rather than fail, on a machine without these programs.
    static bool ferramentas() {
        return test::haveTool(u"pdftotext"_qs) && test::haveTool(u"pdftoppm"_qs) && test::haveTool(u"zbarimg"_qs);
    }
};

// pdftotext lays columns out with runs of blanks; one blank is enough to compare.
QString simplificado(QString texto) { return texto.simplified(); }

} // namespace

// ---------------------------------------------------------------------------
// Each layout from outside: its PDF's text and bars.

TEST_F(Leiaute, CadaLeiauteNoPdfMostraOTituloELeAsBarras) {
    if (!ferramentas()) GTEST_SKIP() << "poppler-utils or zbar-tools are not installed";
    QTemporaryDir pasta;
    const QByteArray tmpAnterior = qgetenv("TMPDIR");
    // GerarPDF gets no folder here and writes under the temporary folder, which Qt takes from
    // TMPDIR on Unix. Pointing it at pasta makes the PDFs and the images beside them vanish with
    // the test.
    qputenv("TMPDIR", pasta.path().toUtf8());
    const struct {
        const char *banco;
        // Bank 399 is the one run unregistered: with 1 it would get the standard layout, as
        // EscolhaPorBanco shows.
        int registrada;
        TkbTipoLeiaute leiaute;
        QStringList proprios;   // what only this layout prints
    } casos[] = {
        {"001", 1, TkbTipoLeiaute::Padrao,
         {u"Recibo Pagador"_qs, u"Beneficiário"_qs, u"Agência/Código Beneficiario"_qs, u"Local de Pagamento"_qs,
          u"Autenticação mecânica - Ficha de Compensação"_qs, u"banco pagador."_qs}},
        {"399", 0, TkbTipoLeiaute::SemRegistro,
         {u"CNR - COBRANÇA NÃO REGISTRADA"_qs, u"Recibo do Sacado"_qs, u"Agência/Código Cedente"_qs,
          u"Data de Emissão"_qs, u"banco sacado."_qs, u"REAL"_qs, u"Parcela"_qs}},
        {"104", 1, TkbTipoLeiaute::Caixa,
         {u"SAC CAIXA: 0800 726 0101"_qs, u"xValor"_qs, u"(+) Mora/Multa/Juros"_qs,
          u"Instruções (Texto de Responsabilidade do Beneficiário)"_qs}},
        {"021", 1, TkbTipoLeiaute::Banestes,
         {u"CHAVE ASBACE: "_qs,
          u"Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"_qs}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.banco);
        auto t = TituloDemonstracao(QString::fromLatin1(caso.banco), 7);
        t->CobrancaRegistrada = caso.registrada;
        // Checked before printing, because a wrong choice would make each text expected below fail
        // for a misleading reason.
        ASSERT_EQ(EscolherLeiaute(*t), caso.leiaute);
        const TkbCobCodBar codigo = t->CodigoBarra();

        // Starts with a leftover line on purpose. The exact comparison after the call proves that
        // GerarPDF replaces the caller's list instead of adding to it.
        QStringList mensagem{u"sobra de outra chamada"_qs};
        const QString pdf = GerarPDF(*t, u"X"_qs, {}, mensagem);
        EXPECT_TRUE(pdf.startsWith(kavra::desktop::tempFolder()));
        EXPECT_TRUE(pdf.endsWith(u".pdf"_qs));
        EXPECT_EQ(mensagem, (QStringList{u"Cobrar juros de R$ 0,33 por dia de atraso"_qs,
                                         u"Não receber após 30 dias do vencimento."_qs}));

        const QString texto = simplificado(test::pdfText(pdf));
        EXPECT_EQ(texto.count(u'\f'), 0) << "one page";
        // Names are expected in capitals although the title holds them in mixed case. The document
        // number follows the 7 given to TituloDemonstracao: 7 gives NF4507/2, as 1 gives NF4501/2
        // in other tests.
        QStringList esperados{u"FRIGORÍFICO VALE VERDE LTDA"_qs, u"SUPERMERCADO BOA VISTA LTDA"_qs,
                              u"AVENIDA BRASIL, 1500 LOJA 2"_qs, u"75000-123 CENTRO ANÁPOLIS GO"_qs,
                              u"CNPJ: 98.765.432/0001-10"_qs, u"1.262,50"_qs, u"08/04/2026"_qs, u"02/03/2026"_qs,
                              u"NF4507/2"_qs, u"Não receber após 30 dias do vencimento."_qs,
                              codigo.LinhaDigitavel()};
        esperados += caso.proprios;
        // The page text has had its runs of blanks collapsed, so an expected string with two
        // blanks in a row could never be found.
        for (const QString &e : esperados) EXPECT_TRUE(texto.contains(e)) << e.toStdString();
        // barrasLidas gives an empty string when the page cannot be rendered or read, so
        // unreadable bars fail here instead of passing silently.
        EXPECT_EQ(barrasLidas(pdf), codigo.Codigo);
    }
    qputenv("TMPDIR", tmpAnterior);
}

TEST_F(Leiaute, UmBoletoDeCadaBancoNumPdfLeCadaCodigo) {
    if (!ferramentas()) GTEST_SKIP() << "poppler-utils or zbar-tools are not installed";
    // titulos owns the titles and lista only points at them. Growing the vector moves the
    // unique_ptrs but not the titles, so the pointers stay good. titulos must outlive the call to
    // GerarPDFBoletos.
    std::vector<std::unique_ptr<TkbTitulo>> titulos;
    QList<TkbTitulo *> lista;
    QStringList codigos;
    for (const QString &banco : BancosBoleto()) {
        // The number comes from the size before the insertion, so titles run 1, 2, 3 and so on,
        // and each page gets its own code to tell it from the others.
        titulos.push_back(TituloDemonstracao(banco, int(titulos.size()) + 1));
        lista << titulos.back().get();
        codigos << titulos.back()->CodigoBarra().Codigo;
    }
    // The page loop below also counts to 28, so a bank added to BancosBoleto stops the test here,
    // and both places must change together.
    ASSERT_EQ(lista.size(), 28);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(u"bancos.pdf"_qs);
    ASSERT_EQ(GerarPDFBoletos(lista, pdf), 28);
    // only the strip of each page where the stub's bars lie
    int status = -1;
    // Nearly the same strip as in barrasLidas, scaled to 200 dpi: rows 1400 to 1660 are 7.0 to 8.3
    // inches down. Without -singlefile each page becomes its own numbered file.
    test::runTool(u"pdftoppm"_qs, {u"-r"_qs, u"200"_qs, u"-x"_qs, u"0"_qs, u"-y"_qs, u"1400"_qs, u"-W"_qs, u"1100"_qs,
                                   u"-H"_qs, u"260"_qs, u"-png"_qs, pdf, pasta.filePath(u"p"_qs)},
                  &status);
    ASSERT_EQ(status, 0);
    QStringList imagens{u"--quiet"_qs, u"--raw"_qs, u"-Sdisable"_qs, u"-Si25.enable"_qs};
    // pdftoppm pads page numbers to the width of the last one, so 28 pages give p-01.png to
    // p-28.png. With 100 pages or more the names would need three digits.
    for (int pagina = 1; pagina <= 28; ++pagina)
        imagens << pasta.filePath(u"p-%1.png"_qs.arg(pagina, 2, 10, QLatin1Char('0')));
    // zbarimg prints one line per code, in the order of the files given. Comparing whole lists
    // therefore also catches a page with no code, a page with two, or pages out of order.
    EXPECT_EQ(test::runTool(u"zbarimg"_qs, imagens).trimmed().split(u'\n'), codigos);
}

// ---------------------------------------------------------------------------
// Choice of layout and the page.

TEST_F(Leiaute, EscolhaPorBanco) {
    // Only 399 is tried with both values of the flag, since its layout depends on it. 104
    // unregistered and 021 registered still get their own layouts.
    const struct {
        const char *banco;
        int registrada;
        TkbTipoLeiaute esperado;
    } casos[] = {{"399", 0, TkbTipoLeiaute::SemRegistro}, {"399", 1, TkbTipoLeiaute::Padrao},
                 {"104", 0, TkbTipoLeiaute::Caixa},       {"021", 1, TkbTipoLeiaute::Banestes},
                 {"229", 1, TkbTipoLeiaute::Padrao},      {"341", 0, TkbTipoLeiaute::Padrao}};
    for (const auto &c : casos) {
        // A blank title with just the bank code and the flag is enough, so the choice must not
        // come to need other fields.
        TkbTitulo t;
        t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(c.banco));
        t.CobrancaRegistrada = c.registrada;
        EXPECT_EQ(EscolherLeiaute(t), c.esperado) << c.banco << " " << c.registrada;
    }
}

TEST_F(Leiaute, SecoesOpcionaisLigamBandasEPaginas) {
    auto t = TituloDemonstracao(u"237"_qs, 1);
    EXPECT_EQ(DocumentoBoleto(*t).pageCount(), 1);
    EXPECT_FALSE(padrao(*t)->QRBandComprovanteEntrega().enabled);
    EXPECT_FALSE(padrao(*t)->QRFichaRegistro().enabled);

    t->ImprimeComprovanteEntrega = aSim;
    t->ImprimeFichaRegistro = tSim;
    const kavra::report::Document doc = DocumentoBoleto(*t);
    ASSERT_EQ(doc.pageCount(), 2);   // all four sections are taller than a page
    EXPECT_EQ(doc.pages[0].size, kavra::report::a4Portrait());
    EXPECT_TRUE(doc.pages[0].find(u"txtNomeCedenteEntrega"_qs));
    EXPECT_TRUE(doc.pages[0].find(u"txtNomeCedente2"_qs));
    EXPECT_TRUE(doc.pages[1].find(u"imgCodigoBarras3"_qs));
    // The leading blank and the two blanks before the bank name are part of the standard layout's
    // title. The unregistered layout words it differently, as NaoRegistradoDoHsbc shows.
    EXPECT_EQ(doc.title, u" Cobrança - NF4501/2  BRADESCO S.A. - Sacado: Supermercado Boa Vista Ltda"_qs);
}

// ---------------------------------------------------------------------------
// Filling rules of the standard layout.

TEST_F(Leiaute, TextosPorBanco) {
    struct Caso {
        const char *banco;
        int registrada;
        const char *correspondente;
        const char *carteira;
        QList<std::pair<QString, QString>> campos;   // component -> text, in every grid unless suffixed
    };
    // An empty text in a pair means the component must be blank; a null QString equals an empty
    // one. 341 comes twice to set unregistered against registered, and 237 three times because the
    // correspondent changes its texts: 229 gives code 237-2, 707 gives 237-4 and a second name
    // after the beneficiary's, and 637 adds the CNPJ.
    const Caso casos[] = {
        {"399", 1, "", "09",
         {{u"txtEspecieDocumento3"_qs, u"PD"_qs}, {u"txtEspecieMoeda3"_qs, u"REAL"_qs},
          {u"txtCodigoBanco3"_qs, u"399-9"_qs},
          {u"lblLocalPagamento3"_qs, u"Local de Pagamento (Pagar preferencialmente em agência do HSBC)"_qs}}},
        {"341", 0, "", "109",
         {{u"txtCarteira3"_qs, {}}, {u"txtValorCobrado3"_qs, {}}, {u"txtValorDescontoAbatimento"_qs, {}},
          {u"lblOutrasDeducoes3"_qs, {}}, {u"lblOutrosAcrescimos"_qs, {}}, {u"txtValorMoraMultaB3"_qs, {}}}},
        {"341", 1, "", "109", {{u"txtCarteira3"_qs, u"109"_qs}, {u"txtValorCobrado3"_qs, u"5,00"_qs},
                              {u"lblOutrasDeducoes3"_qs, u"(-) Outras Deduções"_qs}}},
        {"033", 1, "", "101", {{u"txtCarteira3"_qs, u"RCR"_qs}}},
        {"237", 1, "229", "09",
         {{u"txtCodigoBanco3"_qs, u"237-2"_qs}, {u"lblLocalPagamento"_qs, u"Local de Pagamento"_qs}}},
        {"237", 1, "707", "09",
         {{u"txtCodigoBanco"_qs, u"237-4"_qs},
          {u"txtNomeCedente3"_qs, u"FRIGORÍFICO VALE VERDE LTDA / BANCO DAYCOVAL S.A"_qs}}},
        {"237", 1, "637", "09",
         {{u"txtNomeCedente"_qs, u"FRIGORÍFICO VALE VERDE LTDA      CNPJ: 12345678000195"_qs}}},
        {"748", 1, "", "1", {{u"txtCodigoBanco2"_qs, u"748-X"_qs},
                             {u"lblLocalPagamento2"_qs,
                              u"Local de Pagamento (Pagável preferencialmente em qualquer Agência SICREDI)"_qs}}},
        {"001", 1, "", "17", {{u"txtValorDescontoAbatimentoB3"_qs, {}}, {u"txtValorMoraMulta3"_qs, {}},
                              {u"txtAceite3"_qs, u"N"_qs}, {u"txtQuantidadeMoeda3"_qs, {}}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.banco) + "/" + c.correspondente + "/" + std::to_string(c.registrada));
        auto t = TituloDemonstracao(QString::fromLatin1(c.banco), 1);
        t->CobrancaRegistrada = c.registrada;
        t->Cedente.ContaBancaria.BancoCorrespondente = QString::fromLatin1(c.correspondente);
        t->Carteira = QString::fromLatin1(c.carteira);
        // Set in each case, so a blank charged amount comes from the bank's rule and not from a
        // zero: 341 shows 5,00 when registered and nothing when not.
        t->ValorCobrado = 5;
        t->DescontoAbatimento = -1;
        // Components ending in 2 sit on the registration stub and stay blank while it is off. The
        // 748 case reads two of them.
        t->ImprimeFichaRegistro = tSim;
        auto b = padrao(*t);
        for (const auto &[nome, texto] : c.campos) EXPECT_EQ(b->Texto(nome), texto) << nome.toStdString();
    }
}

TEST_F(Leiaute, NossoNumeroConferidoAntesDeTudo) {
    auto t = TituloDemonstracao(u"237"_qs, 1);
    // An empty number and one made only of zeros are refused with the same message, which quotes
    // the number as it was given.
    for (const char *nn : {"", "0000"}) {
        t->NossoNumero = QString::fromLatin1(nn);
        esperaErro([&] { padrao(*t); }, u"Nosso Número em branco ou Inválido ("_qs + t->NossoNumero + u")!"_qs);
    }
    // A letter is refused in another way: the number fails to convert, so the error is a
    // ConvertError and not the message above.
    t->NossoNumero = u"12A"_qs;
    EXPECT_THROW(padrao(*t), kavra::ConvertError);

    // With the account's flag, the number carries its check digit in both places.
    t->NossoNumero = u"2"_qs;
    t->Cedente.ContaBancaria.BancoCorrespondente = u"999"_qs;   // no bank rewrite of the text
    t->Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    auto b = padrao(*t);
    // The 2 is filled to 11 digits after the 09 of the carteira. Modulo 11 with weights 2 to 7
    // from the right gives 2*2 + 9*7 = 67, remainder 1, which this bank writes as P.
    EXPECT_EQ(b->Texto(u"txtNossoNumero3"_qs), u"09/00000000002-P"_qs);
    EXPECT_EQ(b->Texto(u"txtCodigoBaixa3"_qs), b->Texto(u"txtNossoNumero3"_qs));
}

TEST_F(Leiaute, InstrucoesNaOrdemDoBanco) {
    auto t = TituloDemonstracao(u"329"_qs, 1);
    // Without interest there is no "Cobrar juros" line, which leaves just the three generated
    // lines below.
    t->ValorMoraJuros = 0;
    t->ValorDesconto = 12.5;
    t->DataDesconto = DateTime::encode(2026, 3, 25);
    t->DataProtesto = DateTime::encode(2026, 5, 2);
    t->ValorAbatimento = 3;
    // The order is fixed: protest, rebate, discount. The discount runs to the DataDesconto set
    // above, while the rebate runs to 02/04/2026, a date this test does not set.
    const QStringList geradas{u"Protestar em 02/05/2026"_qs,
                              u"Conceder abatimento de R$ 3,00 para pagamento até 02/04/2026"_qs,
                              u"Conceder desconto de R$ 12,50 para pagamento até 25/03/2026"_qs};
    EXPECT_EQ(padrao(*t)->LinhasInstrucoes(), t->Instrucoes + geradas);

    // The same title under another bank now puts the generated lines before its own instructions,
    // the reverse of 329. Correspondent 320 adds the three lines of the assignment notice at the
    // end.
    t->Cedente.ContaBancaria.Banco.setCodigo(u"237"_qs);
    t->Cedente.ContaBancaria.BancoCorrespondente = u"320"_qs;
    t->Cedente.RazaoSocial = u"Vale Verde Alimentos S/A"_qs;
    t->Cedente.Endereco.Numero = u"s/n"_qs;
    t->Cedente.Endereco.CEP = u"74000000"_qs;
    t->Cedente.Endereco.Bairro = u"Distrito"_qs;
    t->Cedente.Endereco.Cidade = u"Goiânia"_qs;
    t->Cedente.Endereco.Estado = u"GO"_qs;
    // The last two lines are built from the beneficiary's data: name and CNPJ, then street,
    // number, CEP, district, city and state. That is why the address fields are set above.
    const QStringList cessao{
        u"Titulo cedido fiduciariamente, não pagar diretamente a Vale Verde Alimentos S/A"_qs,
        u"Vale Verde Alimentos S/A CNPJ: 12345678000195"_qs,
        u"Rodovia BR-153, km 12, s/n - 74000000 Distrito Goiânia GO"_qs};
    EXPECT_EQ(padrao(*t)->LinhasInstrucoes(), geradas + t->Instrucoes + cessao);
    // the unregistered layout leaves the notice out
    EXPECT_EQ((preparado<TBoletoSemRegistro, PrepararBoletoSemRegistro>(*t)->LinhasInstrucoes()),
              geradas + t->Instrucoes + cessao.mid(1));
}

TEST_F(Leiaute, PagadorAvalistaEBeneficiario) {
    auto t = TituloDemonstracao(u"756"_qs, 1);
    t->Sacado.TipoInscricao = tiPessoaFisica;
    t->Sacado.NumeroCPFCGC = u"1234567890"_qs;   // a digit short: blank on the left
    t->SacadoAvalista.Nome = u"Cooperativa Sul"_qs;
    t->SacadoAvalista.TipoInscricao = tiPessoaJuridica;
    t->SacadoAvalista.NumeroCPFCGC = u"11222333000181"_qs;
    {
        // A guarantor who is a person shows a CPF.
        auto pessoa = TituloDemonstracao(u"756"_qs, 1);
        pessoa->SacadoAvalista.Nome = u"José Avalista"_qs;
        pessoa->SacadoAvalista.TipoInscricao = tiPessoaFisica;
        pessoa->SacadoAvalista.NumeroCPFCGC = u"39053344705"_qs;
        EXPECT_EQ(padrao(*pessoa)->Texto(u"txtSacadoAvalistaCPFCGC3"_qs), u"CPF: 390.533.447-05"_qs);
    }
    auto b = padrao(*t);
    // The mask is filled from the right. Ten digits leave the first of the eleven places blank,
    // hence two blanks after the colon.
    EXPECT_EQ(b->Texto(u"txtSacadoCPFCGC3"_qs), u"CPF:  12.345.678-90"_qs);
    EXPECT_EQ(b->Texto(u"txtSacadoAvalistaNome3"_qs), u"COOPERATIVA SUL"_qs);
    EXPECT_EQ(b->Texto(u"txtSacadoAvalistaCPFCGC"_qs), u"CNPJ: 11.222.333/0001-81"_qs);
    EXPECT_EQ(b->Texto(u"lblSacadoAvalista3"_qs), u"Sacador / Avalista "_qs);
    EXPECT_TRUE(b->Componente(u"txtEnderecoCedente3"_qs).enabled);
    // With a beneficiary address the name sits at (48, 63). Without one, further down, it moves to
    // (8, 72) to use the freed space.
    EXPECT_EQ(b->Componente(u"txtNomeCedente3"_qs).item.rect.topLeft(), QPointF(48, 63));

    // Any type other than person or company shows the bare number, with neither label nor mask.
    t->Sacado.TipoInscricao = tiOutro;
    // The guarantor's number and type stay set. Clearing the name alone must be enough to blank
    // both the label and the name.
    t->SacadoAvalista.Nome.clear();
    t->Cedente.EnderecoCedente.clear();
    b = padrao(*t);
    EXPECT_EQ(b->Texto(u"txtSacadoCPFCGC"_qs), u"1234567890"_qs);
    EXPECT_EQ(b->Texto(u"lblSacadoAvalista3"_qs), QString());
    EXPECT_EQ(b->Texto(u"txtSacadoAvalistaNome"_qs), QString());
    EXPECT_FALSE(b->Componente(u"txtEnderecoCedente3"_qs).enabled);
    EXPECT_EQ(b->Componente(u"txtNomeCedente3"_qs).item.rect.topLeft(), QPointF(8, 72));
    EXPECT_EQ(b->Componente(u"lblCedente"_qs).item.rect.top(), 61);
}

TEST_F(Leiaute, LinhaDigitavelOuCabecalhoNoReciboDoPagador) {
    auto t = TituloDemonstracao(u"341"_qs, 1);
    const QString linha = t->CodigoBarra().LinhaDigitavel();
    auto b = padrao(*t);
    EXPECT_EQ(b->Texto(u"txtLinhaDigitavel"_qs), linha);
    EXPECT_EQ(b->Texto(u"lblReciboPagador"_qs), u"Recibo Pagador"_qs);
    EXPECT_FALSE(b->Componente(u"lblReciboSacado"_qs).enabled);
    EXPECT_EQ(b->Texto(u"txtLinhaDigitavel3"_qs), linha);

    // With "0" the payer's receipt swaps the digit line for the lblReciboSacado heading. The text
    // must be emptied as well as disabled.
    t->Cedente.LinhaDigitavelRecibPagador = u"0"_qs;
    b = padrao(*t);
    EXPECT_FALSE(b->Componente(u"txtLinhaDigitavel"_qs).enabled);
    EXPECT_EQ(b->Texto(u"txtLinhaDigitavel"_qs), QString());
    EXPECT_TRUE(b->Componente(u"lblReciboSacado"_qs).enabled);
    // the heading drawn last, over anything left in its place
    EXPECT_EQ(b->QRSubDetail1().items.back().item.name, u"lblReciboSacado"_qs);
}

TEST_F(Leiaute, DataDeProcessamentoDoTituloOuDeHoje) {
    auto t = TituloDemonstracao(u"001"_qs, 1);
    EXPECT_EQ(padrao(*t)->Texto(u"txtDataProcessamento3"_qs), u"02/03/2026"_qs);
    // A default DateTime counts as no date, so the fixed clock's day is printed instead.
    t->DataProcessamento = DateTime();
    EXPECT_EQ(padrao(*t)->Texto(u"txtDataProcessamento"_qs), u"05/03/2026"_qs);
}

// ---------------------------------------------------------------------------
// The variants' own rules.

TEST_F(Leiaute, NaoRegistradoDoHsbc) {
    auto t = TituloDemonstracao(u"399"_qs, 1);
    t->CobrancaRegistrada = 0;
    // This layout ignores the flag: the number stays 1001 with no check digit, unlike the standard
    // layout in NossoNumeroConferidoAntesDeTudo.
    t->Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    auto b = preparado<TBoletoSemRegistro, PrepararBoletoSemRegistro>(*t);
    // The empty suffix and 3 name the two grids of this layout, which must show the same texts.
    for (const QString &s : {u""_qs, u"3"_qs}) {
        EXPECT_EQ(b->Texto(u"txtNossoNumero"_qs + s), u"1001"_qs);
        EXPECT_EQ(b->Texto(u"txtAgenciaCodigoCedente"_qs + s), u"12345"_qs);
        for (const char *vazio : {"txtEspecieDocumento", "txtAceite", "txtDataProcessamento", "txtCodigoBaixa"})
            EXPECT_EQ(b->Texto(QString::fromLatin1(vazio) + s), QString()) << vazio;
        EXPECT_EQ(b->Texto(u"txtEspecieMoeda"_qs + s), u"REAL"_qs);
        EXPECT_EQ(b->Texto(u"txtParcela"_qs + s), u"2"_qs);
        EXPECT_EQ(b->Texto(u"txtNomeBanco"_qs + s), u"HSBC"_qs);
    }
    EXPECT_EQ(b->Texto(u"txtCedenteRuaNumeroComplementoBairro"_qs), u"Rodovia BR-153, km 12"_qs);
    // Existe asks whether the component is there at all, which differs from being present but
    // blank or disabled.
    EXPECT_FALSE(b->Existe(u"txtCIP3"_qs));
    EXPECT_EQ(b->ReportTitle(), u"Cobrança - NF4501/2 - HSBC - Sacado: Supermercado Boa Vista Ltda"_qs);
}

TEST_F(Leiaute, CaixaSempreMostraALinhaDigitavelNoRecibo) {
    auto t = TituloDemonstracao(u"104"_qs, 1);
    // The value that hides the digit line on the standard receipt must have no effect here.
    t->Cedente.LinhaDigitavelRecibPagador = u"0"_qs;
    // "S" moves the responsibility in the caption from the beneficiary, as the PDF test expects
    // for 104, to the guarantor.
    t->Cedente.ContaBancaria.BoletoResponsabilidade = u"S"_qs;
    t->ImprimeFichaRegistro = tSim;
    auto b = preparado<TBoleto104, PrepararBoleto104>(*t);
    EXPECT_EQ(b->Texto(u"txtLinhaDigitavel4"_qs), t->CodigoBarra().LinhaDigitavel());
    EXPECT_EQ(b->Texto(u"lblInstrucoes"_qs), u"Instruções (Texto de Responsabilidade do Sacador/Avalista)"_qs);
    // The full stop before the bracket belongs to this grid only; lblInstrucoes has none.
    EXPECT_EQ(b->Texto(u"lblInstrucoes2"_qs), u"Instruções (Texto de Responsabilidade do Sacador/Avalista.)"_qs);
    EXPECT_EQ(b->Texto(u"lblLocalPagamentoEntrega"_qs), u"Local de Pagamento"_qs);
    EXPECT_EQ(b->Texto(u"txtEspecieDocumento3"_qs), u"DM"_qs);
    EXPECT_FALSE(b->Existe(u"txtCIP3"_qs));
    EXPECT_EQ(b->Componente(u"txtInstrucoes3"_qs).item.font.pointSize, 6);
}

TEST_F(Leiaute, ChaveAsbaceDoProprioTitulo) {
    auto t = TituloDemonstracao(u"021"_qs, 1);
    t->Cedente.LinhaDigitavelRecibPagador = u"0"_qs;   // nothing else reads the barcode
    // A stale key that the filler must overwrite with the one from this title's own barcode.
    t->ChaveASBACE = u"sobra de outro título"_qs;
    auto b = preparado<TBoleto021, PrepararBoleto021>(*t);
    // The key is the last 25 of the 44 digits. The 19 skipped are bank (3), currency (1), check
    // digit (1), due date factor (4) and amount (10).
    const QString chave = t->CodigoBarra().Codigo.mid(19);
    EXPECT_EQ(b->Texto(u"txtChaveASBACE1"_qs), u"CHAVE ASBACE: "_qs + chave);
    EXPECT_EQ(b->Texto(u"txtChaveASBACE3"_qs), u"CHAVE ASBACE: "_qs + chave);
    EXPECT_EQ(b->Texto(u"txtChaveASBACE2"_qs), QString()) << "registration stub off";
    // The beneficiary's address is printed on the payer's receipt but not in the grid ending in 3.
    EXPECT_FALSE(b->Componente(u"txtEnderecoCedente3"_qs).enabled);
    EXPECT_TRUE(b->Componente(u"txtEnderecoCedente"_qs).enabled);
}

// ---------------------------------------------------------------------------
// Logos a site installs, and the name where it has none.

TEST_F(Leiaute, LogoDaPastaDoSiteOuNomeDoBanco) {
    auto t = TituloDemonstracao(u"341"_qs, 1);
    QTemporaryDir semLogos;
    // An empty data folder keeps logos installed on the machine from changing the result. With no
    // logo, the bank's name takes its place.
    qputenv("XDG_DATA_HOME", semLogos.path().toUtf8());
    auto b = padrao(*t);
    EXPECT_FALSE(b->Componente(u"imgNomeBancoItau3"_qs).enabled);
    EXPECT_EQ(b->Texto(u"txtNomeBanco3"_qs), u"Banco Itaú S.A."_qs);

    QTemporaryDir comLogo;
    ASSERT_TRUE(QDir(comLogo.path()).mkpath(u"kavra/logos"_qs));
    QImage logo(120, 40, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    ASSERT_TRUE(logo.save(comLogo.filePath(u"kavra/logos/341.png"_qs)));
    // The form is prepared again after the folder changes. The logo and the written name exclude
    // each other, and the logos of other banks stay off.
    qputenv("XDG_DATA_HOME", comLogo.path().toUtf8());
    b = padrao(*t);
    EXPECT_TRUE(b->Componente(u"imgNomeBancoItau3"_qs).enabled);
    EXPECT_FALSE(b->Componente(u"imgNomeBancoSantander3"_qs).enabled);
    EXPECT_EQ(b->Texto(u"txtNomeBanco3"_qs), QString());
    qunsetenv("XDG_DATA_HOME");

    // A name longer than its box is set smaller, not cut.
    auto real = TituloDemonstracao(u"356"_qs, 1);
    auto boletoReal = padrao(*real);
    const kavra::report::PageItem &nome = boletoReal->Componente(u"txtNomeBanco3"_qs).item;
    EXPECT_EQ(nome.text, u"Banco Real ABN AMRO"_qs);
    EXPECT_LT(nome.font.pointSize, 10);
    // Measured with the item's own font, so this holds for whatever size the shrinking settled on.
    EXPECT_LE(kavra::report::textWidth(nome.font, nome.text), nome.rect.width());
}

// ---------------------------------------------------------------------------
// Output operations.

TEST_F(Leiaute, PdfNomeUnicoSemCaracteresDeCaminho) {
    QTemporaryDir pasta;
    const QByteArray tmpAnterior = qgetenv("TMPDIR");
    qputenv("TMPDIR", pasta.path().toUtf8());
    auto t = TituloDemonstracao(u"237"_qs, 1);
    t->NumeroDocumento = u"../NF:12"_qs;
    // The name joins "Tit", the number 1001, the document number, the time as day, month, year,
    // hour, minute and second, and ".pdf". Slash and colon are dropped, so "../NF:12" becomes
    // "..NF12" and cannot lead to another folder.
    EXPECT_EQ(NomeArquivoPDF(*t, DateTime::encode(2026, 3, 5, 10, 0, 0)), u"Tit1001..NF1205032026100000.pdf"_qs);
    QStringList mensagem;
    const QString primeiro = GerarPDF(*t, u"X"_qs, u"A"_qs, mensagem);
    const QString segundo = GerarPDF(*t, {}, {}, mensagem);   // same second on the fixed clock
    EXPECT_NE(primeiro, segundo);
    EXPECT_EQ(QFileInfo(primeiro).dir(), QDir(pasta.path()));
    EXPECT_EQ(QFileInfo(segundo).dir(), QDir(pasta.path()));
    // A size above 1000 bytes shows that each file was really written, not merely created to
    // reserve its name.
    EXPECT_GT(QFileInfo(primeiro).size(), 1000);
    EXPECT_GT(QFileInfo(segundo).size(), 1000);

    // A failing boleto raises and leaves no file behind.
    t->NossoNumero.clear();
    EXPECT_THROW(GerarPDF(*t, u"X"_qs, {}, mensagem), kavra::Exception);
    // The two files are those of the good calls above, so the failed one added nothing.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 2);
    qputenv("TMPDIR", tmpAnterior);
}

TEST_F(Leiaute, VisualizarPassaPeloServicoDeDialogos) {
    auto dialogos = std::make_unique<kavra::ui::ScriptedDialogs>();
    // Ownership passes to the Application on the next line. This plain pointer is kept to read the
    // records and must not be used once setDialogs(nullptr) has replaced the service.
    kavra::ui::ScriptedDialogs *gravados = dialogos.get();
    kavra::ui::Application::instance().setDialogs(std::move(dialogos));
    auto t = TituloDemonstracao(u"756"_qs, 1);
    Visualizar(*t);
    ASSERT_EQ(gravados->records().size(), 1);
    EXPECT_TRUE(gravados->records()[0].text.contains(t->CodigoBarra().LinhaDigitavel()));
    kavra::ui::Application::instance().setDialogs(nullptr);
}

TEST_F(Leiaute, ImagensDoBoletoEDaFicha) {
    auto t = TituloDemonstracao(u"237"_qs, 1);
    const QImage boleto = ImagemBoleto(*t);
    // A4 at 96 dpi: 210 mm gives 794 pixels and 297 mm gives 1123.
    EXPECT_EQ(boleto.size(), QSize(794, 1123));
    EXPECT_EQ(boleto.format(), QImage::Format_Mono);
    const QImage ficha = ImagemFichaCompensacao(*t);
    EXPECT_EQ(ficha.width(), 728);
    // the stub begins under the payer's receipt, whatever sections print above it
    EXPECT_NEAR(ficha.height(), boleto.height() - (19 + 367), 6);
    // its top rows are the stub's bank box, not the receipt above it
    EXPECT_EQ(ficha.pixel(100, 2), QColor(Qt::white).rgb());
}

TEST(ModuloHsbc, SomaNoFormatoDoUsuario) {
    EXPECT_EQ(ModuloHsbc(u"1"_qs, u"2"_qs, u"3,5"_qs), u"6,5"_qs);
    // Numbers are read and written with a decimal comma, and signs count: 0,25 + 0,25 - 1 gives
    // -0,5.
    EXPECT_EQ(ModuloHsbc(u"0,25"_qs, u"0,25"_qs, u"-1"_qs), u"-0,5"_qs);
    // Text that is not a number raises an error instead of counting as zero.
    EXPECT_THROW(ModuloHsbc(u"1"_qs, u"x"_qs, u"3"_qs), kavra::Exception);
}

// The payer's CNPJ arrives zero-filled to 15 digits.
TEST(Preenchimento, TextoInscricaoDoPagador) {
    // The type, not the length, picks the mask, which takes the rightmost digits: 14 for a
    // company, 11 for a person. Of the 15 digits here, the extra leading zero falls away.
    EXPECT_EQ(TextoInscricao(tiPessoaJuridica, "012345678000195"), "CNPJ: 12.345.678/0001-95");
    EXPECT_EQ(TextoInscricao(tiPessoaJuridica, "12345678000195"), "CNPJ: 12.345.678/0001-95");
    EXPECT_EQ(TextoInscricao(tiPessoaFisica, "12345678909"), "CPF: 123.456.789-09");
    EXPECT_EQ(TextoInscricao(tiPessoaFisica, "000012345678909"), "CPF: 123.456.789-09");
}
