/*
 * Checks the listing reports built from a grid: which columns are printed and where, their
 * alignment and format, the page's orientation, the logo, the preview and the text of the exported
 * PDF. The fixture stores 100 rows, opens a query on them and connects a grid to it. A test sets
 * the grid's columns first and calls CriaRelatorio after that, since that call fills the heading
 * and detail bands. It then looks at the bands, at the document returned by Gera, or at the text
 * read back from a PDF. Two generations of the listing are covered, often by the same loop, and
 * the expectations show where they differ.
 */
#include "FrameDb.h"
#include "PrintSupport.h"
#include "TestApp.h"

#include "frame/U_Listagem.h"
#include "frame/U_Listagem5.h"
#include "platform/core/Clock.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"

#include <QBuffer>
#include <QTemporaryDir>

using namespace kavra;
using namespace kavra::report;

namespace {

// Members are destroyed in reverse order: the grid goes before its source, the source before the
// query, and the query before the database and connection of the base class.
class ListagemTest : public FrameDbTest {
protected:
    void SetUp() override {
        FrameDbTest::SetUp();
        testApp();
        // The page footer prints the time of emission, so the clock is held at 08:00:00 for the
        // expected texts to match.
        Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(8, 0)));
        // A fatal failure here leaves SetUp at once, and the test body is then not run.
        ASSERT_TRUE(dir.isValid());
        // Row i holds number NF-(1000 + i), i padded to eight digits and i x 10.25. Row 100 is
        // therefore NF-1100, 00000100 and 1025. The count matters too: the tests expect these rows
        // to take two portrait pages or three landscape ones.
        for (int i = 1; i <= 100; ++i)
            connection->execute(
                u"INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, NUMERO_TITULO, "
                "NUMERO_TITULO_BANCO, TIPO_DOCUMENTO, VALOR_TITULO) VALUES (:s, 1, :n, :b, 'DUP', :v)"_qs,
                {{u"s"_qs, i}, {u"n"_qs, u"NF-%1"_qs.arg(1000 + i)}, {u"b"_qs, u"%1"_qs.arg(i, 8, 10, QChar(u'0'))},
                 {u"v"_qs, i * 10.25}});
        query.sql().add(u"SELECT SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, NUMERO_TITULO_BANCO, TIPO_DOCUMENTO, "
                        "VALOR_TITULO"_qs);
        // The order by key makes row 1 the first printed and row 100 the last, which the page
        // checks rely on.
        query.sql().add(u"  FROM KAVRA_FIN.TITULO_PAGAR ORDER BY SEQUENCIAL_TITULO_PAGAR"_qs);
        query.open();
        grid.setDataSource(&source);
    }
    // The clock is shared by the whole process, so a time left fixed would reach the tests that
    // run next.
    void TearDown() override { Clock::set({}); }

    void columns(const QList<ui::GridColumn> &list) {
        grid.setColumns(list);
        grid.setFooterVisible(true);
    }
    static ui::GridColumn column(const QString &field, const QString &title, int width) {
        ui::GridColumn c;
        c.fieldName = field;
        c.title = title;
        c.width = width;
        return c;
    }
    // Widths 60, 90, 250 and 90, placed 10 apart from position 1, end at 521, which still fits a
    // portrait page. Only the total has a format here; the values of the column itself print
    // without a mask.
    QList<ui::GridColumn> narrow() const {
        ui::GridColumn valor = column(u"VALOR_TITULO"_qs, u"Valor"_qs, 90);
        valor.summary = ui::Summary::Sum;
        valor.summaryFormat = u"Total: ,0.00"_qs;
        return {column(u"SEQUENCIAL_TITULO_PAGAR"_qs, u"Chave"_qs, 60), column(u"NUMERO_TITULO"_qs, u"Título"_qs, 90),
                column(u"NUMERO_TITULO_BANCO"_qs, u"Nosso Número"_qs, 250), valor};
    }
    // The grid's listing on the generation's page.
    std::unique_ptr<TRelatorioBanda> listagem(int generation) {
        // Any number other than 2 gives the generation 5 listing, built with its default view.
        // CriaRelatorio is called on the concrete type, before the pointer becomes one to the
        // common base.
        if (generation == 2) {
            auto l = std::make_unique<TF_Listagem>();
            l->CriaRelatorio(&grid);
            return l;
        }
        auto l = std::make_unique<TF_Listagem5>();
        l->CriaRelatorio(&grid);
        return l;
    }
    // Gives the texts in the order of the band's items, so a comparison checks the order of the
    // columns as well as their presence.
    static QStringList labels(Band &band) {
        QStringList texts;
        for (const BandItem &bi : band.items) texts << bi.item.text;
        return texts;
    }

    QTemporaryDir dir;
    db::Query query{u"Data_Base"_qs};
    db::DataSource source{&query};
    ui::DBGrid grid;
};

} // namespace

TEST_F(ListagemTest, PdfOfAListingPortraitThenLandscape) {
    // The text can only be read back with the external tool, so a machine without it skips the
    // test instead of failing it.
    if (!printtest::haveTool(u"pdftotext"_qs)) GTEST_SKIP() << "pdftotext is not installed";
    columns(narrow());
    {
        // The inner block ends this report before the grid is given its wider columns.
        TF_Listagem listagem;
        listagem.CriaRelatorio(&grid);
        listagem.QRLabel1().item.text = u"Listagem Títulos a Pagar"_qs;
        EXPECT_FALSE(listagem.page.landscape);
        EXPECT_TRUE(listagem.ColunasOmitidas.isEmpty());
        const QString file = dir.filePath(u"retrato.pdf"_qs);
        listagem.ExportaPDF(file);
        // pdftotext ends each page with a form feed. Skipping empty parts drops the piece after
        // the last one, so the size of the list is the number of pages.
        const QStringList pages = printtest::pdfText(file).split(u'\f', Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), 2);
        for (int p = 0; p < 2; ++p) {
            EXPECT_TRUE(pages[p].contains(u"Listagem Títulos a Pagar"_qs)) << pages[p].toStdString();
            EXPECT_TRUE(pages[p].contains(u"Chave Título Nosso Número Valor"_qs)) << pages[p].toStdString();
            // The argument numbers pages from 1 while the list counts from 0, hence p + 1.
            EXPECT_TRUE(pages[p].contains(u"KAVRA - Sistemas Corporativos Emissão: 09/03/2026 08:00:00 Página: %1"_qs
                                              .arg(p + 1)))
                << pages[p].toStdString();
        }
        EXPECT_TRUE(pages[0].contains(u"1 NF-1001 00000001 10,25"_qs)) << pages[0].toStdString();
        // Without a mask on the column 100 x 10.25 prints as 1025, with no separator and no
        // decimals; the total below follows its own format.
        EXPECT_TRUE(pages[1].contains(u"100 NF-1100 00000100 1025"_qs)) << pages[1].toStdString();
        EXPECT_TRUE(pages[1].contains(u"Total: 51.762,50"_qs));   // 10,25 x 5050
        // The total belongs after the last row, so the first of the two pages must not show it.
        EXPECT_FALSE(pages[0].contains(u"Total:"_qs));
        EXPECT_FALSE(pages[0].contains(u"Colunas não listadas"_qs));
        // Builds a list of two equal texts, one for each page, so a single page of another size
        // fails the comparison.
        EXPECT_EQ(printtest::pdfPageSizes(file), QStringList(2, u"595 x 842 pts (A4)"_qs));
    }

    // A wide column turns the page; one too wide even for landscape is left
    // out and named, and a narrower one after it still goes after the last.
    QList<ui::GridColumn> wide = narrow();
    // The narrow set ends at 521, so the 300 column takes 531 to 831 and needs landscape. The 900
    // column would then run from 841 to 1741 and is dropped. The 60 column takes 841 to 901 in its
    // place.
    wide << column(u"TIPO_DOCUMENTO"_qs, u"Tipo do Documento"_qs, 300)
         << column(u"NUMERO_TITULO"_qs, u"Larga demais"_qs, 900) << column(u"TIPO_DOCUMENTO"_qs, u"Espécie"_qs, 60);
    columns(wide);
    TF_Listagem listagem;
    listagem.CriaRelatorio(&grid);
    listagem.QRLabel1().item.text = u"Listagem Títulos a Pagar"_qs;
    EXPECT_TRUE(listagem.page.landscape);
    EXPECT_EQ(listagem.ColunasOmitidas, QStringList{u"Larga demais"_qs});
    const QString file = dir.filePath(u"paisagem.pdf"_qs);
    listagem.ExportaPDF(file);
    const QString text = printtest::pdfText(file);
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    // A landscape page is lower and holds fewer rows, so the same 100 rows now need three pages.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(printtest::pdfPageSizes(file), QStringList(3, u"842 x 595 pts (A4)"_qs));
    // The notice names the column by its title, and the second page is checked not to repeat it.
    EXPECT_TRUE(pages[0].contains(u"Colunas não listadas por falta de espaço na página: Larga demais."_qs))
        << pages[0].toStdString();
    EXPECT_FALSE(pages[1].contains(u"Colunas não listadas"_qs));
    EXPECT_TRUE(text.contains(u"Chave Título Nosso Número Valor Tipo do Documento Espécie"_qs)) << text.toStdString();
    // DUP appears twice because two of the printed columns read the same field.
    EXPECT_TRUE(pages[0].contains(u"1 NF-1001 00000001 10,25 DUP DUP"_qs)) << pages[0].toStdString();
    EXPECT_TRUE(pages[2].contains(u"Página: 3"_qs));
    EXPECT_TRUE(pages[2].contains(u"Total: 51.762,50"_qs));
}

TEST_F(ListagemTest, FooterFollowsTheLandscapePage) {
    QList<ui::GridColumn> wide = narrow();
    // This column would run from 531 to 931, which is what turns the page to landscape in both
    // generations.
    wide << column(u"TIPO_DOCUMENTO"_qs, u"Tipo"_qs, 400);
    columns(wide);
    for (int generation : {2, 5}) {
        std::unique_ptr<TRelatorioBanda> report = listagem(generation);
        EXPECT_TRUE(report->page.landscape) << generation;
        // 330 and 590 are the places of the two labels on a portrait page. Both must move by the
        // same 328 as the band widens, which keeps the distance between them.
        EXPECT_DOUBLE_EQ(report->QRBand4().item(u"QRLabel5"_qs).item.rect.left(), 330 + 328) << generation;
        EXPECT_DOUBLE_EQ(report->QRBand4().item(u"QRLabel6"_qs).item.rect.left(), 590 + 328) << generation;
        const Document doc = report->Gera();
        // the title and the page number stay against the right edge of the wider band
        const Page &page = doc.pages.at(0);
        // The right edge of the band is the page width less a margin of 10 mm. The comparisons
        // with it allow 0.01 for rounding.
        const double right = page.size.width() - mmToUnits(10);
        EXPECT_NEAR(page.find(u"QRLabel1"_qs)->rect.right(), right, 0.01) << generation;
        EXPECT_LE(page.find(u"QRSysData2"_qs)->rect.right(), right + 0.01) << generation;
        // The upper limit alone would also hold for a page number left at its portrait place, so
        // its left side must lie beyond 900 units into the band.
        EXPECT_GT(page.find(u"QRSysData2"_qs)->rect.left(), mmToUnits(10) + 900) << generation;
    }
}

TEST_F(ListagemTest, ColumnsAndAlignmentByGeneration) {
    QList<ui::GridColumn> list = narrow();
    list[2].visible = false;   // "Nosso Número" hidden on the screen
    // Centred on purpose: generation 2 follows this setting in its data, while generation 5 is
    // expected to set its own alignment.
    list[1].alignment = Qt::AlignHCenter;
    columns(list);

    TF_Listagem g2;
    g2.CriaRelatorio(&grid);
    EXPECT_EQ(labels(g2.ColumnHeaderBand1()), (QStringList{u"Chave"_qs, u"Título"_qs, u"Valor"_qs}));
    // placed 10 units apart from 1, data under the label with its width
    const Band &heads = g2.ColumnHeaderBand1();
    const Band &detail = g2.DetailBand1();
    ASSERT_EQ(detail.items.size(), 3u);
    // The positions are 1, 71 and 171. The hidden column, 250 wide, leaves no gap: Valor comes
    // directly after Título.
    EXPECT_DOUBLE_EQ(heads.items[0].item.rect.left(), 1);
    EXPECT_DOUBLE_EQ(heads.items[1].item.rect.left(), 1 + 60 + 10);
    EXPECT_DOUBLE_EQ(heads.items[2].item.rect.left(), 71 + 90 + 10);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(detail.items[i].item.rect.left(), heads.items[i].item.rect.left());
        EXPECT_EQ(detail.items[i].item.rect.width(), heads.items[i].item.rect.width());
        EXPECT_TRUE(heads.items[i].item.font.bold);
        // The mask leaves out any vertical flags, so only the horizontal part is compared.
        // Headings stay left in generation 2, even above centred or right-aligned data.
        EXPECT_EQ(heads.items[i].item.alignment & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }
    EXPECT_EQ(detail.items[0].field, u"SEQUENCIAL_TITULO_PAGAR"_qs);
    EXPECT_EQ(detail.items[0].item.alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(detail.items[1].item.alignment & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(detail.items[2].item.alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // Generation 5 prints the hidden column of a plain grid; a banded view
    // leaves it out. Numbers right; texts right only in the views.
    struct Case {
        // Views are held as numbers so that -1 can stand for a call without a view argument.
        int view;   // -1 plain grid
        QStringList titles;
        Qt::Alignment texto;
    };
    const Case cases[] = {
        {-1, {u"Chave"_qs, u"Título"_qs, u"Nosso Número"_qs, u"Valor"_qs}, Qt::AlignLeft},
        {int(TVisaoGrade::TableView), {u"Chave"_qs, u"Título"_qs, u"Nosso Número"_qs, u"Valor"_qs}, Qt::AlignRight},
        {int(TVisaoGrade::BandedTableView), {u"Chave"_qs, u"Título"_qs, u"Valor"_qs}, Qt::AlignRight},
    };
    for (const Case &c : cases) {
        // A new report for each case, so no band carries items over from the case before.
        TF_Listagem5 g5;
        if (c.view < 0) g5.CriaRelatorio(&grid);
        else g5.CriaRelatorio(&grid, TVisaoGrade(c.view));
        EXPECT_EQ(labels(g5.ColumnHeaderBand1()), c.titles) << c.view;
        const Band &d5 = g5.DetailBand1();
        // Item 0 is the numeric key and item 1 is the text Título in all three cases, since the
        // column that may be missing comes after them.
        EXPECT_EQ(d5.items[0].item.alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight) << c.view;
        EXPECT_EQ(d5.items[1].item.alignment & Qt::AlignHorizontal_Mask, c.texto) << c.view;
        // Here the heading takes the alignment of its data, unlike the fixed left headings of
        // generation 2.
        EXPECT_EQ(g5.ColumnHeaderBand1().items[1].item.alignment & Qt::AlignHorizontal_Mask, c.texto) << c.view;
    }
}

TEST_F(ListagemTest, WithoutADataSetNothingIsBuilt) {
    // This grid has no data source. The call must return quietly, leaving the report without a
    // data set and without headings; an exception would fail the test.
    ui::DBGrid empty;
    TF_Listagem listagem;
    listagem.CriaRelatorio(&empty);
    EXPECT_EQ(listagem.master.dataSet, nullptr);
    EXPECT_TRUE(listagem.ColumnHeaderBand1().items.empty());
}

TEST_F(ListagemTest, LogoIsReadOncePerReport) {
    // The session and the row below both use company 7, so the stored logo is that of the
    // session's own company.
    connection->session().company = 7;
    exec(u"INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (7, 'FRIGORIFICO')"_qs);
    // PNG keeps colours exactly, which lets the checks below compare one pixel with pure red.
    auto store = [&](QColor color) {
        QImage logo(8, 4, QImage::Format_RGB32);
        logo.fill(color);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        logo.save(&buffer, "PNG");
        connection->execute(u"UPDATE KAVRA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 7"_qs, {{u"L"_qs, png}});
    };
    columns(narrow());
    store(Qt::red);
    for (int generation : {2, 5}) {
        std::unique_ptr<TRelatorioBanda> report;
        // Built without CriaRelatorio: the data set is assigned directly, as the logo does not
        // depend on the grid's columns.
        if (generation == 2) report = std::make_unique<TF_Listagem>();
        else report = std::make_unique<TF_Listagem5>();
        report->master.dataSet = &query;
        const Document first = report->Gera();
        // The tag is 1 once a print has dealt with the logo. It belongs to the report object, so
        // another report starts afresh.
        EXPECT_EQ(report->QRImage1Tag, 1);
        EXPECT_EQ(first.pages.at(0).find(u"QRImage1"_qs)->image.pixelColor(0, 0), QColor(Qt::red)) << generation;
        // The table now holds blue, so red in the second print can only come from the picture kept
        // by the report.
        store(Qt::blue);   // a second print does not read again
        const Document second = report->Gera();
        EXPECT_EQ(second.pages.back().find(u"QRImage1"_qs)->image.pixelColor(0, 0), QColor(Qt::red)) << generation;
        // Puts red back, since the next generation expects to read red on its first print.
        store(Qt::red);
    }
    // Without a logo the design picture stays.
    exec(u"UPDATE KAVRA_FIS.EMPRESA SET LOGOTIPO = NULL"_qs);
    // Uses the common report class itself, which shows that the fallback picture does not come
    // from either listing.
    TF_Relatorio_Default plain;
    plain.master.dataSet = &query;
    EXPECT_EQ(plain.Gera().pages.at(0).find(u"QRImage1"_qs)->image, LogotipoPadrao());
}

TEST_F(ListagemTest, EmptyReportsAndThePreview) {
    // The condition 1 = 2 is never true, so the query is open and has its field but returns no
    // rows.
    query.close();
    query.sql().setText(u"SELECT NUMERO_TITULO FROM KAVRA_FIN.TITULO_PAGAR WHERE 1 = 2"_qs);
    query.open();
    columns({column(u"NUMERO_TITULO"_qs, u"Título"_qs, 90)});
    printtest::Dialogs dialogs;

    TF_Listagem g2;
    g2.CriaRelatorio(&grid);
    // Generation 2 makes no pages at all for an empty query, and its preview opens no dialog.
    EXPECT_EQ(g2.Gera().pageCount(), 0);
    g2.Visualiza();   // nothing to show
    EXPECT_TRUE(dialogs->records().isEmpty());

    TF_Listagem5 g5;
    g5.CriaRelatorio(&grid);
    g5.QRLabel1().item.text = u"Listagem Títulos"_qs;
    // Generation 5 still makes a page with title, heading and footer, so its preview opens. The
    // records were not cleared, so a count of 1 also confirms that the other preview added none.
    g5.Visualiza();
    ASSERT_EQ(dialogs->records().size(), 1);
    const ui::DialogRecord shown = dialogs->records().at(0);
    EXPECT_EQ(shown.kind, ui::DialogKind::Preview);
    EXPECT_EQ(shown.caption, u"Visualização"_qs);
    EXPECT_TRUE(shown.text.contains(u"Listagem Títulos\nTítulo\n"_qs)) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(u"\nKAVRA - Sistemas Corporativos Emissão: 09/03/2026 08:00:00 Página: 1"_qs))
        << shown.text.toStdString();
}

// What the clerk sees on the grid is what the listing prints: the column's
// mask, and a heading that is not cut by a narrow column.
TEST_F(ListagemTest, ColumnsPrintAsTheGridShowsThemUnderWholeHeadings) {
    if (!printtest::haveTool(u"pdftotext"_qs)) GTEST_SKIP() << "pdftotext is not installed";
    // A value above a thousand is needed to see the thousands separator of the mask.
    connection->execute(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET VALOR_TITULO = 12380.5 WHERE SEQUENCIAL_TITULO_PAGAR = 1"_qs);
    // The query was opened by SetUp, before the update, so it is opened again to read the new
    // value.
    query.close();
    query.open();
    ui::GridColumn valor = column(u"VALOR_TITULO"_qs, u"Valor"_qs, 90);
    // With this mask 12380.5 prints as 12.380,50 and row 100 as 1.025,00, where the same row
    // without a mask gives 1025.
    valor.displayFormat = u",0.00"_qs;
    columns({column(u"SEQUENCIAL_TITULO_PAGAR"_qs, u"Chave"_qs, 40),
             column(u"NUMERO_TITULO_BANCO"_qs, u"Número do Título no Banco"_qs, 30), valor});
    for (int generation : {2, 5}) {
        std::unique_ptr<TRelatorioBanda> report = listagem(generation);
        // The generation is part of the name, so each pass reads the file it has just written.
        const QString file = dir.filePath(u"formato%1.pdf"_qs.arg(generation));
        report->ExportaPDF(file);
        const QString text = printtest::pdfText(file);
        EXPECT_TRUE(text.contains(u"Chave Número do Título no Banco Valor"_qs)) << generation << text.toStdString();
        EXPECT_TRUE(text.contains(u"1 00000001 12.380,50"_qs)) << generation << text.toStdString();
        EXPECT_TRUE(text.contains(u"100 00000100 1.025,00"_qs)) << generation;
    }
}
