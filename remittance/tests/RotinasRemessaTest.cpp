#include "RemessaTestSupport.h"

#include "platform/core/Registro.h"
#include "remittance/RemessaRotinas.h"

using kavra::DateTime;

TEST(RemessaFill, NeitherRoutineCuts) {
    EXPECT_EQ(CompletaZerosEsquerda(u"123"_qs, 5), u"00123"_qs);
    EXPECT_EQ(CompletaZerosEsquerda(u"123456"_qs, 5), u"123456"_qs);
    EXPECT_EQ(CompletaZerosEsquerda(QString(), 2), u"00"_qs);
    EXPECT_EQ(CompletaEspacosDireita(u"AB"_qs, 4), u"AB  "_qs);
    EXPECT_EQ(CompletaEspacosDireita(u"ABCDE"_qs, 4), u"ABCDE"_qs);
}

TEST(RemessaFill, CentsMasksRoundHalfAwayAndKeepTheSign) {
    EXPECT_EQ(MascaraCentavos(4999.99, 15), u"000000000499999"_qs);
    EXPECT_EQ(MascaraCentavos(1.005, 5), u"00101"_qs);
    EXPECT_EQ(MascaraCentavos(0, 3), u"000"_qs);
    EXPECT_EQ(MascaraCentavos(-2.5, 5), u"-00250"_qs);
    Registro r;
    r.N(u"12"_qs, 4).A(u"x"_qs, 3).B(2).Centavos(1.5, 6).Data(DateTime::encode(2026, 1, 2));
    EXPECT_EQ(r.texto(), u"0012x    00015002012026"_qs);
}

// A record from its table of fields; a table with a gap or an overlap would
// shift every later field, so it is refused.
TEST(RemessaFill, FieldTables) {
    EXPECT_EQ(MontaRegistro({{1, 1, 'N', Fixo(u"9"_qs)}, {2, 4, 'N', Fixo(u"12"_qs)}, {6, 3, 'A', Fixo(u"AB"_qs)},
                             {9, 2, 'L', Fixo(u"XY"_qs)}, {11, 2, 'A', {}}}),
              u"90012AB XY  "_qs);
    // A longer source is not cut: the record grows and the check tells.
    EXPECT_EQ(MontaRegistro({{1, 2, 'N', Fixo(u"123"_qs)}, {3, 1, 'A', {}}}), u"123 "_qs);
    EXPECT_THROW(MontaRegistro({{1, 2, 'N', {}}, {4, 1, 'A', {}}}), std::logic_error);
    EXPECT_THROW(MontaRegistro({{1, 2, 'N', {}}, {2, 1, 'A', {}}}), std::logic_error);
}

TEST(RemessaFill, StoredDirectoriesReadAsLocalPaths) {
    EXPECT_EQ(DiretorioLocal(u"C:\\Remessa\\Pagamentos\\"_qs), u"C:/Remessa/Pagamentos/"_qs);
    EXPECT_EQ(DiretorioLocal(u"/srv/remessa"_qs), u"/srv/remessa/"_qs);
    EXPECT_EQ(DiretorioLocal(u"var/remessa/"_qs), u"var/remessa/"_qs);
}

TEST_F(RemessaTest, LogWriterCommitsOnlyOutsideATransaction) {
    GravaLogRemessaPagfor(*senha, u"Primeira"_qs, 5001, 1001, 1);
    database.startTransaction();
    GravaLogRemessaPagfor(*senha, u"Dentro"_qs, 5002, 1002, 1);
    EXPECT_TRUE(database.inTransaction());   // the caller's transaction goes on
    database.rollback();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.LOG_REMESSA_PAGFOR"_qs).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT OBSERVACAO FROM KAVRA_FIN.LOG_REMESSA_PAGFOR WHERE CODIGO_FORNECEDOR = 1001"_qs).toString(),
              u"Primeira"_qs);
}
