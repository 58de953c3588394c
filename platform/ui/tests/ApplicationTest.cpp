/*
 * Checks how Application deals with failures that reach guard, in which order it releases what it
 * owns, and that WaitCursor undoes itself. The tests read the outcome from the fixture's errors
 * list, fed by the exception hook, and from the recorded dialogs. Application is one shared
 * instance, so a test that sets its title puts it back.
 */
#include "platform/ui/tests/UiTest.h"

#include "platform/ui/Form.h"

using namespace kavra;
using namespace kavra::ui;
using namespace kavra::ui::test;

namespace {

class ApplicationTest : public UiTest {};

TEST_F(ApplicationTest, GuardHandsFailuresToTheHookButNeverAnAbort) {
    Application &app = Application::instance();
    EXPECT_TRUE(app.guard([] {}));
    EXPECT_FALSE(app.guard([] { throw Abort(); }));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_FALSE(app.guard([] { throw Exception(u"Falha na gravação"_qs); }));
    EXPECT_FALSE(app.guard([] { throw std::runtime_error("engine"); }));
    // Not a std::exception, so there is no message to pass on and the hook gets a fixed text.
    EXPECT_FALSE(app.guard([] { throw 42; }));
    EXPECT_EQ(errors, (QStringList{u"Falha na gravação"_qs, u"engine"_qs, u"Erro desconhecido"_qs}));
    // An Abort handed to handleException directly is dropped too.
    app.handleException(Abort());
    EXPECT_EQ(errors.size(), 3);
}

TEST_F(ApplicationTest, WithoutAHookAnErrorBoxShowsTheText) {
    Application::instance().setExceptionHook(nullptr);
    // The title becomes the caption of the error box; the next test leaves it empty and sees the
    // default caption "Erro".
    Application::instance().title = u"Financeiro"_qs;
    Application::instance().guard([] { throw Exception(u"Título inexistente"_qs); });
    Application::instance().title.clear();
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Error, u"Financeiro"_qs, u"Título inexistente"_qs}}));
}

// One box is expected, with the hook's own text; the failure first handed to the hook is not
// shown.
TEST_F(ApplicationTest, AFailingHookHasItsOwnFailureShownPlainly) {
    Application::instance().setExceptionHook([](const std::exception &) {
        throw Exception(u"Servidor indisponível"_qs);
    });
    Application::instance().guard([] { throw Exception(u"Título inexistente"_qs); });
    Application::instance().setExceptionHook(nullptr);
    EXPECT_EQ(dialogs->records(),
              (QList<DialogRecord>{{DialogKind::Error, u"Erro"_qs, u"Servidor indisponível"_qs}}));
}

TEST_F(ApplicationTest, OwnedFormsAndObjectsAreReleasedNewestFirst) {
    // The destroy handlers and the singleton write to this local list, so releaseOwned has to run
    // before the test returns.
    QStringList log;
    struct Singleton {
        QStringList *log;
        ~Singleton() { *log << u"singleton"_qs; }
    };
    Form *first = Application::instance().createForm<Form>();
    first->onDestroy = [&](QObject *) { log << u"first"_qs; };
    auto singleton = std::make_unique<Singleton>();
    singleton->log = &log;
    Application::instance().own(std::move(singleton));
    Form *second = Application::instance().createForm<Form>();
    second->onDestroy = [&](QObject *) { log << u"second"_qs; };
    EXPECT_EQ(second->parentWidget(), Application::instance().window());
    Application::instance().releaseOwned();
    EXPECT_EQ(log, (QStringList{u"second"_qs, u"singleton"_qs, u"first"_qs}));
    EXPECT_EQ(Application::instance().ownedCount(), 0);
}

TEST_F(ApplicationTest, WaitCursorIsRestoredWhenTheScopeFails) {
    try {
        WaitCursor wait;
        EXPECT_EQ(dialogs->waitDepth(), 1);
        // Leaves the scope by an exception, so only the destructor of wait can bring the depth
        // from 1 back to 0.
        throw Abort();
    } catch (const Abort &) {
    }
    EXPECT_EQ(dialogs->waitDepth(), 0);
}

} // namespace
