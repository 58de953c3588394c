#include "RemessaTestSupport.h"

#include "platform/core/Clock.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoSantander.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

using kavra::ui::DialogKind;
using kavra::ui::DialogRecord;

namespace {

class RemessaSantanderTest : public RemessaTest {
protected:
    void SetUp() override {
        RemessaTest::SetUp();
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/santander_lote.sql"));
    }
    bool gera() { return geraCom(GeraPagamentoEletronicoSantander); }
    QStringList arquivo() { return linhas(u"PG151200.TXT"_qs); }
};

// The fixture batch written once, checked field by field against the layout,
// and frozen.
TEST_F(RemessaSantanderTest, FixtureBatchMatchesTheFrozenFile) {
    ASSERT_TRUE(gera());
    const QString path = pasta() + u"PG151200.TXT"_qs;
    ASSERT_TRUE(QFileInfo::exists(path));
    comparaComCongelado(lerBytes(pasta() + u"PG151200.TXT"_qs), QStringLiteral(KAVRA_REMITTANCE_GOLDEN "/santander_cnab240.txt"));
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs, u"Arquivo "_qs + path + u" gerado!"_qs}}));
    EXPECT_EQ(situacao(), u"E"_qs);
    EXPECT_EQ(ErroArquivoRemessa, 0);
    // 11 lotes: file header and trailer, two per lote, and 22 details.
    EXPECT_EQ(senha->QtdeRegistrosControle, 24);
    EXPECT_EQ(QtdeRegistrosDetalhe, 22);
    EXPECT_EQ(senha->QtdeRegistrosArquivo, 46);
    EXPECT_NEAR(senha->ValorTotalGerado, 53729.55, 0.001);
    EXPECT_NEAR(senha->ValorTotalPagamento, 53729.55, 0.001);
    for (const QString &line : arquivo()) EXPECT_EQ(line.size(), 240) << line.toStdString();
}

TEST_F(RemessaSantanderTest, FieldsOfTheFixtureBatch) {
    ASSERT_TRUE(gera());
    const QStringList l = arquivo();
    ASSERT_EQ(l.size(), 46);
    confereCampos(l, {
        // The agreement code: bank, agency and identification, 20 digits.
        {"03300000", 18, 52, u"247385216000186"_qs + u"03303371000007126453"_qs},
        {"03300000", 158, 166, u"000058060"_qs},
        // Each lote's header carries its layout version and form.
        {"03300011", 9, 17, u"C2001031 "_qs},
        {"03300031", 9, 17, u"C2031030 "_qs},
        {"03300041", 9, 17, u"C2035030 "_qs},
        {"03300061", 9, 17, u"C2217010 "_qs},
        {"03300111", 9, 17, u"C9811010 "_qs},
        // A credit: clearing code, bank, agency, account, digit, our number.
        {"0330001300001A", 18, 43, u"00003302211 0000010045672 "_qs},
        {"0330001300001A", 135, 154, u"00000000000000000000"_qs},
        {"0330001300001A", 178, 199, u"GADO ENTREGUE EM 10/12"_qs},
        {"0330002300001A", 18, 20, u"018"_qs},
        // 20.00 off on its discount date: document value 200.00 in B.
        {"0330001300004B", 128, 165, u"28122026"_qs + u"000000000020000"_qs + QString(15, u'0')},
        {"0330001300004B", 166, 180, u"000000000002000"_qs},
        {"0330001300004B", 211, 230, u"1430"_qs + QString(11, u' ') + u"01830"_qs},
        // A boleto three days late: expenses 10 and fine 5 on its 200.00.
        {"0330003300001J", 100, 114, u"000000000020000"_qs},
        {"0330003300001J", 153, 182, u"000000000021500"_qs + u"000000000020000"_qs},
        {"0330003300001J", 203, 222, u"00000000000007126453"_qs},
        {"0330003300002J", 15, 19, u" 0052"_qs},
        {"03300035", 18, 41, u"000004"_qs + u"000000000000021500"_qs},
        // The identified credit order.
        {"0330004300001I", 73, 127, u"OCT IDENTIFICADA"_qs + QString(24, u' ') + u"000000000050000"_qs},
        {"0330004300001I", 156, 184, u"00000000000007126453"_qs + u"007126453"_qs},
        // GPS: the kind of contributor's digits; GARE: its form unchanged.
        {"0330006300001N", 111, 134, u"2100  01"_qs + u"47385216000186"_qs + u"17"_qs},
        {"0330006300001N", 141, 185, u"000000000085000"_qs + u"000000000001200"_qs + QString(15, u'0')},
        {"0330008300001N", 133, 134, u"22"_qs},
        // IPVA and DPVAT: parcel or "5", then 0 and the new RENAVAM.
        {"0330009300001N", 133, 175, u"25"_qs + u"2027"_qs + u"009123456"_qs + u"SP71072"_qs + u"4821765"_qs + u"10"_qs + u"000912345678"_qs},
        {"0330010300001N", 162, 175, u"50"_qs + u"000912345678"_qs},
        // DARF Simples: gross revenue and the percentage.
        {"0330007300001N", 143, 164, u"000000035000000"_qs + u"0000067"_qs},
        {"0330011300001O", 18, 61, u"82610000003184201230000123456789020261130000"_qs},
        {"03399999", 18, 29, u"000011000046"_qs},
    });
}

// A tax block's principal and the additions beside it add up to what the
// segment pays (96-110): the bank never pays the additions twice.
TEST_F(RemessaSantanderTest, EveryTaxBlockAddsUpToWhatTheSegmentPays) {
    // Three days late, with a fine, daily interest and expenses.
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = TO_DATE('15/12/2026','DD/MM/YYYY'), MULTA = 5, "
         u"MORA_DIARIA = 1, DESPESAS = 10 WHERE SEQUENCIAL_TITULO_PAGAR IN (5016, 5017, 5018, 5022)"_qs);
    ASSERT_TRUE(gera());
    struct Bloco {
        const char *inicio;   // the segment's first 14 positions
        std::vector<std::pair<int, int>> valores;
    };
    const Bloco blocos[] = {
        {"0330005300001N", {{160, 174}, {175, 189}, {190, 204}}},   // DARF
        {"0330006300001N", {{141, 155}, {156, 170}, {171, 185}}},   // GPS
        {"0330007300001N", {{165, 179}, {180, 194}, {195, 209}}},   // DARF Simples
        {"0330008300001N", {{187, 201}, {202, 215}, {216, 229}}},   // GARE-SP
    };
    const QStringList l = arquivo();
    for (const Bloco &b : blocos) {
        const auto linha = std::find_if(l.begin(), l.end(), [&b](const QString &L) { return L.startsWith(QLatin1StringView(b.inicio)); });
        ASSERT_NE(linha, l.end()) << b.inicio;
        qint64 soma = 0, acrescimos = 0;
        for (const auto &[de, ate] : b.valores) {
            soma += pos(*linha, de, ate).toLongLong();
            if (de != b.valores.front().first) acrescimos += pos(*linha, de, ate).toLongLong();
        }
        EXPECT_GT(acrescimos, 0) << b.inicio;
        EXPECT_EQ(soma, pos(*linha, 96, 110).toLongLong()) << linha->toStdString();
    }
}

// Every segment B carries the time the writing began, however long the
// writing takes: the clock is read once per file.
TEST_F(RemessaSantanderTest, EverySegmentBCarriesOneTime) {
    int minutos = 0;   // each reading of the clock is a minute later
    kavra::Clock::set([&minutos] { return QDateTime(QDate(2026, 12, 15), QTime(14, 0).addSecs(60 * minutos++)); });
    ASSERT_TRUE(gera());
    QStringList horas;
    for (const QString &l : arquivo())
        if (l.size() == 240 && l.mid(7, 1) == u"3" && l.mid(13, 1) == u"B") horas << l.mid(210, 4);
    ASSERT_GT(horas.size(), 1);
    EXPECT_EQ(horas.count(horas.first()), horas.size()) << horas.join(u' ').toStdString();
}

// Lotes whose records outgrow what step 2 keeps in memory for each: every
// lote comes out whole under its header, its records numbered from 1 and
// counted in its trailer.
TEST_F(RemessaSantanderTest, LotesLargerThanTheKeptBlockAreWrittenWhole) {
    // Two lotes of 300 items more each: 600 records (A and B) and 300 (one segment), each of them more
    // than 64 KB in lines of 242 bytes.
    const int mais = 300;
    for (int i = 0; i < 2 * mais; ++i)
        connection->execute(u"INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, "
                            u"SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO, "
                            u"DATA_PAGAMENTO) VALUES (:S, 10, :T, :M, :V, TO_DATE('18/12/2026','DD/MM/YYYY'))"_qs,
                            {{u"S"_qs, 1000 + i}, {u"T"_qs, i % 2 ? 5002 : 5001}, {u"M"_qs, i % 2 ? 7002 : 7001},
                             {u"V"_qs, 10 + i * 0.01}});
    ASSERT_TRUE(gera());
    EXPECT_EQ(ErroArquivoRemessa, 0);
    const QStringList l = arquivo();
    ASSERT_GT(l.size(), 3 * mais);
    int lotes = 0, detalhes = 0, maior = 0;
    QString lote;
    int numero = 0;
    for (int i = 0; i < l.size(); ++i) {
        const QString tipo = pos(l[i], 8, 8);
        if (tipo == u"1") {
            lote = pos(l[i], 4, 7);
            numero = 0;
            ++lotes;
        } else if (tipo == u"3") {
            EXPECT_EQ(pos(l[i], 4, 7), lote) << i;
            EXPECT_EQ(pos(l[i], 9, 13).toInt(), ++numero) << i;
            ++detalhes;
        } else if (tipo == u"5") {
            EXPECT_EQ(pos(l[i], 4, 7), lote) << i;
            EXPECT_EQ(pos(l[i], 18, 23).toInt(), numero + 2) << i;
            maior = qMax(maior, numero);
        }
    }
    EXPECT_GT(lotes, 1);
    EXPECT_GE(maior, 2 * mais);
    EXPECT_EQ(l.size(), 2 + 2 * lotes + detalhes);
}

TEST_F(RemessaSantanderTest, OneCreditGivesSixLines) {
    exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_ITEM_PAGAMENTO <> 301"_qs);
    exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA"_qs);
    ASSERT_TRUE(gera());
    const QStringList l = arquivo();
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(pos(l[1], 1, 17), u"03300011C2001031 "_qs);
    EXPECT_EQ(pos(l[2], 1, 14), u"0330001300001A"_qs);
    EXPECT_EQ(pos(l[3], 1, 14), u"0330001300002B"_qs);
    EXPECT_EQ(pos(l[4], 1, 41), u"03300015         000004000000000000890000"_qs);
    EXPECT_EQ(pos(l[5], 1, 29), u"03399999         000001000006"_qs);
    EXPECT_EQ(QtdeRegistrosDetalhe, 2);
    EXPECT_NEAR(senha->ValorTotalGerado, 8900.00, 0.001);
}

} // namespace
