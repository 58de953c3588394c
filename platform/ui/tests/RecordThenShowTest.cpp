#include "platform/ui/tests/UiTest.h"

#include "platform/db/DatabaseError.h"
#include "platform/ui/RecordThenShow.h"

#include <optional>

using namespace kavra;
using namespace kavra::ui;

namespace {

class RecordThenShowTest : public test::UiTest {};

// A connection lost while showing is a warning after the success text only
// when the work was committed: not when nothing was recorded, nor inside a
// transaction held for a wizard (nothing is committed until it ends). Any
// other failure of the showing stays an error.
TEST_F(RecordThenShowTest, OnlyACommittedJobTurnsALossIntoAWarning) {
    auto connection = db::Connection::open(QStringLiteral(":memory:"));
    db::Database database(QStringLiteral("Data_Base"));
    database.attach(connection.get());
    const db::DatabaseError perdida =
        db::DatabaseError::ofConnection(u"A conexão com o servidor do banco de dados foi perdida."_qs, u"closed"_qs, {}, true);
    const db::DatabaseError outra(u"no such table: X"_qs, u"SELECT * FROM X"_qs, u"ORA-00942"_qs, 1);
    struct Caso {
        bool gravou, retida;
        const db::DatabaseError *falha;   // of the showing; none when null
        bool aviso, lanca;
    };
    const Caso casos[] = {
        {true, false, &perdida, true, false}, {false, false, &perdida, false, true}, {true, true, &perdida, false, true},
        {true, false, &outra, false, true},   {true, false, nullptr, false, false},  {false, false, nullptr, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.gravou << c.retida << (c.falha == &perdida ? " perdida" : c.falha ? " outra" : ""));
        if (c.retida) connection->holdTransaction();
        int mostrou = 0;
        std::optional<db::DatabaseError> lancado;
        try {
            recordThenShow(
                database, [&] { return c.gravou; },
                [&] {
                    ++mostrou;
                    if (c.falha) throw *c.falha;
                },
                u"Baixa gravada."_qs);
        } catch (const db::DatabaseError &e) {
            lancado = e;
        }
        if (c.retida) connection->releaseTransaction(false);
        EXPECT_EQ(mostrou, 1);
        EXPECT_EQ(lancado.has_value(), c.lanca);
        if (lancado) EXPECT_EQ(lancado->message(), c.falha->message());
        const QList<DialogRecord> esperado =
            c.aviso ? QList<DialogRecord>{{DialogKind::Warning, defaultCaption(MessageKind::Warning), lostAfterRecording(u"Baixa gravada."_qs)}}
                    : QList<DialogRecord>{};
        EXPECT_EQ(dialogs->takeRecords(), esperado);
    }
}

} // namespace
