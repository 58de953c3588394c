/*
 * Edits one collection instruction of a receivable title in a form bound to the current row of the
 * instruction query. When the form shows, the states of the instruction row and of the title row
 * decide which controls are open. A code typed in its field or picked in the search dialogue takes
 * the same path: InstrucaoTituloRegras judges the row, and its answer sets the complement's mask
 * and whether it can be filled in. ComplementoExigido reads that enabled state back, so it carries
 * a rule and not just a look.
 */
#include "receivables/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/CampoColuna.h"
#include "frame/U_KAVRA.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Components.h"
#include "platform/ui/DataControls.h"
#include "receivables/InstrucaoTituloRegras.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

#include <memory>

using namespace kavra;

namespace {

// A missing source, a source without dataset and a closed dataset all come back as nullptr, so
// callers need one test before they touch a field.
db::DataSet *linha(db::DataSource *ds) {
    db::DataSet *d = ds ? ds->dataSet() : nullptr;
    return d && d->isActive() ? d : nullptr;
}

} // namespace

TF_Titulo_Receber_Novo_Detalhe_Instrucao::TF_Titulo_Receber_Novo_Detalhe_Instrucao(QWidget *parent, db::DataSource *Instrucao,
                                                                                   db::Query *Titulo)
    : TF_DetailGrid2(parent), m_instrucao(Instrucao), m_titulo(Titulo) {
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe_Instrucao"));
    setCaption(QStringLiteral("Detalhes Instrução"));
    auto *body = new QWidget(this);
    auto *form = new QFormLayout(body);
    AdrockDBDateTimeEdit1 = new ui::DBDateEdit(body, QStringLiteral("AdrockDBDateTimeEdit1"));
    AdrockDBDateTimeEdit1->setDataSource(Instrucao);
    AdrockDBDateTimeEdit1->setDataField(QStringLiteral("DATA"));
    form->addRow(QStringLiteral("Data"), AdrockDBDateTimeEdit1);

    auto *codigo = new QHBoxLayout;
    DBEdit1 = new ui::DBEdit(body, QStringLiteral("DBEdit1"));
    DBEdit1->setDataSource(Instrucao);
    DBEdit1->setDataField(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"));
    b_instrucao = new QPushButton(QStringLiteral("..."), body);
    b_instrucao->setObjectName(QStringLiteral("b_instrucao"));
    DBText3 = new ui::DBText(body, QStringLiteral("DBText3"));
    DBText3->setDataSource(Instrucao);
    DBText3->setDataField(QStringLiteral("DESCRICAO"));
    DBText3->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    codigo->addWidget(DBEdit1);
    codigo->addWidget(b_instrucao);
    codigo->addWidget(DBText3, 1);
    form->addRow(QStringLiteral("Instrução"), codigo);

    DBEdit2 = new ui::DBEdit(body, QStringLiteral("DBEdit2"));
    DBEdit2->setDataSource(Instrucao);
    DBEdit2->setDataField(QStringLiteral("COMPLEMENTO"));
    form->addRow(QStringLiteral("Complemento"), DBEdit2);
    DBMemo1 = new ui::DBMemo(body, QStringLiteral("DBMemo1"));
    DBMemo1->setDataSource(Instrucao);
    DBMemo1->setDataField(QStringLiteral("OBSERVACAO"));
    DBMemo1->maxLength = 1024;
    form->addRow(QStringLiteral("Observação"), DBMemo1);
    FormLayout->addWidget(body, 1);
    FirstTabField = AdrockDBDateTimeEdit1;
    resize(520, 300);

    // The inherited handler runs first, so FormShow has the last word on enabled controls and
    // focus.
    onShow = [this, inherited = onShow](QObject *s) {
        inherited(s);
        FormShow(s);
    };
    ExigeCadastro(DBEdit1, QStringLiteral("Instrução"), QStringLiteral("KAVRA_FIN.INSTRUCAO_COBRANCA"), QStringLiteral("CODIGO_INSTRUCAO_COBRANCA"));
    DBEdit1->onExit = [this](QObject *) { ui::Form::guard([this] { DBEdit1Exit(); }); };
    connect(b_instrucao, &QPushButton::clicked, this, [this] { ui::Form::guard([this] { b_instrucaoClick(); }); });
    onKeyDown = [this, down = onKeyDown](QObject *sender, int &key, Qt::KeyboardModifiers mods) {
        // On an existing row the button is disabled, and F3 then falls through to the inherited
        // handler. Setting the key to 0 marks it as used.
        if (key == Qt::Key_F3 && focusWidget() == DBEdit1 && b_instrucao->isEnabled()) {
            key = 0;
            b_instrucao->click();
            return;
        }
        if (down) down(sender, key, mods);
    };
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::FormShow(QObject *) {
    db::DataSet *i = linha(m_instrucao);
    const bool inserindo = i && i->state() == db::DataSetState::Insert;
    // DBMemo1 is left out on purpose of the rule: the observation stays open on existing rows too.
    for (QWidget *w : {static_cast<QWidget *>(AdrockDBDateTimeEdit1), static_cast<QWidget *>(DBEdit1), static_cast<QWidget *>(DBEdit2),
                       static_cast<QWidget *>(DBText3), static_cast<QWidget *>(b_instrucao)})
        w->setEnabled(inserindo);
    if (inserindo) {
        // The previous row's code may have fixed the complement.
        db::Field &complemento = i->fieldByName(QStringLiteral("COMPLEMENTO"));
        // Field and control each hold a mask of their own, so both are cleared.
        complemento.setReadOnly(false);
        complemento.setEditMask(QString());
        DBEdit2->setEditMask(QString());
        ajustaComplemento(true);
    }
    // A title being inserted gives a new instruction today's server date without the time and
    // locks it; a title being edited only locks the date. In other title states the date stays
    // open on a new row.
    if (m_titulo && m_titulo->isActive()) {
        if (m_titulo->state() == db::DataSetState::Insert) {
            if (inserindo) i->fieldByName(QStringLiteral("DATA")).setAsDateTime(DataServidor().dateOnly());
            AdrockDBDateTimeEdit1->setEnabled(false);
        } else if (m_titulo->state() == db::DataSetState::Edit) {
            AdrockDBDateTimeEdit1->setEnabled(false);
        }
    }
    if (DBEdit1->isEnabled()) DBEdit1->setFocus();
}

// Enabling here also makes the complement mandatory, since ComplementoExigido tests the same flag.
void TF_Titulo_Receber_Novo_Detalhe_Instrucao::ajustaComplemento(bool Habilitado) {
    DBEdit2->setEnabled(Habilitado);
    ui::setColor(DBEdit2, Habilitado ? ui::colors::Window : ui::colors::Menu);
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::DBEdit1Exit() {
    db::DataSet *i = linha(m_instrucao);
    if (!i) return;
    const auto complemento = InstrucaoTituloRegras::AplicaCodigo(*i);
    if (!complemento) {
        // A code that gets no answer pulls the focus back, while an empty code lets the user leave
        // the field.
        if (!i->fieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")).isNull()) DBEdit1->setFocus();
        return;
    }
    DBEdit2->setEditMask(complemento->mascara);
    ajustaComplemento(complemento->habilitado);
}

// Qt reports the children of a hidden window as not visible, so this is false while the form is
// closed.
bool TF_Titulo_Receber_Novo_Detalhe_Instrucao::ComplementoExigido() const { return DBEdit2->isEnabled() && DBEdit2->isVisible(); }

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::b_instrucaoClick() {
    if (DBEdit1->isEnabled()) DBEdit1->setFocus();
    // Declared at method level so that a dialogue handed over to it lives until the result has
    // been used.
    std::unique_ptr<TF_PesquisaGlobal> proprio;
    TF_PesquisaGlobal *dialogo = PesquisaGlobal(this, proprio);
    dialogo->Query.close();
    dialogo->Query.sql().setText(QStringLiteral(
        "SELECT /*PRG #4050*/ DESCRICAO \"Descrição\", CODIGO_INSTRUCAO_COBRANCA \"Código\"\n"
        "  FROM KAVRA_FIN.INSTRUCAO_COBRANCA\n"
        " WHERE UPPER(DESCRICAO) LIKE :WordSearch AND VISIVEL_TITULO_RECEBER = 1\n"
        "   AND KAVRA_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) = 1\n"
        " ORDER BY DESCRICAO"));
    // Columns count from one: 1 is the description, 2 the code that is stored below.
    dialogo->ResultField = 2;
    dialogo->WordSearch = true;
    const QVariant escolhido = dialogo->Open();
    db::DataSet *i = linha(m_instrucao);
    if (escolhido.isNull() || !i) return;
    // A row in Insert state is already writable and must stay an insert; only a browsed row is
    // switched to edit.
    if (i->state() == db::DataSetState::Browse) i->edit();
    i->fieldByName(QStringLiteral("CODIGO_INSTRUCAO_COBRANCA")).setValue(escolhido);
    // Setting the field by code is not leaving the control, so the exit check is called directly.
    DBEdit1Exit();
}

void TF_Titulo_Receber_Novo_Detalhe_Instrucao::Novo() {
    // The focus moves before the inherited method runs, so another control is left while the old
    // row is still current.
    if (DBEdit1->isEnabled()) DBEdit1->setFocus();
    TF_DetailGrid2::Novo();
}
