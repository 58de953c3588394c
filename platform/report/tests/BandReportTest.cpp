/*
 * Checks how a band layout and its data become a Document: page breaks, totals, groups,
 * sub-details, events and field formats. The tests fill a MemoryDataSet, hang bands on a
 * BandReport, call build() and compare the texts and rectangles on the resulting pages. Expected
 * positions are worked out from paper size, margins and band heights, so a change in the layout
 * arithmetic shows up as a number. Data sets are declared before the report, which holds just
 * their address. Several tests change the layout and build the same report again, so a build must
 * not depend on what the one before it left behind.
 */
#include "platform/core/Clock.h"
#include "platform/report/BandReport.h"
#include "platform/report/Render.h"
#include "platform/report/tests/ReportTestSupport.h"

#include <gtest/gtest.h>

using namespace kavra;
using namespace kavra::report;
using kavra::db::FieldType;
using test::MemoryDataSet;
using test::pageTexts;

namespace {

// Fixes the time at 9 March 2026, 14:05:07, so that the printed date and time can be compared with
// a literal.
class BandReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureApplication();
        Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)));
    }
    // The clock is static, shared by the whole test program; without this the fixed time would
    // carry over into later tests.
    void TearDown() override { Clock::set({}); }
};

// Row i holds its number, a name padded to three digits and i x 1.5: row 7 is 7, "Cliente 007",
// 10.5. The padding gives the names equal length, so one client can be looked up exactly. The
// values of n rows add up to 1.5 x n(n + 1) / 2.
QList<QVariantList> clientRows(int count) {
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows.append({qlonglong(i), QStringLiteral("Cliente %1").arg(i, 3, 10, QChar(u'0')), i * 1.5});
    return rows;
}

// A listing as the browse screens print them: title, column header, rows,
// footer with page numbers, totals at the end.
void addListingBands(BandReport &report) {
    report.title = u"Listagem de Títulos"_qs;
    // The heights decide how many rows fit: 56 here, 18 for the column header and 34 for the
    // footer come off the page before the rows.
    Band &header = report.pageHeader.emplace(u"QRBand2"_qs, 56);
    header.addLabel(u"QRLabel1"_qs, QRectF(300, 8, 418, 24), report.title, Font{u"Tahoma"_qs, 14},
                    Qt::AlignRight);
    header.addLine(u"QRShape1"_qs, QPointF(0, 52), QPointF(report.bandWidth(), 52));
    Band &columns = report.columnHeader.emplace(u"ColumnHeaderBand1"_qs, 18);
    // The colour makes the band print a frame item of its own besides its labels, which the item
    // counts in the test allow for.
    columns.color = QColor(Qt::lightGray);
    const Font bold{u"Arial"_qs, 9, true};
    columns.addLabel(u"L_CODIGO"_qs, QRectF(1, 2, 60, 14), u"Código"_qs, bold, Qt::AlignRight);
    columns.addLabel(u"L_NOME"_qs, QRectF(71, 2, 200, 14), u"Nome"_qs, bold);
    columns.addLabel(u"L_VALOR"_qs, QRectF(281, 2, 100, 14), u"Valor"_qs, bold, Qt::AlignRight);
    Band &detail = report.master.detail.emplace(u"DetailBand1"_qs, 14);
    const Font nine{u"Arial"_qs, 9};
    detail.addField(u"CODIGO"_qs, QRectF(1, 0, 60, 14), u"CODIGO"_qs, nine, Qt::AlignRight);
    detail.addField(u"NOME"_qs, QRectF(71, 0, 200, 14), u"NOME"_qs, nine);
    detail.addField(u"VALOR"_qs, QRectF(281, 0, 100, 14), u"VALOR"_qs, nine, Qt::AlignRight, u"#,##0.00"_qs);
    Band &summary = report.summary.emplace(u"SummaryBand1"_qs, 20);
    // The item's text goes in front of the value, so a count of 150 prints as "Títulos: 150".
    summary.addTotal(u"QTDE"_qs, QRectF(71, 2, 200, 14), Source::Count, {}, {}, bold, Qt::AlignLeft)
        .item.text = u"Títulos: "_qs;
    summary.addTotal(u"TOTAL"_qs, QRectF(231, 2, 150, 14), Source::Sum, u"VALOR"_qs, u"#,##0.00"_qs, bold)
        .item.text = u"Total: "_qs;
    Band &footer = report.pageFooter.emplace(u"QRBand4"_qs, 34);
    footer.frameSides = TopSide;
    footer.addLabel(u"QRLabel4"_qs, QRectF(0, 8, 250, 14), u"KAVRA - Sistemas Corporativos"_qs);
    footer.addSystem(u"QRSysData1"_qs, QRectF(300, 8, 150, 14), Source::PrintDateTime, u"Emissão: "_qs);
    footer.addSystem(u"QRSysData2"_qs, QRectF(520, 8, 120, 14), Source::PageNumber, u"Página: "_qs, {},
                     Qt::AlignRight);
    // Page 1 already shows the final number of pages, so this text can be completed only once the
    // last page is laid out.
    footer.addSystem(u"PAGINAS"_qs, QRectF(644, 8, 74, 14), Source::PageCount, u"de "_qs);
}

} // namespace

TEST_F(BandReportTest, ListingBreaksPagesAndNumbersThem) {
    MemoryDataSet data({{u"CODIGO"_qs, FieldType::Integer}, {u"NOME"_qs, FieldType::String},
                        {u"VALOR"_qs, FieldType::Float}},
                       clientRows(150));
    data.open();
    BandReport report;
    report.master.dataSet = &data;
    addListingBands(report);
    const Document doc = report.build();

    // 297 mm less margins, header, column header and footer leave room for
    // 67 rows of 14 units: 67 + 67 + 16.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.title, u"Listagem de Títulos"_qs);
    const int fixedItems = 2 /*header*/ + 4 /*columns: frame, labels*/ + 5 /*footer: frame, texts*/;
    // Page 1 holds 11 + 67 x 3 = 212 items and page 3 holds 11 + 16 x 3 + 2 = 61. The extra two
    // are the totals, printed once after the last row.
    EXPECT_EQ(int(doc.pages[0].items.size()), fixedItems + 67 * 3);
    EXPECT_EQ(int(doc.pages[2].items.size()), fixedItems + 16 * 3 + 2);

    for (int p = 0; p < 3; ++p) {
        const QStringList texts = pageTexts(doc.pages[size_t(p)]);
        EXPECT_TRUE(texts.contains(u"Listagem de Títulos"_qs));
        EXPECT_TRUE(texts.contains(u"Código"_qs));
        EXPECT_TRUE(texts.contains(u"Página: %1"_qs.arg(p + 1))) << p;
        EXPECT_TRUE(texts.contains(u"de 3"_qs)) << p;
        EXPECT_TRUE(texts.contains(u"Emissão: 09/03/2026 14:05:07"_qs));
    }
    const QStringList first = pageTexts(doc.pages[0]);
    EXPECT_TRUE(first.contains(u"Cliente 001"_qs));
    // A4 is 1122.52 units high; less 75.59 for the margins and 108 for the fixed bands, 938.93
    // remain, and 938.93 / 14 = 67.07. There is less than a unit to spare: a fixed band one unit
    // higher would push row 67 to the next page.
    EXPECT_TRUE(first.contains(u"Cliente 067"_qs));
    EXPECT_FALSE(first.contains(u"Cliente 068"_qs));
    EXPECT_TRUE(pageTexts(doc.pages[1]).contains(u"Cliente 068"_qs));
    const QStringList last = pageTexts(doc.pages[2]);
    EXPECT_TRUE(last.contains(u"225,00"_qs));   // 150 x 1,5
    EXPECT_TRUE(last.contains(u"Títulos: 150"_qs));
    // 1.5 x 150 x 151 / 2 = 16987.5, with a dot for thousands and a comma for decimals.
    EXPECT_TRUE(last.contains(u"Total: 16.987,50"_qs));
    EXPECT_FALSE(pageTexts(doc.pages[1]).contains(u"Total: 16.987,50"_qs));

    // Bands sit where the layout puts them: first row right under the column
    // header, footer at the bottom margin, column header over a silver frame.
    const double top = mmToUnits(10);
    // The rows' items all share the name CODIGO, so find has to return the first one drawn, the
    // top row of page 2.
    EXPECT_NEAR(doc.pages[1].find(u"CODIGO"_qs)->rect.top(), top + 56 + 18, 1e-6);
    // The footer is placed upwards from the bottom margin, whatever the rows leave free: 34 is its
    // height, 8 the label's offset within it.
    EXPECT_NEAR(doc.pages[1].find(u"QRLabel4"_qs)->rect.top(), mmToUnits(297 - 10) - 34 + 8, 1e-6);
    const PageItem *band = doc.pages[0].find(u"ColumnHeaderBand1"_qs);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->fill, QColor(Qt::lightGray));
    EXPECT_NEAR(band->rect.width(), mmToUnits(190), 1e-6);
    // A build leaves the data set at its end, so the second build below has to go back to the
    // first row by itself.
    EXPECT_TRUE(data.eof());

    // Building again starts the totals afresh.
    EXPECT_TRUE(pageTexts(report.build().pages[2]).contains(u"Total: 16.987,50"_qs));
}

// The amounts are powers of two, so a total tells which rows went into it: 28 can only be 4 + 8 +
// 16. A group ends where UF changes from one row to the next, without regard to sort order: RS
// follows SP here.
TEST_F(BandReportTest, GroupsPrintHeadersFootersAndTheirOwnTotals) {
    MemoryDataSet data({{u"UF"_qs, FieldType::String}, {u"NOME"_qs, FieldType::String},
                        {u"VALOR"_qs, FieldType::Float}},
                       {{u"MG"_qs, u"a"_qs, 1.0}, {u"MG"_qs, u"b"_qs, 2.0}, {u"SP"_qs, u"c"_qs, 4.0},
                        {u"SP"_qs, u"d"_qs, 8.0}, {u"SP"_qs, u"e"_qs, 16.0}, {u"RS"_qs, u"f"_qs, 32.0}});
    data.open();
    BandReport report;
    report.master.dataSet = &data;
    // The reference stays good because no second group is added; growing the list could move its
    // elements.
    Group &group = report.master.groups.emplace_back();
    group.fields = QStringList{u"UF"_qs};
    group.header.emplace(u"GH"_qs, 14).addField(u"UF"_qs, QRectF(0, 0, 100, 14), u"UF"_qs).item.text = u"UF "_qs;
    Band &gf = group.footer.emplace(u"GF"_qs, 14);
    // The footer has to show the group it closes: "fim MG" is expected although the next row to
    // print belongs to SP.
    gf.addField(u"UF_FIM"_qs, QRectF(0, 0, 100, 14), u"UF"_qs).item.text = u"fim "_qs;
    gf.addTotal(u"SOMA"_qs, QRectF(100, 0, 100, 14), Source::Sum, u"VALOR"_qs, u"0.00"_qs);
    gf.addTotal(u"QTDE"_qs, QRectF(200, 0, 100, 14), Source::Count, {});
    report.master.detail.emplace(u"D"_qs, 14).addField(u"NOME"_qs, QRectF(0, 0, 100, 14), u"NOME"_qs);
    // This total is not restarted by the groups and has no format, so it prints as "63" where the
    // group sums print as "28,00".
    report.summary.emplace(u"S"_qs, 14).addTotal(u"GERAL"_qs, QRectF(0, 0, 100, 14), Source::Sum, u"VALOR"_qs);

    const Document doc = report.build();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(pageTexts(doc.pages[0]),
              (QStringList{u"UF MG"_qs, u"a"_qs, u"b"_qs, u"fim MG"_qs, u"3,00"_qs, u"2"_qs,
                           u"UF SP"_qs, u"c"_qs, u"d"_qs, u"e"_qs, u"fim SP"_qs, u"28,00"_qs, u"3"_qs,
                           u"UF RS"_qs, u"f"_qs, u"fim RS"_qs, u"32,00"_qs, u"1"_qs, u"63"_qs}));
}

// One note per master row, each followed by its settled titles: the detail's
// event reopens the sub-detail's data set; a caption prints on the first sub
// row only; a note without rows prints neither sub header nor caption.
TEST_F(BandReportTest, SubDetailsFollowEachMasterRowWithTheirEvents) {
    MemoryDataSet notes({{u"NUMERO"_qs, FieldType::String}}, {{u"N1"_qs}, {u"N2"_qs}, {u"N3"_qs}});
    notes.open();
    MemoryDataSet titles({{u"TITULO"_qs, FieldType::String}, {u"VALOR"_qs, FieldType::Float}}, {});
    const QMap<QString, QList<QVariantList>> byNote{
        {u"N1"_qs, {{u"T1"_qs, 10.0}, {u"T2"_qs, 20.0}}}, {u"N3"_qs, {{u"T9"_qs, 5.5}}}};

    BandReport report;
    report.page.paperWidthMm = 210.08;
    report.page.paperHeightMm = 137.58;
    report.master.dataSet = &notes;
    // The note is 299 units high, and the page offers 520 - 75.6 = 444.4. N1 takes 299 + 20 + 2 x
    // 18 + 6 = 361, so the next note has to start a new page.
    Band &note = report.master.detail.emplace(u"DetailBand1"_qs, mmToUnits(79.11));
    note.frameSides = TopSide | LeftSide | RightSide;
    note.addField(u"NUMERO"_qs, QRectF(10, 10, 100, 16), u"NUMERO"_qs).item.text = u"Nº "_qs;
    // Has to run while notes is on the row being printed and before the sub-detail reads its rows.
    // A number missing from the map gives an empty list, which is how N2 ends up without titles.
    // The locals are captured by reference, so build() must be called while they exist.
    note.beforePrint = [&](Band &, bool &) {
        titles.close();
        titles.setRows(byNote.value(notes.fieldByName(u"NUMERO"_qs).asString()));
        titles.open();
    };
    Section &sub = report.master.subDetails.emplace_back();
    sub.dataSet = &titles;
    sub.printIfEmpty = false;
    Band &subHeader = sub.header.emplace(u"GroupHeaderBand1"_qs, 20);
    subHeader.addLabel(u"H"_qs, QRectF(290, 2, 100, 16), u"Número Título"_qs);
    Band &row = sub.detail.emplace(u"QRSubDetail1"_qs, 18);
    row.addLabel(u"qrl_mensagem"_qs, QRectF(20, 1, 260, 16), u"Nota Promissória referente ao(s) Título(s) :"_qs);
    row.addField(u"TITULO"_qs, QRectF(290, 1, 100, 16), u"TITULO"_qs);
    row.addField(u"VALOR"_qs, QRectF(440, 1, 100, 16), u"VALOR"_qs, {}, Qt::AlignRight, u"#,##0.00"_qs);
    // The caption's flag stays on the band from one note to the next. N1's first row switches it
    // off, so without this reset N3 would print no caption.
    subHeader.beforePrint = [&report](Band &, bool &) {
        report.master.subDetails[0].detail->item(u"qrl_mensagem"_qs).enabled = true;
    };
    // Switched off after printing, not before, so that the first row still shows the caption.
    row.afterPrint = [](Band &band) { band.item(u"qrl_mensagem"_qs).enabled = false; };
    // The band carries no text. Its bottom line yields a frame item named after the band, which is
    // how the checks below tell whether the footer was printed.
    sub.footer.emplace(u"GroupFooterBand1"_qs, 6).frameSides = BottomSide;

    const Document doc = report.build();
    // 137.58 mm less 20 mm of margins hold one note with its rows, not two.
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_TRUE(doc.pages[0].landscape());
    EXPECT_EQ(pageTexts(doc.pages[0]),
              (QStringList{u"Nº N1"_qs, u"Número Título"_qs, u"Nota Promissória referente ao(s) Título(s) :"_qs,
                           u"T1"_qs, u"10,00"_qs, u"T2"_qs, u"20,00"_qs}));
    EXPECT_EQ(pageTexts(doc.pages[1]).first(), u"Nº N2"_qs);
    EXPECT_EQ(pageTexts(doc.pages[2]),
              (QStringList{u"Nº N3"_qs, u"Número Título"_qs, u"Nota Promissória referente ao(s) Título(s) :"_qs,
                           u"T9"_qs, u"5,50"_qs}));
    // N2 has no titles: the note alone (its frame and number), no sub bands.
    EXPECT_EQ(pageTexts(doc.pages[1]).size(), 1);
    EXPECT_EQ(doc.pages[1].find(u"GroupFooterBand1"_qs), nullptr);
    EXPECT_NE(doc.pages[0].find(u"GroupFooterBand1"_qs), nullptr);
}

TEST_F(BandReportTest, EmptyDataPrintsOnlyWhenAsked) {
    MemoryDataSet data({{u"VALOR"_qs, FieldType::Float}}, {});
    data.open();
    BandReport report;
    report.master.dataSet = &data;
    report.titleBand.emplace(u"T"_qs, 30).addLabel(u"TITULO"_qs, QRectF(0, 0, 200, 20), u"Visualização"_qs);
    report.master.detail.emplace(u"D"_qs, 14).addField(u"VALOR"_qs, QRectF(0, 0, 100, 14), u"VALOR"_qs);
    report.summary.emplace(u"S"_qs, 14).addTotal(u"Q"_qs, QRectF(0, 0, 100, 14), Source::Count, {});

    report.printIfEmpty = false;
    // With the flag off even the title and the summary are dropped, so there is no page at all.
    EXPECT_EQ(report.build().pageCount(), 0);
    report.printIfEmpty = true;
    const Document doc = report.build();
    ASSERT_EQ(doc.pageCount(), 1);
    // The count prints as 0, not as an empty text, and the detail band adds nothing.
    EXPECT_EQ(pageTexts(doc.pages[0]), (QStringList{u"Visualização"_qs, u"0"_qs}));
}

// A single-record layout (a boleto): title band, two sub-details and a
// summary band, no data set; bands switched off are left out, and what does
// not fit goes to the next page.
TEST_F(BandReportTest, SingleRecordLayoutFlowsItsBandsOverPages) {
    BandReport report;
    report.page.marginTopMm = 5;
    report.page.marginBottomMm = 0;
    Band &entrega = report.titleBand.emplace(u"QRBandComprovanteEntrega"_qs, 187);
    entrega.addLabel(u"lblEntrega"_qs, QRectF(500, 0, 200, 20), u"Comprovante de Entrega"_qs);
    // Both sections are made before references to them are taken; growing the list afterwards
    // could leave recibo and ficha dangling.
    report.master.subDetails.resize(2);
    Section &recibo = report.master.subDetails[0];
    recibo.detail.emplace(u"QRSubDetail1"_qs, 367).addLabel(u"lbl"_qs, QRectF(500, 12, 200, 20),
                                                            u"Recibo do Pagador"_qs);
    Section &ficha = report.master.subDetails[1];
    ficha.detail.emplace(u"QRFichaRegistro"_qs, 339).addLabel(u"lbl2"_qs, QRectF(500, 0, 200, 20),
                                                              u"Ficha de Registro"_qs);
    Band &comp = report.summary.emplace(u"bandDetalhe"_qs, 378);
    comp.addBarcode(u"imgCodigoBarras3"_qs, QRectF(0, 316, 415, 49), barsFromNarrowWide(u"0000100"_qs));

    entrega.enabled = false;
    // The event refuses the band through its second argument, leaving `enabled` as it was.
    ficha.detail->beforePrint = [](Band &, bool &print) { print = false; };
    Document doc = report.build();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(pageTexts(doc.pages[0]), QStringList{u"Recibo do Pagador"_qs});
    // Bands left out take no room: the summary starts right after the 367 units of recibo, itself
    // at the top margin.
    EXPECT_NEAR(doc.pages[0].find(u"imgCodigoBarras3"_qs)->rect.top(), mmToUnits(5) + 367 + 316, 1e-6);

    entrega.enabled = true;
    ficha.detail->beforePrint = nullptr;
    doc = report.build();
    ASSERT_EQ(doc.pageCount(), 2);   // 187 + 367 + 339 + 378 is taller than the page
    // The paper less 5 mm leaves 1103.6 units. The first three bands take 893; the summary would
    // end at 1271, so it moves whole to page 2.
    EXPECT_EQ(pageTexts(doc.pages[0]),
              (QStringList{u"Comprovante de Entrega"_qs, u"Recibo do Pagador"_qs, u"Ficha de Registro"_qs}));
    EXPECT_NEAR(doc.pages[1].find(u"imgCodigoBarras3"_qs)->rect.top(), mmToUnits(5) + 316, 1e-6);

    // A band taller than the page goes where the body starts and is cut;
    // the next band takes the next page.
    recibo.detail->height = 5000;
    doc = report.build();
    // Page 1 keeps the title band and the oversized one; ficha and the summary, 339 + 378 = 717
    // units, share page 2.
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_NEAR(doc.pages[1].find(u"lbl2"_qs)->rect.top(), mmToUnits(5), 1e-6);
}

TEST_F(BandReportTest, FormatsFieldsAndSizesTextsToFit) {
    MemoryDataSet data({{u"VENC"_qs, FieldType::DateTime}, {u"VALOR"_qs, FieldType::Float},
                        {u"OBS"_qs, FieldType::String}},
                       {{QVariant::fromValue(DateTime::encode(2026, 1, 31)), 1234.5, QVariant()}});
    data.open();
    BandReport report;
    report.master.dataSet = &data;
    Band &band = report.master.detail.emplace(u"D"_qs, 20);
    band.addField(u"VENC"_qs, QRectF(0, 0, 100, 14), u"VENC"_qs, {}, Qt::AlignLeft, u"dd/mm/yy"_qs);
    band.addField(u"VALOR"_qs, QRectF(100, 0, 100, 14), u"VALOR"_qs, {}, Qt::AlignLeft, u"#,##0.00"_qs);
    // OBS is null in the row, yet the item is still placed, with an empty text; hence the empty
    // string in the expected list.
    band.addField(u"OBS"_qs, QRectF(200, 0, 100, 14), u"OBS"_qs);
    BandItem &right = band.addLabel(u"DIREITA"_qs, QRectF(300, 0, 400, 14), u"Fornecedor"_qs, {}, Qt::AlignRight);
    right.autoSize = true;
    BandItem &missing = band.addField(u"NADA"_qs, QRectF(0, 0, 10, 10), u"NAO_EXISTE"_qs);
    // While the item is disabled its unknown field raises no error, so the first build succeeds.
    missing.enabled = false;

    const Document doc = report.build();
    const Page &page = doc.pages.at(0);
    EXPECT_EQ(pageTexts(page), (QStringList{u"31/01/26"_qs, u"1.234,50"_qs, QString(), u"Fornecedor"_qs}));
    const PageItem *sized = page.find(u"DIREITA"_qs);
    EXPECT_NEAR(sized->rect.width(), textWidth(Font{}, u"Fornecedor"_qs), 1e-6);
    // Shrinking a right-aligned item moves its left edge; the right one stays at 300 + 400 units
    // from the 10 mm margin.
    EXPECT_NEAR(sized->rect.right(), mmToUnits(10) + 700, 1e-6);

    // A field the data set does not have is a layout fault, not an empty text.
    missing.enabled = true;
    EXPECT_THROW(report.build(), kavra::Exception);
    // Asking a band for an unknown item throws, whereas find on a page returns null.
    EXPECT_THROW(band.item(u"NAO_HA"_qs), kavra::Exception);
}
