#include "ReceivablesFixture.h"

#include "platform/db/Query.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

using namespace kavra;

namespace {

class ListaTitulosTest : public ReceivablesTest {
protected:
    TF_Titulo_Receber_Novo *abre() {
        auto *form = ui::Application::instance().createForm<TF_Titulo_Receber_Novo>();
        return form;
    }
    QList<double> chaves(TF_Titulo_Receber_Novo *form) {
        QList<double> out;
        db::Query &q = form->Q_Titulo_Receber;
        for (q.first(); !q.eof(); q.next()) out << q.fieldByName(QStringLiteral("CHAVE")).asFloat();
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(ListaTitulosTest, SearchOpensTheList) {
    titulo(1, 5);
    titulo(2, -5);
    titulo(3, -5, 1);
    auto *form = abre();
    form->B_PesquisaClick();
    EXPECT_EQ(chaves(form), (QList<double>{1}));
}

} // namespace
