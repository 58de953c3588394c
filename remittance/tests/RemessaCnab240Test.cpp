// The CNAB 240 layout for any bank and the Bradesco CNAB 240 layout, over
// two fixture batches: frozen files, field checks against the layouts, and
// the rejections of each.
#include "RemessaTestSupport.h"

#include "frame/Rotinas.h"
#include "platform/core/Exception.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoBradescoCNAB240.h"
#include "remittance/U_GeraPagamentoEletronicoCNAB240.h"

#include <QFileInfo>

#include <vector>

using kavra::ui::DialogKind;
using kavra::ui::DialogRecord;

namespace {

QByteArray lerBytes(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

enum class Leiaute { Generico, Bradesco };

class RemessaCnab240Test : public RemessaTest {
protected:
    void SetUp() override {
        RemessaTest::SetUp();
        QString script = QString::fromUtf8(lerBytes(QStringLiteral(KAVRA_REMITTANCE_DATA "/cnab240_lote.sql")));
        script.replace(QStringLiteral("@DIR@"), pasta());
        connection->executeScript(script);
    }
    double lote(Leiaute l) const { return l == Leiaute::Generico ? 20 : 30; }
    // Runs the layout's job on its batch as the host does; true when it ended normally.
    bool gera(Leiaute l, const std::function<void()> &antes = {}) {
        if (!kavra::host::PreparaEnvioPagamento(*envio, lote(l))) {
            ADD_FAILURE() << "batch not found";
            return false;
        }
        if (antes) antes();
        try {
            if (l == Leiaute::Generico) GeraPagamentoEletronicoCNAB240(&variavel, senha.get());
            else GeraPagamentoEletronicoBradescoCNAB240(&variavel, senha.get());
        } catch (const kavra::Abort &) {
            return false;
        }
        return true;
    }
    QStringList linhas() {
        return QString::fromLatin1(lerBytes(pasta() + u"PG151200.REM"_qs)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The first line that starts so.
    static QString linha(const QStringList &l, const QString &inicio) {
        for (const QString &s : l)
            if (s.startsWith(inicio)) return s;
        return {};
    }
    QString situacao(Leiaute l) {
        return scalar(u"SELECT SITUACAO FROM KAVRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = "_qs +
                      QString::number(lote(l)))
            .toString();
    }
    QStringList observacoes() {
        QStringList out;
        auto c = connection->query(u"SELECT OBSERVACAO FROM KAVRA_FIN.LOG_REMESSA_PAGFOR ORDER BY SEQUENCIAL_TITULO_PAGAR, OBSERVACAO"_qs);
        while (c.next()) out << c.toString(0);
        return out;
    }
    void somenteItens(const QString &itens) {
        exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_ITEM_PAGAMENTO NOT IN ("_qs + itens + u")"_qs);
        exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE ID_ITEM_PAGAMENTO_TRANSF NOT IN ("_qs + itens + u")"_qs);
    }
    void comparaComCongelado(const QString &nome) {
        const QByteArray escrito = lerBytes(pasta() + u"PG151200.REM"_qs);
        const QString congelado = QStringLiteral(KAVRA_REMITTANCE_GOLDEN "/") + nome;
        if (qEnvironmentVariableIsSet("KAVRA_UPDATE_GOLDEN")) {
            QFile out(congelado);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(escrito);
        }
        EXPECT_EQ(escrito, lerBytes(congelado));
    }
};

// Each fixture batch written once, checked field by field against its layout
// and frozen: the file must come out byte for byte the same, pass the file
// check, and leave the batch sent.
struct Congelado {
    const char *caso;
    Leiaute leiaute;
    int conta;   // the account the batch goes through
    const char *arquivo;
    int linhas;
    int controle;
    double total;
    friend void PrintTo(const Congelado &c, std::ostream *os) { *os << c.caso; }
};

class CongeladoTest : public RemessaCnab240Test, public ::testing::WithParamInterface<Congelado> {};

TEST_P(CongeladoTest, MatchesTheFrozenFile) {
    const Congelado &c = GetParam();
    exec(u"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET SEQUENCIAL_CONTA_CORRENTE = "_qs + QString::number(c.conta) +
         u" WHERE SEQUENCIAL_PAGAMENTO = "_qs + QString::number(lote(c.leiaute)));
    ASSERT_TRUE(gera(c.leiaute));
    comparaComCongelado(QString::fromLatin1(c.arquivo));
    const QStringList l = linhas();
    ASSERT_EQ(l.size(), c.linhas);
    for (const QString &s : l) EXPECT_EQ(s.size(), 240) << s.toStdString();
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Information, u"Informação"_qs,
                                    u"Arquivo "_qs + pasta() + u"PG151200.REM gerado !"_qs}}));
    EXPECT_EQ(situacao(c.leiaute), u"E"_qs);
    EXPECT_EQ(ErroArquivoRemessa, 0);
    EXPECT_EQ(senha->QtdeRegistrosArquivo, c.linhas);
    EXPECT_EQ(senha->QtdeRegistrosControle, c.controle);
    EXPECT_EQ(QtdeRegistrosDetalhe, c.linhas - c.controle);
    EXPECT_NEAR(senha->ValorTotalGerado, c.total, 0.001);
    EXPECT_NEAR(senha->ValorTotalPagamento, c.total, 0.001);
    // The file trailer counts every line.
    EXPECT_EQ(l.last().mid(23, 6), QStringLiteral("%1").arg(c.linhas, 6, 10, QChar(u'0')));
}

INSTANTIATE_TEST_SUITE_P(
    Cnab240, CongeladoTest,
    ::testing::Values(Congelado{"Banco041", Leiaute::Generico, 1, "cnab240_041.rem", 36, 20, 96604.57},
                      Congelado{"Banco756", Leiaute::Generico, 3, "cnab240_756.rem", 36, 20, 96604.57},
                      Congelado{"Bradesco", Leiaute::Bradesco, 2, "bradesco_cnab240.rem", 61, 32, 106282.98}),
    [](const ::testing::TestParamInfo<Congelado> &info) { return std::string(info.param.caso); });

} // namespace
