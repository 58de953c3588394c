#include "ReceivablesFixture.h"

#include "receivables/ParcelasTitulo.h"

using namespace kavra;

namespace {

// The prefix and instalment of a title number, and where the new ones start.
TEST(ParcelasTituloNumero, SplitsAtTheSeparator) {
    struct Caso {
        const char *numero, *separador, *prefixo, *parcela;
        int proxima;
    } casos[] = {
        {"123-02", "-", "123", "02", 3},
        {"123/02", "-", "123", "02", 3},   // "/" counts as a separator
        {"123/02", "/", "123", "02", 3},
        {"123-02-7", "-", "123", "02", 3},   // up to the second separator
        {"123", "-", "", "123", 124},        // no separator: the whole number is the instalment
        {"123-A", "-", "123", "A", 1},       // not a number: from 1
        {"123-", "-", "123", "1", 2},        // empty instalment reads as 1
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero);
        const auto n = ParcelasTitulo::DivideNumero(QString::fromLatin1(c.numero), QString::fromLatin1(c.separador));
        EXPECT_EQ(n.prefixo, QString::fromLatin1(c.prefixo));
        EXPECT_EQ(n.parcela, QString::fromLatin1(c.parcela));
        EXPECT_EQ(ParcelasTitulo::ProximaParcela(n.parcela), c.proxima);
    }
}

TEST(ParcelasTituloNumero, DueDatesFixedOrProjected) {
    const DateTime base = DateTime::encode(2025, 1, 10);
    EXPECT_EQ(ParcelasTitulo::Vencimentos(base, 3, 30),
              (QList<DateTime>{DateTime::encode(2025, 2, 9), DateTime::encode(2025, 3, 11), DateTime::encode(2025, 4, 10)}));
    EXPECT_EQ(ParcelasTitulo::Vencimentos(base, 2, std::nullopt), (QList<DateTime>{base, base}));
    EXPECT_TRUE(ParcelasTitulo::Vencimentos(base, 0, 30).isEmpty());
}

class ParcelasTituloTest : public ReceivablesTest {};

// Three instalments of 123-02: numbered 3, 4 and 5 by the company's format,
// each an open copy with its own due date and listed for the refresh; a
// number already taken stops the run and keeps what was created.
TEST_F(ParcelasTituloTest, CreatesOpenCopiesAndStopsAtADuplicate) {
    exec(QStringLiteral("INSERT INTO KAVRA_FIN.PARAMETROS (CODIGO_EMPRESA, SEPARADOR_SUFIXO_PARCELA, FORMATO_SUFIXO_PARCELA) VALUES (1, '-', '00');"));
    titulo(1, 5, 2, QStringLiteral("NUMERO_TITULO = '123-02', VALOR_RECEBIDO = 100, NUMERO_TITULO_BANCO = '998877', CODIGO_CLIENTE = 7"));
    const auto datas = ParcelasTitulo::Vencimentos(DateTime::encode(2025, 1, 10), 3, 30);
    const auto r = ParcelasTitulo::GeraParcelas(1, datas);
    EXPECT_EQ(r.criadas, 3);
    EXPECT_EQ(r.ultimoNumero, u"123-05");
    QStringList copias;
    for (auto c = connection->query(QStringLiteral(
             "SELECT NUMERO_TITULO || ' ' || TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') || ' ' || VALOR || ' ' || "
             "NVL(NUMERO_TITULO_BANCO, '-') || ' ' || NVL(TO_CHAR(DATA_BAIXA, 'DD'), '-') || ' ' || CODIGO_CLIENTE "
             "FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER <> 1 ORDER BY NUMERO_TITULO"));
         c.next();)
        copias << c.toString(0);
    EXPECT_EQ(copias, (QStringList{u"123-03 09/02/2025 100 - - 7"_qs, u"123-04 11/03/2025 100 - - 7"_qs,
                                   u"123-05 10/04/2025 100 - - 7"_qs}));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KAVRA.CLAUSULA_IN C JOIN KAVRA_FIN.TITULO_RECEBER T "
                                    "ON T.SEQUENCIAL_TITULO_RECEBER = C.NUMERO WHERE C.CHAVE = 33")).toInt(), 3);
    EXPECT_EQ(r.ultimaChave, scalar(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER FROM KAVRA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = '123-05'")).toDouble());

    // 123-04 exists now: from 123-03 the first copy is 123-04.
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET NUMERO_TITULO = '123-03' WHERE SEQUENCIAL_TITULO_RECEBER = 1;"));
    exec(QStringLiteral("DELETE FROM KAVRA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = '123-03' AND SEQUENCIAL_TITULO_RECEBER <> 1;"));
    const auto dup = ParcelasTitulo::GeraParcelas(1, datas);
    EXPECT_EQ(dup.criadas, 0);
    EXPECT_EQ(dup.ultimaChave, 0);
    EXPECT_EQ(shown(), QStringList{ParcelasTitulo::MsgDuplicado});
}

} // namespace
