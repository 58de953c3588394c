#include "ReceivablesFixture.h"

#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QTest>

using namespace kavra;

namespace {

class FimDaListaTest : public ReceivablesTest {
protected:
    // The demo's titles in a file (its reading steps on a snapshot of its
    // own, so a write reads none of it), every status, a page of five at a time.
    TF_Titulo_Receber_Novo *abre() {
        database.detach();
        connection = db::server::openDatabase(db::testing::freshDatabase(pasta.filePath(QStringLiteral("demo.db"))));
        database.attach(connection.get());
        db::server::loadDemoData(*connection);
        form = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
        for (QCheckBox *c : {form->cbAbertos, form->cbLiquidados, form->cbVencidos}) c->setChecked(true);
        form->Q_Titulo_Receber.fetchSize = kPagina;
        form->B_PesquisaClick();
        return form;
    }
    // Sorted by a column, or by none (the key).
    void ordena(const QString &coluna, bool descendente) {
        if (coluna.isEmpty()) form->B_PesquisaClick();
        else form->OrdenaColunas({{coluna, descendente}});
    }
    // The keys of the whole list read from its first row on.
    QList<double> leituraInteira() {
        QList<double> out;
        db::Query &q = form->Q_Titulo_Receber;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName(QStringLiteral("CHAVE")).asFloat();
        return out;
    }
    // The keys the grid shows on rows [from, to).
    QList<double> mostradas(int from, int to) {
        ui::DatasetModel *m = form->grd_TituloReceber->gridModel();
        QList<double> out;
        for (int row = from; row < to; ++row) out << m->value(row, QStringLiteral("CHAVE")).toDouble();
        return out;
    }
    void ctrlEnd() {
        QTest::keyClick(form->grd_TituloReceber, Qt::Key_End, Qt::ControlModifier);
        form->grd_TituloReceber->gridModel()->sync();
    }
    static constexpr int kPagina = 5;
    QTemporaryDir pasta;
    TF_Titulo_Receber_Novo *form = nullptr;
};

// Ctrl+End shows the last rows a reading of the whole list ends with, in its
// order, having read a page from each end; a page up from there, and then
// every row down from the top, are those of the whole reading too (the rows
// between read from the side the grid asks nearer). For no sort (the key),
// columns of the title with empty values and ties, joined and computed ones,
// and the joined ones a walk of an index serves, both ways.
TEST_F(FimDaListaTest, CtrlEndShowsTheEndOfTheWholeReadingWithoutReadingTheRowsBetween) {
    abre();
    db::Query &q = form->Q_Titulo_Receber;
    ui::DBGrid *grade = form->grd_TituloReceber;
    const struct {
        const char *coluna;
        bool descendente;
    } casos[] = {
        {"", false},
        {"DATA_VENCIMENTO", false},
        {"DATA_BAIXA", true},
        {"DATA_BAIXA", false},
        {"CODIGO_ESPECIE", false},
        {"DESCRICAO_TITULO", true},
        {"CIDADE_CLIENTE", false},
        {"CIFRA", false},
        {"CODIGO_ESPECIE", true},
        {"DESCRICAO_ESPECIE_COBRANCA", false},
        {"VALOR_CANCELADO", false},
        {"GERADO", true},
        {"NUMERO_ORDEM_VENDA", false},
        {"VALOR_ATUALIZADO", true},
    };
    for (const auto &c : casos) {
        const QString coluna = QString::fromLatin1(c.coluna);
        SCOPED_TRACE((coluna + (c.descendente ? u" DESC"_qs : u" ASC"_qs)).toStdString());
        ordena(coluna, c.descendente);
        const QList<double> inteira = leituraInteira();
        const int n = int(inteira.size());
        ASSERT_GT(n, 6 * kPagina);
        ordena(coluna, c.descendente);
        ctrlEnd();
        ASSERT_EQ(grade->gridModel()->rowCount(), n);
        EXPECT_EQ(q.fetchedCount(), 2 * kPagina);
        EXPECT_EQ(mostradas(n - kPagina, n), inteira.mid(n - kPagina));
        EXPECT_EQ(grade->currentIndex().row(), n - 1);
        EXPECT_EQ(q.recNo(), n);
        EXPECT_EQ(q.fieldByName(QStringLiteral("CHAVE")).asFloat(), inteira.last());

        EXPECT_EQ(mostradas(n - 2 * kPagina, n - kPagina), inteira.mid(n - 2 * kPagina, kPagina));
        EXPECT_EQ(q.fetchedCount(), 3 * kPagina);
        QTest::keyClick(grade, Qt::Key_Up);   // the row before stays the one before
        EXPECT_EQ(q.recNo(), n - 1);
        EXPECT_EQ(q.fieldByName(QStringLiteral("CHAVE")).asFloat(), inteira[n - 2]);

        EXPECT_EQ(mostradas(0, n), inteira);
        EXPECT_EQ(q.fetchedCount(), n);
        EXPECT_TRUE(q.allFetched());
    }
}

// Walking the data set over the gap reads it where the walk meets it: next
// from the rows read from the start, prior from those read from the end,
// and Ctrl+Home is back on the first row.
TEST_F(FimDaListaTest, WalkingAcrossTheGapReadsItInOrder) {
    abre();
    form->OrdenaColunas({{QStringLiteral("DESCRICAO_TITULO"), false}});
    const QList<double> inteira = leituraInteira();
    const int n = int(inteira.size());
    form->OrdenaColunas({{QStringLiteral("DESCRICAO_TITULO"), false}});
    db::Query &q = form->Q_Titulo_Receber;
    ctrlEnd();
    QList<double> paraTras;
    for (int i = 0; i < 3 * kPagina; ++i, q.prior()) paraTras.prepend(q.fieldByName(QStringLiteral("CHAVE")).asFloat());
    EXPECT_EQ(paraTras, inteira.mid(n - 3 * kPagina));
    QTest::keyClick(form->grd_TituloReceber, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(form->grd_TituloReceber->currentIndex().row(), 0);
    QList<double> adiante;
    for (q.first(); !q.eof(); q.next()) adiante << q.fieldByName(QStringLiteral("CHAVE")).asFloat();
    EXPECT_EQ(adiante, inteira);
}

// With the end read from the end: ticks on rows of both ends count with
// their amounts, "Selecionar Todos" less a row of the end counts every title
// but it, and a refresh after a write stays on the same row from the end
// with the rows between still unread.
TEST_F(FimDaListaTest, TicksCountAndARefreshKeepsTheRowWithTheEndReadFromTheEnd) {
    abre();
    db::Query &q = form->Q_Titulo_Receber;
    ui::DatasetModel *m = form->grd_TituloReceber->gridModel();
    const int gerar = form->grd_TituloReceber->columnOf(QStringLiteral("CHECK"));
    const QList<double> inteira = leituraInteira();
    const int n = int(inteira.size());
    form->B_PesquisaClick();
    ctrlEnd();
    auto marca = [&](int row, bool marcado) {
        ASSERT_TRUE(m->setData(m->index(row, gerar), int(marcado ? Qt::Checked : Qt::Unchecked), Qt::CheckStateRole));
    };
    marca(0, true);
    marca(n - 1, true);
    marca(n - 3, true);
    double valor = 0;
    for (const int row : {0, n - 1, n - 3}) valor += m->value(row, QStringLiteral("VALOR")).toDouble();
    TF_Titulo_Receber_Novo::ResumoMarcados r = form->Marcados();
    EXPECT_EQ(r.titulos, 3);
    EXPECT_DOUBLE_EQ(r.valor, valor);
    EXPECT_EQ(m->data(m->index(n - 3, gerar), Qt::CheckStateRole).toInt(), int(Qt::Checked));

    form->b_SelecionarTodosClick();
    marca(n - 2, false);
    r = form->Marcados();
    EXPECT_EQ(r.titulos, n - 1);
    EXPECT_EQ(q.fetchedCount(), 2 * kPagina);

    form->grd_TituloReceber->setCurrentIndex(m->index(n - 4, 0));
    ASSERT_EQ(q.fieldByName(QStringLiteral("CHAVE")).asFloat(), inteira[n - 4]);
    exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET OBSERVACAO = 'lida' WHERE SEQUENCIAL_TITULO_RECEBER = %1")
             .arg(inteira[n - 4]));
    q.refresh();
    m->sync();
    EXPECT_EQ(q.recNo(), n - 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("CHAVE")).asFloat(), inteira[n - 4]);
    EXPECT_EQ(q.fieldByName(QStringLiteral("OBSERVACAO")).asString(), u"lida");
    EXPECT_EQ(q.fetchedCount(), 2 * kPagina);
    EXPECT_EQ(m->rowCount(), n);
}

} // namespace
