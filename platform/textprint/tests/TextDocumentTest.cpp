#include "platform/textprint/TextDocument.h"

#include "platform/core/Exception.h"

#include <gtest/gtest.h>

using namespace kavra::textprint;

// Every byte of a two-page form: set-up, blanks in the base pitch up to each
// column (an absolute move after condensed text), pitch and bold changes
// around their piece, CR LF, form feeds.
TEST(TextDocument, RendersPagesWithControlSequences) {
    TextDocument doc({12, 82, 24, 6});
    doc.imprime(2, 3, QStringLiteral("AB"));
    doc.imprime(2, 10, QStringLiteral("01/02/2026"), {12, true});
    doc.imprime(3, 1, QStringLiteral("çã"), {17, false});
    doc.imprime(3, 5, QStringLiteral("X"));
    doc.novaPagina();
    doc.imprime(1, 2, QStringLiteral("Z"));
    const QByteArray esperado = QByteArray("\x1B@\x1B" "2\x1B" "C\x18\x12\x1BM")    // reset, 6 lpi, 24 lines, 12 cpi
                                + "\r\n"                                            // line 1 empty
                                + "  AB     \x1B" "E01/02/2026\x1B" "F\r\n"
                                + "\x1BP\x0F\x87\xC6\x12\x1BM" + QByteArray("\x1B$\x14\x00", 4) + "X\r\n"  // off the grid: to 20/60"
                                + "\x0C"
                                + " Z\r\n\x0C";
    EXPECT_EQ(doc.render(), esperado);
    EXPECT_EQ(doc.texto(), QStringLiteral("\n  AB     {N}01/02/2026{}\n{17}çã{}   X\n\f\n Z\n\f\n"));
    EXPECT_EQ(doc.paginas(), 2);
}

TEST(TextDocument, PiecesOfALineGoInColumnOrderAndOverlapsFollowOn) {
    TextDocument doc({10, 80, 66, 8});
    doc.imprime(1, 6, QStringLiteral("fim"));
    doc.imprime(1, 1, QStringLiteral("inicio"));   // runs past column 6: "fim" follows it
    doc.imprime(1, 20, QString());                 // nothing to print, no blanks either
    EXPECT_EQ(doc.texto(), QStringLiteral("iniciofim\n\f\n"));
    EXPECT_TRUE(doc.render().startsWith(QByteArray("\x1B@\x1B" "0\x1B" "CB\x12\x1BP")));
}

TEST(TextDocument, EmptyDocumentHasOnlyTheSetUp) {
    TextDocument doc({12, 82, 24, 6});
    EXPECT_TRUE(doc.vazio());
    EXPECT_EQ(doc.render(), QByteArray("\x1B@\x1B" "2\x1B" "C\x18\x12\x1BM"));
}

TEST(TextDocument, RefusesAPitchThePrinterLacks) {
    TextDocument doc;
    EXPECT_THROW(doc.imprime(1, 1, QStringLiteral("x"), {13, false}), kavra::Exception);
    EXPECT_THROW(TextDocument({11, 80, 66, 6}), kavra::Exception);
}
