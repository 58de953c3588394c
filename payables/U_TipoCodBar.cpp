/*
 * Edits the barcode types of a bank and the field positions inside each, and copies a type to
 * another bank. The type form shows its fields in a read-only grid over its own query and hands
 * the query to a second form, which adds, changes or deletes a row; after an addition or change
 * the list is read again. The type has to be stored before a field can be added, because the
 * fields are looked up by the type's id. Both the field form and the copy form pick values through
 * PesquisaBanco, and the rules and statements come from BancoRegras and BancoSql.
 */
#include "payables/U_TipoCodBar.h"

#include "frame/C_PesquisaGlobal.h"
#include "frame/U_KAVRA.h"
#include "payables/BancoRegras.h"
#include "payables/BancoSql.h"
#include "payables/ColunaGrade.h"
#include "platform/core/Exception.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace kavra;

// Uses the application's lookup form when there is one; otherwise it builds a private one that
// lives until the function returns. The shared form may still hold an earlier search, so its query
// is closed and given the new text first. The values are bound after that, since their names
// belong to the new statement.
QVariant PesquisaBanco(const QString &Sql, int ResultField, bool WordSearch, const QList<std::pair<QString, QVariant>> &Params) {
    TF_PesquisaGlobal *pesquisa = F_PesquisaGlobal;
    std::unique_ptr<TF_PesquisaGlobal> propria;
    if (!pesquisa) {
        propria = std::make_unique<TF_PesquisaGlobal>();
        propria->create();
        pesquisa = propria.get();
    }
    pesquisa->Query.close();
    pesquisa->Query.sql().setText(Sql);
    for (const auto &[name, value] : Params) pesquisa->Query.paramByName(name).setValue(value);
    pesquisa->ResultField = ResultField;
    pesquisa->WordSearch = WordSearch;
    return pesquisa->Open();
}

namespace {

// Builds one bound edit, at most as wide as the given number of capital Ms: 6 for a short number,
// 40 for a description. A null form adds no row, which leaves the placing to the caller.
ui::DBEdit *editDe(QWidget *parent, QFormLayout *form, db::DataSource *source, const char *name, const char *field,
                   const char *label, int chars) {
    auto *e = new ui::DBEdit(parent, QString::fromLatin1(name));
    e->setDataSource(source);
    e->setDataField(QString::fromLatin1(field));
    e->setMaximumWidth(e->fontMetrics().horizontalAdvance(u'M') * chars);
    if (form) form->addRow(QString::fromUtf8(label), e);
    return e;
}

} // namespace

TF_TipoCodBar::TF_TipoCodBar(QWidget *parent, db::DataSource *Tipo) : TF_DetailGrid2(parent) {
    setObjectName(QStringLiteral("F_TipoCodBar"));
    setCaption(QStringLiteral("Tipo de CodBar"));
    Q_Config_Boleto.name = QStringLiteral("Q_Config_Boleto");
    BancoSql::ConfiguraCamposBoleto(Q_Config_Boleto, Upd_Config_Boleto);
    // The id is read when the row is inserted, not when the form is built, so a new field belongs
    // to the type shown at that moment.
    Q_Config_Boleto.afterInsert = [this](db::DataSet &q) { BancoRegras::NovoCampoBoleto(q, IdTipoCodBar()); };
    Q_Config_Boleto.beforePost = [](db::DataSet &q) { BancoRegras::AntesGravarCampoBoleto(q); };
    auto *corpo = new QWidget(this);
    auto *layout = new QVBoxLayout(corpo);
    auto *form = new QFormLayout;
    DBText1 = new ui::DBText(corpo, QStringLiteral("DBText1"));
    DBText1->setDataSource(Tipo);
    DBText1->setDataField(QStringLiteral("ID_TIPO_CODBAR"));
    form->addRow(QStringLiteral("Código"), DBText1);
    DBEdit1 = editDe(corpo, form, Tipo, "DBEdit1", "DESCRICAO", "Descrição", 40);
    DBEdit1->setMaxLength(60);
    cbPadrao = new ui::DBCheckBox(corpo, QStringLiteral("cbPadrao"), QStringLiteral("Padrão"));
    cbPadrao->setDataSource(Tipo);
    cbPadrao->setDataField(QStringLiteral("CODIGO_BARRA_PADRAO"));
    form->addRow(QString(), cbPadrao);
    layout->addLayout(form);
    DBGrid1 = new ui::DBGrid(corpo, QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({ColunaGrade("DESCRICAO_TIPO", "Tipo", 14), ColunaGrade("ORDEM", "Ordem", 6), ColunaGrade("NOME_CAMPO", "Campo", 22),
                         ColunaGrade("DESCRICAO", "Descrição Campo", 22), ColunaGrade("POSICAO", "Posição", 8), ColunaGrade("TAMANHO", "Tamanho", 8)});
    DBGrid1->setDataSource(&DS_Config_Boleto);
    // Rows are not typed into the grid; they change through the three buttons, and a double click
    // stands for Modifica.
    DBGrid1->setReadOnly(true);
    layout->addWidget(DBGrid1, 1);
    auto *botoes = new QHBoxLayout;
    b_Adiciona = new QPushButton(QStringLiteral("Adiciona"), corpo);
    b_Modifica = new QPushButton(QStringLiteral("Modifica"), corpo);
    b_Exclui = new QPushButton(QStringLiteral("Exclui"), corpo);
    for (QPushButton *b : {b_Adiciona, b_Modifica, b_Exclui}) {
        // The object name comes from the caption, so "Adiciona" gives "b_Adiciona"; changing a
        // caption renames the button too.
        b->setObjectName(u"b_"_qs + b->text());
        botoes->addWidget(b);
        // The button itself is passed on as the sender, and that is how ChamaCadastroConfigBoleto
        // tells the three actions apart.
        connect(b, &QPushButton::clicked, this, [this, b] { ui::Form::guard([&] { ChamaCadastroConfigBoleto(b); }); });
    }
    botoes->addStretch();
    layout->addLayout(botoes);
    FormLayout->addWidget(corpo, 1);
    FirstTabField = DBEdit1;
    DBGrid1->onDblClick = [this](QObject *) { b_Modifica->click(); };
    resize(720, 440);
    // Keeps the handler already set and runs it first. ConfigBoleto is null until this has run, so
    // the buttons depend on create() having been called.
    onCreate = [this, create = onCreate](QObject *s) {
        if (create) create(s);
        ConfigBoleto = new TF_Config_Boleto(this, &DS_Config_Boleto);
        ConfigBoleto->create();
    };
    // The list is read again at each showing, because the form may have moved to another type
    // since the last one.
    onShow = [this, show = onShow](QObject *s) {
        if (show) show(s);
        Q_Config_Boleto.close();
        Q_Config_Boleto.paramByName(QStringLiteral("ID_TIPO_CODBAR")).setAsFloat(IdTipoCodBar());
        Q_Config_Boleto.open();
    };
}

// Gives 0 while no table is attached, so the field query can still be bound and opened.
double TF_TipoCodBar::IdTipoCodBar() const {
    return MainTable ? MainTable->fieldByName(QStringLiteral("ID_TIPO_CODBAR")).asFloat() : 0;
}

// Deleting is handled apart and ends early. Adding and changing share one path: store the type,
// put it back in edit, remember the current row, run the field form, then reload the list and
// return to that row.
void TF_TipoCodBar::ChamaCadastroConfigBoleto(QObject *Sender) {
    if (Sender == b_Exclui) {
        requireRight(NO_Delete, MsgSemPermissaoExcluir);
        if (!Q_Config_Boleto.isEmpty()) ConfigBoleto->ExcluiRegistro(Q_Config_Boleto);
        // Just a browsing type is switched to edit; one already being edited or inserted keeps its
        // pending values.
        if (MainTable->state() == db::DataSetState::Browse) MainTable->edit();
        return;
    }
    // A field belongs to a stored type.
    if (MainTable->state() == db::DataSetState::Edit || MainTable->state() == db::DataSetState::Insert) Grava();
    // When storing has left the type browsing, it goes back to edit before the field form opens.
    if (MainTable->state() == db::DataSetState::Browse) MainTable->edit();
    // The key is taken before the reload, which loses the position. After an addition the cursor
    // therefore returns to the row that was current before, not to the new one. An empty list
    // gives an invalid value, and then nothing is located.
    const QVariant atual = Q_Config_Boleto.isEmpty() ? QVariant() : Q_Config_Boleto.fieldByName(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO")).value();
    if (Sender == b_Adiciona) ConfigBoleto->NovoRegistro(Q_Config_Boleto);
    else if (!Q_Config_Boleto.isEmpty()) ConfigBoleto->AlteraRegistro(Q_Config_Boleto);
    Q_Config_Boleto.close();
    // The id is read once more, so a type stored just above is looked up by the id it has now.
    Q_Config_Boleto.paramByName(QStringLiteral("ID_TIPO_CODBAR")).setAsFloat(IdTipoCodBar());
    Q_Config_Boleto.open();
    if (atual.isValid()) Q_Config_Boleto.locate(QStringLiteral("SEQUENCIAL_CONFIG_BOLETO"), atual);
}

TF_Config_Boleto::TF_Config_Boleto(QWidget *parent, db::DataSource *Campo) : TF_DetailGrid2(parent) {
    setObjectName(QStringLiteral("F_Config_Boleto"));
    setCaption(QStringLiteral("Detalhes Pagamento Eletrônico"));
    auto *corpo = new QWidget(this);
    auto *form = new QFormLayout(corpo);
    DBEdit1 = editDe(corpo, form, Campo, "DBEdit1", "ORDEM", "Ordem", 6);
    // No form is passed, because this edit shares its row with the lookup button.
    DBEdit2 = editDe(corpo, nullptr, Campo, "DBEdit2", "NOME_CAMPO", "Campo", 24);
    B_Campo = new QPushButton(QStringLiteral("..."), corpo);
    B_Campo->setObjectName(QStringLiteral("B_Campo"));
    B_Campo->setToolTip(QStringLiteral("Pesquisa Proprietário"));
    B_Campo->setMaximumWidth(B_Campo->fontMetrics().horizontalAdvance(QStringLiteral("....")) * 2);
    auto *linhaCampo = new QHBoxLayout;
    linhaCampo->addWidget(DBEdit2);
    linhaCampo->addWidget(B_Campo);
    linhaCampo->addStretch();
    form->addRow(QStringLiteral("Campo"), linhaCampo);
    DBEdit3 = editDe(corpo, form, Campo, "DBEdit3", "DESCRICAO", "Descrição", 30);
    DBEdit4 = editDe(corpo, form, Campo, "DBEdit4", "POSICAO", "Posição", 6);
    DBEdit5 = editDe(corpo, form, Campo, "DBEdit5", "TAMANHO", "Tamanho", 6);
    // Order, position and size are limited to whole numbers from 0 to 99. Each edit gets a
    // validator of its own and owns it.
    for (ui::DBEdit *e : {DBEdit1, DBEdit4, DBEdit5}) e->setValidator(new QIntValidator(0, 99, e));
    rgTipo = new ui::DBRadioGroup(corpo, QStringLiteral("rgTipo"), QStringLiteral(" Tipo "));
    // Captions and stored values pair up by position: "Código Barra" is 0 and "Linha Digitável" is
    // 1. Reordering one list alone would swap the meaning of stored rows.
    rgTipo->setItems({QStringLiteral("Código Barra"), QStringLiteral("Linha Digitável")}, {QStringLiteral("0"), QStringLiteral("1")});
    rgTipo->setDataSource(Campo);
    rgTipo->setDataField(QStringLiteral("TIPO"));
    form->addRow(QString(), rgTipo);
    FormLayout->addWidget(corpo, 1);
    FirstTabField = DBEdit2;
    DBEdit2->onExit = [this](QObject *) { DBEdit2Exit(); };
    connect(B_Campo, &QPushButton::clicked, this, [this] { ui::Form::guard([&] { B_CampoClick(); }); });
    // F3 works just while the field name has the focus, and goes through click() so that it takes
    // the same guarded path as the mouse. The key is cleared before the lookup opens.
    onKeyDown = [this](QObject *, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3 && focusWidget() == DBEdit2 && B_Campo->isEnabled()) {
            key = 0;
            B_Campo->click();
        }
    };
    setKeyPreview(true);
    resize(420, 300);
}

// Checks the typed name on leaving the edit. An unknown name is reported and leaves the
// description untouched; an empty one passes without a message.
void TF_Config_Boleto::DBEdit2Exit() {
    if (!MainTable || DBEdit2->text().isEmpty()) return;
    if (!BancoRegras::CampoBoletoValido(DBEdit2->text())) {
        ui::Application::instance().dialogs().error(QStringLiteral("Nome de Campo Inválido!"));
        return;
    }
    db::Field &descricao = MainTable->fieldByName(QStringLiteral("DESCRICAO"));
    // On a new row without a description the name itself is proposed. A row being changed keeps
    // its description, even an empty one.
    if (MainTable->state() == db::DataSetState::Insert && descricao.asString().isEmpty()) descricao.setAsString(DBEdit2->text());
}

// The focus goes to the name first, so that DBEdit2Exit still runs on the chosen name when the
// user moves on. Cancelling the lookup changes nothing.
void TF_Config_Boleto::B_CampoClick() {
    DBEdit2->setFocus();
    const QVariant nome = PesquisaBanco(BancoRegras::SqlCamposBoleto(), 1, false);
    if (nome.isNull() || !MainTable) return;
    // A browsing row has to enter edit before its field can be set; a row in insert or edit is
    // left in that state.
    if (MainTable->state() == db::DataSetState::Browse) MainTable->edit();
    MainTable->fieldByName(QStringLiteral("NOME_CAMPO")).setValue(nome);
}

// The form asks just for the target bank. The source type's id, and the texts of the two source
// labels, have to be set by whoever opens it, before OK is pressed.
TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Copia_Config_Boleto"));
    setCaption(QStringLiteral("Copiar Configuração do Boleto de um Banco para Outro"));
    auto *corpo = new QWidget(this);
    auto *form = new QFormLayout(corpo);
    lblBancoOrigem = new QLabel(corpo);
    lblTipoCodBar = new QLabel(corpo);
    form->addRow(QStringLiteral("Banco Origem"), lblBancoOrigem);
    form->addRow(QStringLiteral("Tipo CodBar"), lblTipoCodBar);
    edtBanco = new QLineEdit(corpo);
    edtBanco->setObjectName(QStringLiteral("edtBanco"));
    edtBanco->setValidator(new QIntValidator(0, 999, edtBanco));
    edtBanco->setMaximumWidth(edtBanco->fontMetrics().horizontalAdvance(u'0') * 8);
    b_banco = new QPushButton(QStringLiteral("..."), corpo);
    b_banco->setObjectName(QStringLiteral("b_banco"));
    b_banco->setMaximumWidth(b_banco->fontMetrics().horizontalAdvance(QStringLiteral("....")) * 2);
    lblBancoDestino = new QLabel(corpo);
    auto *destino = new QHBoxLayout;
    destino->addWidget(edtBanco);
    destino->addWidget(b_banco);
    destino->addWidget(lblBancoDestino, 1);
    form->addRow(QStringLiteral("Banco Destino"), destino);
    FormLayout->addWidget(corpo, 1);
    connect(b_banco, &QPushButton::clicked, this, [this] { ui::Form::guard([&] { b_bancoClick(); }); });
    connect(edtBanco, &QLineEdit::editingFinished, this, [this] { ui::Form::guard([&] { edtBancoExit(); }); });
    B_OK->onClick = [this](QObject *s) { B_OKClick(s); };
    onKeyDown = [this](QObject *, int &key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3 && focusWidget() == edtBanco) {
            key = 0;
            b_bancoClick();
        }
    };
    setKeyPreview(true);
    resize(520, 200);
}

// The statement returns the name first and the code second, so result field 2 brings back the
// code; columns count from 1 here.
void TF_Copia_Config_Boleto::b_bancoClick() {
    const QVariant codigo = PesquisaBanco(QStringLiteral("SELECT /*PRG #3564*/ Nome \"Nome\", codigo_banco \"Código\" FROM KAVRA_FIN.Banco"
                                                         " WHERE UPPER(nome) like :wordsearch"),
                                          2, true);
    if (codigo.isNull()) return;
    edtBanco->setText(QString::number(codigo.toLongLong()));
    // Setting the text by program does not raise editingFinished, so the bank's name is refreshed
    // by hand.
    edtBancoExit();
}

// Text that is no number converts to 0, just as empty text does, and 0 clears the name without a
// query.
void TF_Copia_Config_Boleto::edtBancoExit() {
    const qlonglong codigo = edtBanco->text().toLongLong();
    lblBancoDestino->setText(codigo == 0 ? QString()
                                         : BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("NOME"),
                                                      QStringLiteral("CODIGO_BANCO"), codigo)
                                               .toString());
}

void TF_Copia_Config_Boleto::B_OKClick(QObject *Sender) {
    TFilter::B_OKClick(Sender);
    const QString digitado = edtBanco->text();
    const QVariant existe = BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("CODIGO_BANCO"), QStringLiteral("CODIGO_BANCO"),
                                       digitado.toLongLong());
    auto &dialogs = ui::Application::instance().dialogs();
    // Empty text also converts to 0, so it is tested on its own; a bank stored under code 0 would
    // otherwise be taken as the choice.
    if (digitado.isEmpty() || existe.isNull()) {
        dialogs.message(ui::MessageKind::Warning,
                        u"Banco Destino informado ("_qs + digitado + u") não encontrado !\rInforme um Banco válido!"_qs,
                        BancoRegras::CaptionAdvertencia, int(ui::Button::Ok));
        throw Abort();
    }
    try {
        BancoRegras::CopiaTipoCodBar(idTipoCodBarOrigem, existe.toDouble());
    } catch (const Abort &) {
        throw;
    } catch (const std::exception &e) {
        // The program's own exceptions carry their text as a QString; for others, what() is read
        // as UTF-8.
        const auto *nossa = dynamic_cast<const Exception *>(&e);
        dialogs.message(ui::MessageKind::Warning,
                        u"Problemas ao Copiar Tipo. Processo Cancelado!\r\r"_qs + (nossa ? nossa->message() : QString::fromUtf8(e.what())),
                        BancoRegras::CaptionAdvertencia, int(ui::Button::Ok));
    }
}
