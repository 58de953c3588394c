/*
 * Runs the bank return readers against files built by the tests and checks what they leave on the
 * screen. The first two tests call LinhaArquivo directly on short fixed-width lines. Where a
 * reader runs, item seeds payments waiting to be confirmed, then arquivo, linhas or bruto writes a
 * file and points the screen at it, and a job reads it through the address of the screen pointer.
 * The grid, summary, button and dialogs are then compared. The fixed clock and the hook between
 * the passes outlast a test, so a test that sets one must clear it.
 */
#include "Cnab240Fixtures.h"

#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "returns/RetornoFrame.h"
#include "platform/core/tests/ArquivosDanificados.h"
#include "returns/U_ProcessarRetornoBradescoCNAB240.h"
#include "returns/U_ProcessarRetornoBrasil.h"
#include "returns/U_ProcessarRetornoCNAB240.h"
#include "returns/U_ProcessarRetornoHSBC.h"
#include "returns/U_ProcessarRetornoItau.h"
#include "returns/U_ProcessarRetornoREAL.h"
#include "returns/U_ProcessarRetornoSantander.h"
#include "platform/ui/DBGrid.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>

using namespace cnab;

namespace {

using kavra::testes::Alterado;

// With no format given, Data reads day, month and four-digit year. It answers nothing, instead of
// throwing, when the text is no real day: zeros, an empty field, a blank among the digits,
// letters, or 31 February.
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
        // A default QDate is invalid, so the {} entries of the table stand for the expectation of
        // no date.
        EXPECT_EQ(d.has_value(), c.data.isValid());
        if (d) {
            EXPECT_EQ(d->toQDateTime().date(), c.data);
        }
    }

    // Positions count from 1 and include both ends. Columns 1 to 15 hold 12345 hundredths, so
    // 123.45; 16 and 17 are blank; 18 to 32 hold 1, so 0.01; 34 and 35 hold 12; 37 holds the A.
    const LinhaArquivo linha(QStringLiteral("000000000012345  000000000000001 12 A "), 7);
    EXPECT_DOUBLE_EQ(linha.Valor({1, 15}, "V"), 123.45);
    EXPECT_DOUBLE_EQ(linha.Valor({18, 32}, "V"), 0.01);
    EXPECT_THROW(linha.Valor({16, 17}, "V"), kavra::Exception);   // blank
    EXPECT_THROW(linha.Valor({33, 37}, "V"), kavra::Exception);   // "12 A"
    // Numero accepts a blank beside the digits (column 33) and scales nothing, so 12 stays 12.0.
    // An all-blank field gives no value here, where Valor throws.
    EXPECT_EQ(linha.Numero({33, 35}, "N"), 12.0);
    EXPECT_FALSE(linha.Numero({16, 17}, "N").has_value());
    EXPECT_EQ(linha.Texto({36, 60}), u"A");                       // past the end: shorter
    EXPECT_EQ(linha.Texto({}), QString());
}

// Two-digit years fall in the hundred years that begin fifty years back,
// except where a layout always means 20YY.
TEST(LinhaArquivo, DateFormsOfTheLayouts) {
    // The fixed day decides the window for two-digit years: from 2026 it runs from 1976 to 2075,
    // so 75 becomes 2075 and 76 becomes 1976. With the real clock the expected years would shift
    // as time passes.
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
        // The text must have the length of its form: 18122026 read as DDMMAA yields no date,
        // although its first six digits, 181220, would make one.
        const auto d = LinhaArquivo::Data(QString::fromLatin1(c.texto), c.formato);
        EXPECT_EQ(d.has_value(), c.data.isValid());
        if (d) {
            EXPECT_EQ(d->toQDateTime().date(), c.data);
        }
    }
    // The clock is shared by the whole process, so the fixed day is taken back before other tests
    // run.
    kavra::Clock::set({});

    // Units and hundredths apart, as some banks write them.
    const LinhaArquivo linha(QStringLiteral("0001234567 5  "), 3);
    EXPECT_DOUBLE_EQ(linha.Valor({1, 8}, {9, 10}, "V"), 12345.67);
    // The second range is read as the digits after the decimal point, not as a count of
    // hundredths: columns 11 and 12 hold a blank and a 5, which gives .5 and not .05.
    EXPECT_DOUBLE_EQ(linha.Valor({1, 8}, {11, 12}, "V"), 12345.5);
    // Blank hundredths throw even though the units are there; they are not taken as zero.
    EXPECT_THROW(linha.Valor({1, 8}, {13, 14}, "V"), kavra::Exception);
}

// Adds nothing to the shared fixture; it gives the tests below a suite name of their own.
class RetornoFrameTest : public RetornoTest {};

// The CNAB 240 payment readers and a bank of each.
const struct {
    // Names the reader in the trace, so a failure inside the loops tells which one it belongs to.
    const char *leiaute;
    void (*job)(TF_Processar_Retorno **);
    // Bank number written into the files built for this reader. The damage test also branches on
    // it: 399 has a narrower lote total, and 104 skips the foreign bank case.
    int banco;
} kLeitoresCnab240[] = {{"Brasil", ProcessarRetornoBrasil, 1},       {"CNAB240", ProcessarRetornoCNAB240, 104},
                        {"Bradesco", ProcessarRetornoBradescoCNAB240, 237}, {"REAL", ProcessarRetornoREAL, 356},
                        {"Santander", ProcessarRetornoSantander, 33}, {"Itau", ProcessarRetornoItau, 341},
                        {"HSBC", ProcessarRetornoHSBC, 399}};

// Files that are no return of the layout are refused with a message that
// says where, and the screen is left empty with nothing to process.
TEST_F(RetornoFrameTest, BadFilesAreRefusedWithAClearMessageAndLeaveTheScreenEmpty) {
    // The payment that the sound file confirms: key 11, title 5011, modality 7011. The key must
    // match the chave of the record, or the sound run would leave no row for a refusal to clear.
    item(11, 5011, 7011);
    A bom{.nome = QStringLiteral("JOSE"), .chave = QStringLiteral("11"), .valor = 10000};
    const QList<Registro> sadio = fechado({headerArquivo(1), segmentoA(1, 1, bom, QStringLiteral("00"))});
    tela->Label8->setText(QStringLiteral("antes"));

    QByteArray lixo(4096, '\0');
    QRandomGenerator gerador(42);
    // The seed is fixed, so the junk is the same on each run. Which check it trips depends on the
    // bytes, hence the expected message stops after the line number.
    for (char &c : lixo) c = char(gerador.bounded(256));
    const QByteArray header = headerArquivo(1).texto().toLatin1();
    const QByteArray linha240 = segmentoA(1, 1, bom, QStringLiteral("00")).texto().toLatin1();
    QByteArray tipoErrado = header + "\r\n" + linha240;
    // The second record starts at byte 242, after 240 columns and CR LF; 7 bytes more lead to its
    // column 8, the record type.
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
    // Each case loads a sound file first, so that the refusal has a row and an enabled button to
    // clear. On a fresh screen the checks at the end could pass without the job clearing anything.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        arquivo(sadio);
        ProcessarRetornoBrasil(&variavel);
        ASSERT_EQ(grade({QStringLiteral("ID")}), QStringList{"1"});
        ASSERT_TRUE(tela->b_processa->isEnabled());

        bruto(c.bytes);
        try {
            ProcessarRetornoBrasil(&variavel);
            // Reached only when the job returns normally. It records the failure and goes on, so
            // the checks on the screen still run.
            ADD_FAILURE() << "no failure";
        } catch (const kavra::Exception &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.mensagem))) << e.message().toStdString();
        }
        EXPECT_TRUE(grade({QStringLiteral("ID")}).isEmpty());
        EXPECT_FALSE(tela->b_processa->isEnabled());
    }

    arquivo(sadio);
    ProcessarRetornoBrasil(&variavel);
    // Edit2 holds the path that the job opens. The sound run just above has filled the screen
    // again, so this refusal too has something to clear.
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

// Every CNAB 240 payment reader refuses a damaged file whole: cut after any
// record, a detail lost or repeated, counts that do not add up, another
// bank's file, a remittance or a collection file. Nothing reaches the grid.
TEST_F(RetornoFrameTest, EveryCnab240ReaderRefusesADamagedFileWhole) {
    // Items 11 and 12 are for the credits and 14 for the bill; the file has no record for 13.
    for (int i = 11; i <= 14; ++i) item(i, 5000 + i, 7000 + i);
    for (const auto &l : kLeitoresCnab240) {
        SCOPED_TRACE(l.leiaute);
        // Builds a sound file of ten lines: 0 file header, 1 header of lote 1, 2 and 3 credits, 4
        // its trailer, 5 header of lote 2, 6 bill, 7 its J-52, 8 its trailer, 9 file trailer. The
        // damage cases address lines by these indexes, so a record added here moves them. Column
        // 181 is set to 0 because the HSBC reader refuses a blank there.
        auto file = [&](int Banco) {
            QStringList linhas;
            Barras boleto{.codigo = QStringLiteral("23796166200003560000345090000001234500784510"), .nome = u"QUIMICA"_qs,
                          .chave = u"14"_qs, .valorTitulo = 100, .valorPago = 100};
            for (const Registro &r :
                 fechado({headerArquivo(Banco).txt(181, 181, u"0"_qs), headerLote(Banco, 1, 41),
                          segmentoA(Banco, 1, A{.nome = u"JOSE"_qs, .chave = u"11"_qs, .valor = 100}, u"00"_qs),
                          segmentoA(Banco, 1, A{.nome = u"JOAO"_qs, .chave = u"12"_qs, .valor = 200}, u"00"_qs),
                          headerLote(Banco, 2, 31), segmentoJ(Banco, 2, boleto, u"00"_qs), segmentoJ52(Banco, 2)}))
                linhas << r.texto();
            return linhas;
        };
        const QStringList sadio = file(l.banco);
        linhas(sadio);
        l.job(&variavel);
        // Two credits and one bill make three rows; the J-52 makes none. The file is thus known to
        // be readable before it is damaged, so each later refusal comes from the damage.
        ASSERT_EQ(tela->Q_Retorno->recordCount(), 3);

        // Index 7 is column 8, the record type; the test on it tells Danificados which lines are
        // details.
        QList<kavra::testes::Danificado> casos =
            kavra::testes::Danificados(sadio, [](const QString &Linha) { return Linha.at(7) == u'3'; });
        // Each lote's items add up to its trailer's total (HSBC keeps it at 27-41): R$ 1,00 more is damage.
        auto somaMaisUm = [&](int Linha, qint64 Soma) {
            return l.banco == 399 ? Alterado(sadio, Linha, 27, QString::number(Soma + 100).rightJustified(15, u'0'))
                                  : Alterado(sadio, Linha, 24, QString::number(Soma + 100).rightJustified(18, u'0'));
        };
        // The counts are one above the truth: lote 1 has 4 records with its header and trailer,
        // and the file has 2 lotes and 10 records. Renumbering lote 2 as 3 on its header and bill
        // leaves a gap after 1. Bank 745 belongs to no reader in the table.
        casos << kavra::testes::Danificado{u"lote trailer count"_qs, Alterado(sadio, 4, 18, u"000005"_qs)}
              << kavra::testes::Danificado{u"credit lote total + R$ 1,00"_qs, somaMaisUm(4, 300)}
              << kavra::testes::Danificado{u"bill lote total + R$ 1,00"_qs, somaMaisUm(8, 100)}
              << kavra::testes::Danificado{u"file trailer lotes"_qs, Alterado(sadio, 9, 18, u"000003"_qs)}
              << kavra::testes::Danificado{u"file trailer records"_qs, Alterado(sadio, 9, 24, u"000011"_qs)}
              << kavra::testes::Danificado{u"lotes out of order"_qs, Alterado(Alterado(sadio, 5, 4, u"0003"_qs), 6, 4, u"0003"_qs)}
              << kavra::testes::Danificado{u"a record of another bank"_qs, Alterado(sadio, 3, 1, u"745"_qs)}
              << kavra::testes::Danificado{u"a collection lote"_qs, Alterado(sadio, 1, 9, u"T"_qs)}
              << kavra::testes::Danificado{u"not a return"_qs, Alterado(sadio, 0, 143, u"3"_qs)}
              << kavra::testes::Danificado{u"the trailer first"_qs, QStringList{sadio.last()} + sadio.first(sadio.size() - 1)};
        // The foreign file is bank 1's, or 237's when the reader is bank 1's own. The CNAB240
        // reader, listed with 104, is left out of this case.
        if (l.banco != 104) casos << kavra::testes::Danificado{u"another bank's file"_qs, file(l.banco == 1 ? 237 : 1)};
        for (const auto &c : casos) {
            SCOPED_TRACE(c.caso.toStdString());
            linhas(c.linhas);
            try {
                l.job(&variavel);
                ADD_FAILURE() << "read";
            } catch (const kavra::Exception &e) {
                EXPECT_TRUE(e.message().startsWith(u"Linha "_qs)) << e.message().toStdString();
            }
            EXPECT_TRUE(tela->Q_Retorno->isEmpty());
            EXPECT_FALSE(tela->b_processa->isEnabled());
        }

        // Our own remittance: refused saying so.
        linhas(Alterado(sadio, 0, 143, u"1"_qs));
        // A remittance takes another way out: the job tells the user in a dialog and leaves with
        // Abort, so the text is looked up in the recorded dialogs and not in the exception.
        EXPECT_THROW(l.job(&variavel), kavra::Abort);
        EXPECT_EQ(dialogs->records().last().text, u"Atenção! Não pode ser processado no Retorno um arquivo de Remessa!");
        EXPECT_TRUE(tela->Q_Retorno->isEmpty());
        EXPECT_FALSE(tela->b_processa->isEnabled());
    }
    // What a refusal says, for a few of them.
    const QStringList sadio = [&] {
        QStringList linhas;
        for (const Registro &r : fechado({headerArquivo(1), headerLote(1, 1, 41),
                                          segmentoA(1, 1, A{.nome = u"JOSE"_qs, .chave = u"11"_qs, .valor = 100}, u"00"_qs)}))
            linhas << r.texto();
        return linhas;
    }();
    const struct {
        QStringList linhas;
        const char *mensagem;
    } mensagens[] = {
        {sadio.first(3), "Linha 3 do arquivo de retorno: o arquivo termina sem o trailer do arquivo (registro 9); está incompleto"},
        {QStringList(sadio) << sadio[2],
         "Linha 6 do arquivo de retorno: registro depois do trailer do arquivo"},
        {Alterado(sadio, 2, 9, u"00002"_qs),
         "Linha 3 do arquivo de retorno: detalhe número 00002 onde se esperava o 1 (posições 9 a 13); falta ou sobra um registro"},
        {Alterado(sadio, 3, 18, u"000004"_qs),
         "Linha 4 do arquivo de retorno: o trailer do lote 1 conta 000004 registros (posições 18 a 23), o lote tem 3"},
        {Alterado(sadio, 3, 24, u"000000000000000200"_qs),
         "Linha 4 do arquivo de retorno: o trailer do lote 1 soma 2,00 (posições 24 a 41), os pagamentos do lote somam 1,00"},
        {Alterado(sadio, 1, 9, u"T"_qs), "Linha 2 do arquivo de retorno: é um arquivo de cobrança, não de pagamentos"},
        {Alterado(sadio, 0, 1, u"237"_qs),
         "Linha 1 do arquivo de retorno, campo CODIGO_BANCO (posições 1 a 3): é um arquivo do banco 237; este retorno é do banco 001"},
    };
    for (const auto &m : mensagens) {
        SCOPED_TRACE(m.mensagem);
        QByteArray bytes;
        for (const QString &linha : m.linhas) bytes += linha.toLatin1() + "\r\n";
        bruto(bytes);
        // Here the whole message is compared and not just its start, so a change of wording in the
        // reader has to be repeated in the table.
        EXPECT_EQ(falha(ProcessarRetornoBrasil), QString::fromUtf8(m.mensagem));
    }
}

// Every reader checks and reads one open file: one put in its place between
// the passes is never read, the same file rewritten in place is refused,
// and the screen stays empty.
TEST_F(RetornoFrameTest, AFileReplacedBetweenThePassesIsNeverRead) {
    // Both keys have a payment waiting, so whichever file the reader used would show in the grid.
    // A wrong read cannot hide as an unmatched record.
    for (int i = 11; i <= 12; ++i) item(i, 5000 + i, 7000 + i);
    const struct {
        const char *caso;
        bool noLugar;   // rewritten in place, not renamed over
    } trocas[] = {{"another file renamed over it", false}, {"rewritten in place", true}};
    for (const auto &l : kLeitoresCnab240)
        for (const auto &t : trocas) {
            SCOPED_TRACE(std::string(l.leiaute) + ": " + t.caso);
            // Builds a whole file around one credit. The two files differ only in the key, 11 or
            // 12, and have the same size, so the length alone cannot give the change away.
            auto retorno = [&l](const char *Chave) {
                QByteArray bytes;
                for (const Registro &r : fechado({headerArquivo(l.banco).txt(181, 181, u"0"_qs), headerLote(l.banco, 1, 41),
                                                  segmentoA(l.banco, 1, A{.nome = u"JOSE"_qs, .chave = QLatin1String(Chave), .valor = 100},
                                                            u"00"_qs)}))
                    bytes += r.texto().toLatin1() + "\r\n";
                return bytes;
            };
            const QByteArray outro = retorno("12");
            const QString caminho = bruto(retorno("11"));
            // The hook runs once the file has been checked and before its rows are read, and is
            // given the file's path. It captures locals by reference, so it must not outlive this
            // turn of the loop.
            kavra::retorno::ArquivoRetorno::DefineEntrePassagens([&](const QString &Caminho) {
                const QString destino = t.noLugar ? Caminho : dir.filePath(u"novo.ret"_qs);
                QFile f(destino);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(outro);
                f.close();
                if (!t.noLugar) {
                    // QFile::rename does not overwrite an existing file, so the original has to be
                    // removed first.
                    ASSERT_TRUE(QFile::remove(Caminho) && QFile::rename(destino, Caminho));
                }
            });
            if (t.noLugar) {
                EXPECT_EQ(falha(l.job), u"O arquivo de retorno "_qs + caminho +
                                            u" foi alterado durante a leitura; nada foi lido dele. Processe o arquivo novamente."_qs);
                EXPECT_TRUE(tela->Q_Retorno->isEmpty());
                EXPECT_FALSE(tela->b_processa->isEnabled());
            } else {
                l.job(&variavel);
                // Key 11 shows that the reader kept to the file it had opened; by now the path
                // leads to the one with key 12.
                EXPECT_EQ(grade({u"NUMERO_PAGAMENTO"_qs}), QStringList{u"11"_qs});
            }
            // Left in place, the hook would fire in the next job with references to locals that no
            // longer exist.
            kavra::retorno::ArquivoRetorno::DefineEntrePassagens({});
        }
}

// The same records however the file's lines end, with blanks past the
// width, a final Ctrl-Z or blank lines: read exactly alike.
TEST_F(RetornoFrameTest, HarmlessVariantsAreReadExactlyLikeTheOriginal) {
    // There is no item 14, so the fourth record finds no payment and the summary compared below
    // covers an unmatched record too.
    for (int i = 11; i <= 13; ++i) item(i, 5000 + i, 7000 + i);
    QList<Registro> registros{headerArquivo(1), headerLote(1, 1, 41)};
    for (int i = 11; i <= 14; ++i)
        registros << segmentoA(1, 1, A{.nome = QStringLiteral("JOSE"), .chave = QString::number(i), .valor = 100 * i},
                               QStringLiteral("00"));
    QList<QByteArray> linhas;
    for (const Registro &r : fechado(registros)) linhas << r.texto().toLatin1();
    // Puts Cauda and then Fim after each record, so Cauda lands past column 240 and before the
    // line end.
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
    // Compared with literal rows, because the variants are only compared with this run. The
    // amounts come from 100 * i hundredths: key 11 pays 1100, shown as 11.
    ASSERT_EQ(original, (QStringList{"1|11|11|OK|18/12/2026", "2|12|12|OK|18/12/2026", "3|13|13|OK|18/12/2026"}));
    const QString resumo = tela->Resumo;

    QByteArray semFinal = junta("\r\n");
    // Drops the last CR LF, so the file ends right after column 240 of its trailer.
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
        // The summary counts the records read, so a blank line or a Ctrl-Z taken for a record
        // would show here even if the rows were equal.
        EXPECT_EQ(tela->Resumo, resumo);
        EXPECT_TRUE(tela->b_processa->isEnabled());
    }
}

// A record whose key names no payment still waiting is listed by its key,
// and the summary line adds up the run.
TEST_F(RetornoFrameTest, UnmatchedRecordsAreListedAndSummed) {
    item(11, 5011, 7011);
    item(12, 5012, 7012);
    // The O marks a payment already confirmed. It is no longer waiting, so its key counts as
    // unmatched, just like 99, which has no item at all.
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
    // ID numbers the records read, not the rows kept, so the unmatched second record leaves a gap
    // between 1 and 3.
    EXPECT_EQ(grade({QStringLiteral("ID"), QStringLiteral("SITUACAO")}), (QStringList{"1|OK", "3|REJEITADO"}));
    EXPECT_EQ(tela->SemPagamento, (QStringList{"Linha 4: chave \"99\" sem pagamento a confirmar",
                                               "Linha 6: chave \"13\" sem pagamento a confirmar"}));
    // The sums cover matched records only: 1000 hundredths under OK and 2500 under REJEITADO. The
    // 500 of key 99 and the 700 of key 13 are counted as records but enter no sum.
    EXPECT_EQ(tela->Resumo, u"Registros lidos: 4; com pagamento: 2; sem pagamento: 2; OK: 1 (10,00); "
                            u"REJEITADO: 1 (25,00); sem situação: 0 (0,00)"_qs);
    // Asks whether the label would show once the screen does, so the screen itself need not be
    // shown.
    EXPECT_TRUE(tela->lbResumo->isVisibleTo(tela.get()));
}

// The rows are kept aside as read: the grid and the host read them whole
// even after the bank's file is gone, and a new run starts from none.
TEST_F(RetornoFrameTest, RowsReadBackWholeAfterTheFileIsGone) {
    item(11, 5011, 7011);
    item(12, 5012, 7012);
    QList<Registro> registros{headerArquivo(1), headerLote(1, 1, 41)};
    registros << segmentoA(1, 1, A{.agencia = QStringLiteral("1234"), .digitoAgencia = QStringLiteral("5"),
                                   .conta = QStringLiteral("67890"), .digitoConta = QStringLiteral("X"),
                                   .nome = QStringLiteral("AÇOUGUE SÃO JOÃO"), .chave = QStringLiteral("11"), .valor = 123456},
                           QStringLiteral("00"))
              << segmentoA(1, 1, A{.nome = QStringLiteral("JOSE"), .chave = QStringLiteral("12"), .valor = 700,
                                   .efetiva = QStringLiteral("00000000")},
                           QStringLiteral("BD"));
    arquivo(fechado(registros));
    ProcessarRetornoBrasil(&variavel);
    // From here on the bank's file cannot be read again, so the rows must come from what the job
    // kept.
    QFile::remove(tela->Edit2->text());

    const QStringList colunas{QStringLiteral("ID"), QStringLiteral("SITUACAO"), QStringLiteral("FORNECEDOR"),
                              QStringLiteral("CAMPO_TOTAL"), QStringLiteral("VALOR_PAGAMENTO"), QStringLiteral("DATA_PAGAMENTO"),
                              QStringLiteral("NUMERO_TITULO"), QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"),
                              QStringLiteral("AGENDAMENTO"), QStringLiteral("IR1")};
    // Missing branch and account leave their separators standing, as in 1/-/-. Code BD gives
    // neither OK nor REJEITADO in this reader but an empty situation, and zeros as a date give an
    // empty one.
    EXPECT_EQ(grade(colunas), (QStringList{"1|OK|AÇOUGUE SÃO JOÃO|1/1234-5/67890-X|1234,56|18/12/2026|5011|7011|0|00",
                                           "2||JOSE|1/-/-|7||5012|7012||BD"}));
    kavra::db::Query &q = *tela->Q_Retorno;
    q.last();
    // In the joined text of grade a null and an empty value look alike, so the nulls of the last
    // row are checked on the fields themselves.
    EXPECT_TRUE(q.fieldByName(QStringLiteral("SITUACAO")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_PAGAMENTO")).value(), QVariant());
    // This reference is used again after the second run, so the test also relies on the grid
    // keeping the same model object.
    const QAbstractItemModel &modelo = *tela->DBGrid1->model();
    QCoreApplication::processEvents();   // the grid takes the rows' shape on its next turn
    EXPECT_EQ(modelo.rowCount(), 2);
    EXPECT_EQ(modelo.data(modelo.index(0, 3)).toString(), u"AÇOUGUE SÃO JOÃO") << "the grid reads the kept rows";

    // A lote without details is still a valid file: the job succeeds, drops the two earlier rows
    // and adds none.
    arquivo(fechado({headerArquivo(1), headerLote(1, 1, 41)}));
    ProcessarRetornoBrasil(&variavel);
    QCoreApplication::processEvents();
    EXPECT_EQ(modelo.rowCount(), 0);
}

// Opens the query without running a job, so it checks the shape the query has by itself. Numbers
// such as ID and BANCO are Float, not integers, and code that reads these columns depends on that.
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
