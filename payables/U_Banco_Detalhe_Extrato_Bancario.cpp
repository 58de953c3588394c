/*
 * Edits the current row of a dataset handed in through a data source. A history code gets into
 * that row by typing or by a search, and both ways end in the same exit step, which has
 * BancoRegras find the code's description and writes it to a second field, shown by the label
 * beside the edit. Credit and debit share their helpers and differ in field names and in the
 * Natureza they pass. The controls are bound to Mapa while the handlers write through MainTable,
 * so the two must refer to the same dataset.
 */
#include "payables/U_Banco_Detalhe_Extrato_Bancario.h"

#include "payables/BancoRegras.h"
#include "payables/U_TipoCodBar.h"
#include "platform/core/Exception.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QPushButton>

using namespace kavra;

TF_Banco_Detalhe_Extrato_Bancario::TF_Banco_Detalhe_Extrato_Bancario(QWidget *parent, db::DataSource *Mapa) : TF_DetailGrid2(parent) {
    setObjectName(QStringLiteral("F_Banco_Detalhe_Extrato_Bancario"));
    setCaption(QStringLiteral("Banco Extrato Bancário"));
    auto *corpo = new QWidget(this);
    auto *form = new QFormLayout(corpo);
    auto edit = [&](const char *name, const char *field, int chars) {
        auto *e = new ui::DBEdit(corpo, QString::fromLatin1(name));
        e->setDataSource(Mapa);
        e->setDataField(QString::fromLatin1(field));
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(u'M') * chars);
        return e;
    };
    DBEdit1 = edit("DBEdit1", "HISTORICO_CORRESPONDENTE", 30);
    DBEdit1->setMaxLength(100);
    // Statement texts are kept in upper case.
    connect(DBEdit1, &QLineEdit::textEdited, DBEdit1, [this](const QString &texto) {
        // textEdited fires for typing but not for setText, so the replacement below does not come
        // back here. Text already in upper case is left alone, and because setText moves the
        // cursor to the end, its position is saved first; otherwise a letter typed in mid-word
        // would throw the cursor to the end.
        if (texto == texto.toUpper()) return;
        const int cursor = DBEdit1->cursorPosition();
        DBEdit1->setText(texto.toUpper());
        DBEdit1->setCursorPosition(cursor);
    });
    form->addRow(QStringLiteral("Descrição"), DBEdit1);
    // Lays out one history row: code edit, search button and description label. The edit is
    // returned, while the button and label come back through the reference parameters, so they are
    // set only once this has run.
    auto historico = [&](const char *name, const char *field, const char *descricao, const char *label, QPushButton *&busca,
                         ui::DBText *&texto) {
        ui::DBEdit *e = edit(name, field, 6);
        e->setMaximumWidth(e->minimumWidth());
        e->setValidator(new QIntValidator(0, 99999, e));
        busca = new QPushButton(QStringLiteral("..."), corpo);
        busca->setMaximumWidth(busca->fontMetrics().horizontalAdvance(QStringLiteral("....")) * 2);
        texto = new ui::DBText(corpo);
        texto->setDataSource(Mapa);
        texto->setDataField(QString::fromLatin1(descricao));
        auto *linha = new QHBoxLayout;
        linha->addWidget(e);
        linha->addWidget(busca);
        linha->addWidget(texto, 1);
        form->addRow(QString::fromUtf8(label), linha);
        return e;
    };
    DBEdit2 = historico("DBEdit2", "CODIGO_HISTORICO_BANCARIO", "DESC_HIST_CRE", "Histórico Bancário Crédito", b_banco, lblCredito);
    DBEdit3 = historico("DBEdit3", "CODIGO_HISTORICO_BANCARIO_DEB", "DESC_HIST_DEB", "Histórico Bancário Débito", b_bancoDeb, lblDebito);
    b_banco->setObjectName(QStringLiteral("b_banco"));
    b_bancoDeb->setObjectName(QStringLiteral("b_bancoDeb"));
    cbAtualiza = new ui::DBCheckBox(corpo, QStringLiteral("cbAtualiza"), QStringLiteral("Atualiza Extrato"));
    cbAtualiza->setDataSource(Mapa);
    cbAtualiza->setDataField(QStringLiteral("ATUALIZA_EXTRATO"));
    form->addRow(QString(), cbAtualiza);
    rgFormaBusca = new ui::DBRadioGroup(corpo, QStringLiteral("rgFormaBusca"), QStringLiteral("Forma Busca"));
    // The second list holds the values paired with the captions: "0" goes with the exact text and
    // "1" with text that starts the same way.
    rgFormaBusca->setItems({QStringLiteral("Texto Exato"), QStringLiteral("Texto Iniciado Por")}, {QStringLiteral("0"), QStringLiteral("1")});
    rgFormaBusca->setDataSource(Mapa);
    rgFormaBusca->setDataField(QStringLiteral("FORMA_BUSCA_HIST_BANCARIO"));
    form->addRow(QString(), rgFormaBusca);
    FormLayout->addWidget(corpo, 1);
    FirstTabField = DBEdit1;
    DBEdit2->onExit = [this](QObject *) { DBEdit2Exit(); };
    DBEdit3->onExit = [this](QObject *) { DBEdit3Exit(); };
    connect(b_banco, &QPushButton::clicked, this, [this] { ui::Form::guard([&] { b_bancoClick(); }); });
    connect(b_bancoDeb, &QPushButton::clicked, this, [this] { ui::Form::guard([&] { b_bancoDebClick(); }); });
    onKeyDown = [this](QObject *, int &key, Qt::KeyboardModifiers) {
        // F3 stands for the search button of whichever code edit has the focus. The key is zeroed
        // only when a button was clicked; with the focus elsewhere, or the button disabled, it
        // passes on unchanged.
        if (key != Qt::Key_F3) return;
        if (focusWidget() == DBEdit2 && b_banco->isEnabled()) b_banco->click();
        else if (focusWidget() == DBEdit3 && b_bancoDeb->isEnabled()) b_bancoDeb->click();
        else return;
        key = 0;
    };
    setKeyPreview(true);
    resize(560, 300);
}

namespace {

// The exit of a history code: its description, or the refusal with the
// focus back on the edit.
void saidaHistorico(db::DataSet *Mapa, ui::DBEdit *Edit, const char *Descricao, BancoRegras::Natureza Tipo) {
    if (!Mapa) return;
    db::Field &descricao = Mapa->fieldByName(QString::fromLatin1(Descricao));
    if (Edit->text().trimmed().isEmpty()) {
        // An emptied code takes its description with it. A description that is already null is not
        // touched, so leaving an empty edit writes nothing to the row.
        if (!descricao.isNull()) descricao.clear();
        return;
    }
    try {
        descricao.setAsString(BancoRegras::DescricaoHistorico(Edit->text().trimmed(), Tipo));
    } catch (const Abort &) {
        // Only Abort brings the focus back, and it is thrown again so that the caller stops too.
        // Other exceptions pass straight through, and in either case a failed lookup leaves the
        // old description in the field.
        Edit->setFocus();
        throw;
    }
}

} // namespace

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit2Exit() {
    saidaHistorico(MainTable, DBEdit2, "DESC_HIST_CRE", BancoRegras::Natureza::Credito);
}

void TF_Banco_Detalhe_Extrato_Bancario::DBEdit3Exit() {
    saidaHistorico(MainTable, DBEdit3, "DESC_HIST_DEB", BancoRegras::Natureza::Debito);
}

void TF_Banco_Detalhe_Extrato_Bancario::b_bancoClick() {
    DBEdit2->setFocus();
    // A null result means no history was chosen, and the row then keeps its present code and
    // description.
    const QVariant codigo = PesquisaBanco(BancoRegras::SqlHistoricos(BancoRegras::Natureza::Credito), 2, true);
    if (codigo.isNull() || !MainTable) return;
    MainTable->fieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO")).setValue(codigo);
    // The exit step reads the edit's text, not the field, so the edit must reload the new code
    // first; otherwise the description would be looked up for the previous code.
    DBEdit2->reload();
    DBEdit2Exit();
}

void TF_Banco_Detalhe_Extrato_Bancario::b_bancoDebClick() {
    DBEdit3->setFocus();
    // Same steps as the credit search, with the list and the later description lookup both taken
    // for Debito.
    const QVariant codigo = PesquisaBanco(BancoRegras::SqlHistoricos(BancoRegras::Natureza::Debito), 2, true);
    if (codigo.isNull() || !MainTable) return;
    MainTable->fieldByName(QStringLiteral("CODIGO_HISTORICO_BANCARIO_DEB")).setValue(codigo);
    DBEdit3->reload();
    DBEdit3Exit();
}
