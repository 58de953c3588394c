// The copy file of printed cheques: one page up to 14 titles, then pages
// that continue one another, every page 34 lines.
#include "Golden.h"
#include "payables/CopiaCheque.h"

#include <gtest/gtest.h>


using namespace CopiaCheque;

namespace {

// A cheque paying n titles of a supplier, as the copy query gives them
// (title number padded to 10, payee to 40).
Copia cheque(int n, const QString &documento) {
    Copia c{QStringLiteral("BANCO DO BRASIL S.A."), QStringLiteral("3182"), kavra::DateTime::encode(2026, 7, 15),
            documento, 0, QStringLiteral("EMBALAGENS PANTANAL LTDA"), {}};
    for (int i = 1; i <= n; ++i) {
        const double valor = 100.0 * i + 0.25;
        c.Titulos.push_back({QStringLiteral("DUP"), QStringLiteral("NF%1/%2").arg(4400 + i).arg(i % 3 + 1).leftJustified(10),
                             QStringLiteral("EMBALAGENS PANTANAL LTDA").leftJustified(40), valor});
        c.Valor += valor;
    }
    return c;
}

} // namespace

TEST(CopiaChequeTest, PagesOfFourteenTitles) {
    const std::vector<Copia> cheques = {cheque(1, QStringLiteral("1000")), cheque(14, QStringLiteral("1001")),
                                        cheque(15, QStringLiteral("1002")), cheque(30, QStringLiteral("1003"))};
    // 1 and 14 titles fit one page; 15 take two; 30 take three (14, 14, 2).
    const struct {
        int titulos, paginas;
    } casos[] = {{1, 1}, {14, 1}, {15, 2}, {30, 3}};
    for (const auto &c : casos) {
        const QStringList linhas = LinhasCopia(cheque(c.titulos, QStringLiteral("1")), 7);
        EXPECT_EQ(linhas.size(), kLinhasPagina * c.paginas) << c.titulos;
        EXPECT_TRUE(linhas.last().isEmpty()) << c.titulos;
        EXPECT_EQ(linhas.count(u"       CONTINUA NA PROXIMA COPIA"_qs), c.paginas - 1) << c.titulos;
        for (int p = 1; p <= c.paginas; ++p)
            EXPECT_TRUE(linhas[(p - 1) * kLinhasPagina].endsWith(QStringLiteral("Copia: 7/%1").arg(p))) << c.titulos;
    }

    confereGolden(ArquivoCopias(cheques, 21), QStringLiteral("Cheque.txt"));
}
