/*
 * Describes the printable fields of a cheque in a table and builds from one entry the small form
 * that edits the field's position. The entry supplies the form's object name, title and dataset
 * field names, so a single class serves them all. Edits go to the row behind the Banco data
 * source, and an entry may add a third control for an extra field.
 */
#include "payables/U_Detalhe_Banco_Cheque.h"

#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QIntValidator>

using namespace kavra;

const QList<CampoCheque> &CamposCheque() {
    // Built on the first call and shared by later ones, so references to its entries stay valid.
    // The last two values are the extra field and its label, null where line and column are
    // enough.
    static const QList<CampoCheque> campos{
        {"b_valor", "&R$ 1.234,78", "F_Detalhe_Banco_Cheque_Valores", "Detalhes do Valor...", "LINHA_VALOR", "COLUNA_VALOR",
         nullptr, nullptr},
        {"b_extenso1", "(&Hum mil, Duzentos e trinta e quatro reais e Setenta e ", "F_Detalhe_Banco_Cheque_Extenso",
         "Detalhes do Extenso 1...", "LINHA_EXTENSO1", "COLUNA_EXTENSO1", nullptr, nullptr},
        {"b_extenso2", "&Oito Centavos)***************************************", "F_Detalhe_Banco_Cheque_Extenso2",
         "Detalhes do Extenso 2...", "LINHA_EXTENSO2", "COLUNA_EXTENSO2", nullptr, nullptr},
        {"b_nominal", "No&me da Empresa", "F_Detalhe_Banco_Cheque_Nominal", "Detalhes do Nominal...", "LINHA_NOMINAL",
         "COLUNA_NOMINAL", nullptr, nullptr},
        {"b_cidade", "C&idade, Dia de Mês ", "F_Detalhe_Banco_Cheque_Data", "Detalhes da Cidade e Data...", "LINHA_DATA",
         "COLUNA_DATA", nullptr, nullptr},
        {"btVencimento", "&Vencimento", "F_Detalhe_Banco_Cheque_Vencimento", "Detalhes Vencimento", "LINHA_VENCIMENTO",
         "COLUNA_VENCIMENTO", "DESCRICAO_VENCIMENTO", "Descrição"},
        {"b_ano", "&Ano", "F_Detalhe_Banco_Cheque_Ano", "Detalhes do Ano...", "LINHA_ANO", "COLUNA_ANO", "ANO_QUANTIDADE_CASAS",
         "Qtd. Caracteres"},
    };
    return campos;
}

TF_Detalhe_Banco_Cheque::TF_Detalhe_Banco_Cheque(QWidget *parent, const CampoCheque &Campo, db::DataSource *Banco)
    : TF_Single_Form(parent), Campo(Campo) {
    setObjectName(QString::fromLatin1(Campo.classe));
    setCaption(QString::fromUtf8(Campo.titulo));
    auto *corpo = new QWidget(this);
    auto *form = new QFormLayout(corpo);
    auto numero = [&](const char *name, const char *field, const char *label) {
        auto *e = new ui::DBEdit(corpo, QString::fromLatin1(name));
        // Line and column take whole numbers, with 0 to 999 as the validator's range.
        e->setValidator(new QIntValidator(0, 999, e));
        e->setDataSource(Banco);
        e->setDataField(QString::fromLatin1(field));
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(u'0') * 8);
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    edtLinha = numero("edtLinha", Campo.linha, "Linha");
    edtColuna = numero("edtColuna", Campo.coluna, "Coluna");
    // QByteArray makes this a comparison of text; two plain char pointers would be compared by
    // address. The b_ano entry takes this branch, while btVencimento, whose extra is
    // DESCRICAO_VENCIMENTO, gets a plain edit below.
    if (Campo.extra && QByteArray(Campo.extra) == "ANO_QUANTIDADE_CASAS") {
        Q_Caracteres.name = QStringLiteral("Q_Caracteres");
        // The choices are two constant rows, so no table has to hold them. Picking '4 - AAAA'
        // stores its CODIGO, 4, in ANO_QUANTIDADE_CASAS.
        Q_Caracteres.sql().setText(QStringLiteral("SELECT 4 CODIGO, '4 - AAAA' DESCRICAO FROM DUAL\n"
                                                  "UNION ALL\n"
                                                  "SELECT 2 CODIGO, '2 - AA' DESCRICAO FROM DUAL"));
        cbCaracteres = new ui::DBLookupComboBox(corpo, QStringLiteral("cbCaracteres"));
        cbCaracteres->keyField = QStringLiteral("CODIGO");
        cbCaracteres->listField = QStringLiteral("DESCRICAO");
        cbCaracteres->setListSource(&DS_Caracteres);
        cbCaracteres->setDataSource(Banco);
        cbCaracteres->setDataField(QString::fromLatin1(Campo.extra));
        form->addRow(QString::fromUtf8(Campo.legendaExtra), cbCaracteres);
        // The handler already in onShow is copied into the capture before being replaced, and runs
        // first. The query is then reopened and the list filled before the combo reloads its
        // value, which needs the list to find its description.
        onShow = [this, show = onShow](QObject *s) {
            if (show) show(s);
            Q_Caracteres.close();
            Q_Caracteres.open();
            cbCaracteres->reloadList();
            cbCaracteres->reload();
            edtLinha->setFocus();
        };
    } else {
        // An entry without an extra field skips this, and edtExtra is not created here.
        if (Campo.extra) {
            edtExtra = new ui::DBEdit(corpo, QStringLiteral("edtExtra"));
            edtExtra->setDataSource(Banco);
            edtExtra->setDataField(QString::fromLatin1(Campo.extra));
            form->addRow(QString::fromUtf8(Campo.legendaExtra), edtExtra);
        }
        onShow = [this, show = onShow](QObject *s) {
            if (show) show(s);
            edtLinha->setFocus();
        };
    }
    FormLayout->addWidget(corpo, 1);
    B_Sair->onClick = [this](QObject *s) { B_SairClick(s); };
    resize(320, 170);
}

// Neither posts nor cancels the row itself; it only has the pending edit delivered, then closes
// the form.
void TF_Detalhe_Banco_Cheque::B_SairClick(QObject *) {
    // The edit being typed in hands its value to the row before closing.
    setActiveControl(nullptr);
    close();
}
