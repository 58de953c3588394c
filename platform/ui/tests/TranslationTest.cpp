/*
 * Checks that a language switch reaches the captions, hints and button texts of forms that are
 * already open, and which text stands in when a translation or a language code is missing. The
 * dispatcher is shared by all forms, so UiTest puts it back to Portuguese around each test.
 */
#include "platform/ui/tests/UiTest.h"

#include "platform/ui/BaseFormTexts.h"
#include "platform/ui/Form.h"

using namespace kavra;
using namespace kavra::ui;
using namespace kavra::ui::test;

namespace {

class TranslationTest : public UiTest {};

TEST_F(TranslationTest, ThePrintBaseTextsFollowTheLanguageAndEmptyOnesKeepPortuguese) {
    auto *form = Application::instance().createForm<Form>();
    // The name must be set before the texts are added, because it is passed on as the key of the
    // form's own caption.
    form->setObjectName(u"F_Print_Form5"_qs);
    auto *visualiza = new SpeedButton(form, u"B_Visualiza"_qs);
    auto *imprime = new SpeedButton(form, u"B_Imprime"_qs);
    auto *lang = new Translation(form, u"siLang_F_Print_Form5"_qs);
    addPrintForm5Texts(*lang, form->objectName());
    lang->addCaption(u"B_Imprime"_qs, {u"&Imprime"_qs, {}, u"&Print"_qs});
    EXPECT_EQ(form->caption(), u"Relatorio"_qs);
    EXPECT_EQ(visualiza->toolTip(), u"Exibir o relatório em vídeo"_qs);
    // Code 2 is Spanish and code 3, used further down, is English.
    TranslationDispatcher::instance().setLanguage(2);
    EXPECT_EQ(form->caption(), u"Reporte"_qs);
    EXPECT_EQ(visualiza->text(), u"&Ver"_qs);
    EXPECT_EQ(imprime->text(), u"&Imprime"_qs);   // no Spanish text: the Portuguese one
    TranslationDispatcher::instance().setLanguage(3);
    EXPECT_EQ(visualiza->toolTip(), u"View the report on video"_qs);
    // A form made after the switch starts in the chosen language.
    auto *later = Application::instance().createForm<Form>();
    auto *sair = new SpeedButton(later, u"B_Sair"_qs);
    auto *laterLang = new Translation(later);
    addDetailGridTexts(*laterLang);
    EXPECT_EQ(sair->text(), u"E&xit"_qs);
    // Any other code is Portuguese.
    TranslationDispatcher::instance().setLanguage(7);
    EXPECT_EQ(TranslationDispatcher::instance().language(), Language::Portuguese);
    // The fallback also retranslates forms that are already open.
    EXPECT_EQ(sair->text(), u"&Sair"_qs);
}

} // namespace
