#include "Cnab240Fixtures.h"

#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "returns/RetornoFrame.h"
#include "returns/U_ProcessarRetornoBrasil.h"

#include <QLabel>
#include <QRandomGenerator>

using namespace cnab;

namespace {

TEST(LinhaArquivo, DatesAndAmountsFollowFixedRules) {
    const struct {
        const char *texto;
        QDate data;   // null: no date
    } datas[] = {
        {"18122026", QDate(2026, 12, 18)}, {"29022028", QDate(2028, 2, 29)}, {"31022026", {}},
        {"00000000", {}},                  {"", {}},                           {"1812 026", {}},
        {"AB122026", {}},
    };
    for (const auto &c : datas) {
        SCOPED_TRACE(c.texto);
        const auto d = LinhaArquivo::Data(QString::fromLatin1(c.texto));
        EXPECT_EQ(d.has_value(), c.data.isValid());
        if (d) {
            EXPECT_EQ(d->toQDateTime().date(), c.data);
        }
    }

    const LinhaArquivo linha(QStringLiteral("000000000012345  000000000000001 12 A "), 7);
    EXPECT_DOUBLE_EQ(linha.Valor({1, 15}, "V"), 123.45);
    EXPECT_DOUBLE_EQ(linha.Valor({18, 32}, "V"), 0.01);
    EXPECT_THROW(linha.Valor({16, 17}, "V"), kavra::Exception);   // blank
    EXPECT_THROW(linha.Valor({33, 37}, "V"), kavra::Exception);   // "12 A"
    EXPECT_EQ(linha.Numero({33, 35}, "N"), 12.0);
    EXPECT_FALSE(linha.Numero({16, 17}, "N").has_value());
    EXPECT_EQ(linha.Texto({36, 60}), u"A");                       // past the end: shorter
    EXPECT_EQ(linha.Texto({}), QString());
}

// Two-digit years fall in the hundred years that begin fifty years back,
// except where a layout always means 20YY.
TEST(LinhaArquivo, DateFormsOfTheLayouts) {
    kavra::Clock::setFixed(QDateTime(QDate(2026, 12, 18), QTime(10, 0)));
    const struct {
        const char *texto;
        FormatoData formato;
        QDate data;   // null: no date
    } datas[] = {
        {"20261218", FormatoData::AAAAMMDD, QDate(2026, 12, 18)}, {"20261318", FormatoData::AAAAMMDD, {}},
        {"311299", FormatoData::DDMMAA20, QDate(2099, 12, 31)},   {"000000", FormatoData::DDMMAA20, {}},
        {"311275", FormatoData::DDMMAA, QDate(2075, 12, 31)},     {"010176", FormatoData::DDMMAA, QDate(1976, 1, 1)},
        {"261218", FormatoData::AAMMDD, QDate(2026, 12, 18)},     {"18122026", FormatoData::DDMMAA, {}},
    };
    for (const auto &c : datas) {
        SCOPED_TRACE(c.texto);
        const auto d = LinhaArquivo::Data(QString::fromLatin1(c.texto), c.formato);
        EXPECT_EQ(d.has_value(), c.data.isValid());
        if (d) {
            EXPECT_EQ(d->toQDateTime().date(), c.data);
        }
    }
    kavra::Clock::set({});

    // Units and hundredths apart, as some banks write them.
    const LinhaArquivo linha(QStringLiteral("0001234567 5  "), 3);
    EXPECT_DOUBLE_EQ(linha.Valor({1, 8}, {9, 10}, "V"), 12345.67);
    EXPECT_DOUBLE_EQ(linha.Valor({1, 8}, {11, 12}, "V"), 12345.5);
    EXPECT_THROW(linha.Valor({1, 8}, {13, 14}, "V"), kavra::Exception);
}

class RetornoFrameTest : public RetornoTest {};

// Files that are no return of the layout are refused with a message that
// says where, and the screen is left empty with nothing to process.
TEST_F(RetornoFrameTest, BadFilesAreRefusedWithAClearMessageAndLeaveTheScreenEmpty) {
    item(11, 5011, 7011);
    A bom{.nome = QStringLiteral("JOSE"), .chave = QStringLiteral("11"), .valor = 10000};
    const QList<Registro> sadio = fechado({headerArquivo(1), segmentoA(1, 1, bom, QStringLiteral("00"))});
    tela->Label8->setText(QStringLiteral("antes"));

    QByteArray lixo(4096, '\0');
    QRandomGenerator gerador(42);
    for (char &c : lixo) c = char(gerador.bounded(256));
    const QByteArray header = headerArquivo(1).texto().toLatin1();
    const QByteArray linha240 = segmentoA(1, 1, bom, QStringLiteral("00")).texto().toLatin1();
    QByteArray tipoErrado = header + "\r\n" + linha240;
    tipoErrado[242 + 7] = 'X';
    const struct {
        const char *caso;
        QByteArray bytes;
        const char *mensagem;   // its start
    } casos[] = {
        {"shorter lines", header + "\r\n" + linha240.left(200) + "\r\n",
         "Linha 2 do arquivo de retorno: 200 posições em vez de 240"},
        {"a CNAB 400 file", QByteArray(400, '0') + "\r\n", "Linha 1 do arquivo de retorno: mais de 240 posições"},
        {"binary junk", lixo, "Linha 1 do arquivo de retorno:"},
        {"an unknown record type", tipoErrado, "Linha 2 do arquivo de retorno: tipo de registro \"X\" (posição 8)"},
        {"an empty file", QByteArray(), "O arquivo de retorno está vazio."},
        // Read no further than one block past the limit.
        {"a line of 3 MB", QByteArray(3 << 20, 'A'), "Linha 1 do arquivo de retorno: mais de 240 posições"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        arquivo(sadio);
        ProcessarRetornoBrasil(&variavel);
        ASSERT_EQ(grade({QStringLiteral("ID")}), QStringList{"1"});
        ASSERT_TRUE(tela->b_processa->isEnabled());

        bruto(c.bytes);
        try {
            ProcessarRetornoBrasil(&variavel);
            ADD_FAILURE() << "no failure";
        } catch (const kavra::Exception &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.mensagem))) << e.message().toStdString();
        }
        EXPECT_TRUE(grade({QStringLiteral("ID")}).isEmpty());
        EXPECT_FALSE(tela->b_processa->isEnabled());
    }

    arquivo(sadio);
    ProcessarRetornoBrasil(&variavel);
    tela->Edit2->setText(dir.filePath(QStringLiteral("nao_existe.ret")));
    try {
        ProcessarRetornoBrasil(&variavel);
        ADD_FAILURE() << "no failure";
    } catch (const kavra::Exception &e) {
        EXPECT_EQ(e.message(), u"O arquivo de retorno "_qs + dir.filePath(QStringLiteral("nao_existe.ret")) + u" não existe."_qs);
    }
    EXPECT_TRUE(grade({QStringLiteral("ID")}).isEmpty());
    EXPECT_FALSE(tela->b_processa->isEnabled());
}

// The same records however the file's lines end, with blanks past the
// width, a final Ctrl-Z or blank lines: read exactly alike.
TEST_F(RetornoFrameTest, HarmlessVariantsAreReadExactlyLikeTheOriginal) {
    for (int i = 11; i <= 13; ++i) item(i, 5000 + i, 7000 + i);
    QList<Registro> registros{headerArquivo(1), headerLote(1, 1, 41)};
    for (int i = 11; i <= 14; ++i)
        registros << segmentoA(1, 1, A{.nome = QStringLiteral("JOSE"), .chave = QString::number(i), .valor = 100 * i},
                               QStringLiteral("00"));
    QList<QByteArray> linhas;
    for (const Registro &r : fechado(registros)) linhas << r.texto().toLatin1();
    auto junta = [&](const char *Fim, const QByteArray &Cauda = {}) {
        QByteArray b;
        for (const QByteArray &l : linhas) b += l + Cauda + Fim;
        return b;
    };
    const QStringList colunas{QStringLiteral("ID"), QStringLiteral("NUMERO_PAGAMENTO"), QStringLiteral("VALOR_PAGAMENTO"),
                              QStringLiteral("SITUACAO"), QStringLiteral("DATA_PAGAMENTO")};
    bruto(junta("\r\n"));
    ProcessarRetornoBrasil(&variavel);
    const QStringList original = grade(colunas);
    ASSERT_EQ(original, (QStringList{"1|11|11|OK|18/12/2026", "2|12|12|OK|18/12/2026", "3|13|13|OK|18/12/2026"}));
    const QString resumo = tela->Resumo;

    QByteArray semFinal = junta("\r\n");
    semFinal.chop(2);
    const struct {
        const char *caso;
        QByteArray bytes;
    } variantes[] = {
        {"LF", junta("\n")},
        {"CR only", junta("\r")},
        {"blanks past column 240", junta("\r\n", QByteArray(17, ' '))},
        {"a final Ctrl-Z", junta("\r\n") + "\x1a"},
        {"no final line end", semFinal},
        {"blank lines between records", junta("\r\n\r\n")},
    };
    for (const auto &v : variantes) {
        SCOPED_TRACE(v.caso);
        bruto(v.bytes);
        ProcessarRetornoBrasil(&variavel);
        EXPECT_EQ(grade(colunas), original);
        EXPECT_EQ(tela->Resumo, resumo);
        EXPECT_TRUE(tela->b_processa->isEnabled());
    }
}

// A record whose key names no payment still waiting is listed by its key,
// and the summary line adds up the run.
TEST_F(RetornoFrameTest, UnmatchedRecordsAreListedAndSummed) {
    item(11, 5011, 7011);
    item(12, 5012, 7012);
    item(13, 5013, 7013, "O");
    QList<Registro> registros{headerArquivo(1), headerLote(1, 1, 41)};
    const struct {
        const char *chave, *codigo;
        int valor;
    } linhas[] = {{"11", "00", 1000}, {"99", "00", 500}, {"12", "XX", 2500}, {"13", "00", 700}};
    for (const auto &l : linhas)
        registros << segmentoA(1, 1, A{.nome = QStringLiteral("JOSE"), .chave = QLatin1String(l.chave), .valor = l.valor},
                               QLatin1String(l.codigo));
    arquivo(fechado(registros));
    ProcessarRetornoBrasil(&variavel);
    EXPECT_EQ(grade({QStringLiteral("ID"), QStringLiteral("SITUACAO")}), (QStringList{"1|OK", "3|REJEITADO"}));
    EXPECT_EQ(tela->SemPagamento, (QStringList{"Linha 4: chave \"99\" sem pagamento a confirmar",
                                               "Linha 6: chave \"13\" sem pagamento a confirmar"}));
    EXPECT_EQ(tela->Resumo, u"Registros lidos: 4; com pagamento: 2; sem pagamento: 2; OK: 1 (10,00); "
                            u"REJEITADO: 1 (25,00); sem situação: 0 (0,00)"_qs);
    EXPECT_TRUE(tela->lbResumo->isVisibleTo(tela.get()));
}

TEST_F(RetornoFrameTest, TheResultQueryHasItsTypedColumns) {
    kavra::db::Query &q = *tela->Q_Retorno;
    q.open();
    ASSERT_EQ(q.fieldCount(), 28);
    using kavra::db::FieldType;
    const struct {
        const char *coluna;
        FieldType tipo;
    } tipos[] = {{"ID", FieldType::Float},          {"SITUACAO", FieldType::String},      {"BANCO", FieldType::Float},
                 {"CONTA_CORRENTE", FieldType::Float}, {"CAMPO_TOTAL", FieldType::String}, {"DATA_PAGAMENTO", FieldType::DateTime},
                 {"AGENDAMENTO", FieldType::Float}};
    for (const auto &t : tipos) EXPECT_EQ(q.fieldByName(QLatin1String(t.coluna)).dataType(), t.tipo) << t.coluna;
    EXPECT_EQ(q.recordCount(), 1);   // the placeholder a job drops
}

} // namespace
