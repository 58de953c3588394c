#include "RemessaTestSupport.h"

#include "platform/core/Registro.h"
#include "remittance/RemessaRotinas.h"
#include "frame/Rotinas.h"

#include <limits>
#include <optional>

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

// Names and addresses against the plain composition of the text routines,
// in the two orders the layouts use: letters spelt out and capitals taken
// before the cut, so that a letter that is two (ß, ﬁ, Œ) never makes the
// field longer than its width.
TEST(RemessaFill, NamesAsTheLayoutsWriteThem) {
    const auto nomeCampo = [](const QString &s, int n) {
        return RemoveAcentos(CompletaEspacosDireita(SoletraLetras(s).toUpper().left(n), n));
    };
    const auto nomeCampoAcc = [](const QString &s, int n) {
        return CompletaEspacosDireita(RemoveAcentos(SoletraLetras(s)).toUpper().left(n), n);
    };
    EXPECT_EQ(NomeCampo(u"Großhandel ﬁgo"_qs, 12), u"GROSSHANDEL "_qs);
    EXPECT_EQ(NomeCampoAcc(u"ﬁm da Straße"_qs, 11), u"FIM DA STRA"_qs);
    const QString textos[] = {
        u"Frigorífico São João Ltda"_qs,
        u"AÇÚCAR MASCAVO Nº 2"_qs,
        u"rua d'ajuda, 12 \"fundos\""_qs,
        u"Rua Frei Caneca, 1ª São Paulo"_qs,   // blocks of plain ASCII before the accents
        u"Straße"_qs,        // "ß" has two capitals
        u"Æbleskiver ø"_qs,  // a Latin-1 letter spelt as two
        u"µ-ÿ ð÷þ"_qs,       // capitals outside Latin-1, and the letters no table changes
        u"Œuvre Ž ž ƒ"_qs,
        u"Αθήνα"_qs,
        u"ﬁm \U0001F600 x"_qs,
        u"tab\tcr\rnul"_qs + QChar(0) + QChar(0x85),
        u""_qs,
        QString(),
    };
    for (const QString &t : textos) {
        for (const int n : {0, 1, 3, 10, 30}) {
            EXPECT_EQ(NomeCampo(t, n), nomeCampo(t, n)) << t.toStdString() << " " << n;
            EXPECT_EQ(NomeCampoAcc(t, n), nomeCampoAcc(t, n)) << t.toStdString() << " " << n;
            EXPECT_EQ(NomeCampo(t, n).size(), n);
            // Straight into a record, as L would write them.
            Registro r, esperado;
            NomeCampoAcc(NomeCampo(r, t, n), t, n);
            esperado.L(nomeCampo(t, n)).L(nomeCampoAcc(t, n));
            EXPECT_EQ(r.texto(), esperado.texto()) << t.toStdString() << " " << n;
        }
    }
}

// Numbers and digits written in place, and a control character of a source
// kept in its position as a blank.
TEST(RemessaFill, RecordsWriteNumbersDigitsAndBlanks) {
    Registro r;
    r.N(qint64(42), 5).N(qint64(-7), 4).N(qint64(1234567), 3).Digitos(u"12.345.678/0001-95"_qs, 14)
        .Digitos(u"1-2"_qs, 4).Digitos(u"123456"_qs, 3).L(u"a\tb"_qs + QChar(0x85) + u"c"_qs).A(u"\n"_qs, 2).Zeros(3);
    EXPECT_EQ(r.texto(), u"0004200-71234567123456780001950012123a b c  000"_qs);
    EXPECT_EQ(r.tamanho(), r.texto().size());
    r.Centavos(-0.015, 4).Centavos(123456.789, 3);
    EXPECT_EQ(r.texto(), u"0004200-71234567123456780001950012123a b c  000-000212345679"_qs);
    EXPECT_EQ(MascaraZeros(std::numeric_limits<qint64>::min(), 3), u"-9223372036854775808"_qs);
}

// Every UTF-16 unit in every position of a long text: the control
// characters (below 0x20, 0x7F to 0x9F) become blanks, all else stays.
TEST(RemessaFill, ControlCharactersBecomeBlanksWherever) {
    QString todos;
    for (char32_t u = 0; u <= 0xFFFF; ++u) todos.append(QChar(char16_t(u)));
    todos += u"\x1F\x20\x9F"_qs;   // and a tail shorter than a block
    for (const qsizetype desvio : {0, 1, 5}) {
        Registro r;
        r.L(QStringView(todos).mid(desvio));
        const QString &t = r.texto();
        ASSERT_EQ(t.size(), todos.size() - desvio);
        qsizetype errados = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t c = todos.at(i + desvio).unicode();
            const bool controle = c < 0x20 || (c >= 0x7F && c <= 0x9F);
            errados += t.at(i).unicode() != (controle ? u' ' : c);
        }
        EXPECT_EQ(errados, 0) << "desvio " << desvio;
    }
    // Short fields, of every length shorter than a block and longer than half.
    for (const qsizetype n : {4, 5, 6, 7}) {
        qsizetype errados = 0;
        for (qsizetype de = 0; de + n <= todos.size(); de += n) {
            Registro r;
            r.L(QStringView(todos).mid(de, n));
            for (qsizetype i = 0; i < n; ++i) {
                const char16_t c = todos.at(de + i).unicode();
                const bool controle = c < 0x20 || (c >= 0x7F && c <= 0x9F);
                errados += r.texto().at(i).unicode() != (controle ? u' ' : c);
            }
        }
        EXPECT_EQ(errados, 0) << "fields of " << n;
    }
}

// A record from its table of fields: each value fills its field by the
// field's kind (a table with a gap or an overlap does not compile).
TEST(RemessaFill, FieldTables) {
    static constexpr LeiauteRegistro kTabela({
        {1, 1, 'N'}, {2, 4, 'N'}, {6, 3, 'A'}, {9, 2, 'L'}, {11, 2, 'A'}, {13, 6, 'N'},
        {19, 5, 'N'}, {24, 3, 'N'}, {27, 4, 'N'}, {31, 3, 'L'}, {34, 3, 'A'},
    });
    const auto trio = [](Registro &R, int Largura) { R.L(u"-").N(qint64(7), Largura - 1); };
    EXPECT_EQ(MontaRegistro(kTabela, u"9", u"12", u"AB", u"XY", SemValor{}, qint64(-42), EmCentavos{1.5},
                            std::optional<qint64>(), SoDigitos{u"1.2-3"}, trio, Nome{u"ação"_qs}),
              u"90012AB XY  000-42001500000123-07ACA"_qs);
    // A longer source is not cut: the record grows and the check tells.
    static constexpr LeiauteRegistro kCurto({{1, 2, 'N'}, {3, 1, 'A'}});
    EXPECT_EQ(MontaRegistro(kCurto, u"123", SemValor{}), u"123 "_qs);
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
