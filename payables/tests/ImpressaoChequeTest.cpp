// Cheque fronts: the amount-in-words split, the payee fill, and a page of
// cheques at a bank's layout, byte for byte as the printer receives it.
#include "Golden.h"
#include "host_api/TRDprint.h"
#include "payables/ImpressaoCheque.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace ImpressaoCheque;
using kavra::host_api::TRDprint;

namespace {

QString stars(int n) { return QString(n, u'*'); }

} // namespace

TEST(ImpressaoChequeTest, ExtensoDividesAtCharacterPositions) {
    const QString V = QStringLiteral("1.234,56"); // n = 8: line 1 holds 44 characters
    const struct {
        const char *caso;
        QString E;
        bool repete;
        QString linha1, linha2;
    } casos[] = {
        {"short words close line 1", u"UM REAL"_qs, false, u"(UM REAL"_qs + stars(46) + u')', u'(' + stars(54) + u')'},
        {"closed on line 1's last position", QString(53, u'A'), false, u'(' + QString(53, u'A') + u')',
         u'(' + stars(55) + u')'},
        {"line 1 full without closing", QString(54, u'A'), false, u'(' + QString(54, u'A'), stars(53) + u')'},
        {"figure repeated, words go on to line 2", QString(44, u'A') + QString(16, u'B'), true,
         u"(1.234,56)("_qs + QString(44, u'A'), QString(16, u'B') + stars(37) + u')'},
        {"words fill both lines", QString(110, u'A'), false, u'(' + QString(55, u'A'), QString(55, u'A')},
    };
    for (const auto &c : casos) {
        const Extenso e = LinhasExtenso(c.E, V, c.repete);
        EXPECT_EQ(e.Linha1, c.linha1) << c.caso;
        EXPECT_EQ(e.Linha2, c.linha2) << c.caso;
    }
    // Words that do not fit are refused rather than cut short.
    EXPECT_THROW(LinhasExtenso(QString(111, u'A'), V, false), kavra::Exception);
}

TEST(ImpressaoChequeTest, TextsOfTheFront) {
    // Only a to z are raised; accented letters keep their case.
    EXPECT_EQ(ExtensoMaiusculo(3), u"TRêS REAIS"_qs);
    EXPECT_EQ(NominalCheque(QString(40, u'N')), QString(40, u'N') + stars(15));
    EXPECT_EQ(NominalCheque(QString(60, u'N')), QString(60, u'N'));
    EXPECT_EQ(NomeMesPortugues(3), u"Março"_qs);
    EXPECT_EQ(NomeMesPortugues(13), QString());
    EXPECT_EQ(LinhaData(u"CHAPECÓ"_qs, kavra::DateTime::encode(2026, 3, 5)), u"CHAPECÓ, 05    Março"_qs);
    EXPECT_EQ(FiguraCheque(1234567.8), u"1.234.567,80"_qs);
}

// Two cheques side by side, three cheques: the third starts page 2.
TEST(ImpressaoChequeTest, FrontsAtTheBankLayout) {
    QTemporaryDir dir;
    TRDprint impressora;
    impressora.Destino = kavra::textprint::Destino::paraArquivo(dir.filePath(QStringLiteral("cheques.prn")));
    LeiauteCheque leiaute;
    leiaute.QuantidadeLinhas = 24;
    leiaute.Largura = 80;
    leiaute.QuantidadeCheques = 2;
    leiaute.Oitavos = true;
    leiaute.Valor = {2, 60};
    leiaute.Extenso1 = {5, 8};
    leiaute.Extenso2 = {7, 2};
    leiaute.Nominal = {9, 4};
    leiaute.Data = {11, 30};
    leiaute.Ano = {11, 72};
    const std::vector<Cheque> cheques = {
        {1234.56, u"FRIGORÍFICO SERRA AZUL LTDA"_qs, kavra::DateTime::encode(2026, 3, 5), false},
        {3, u"JOSÉ DA SILVA"_qs, kavra::DateTime::encode(2026, 12, 31), true},
        {987654.32, QString(40, u'X'), kavra::DateTime::encode(2027, 1, 2), true},
    };
    ASSERT_TRUE(ImprimeFrentes(impressora, leiaute, u"CHAPECÓ"_qs, cheques));
    confereGolden(leArquivo(dir.filePath(QStringLiteral("cheques.prn"))), QStringLiteral("cheques_frente.prn"));
    EXPECT_EQ(impressora.Impresso(), leArquivo(dir.filePath(QStringLiteral("cheques.prn"))));

    // A cancelled set-up prints nothing; a cheque whose words do not fit stops the job before it opens.
    TRDprint cancelada;
    cancelada.Destino = impressora.Destino;
    cancelada.ConfirmaSetup = false;
    EXPECT_FALSE(ImprimeFrentes(cancelada, leiaute, u"CHAPECÓ"_qs, cheques));
    EXPECT_TRUE(cancelada.Impresso().isEmpty());
    EXPECT_FALSE(cancelada.Aberto());
}

// Three cheques on a two-cheque page: the second pays nothing and takes no
// place, the third's list runs past 20 characters onto the next lines.
TEST(ImpressaoChequeTest, BacksListThePaidTitles) {
    // The bank's number, or the title's own when the bank gave none.
    const struct {
        TituloVerso titulo;
        const char16_t *nome;
    } casos[] = {
        {{u"DUP"_qs, u"4401/1"_qs, u" 00912 "_qs}, u"DUP-00912"},
        {{u"NF"_qs, u"4402"_qs, u"."_qs}, u"NF-4402"},
        {{u"REC"_qs, u"77"_qs, u"-"_qs}, u"REC-77"},
        {{u"DUP"_qs, u"4403"_qs, QString()}, u"DUP-4403"},
        {{u"DUP"_qs, u"4404"_qs, u"   "_qs}, u"DUP-4404"},
    };
    std::vector<TituloVerso> todos;
    for (const auto &c : casos) {
        EXPECT_EQ(RelacaoTitulos({c.titulo}), QString::fromUtf16(c.nome));
        todos.push_back(c.titulo);
    }
    EXPECT_EQ(RelacaoTitulos(todos), u"DUP-00912, NF-4402, REC-77, DUP-4403, DUP-4404"_qs);

    QTemporaryDir dir;
    TRDprint impressora;
    impressora.Destino = kavra::textprint::Destino::paraArquivo(dir.filePath(QStringLiteral("versos.prn")));
    LeiauteCheque leiaute;
    leiaute.QuantidadeLinhas = 12;
    leiaute.Largura = 80;
    leiaute.QuantidadeCheques = 2;
    leiaute.Extenso1 = {3, 8};
    std::vector<TituloVerso> muitos;
    for (int i = 1; i <= 40; ++i) muitos.push_back({u"DUP"_qs, QString::number(5000 + i), u"-"_qs});
    ASSERT_TRUE(ImprimeVersos(impressora, leiaute, {{{u"DUP"_qs, u"4401/1"_qs, u"00912"_qs}}, {}, muitos}));
    confereGolden(leArquivo(dir.filePath(QStringLiteral("versos.prn"))), QStringLiteral("cheques_verso.prn"));
}
