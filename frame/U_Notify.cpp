/*
 * Lets the user compose one message for a list of entities and stores it as notification rows,
 * with attachments, in the database. gerenciarNotificacoes loads the sender list and the recipient
 * grid; the user then edits ticks, addresses, subject and text. Sending runs in a fixed order:
 * build one notification per ticked row, validate them, register new addresses, then insert. The
 * steps share qryDestinatario, listaAnexos, ListaEntidades and idProcesso, so
 * gerenciarNotificacoes has to run before the user can send. The rows are inserted with enviado =
 * 0, and no mail leaves from here.
 */
#include "frame/U_Notify.h"

#include "frame/C_PesquisaGlobal2.h"
#include "frame/U_Erro.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace kavra;

TF_Notify *F_Notify = nullptr;

namespace {

ui::Dialogs &dialogs() { return ui::Application::instance().dialogs(); }

QString texto(const QVariant &value) { return db::variantText(value); }

// Name of the tag that notificar fills with the attachment names. It works only for an entity
// whose tag list already holds a tag of this name.
const QString kListaAnexo = QStringLiteral("<LISTA_ANEXO>");

} // namespace

// ------------------------------------------------------------ plain classes

bool TEntidade::adicionarTag(std::shared_ptr<TTag> tag) {
    // The name is read before the move. Written as two arguments of one call, the order of
    // evaluation would be unspecified and tag could already be empty when its variavel is read.
    const QString name = texto(tag->variavel);
    ListaTags.add(name, std::move(tag));
    return true;
}

bool TEntidade::adicionarTag(const QVariant &variavel, const QVariant &valor) {
    auto tag = std::make_shared<TTag>();
    tag->variavel = variavel;
    tag->valor = valor;
    return adicionarTag(std::move(tag));
}

// Checks the form of a single address, not a ';' list. It asks for more than 7 characters, exactly
// one '@', at least one dot, no dot or '@' at either end, no dot beside the '@', and none of the
// characters in proibidos, which include accented letters and ';'.
bool EmailValido(const QString &Email) {
    static const QString proibidos =
        QStringLiteral("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ*;:/\\|#$%&*§!()][{}<>˜ˆ´ªº+¹²³");
    // Besides setting the minimum length of 8, this keeps front() and back() below from being
    // called on an empty string.
    if (Email.size() <= 7) return false;
    if (Email.count(u'@') != 1) return false;
    if (!Email.contains(u'.')) return false;
    const auto ponta = [](QChar c) { return c == u'.' || c == u'@'; };
    if (ponta(Email.front()) || ponta(Email.back())) return false;
    const qsizetype at = Email.indexOf(u'@');   // neither first nor last, as checked above
    if (Email.at(at - 1) == u'.' || Email.at(at + 1) == u'.') return false;
    for (QChar c : Email)
        if (proibidos.contains(c)) return false;
    return true;
}

// ------------------------------------------------------------ form

TF_Notify::TF_Notify(QWidget *parent) : TF_Single_Form5(parent) {
    // The constructor builds the controls from top to bottom, then sets the SQL texts, and
    // connects the handlers last, when the widgets they use exist.
    setObjectName(QStringLiteral("F_Notify"));
    setCaption(QStringLiteral("Notificação"));

    btnEnviar = ToolBarStrip->addButton(QStringLiteral("btnEnviar"), QStringLiteral("&Enviar"),
                                        QStringLiteral("Enviar Notificação"));

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    FormLayout->addWidget(body, 1);

    lblRemetente = new QLabel(QStringLiteral("Remetente"), body);
    cmbRemetente = new ui::DBLookupComboBox(body, QStringLiteral("cmbRemetente"));
    cmbRemetente->setListSource(&dstRemetente);
    // Key and shown text are the same field, so keyValue() is the sender's address itself.
    // alimentarListaNotificacoes copies it straight into the notification.
    cmbRemetente->keyField = cmbRemetente->listField = QStringLiteral("REMETENTE_DEFAULT");
    grid->addWidget(lblRemetente, 0, 0);
    grid->addWidget(cmbRemetente, 0, 1, 1, 2);

    Label1 = new QLabel(QStringLiteral("Assunto"), body);
    edtAssunto = new QLineEdit(body);
    edtAssunto->setObjectName(QStringLiteral("edtAssunto"));
    btnLocalizarAssunto = new ui::SpeedButton(body, QStringLiteral("btnLocalizarAssunto"), QStringLiteral("..."));
    btnLocalizarAssunto->setToolTip(QStringLiteral("Selecionar o Assunto"));
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(edtAssunto, 1, 1);
    grid->addWidget(btnLocalizarAssunto, 1, 2);

    Label2 = new QLabel(QStringLiteral("Mensagem"), body);
    meMensagens = new QPlainTextEdit(body);
    meMensagens->setObjectName(QStringLiteral("meMensagens"));
    grid->addWidget(Label2, 2, 0, Qt::AlignTop);
    grid->addWidget(meMensagens, 2, 1, 1, 2);

    grbDestinatario = new QGroupBox(QStringLiteral("Destinatários"), body);
    grbDestinatario->setObjectName(QStringLiteral("grbDestinatario"));
    auto *recipients = new QVBoxLayout(grbDestinatario);
    auto *selection = new QHBoxLayout;
    btnEmailDestinatario = new ui::SpeedButton(grbDestinatario, QStringLiteral("btnEmailDestinatario"), QStringLiteral("@"));
    b_SelecionarTodos = new ui::SpeedButton(grbDestinatario, QStringLiteral("b_SelecionarTodos"), QStringLiteral("+"));
    b_SelecionarTodos->setToolTip(QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = new ui::SpeedButton(grbDestinatario, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("-"));
    b_DesmarcarTodos->setToolTip(QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = new ui::SpeedButton(grbDestinatario, QStringLiteral("b_InverterSelecao"), QStringLiteral("±"));
    b_InverterSelecao->setToolTip(QStringLiteral("Inverter Seleção"));
    for (QWidget *w : {static_cast<QWidget *>(btnEmailDestinatario), static_cast<QWidget *>(b_SelecionarTodos),
                       static_cast<QWidget *>(b_DesmarcarTodos), static_cast<QWidget *>(b_InverterSelecao)})
        selection->addWidget(w);
    selection->addStretch(1);
    recipients->addLayout(selection);
    grdDestinatario = new ui::DBGrid(grbDestinatario, QStringLiteral("grdDestinatario"));
    grdDestinatario->setDataSource(&dstDestinatario);
    // Of the four columns, only the tick and the e-mail can be edited; code and name are
    // read-only. What the user types as e-mail is what gets validated, registered and stored, and
    // it may hold several addresses separated by ';'.
    ui::GridColumn check;
    check.fieldName = QStringLiteral("SELECIONADO");
    check.title = QStringLiteral(" ");
    check.checkBox = true;
    check.width = 30;
    ui::GridColumn code;
    code.fieldName = QStringLiteral("CODIGO_CLIENTE");
    code.title = QStringLiteral("Código");
    code.readOnly = true;
    code.width = 70;
    ui::GridColumn name;
    name.fieldName = QStringLiteral("RAZAO_SOCIAL");
    name.title = QStringLiteral("Razão Social");
    name.readOnly = true;
    name.width = 250;
    ui::GridColumn mail;
    mail.fieldName = QStringLiteral("EMAIL");
    mail.title = QStringLiteral("e-mail");
    mail.width = 300;
    grdDestinatario->setColumns({check, code, name, mail});
    recipients->addWidget(grdDestinatario);
    grid->addWidget(grbDestinatario, 3, 0, 1, 3);

    pnlAnexo = new QWidget(body);
    pnlAnexo->setObjectName(QStringLiteral("pnlAnexo"));
    auto *attach = new QGridLayout(pnlAnexo);
    lblAnexo = new QLabel(QStringLiteral("Anexo"), pnlAnexo);
    btnAnexarArquivo = new ui::SpeedButton(pnlAnexo, QStringLiteral("btnAnexarArquivo"), QStringLiteral("+"));
    btnAnexarArquivo->setToolTip(QStringLiteral("Anexar Arquivo"));
    btnRemoverAnexo = new ui::SpeedButton(pnlAnexo, QStringLiteral("btnRemoverAnexo"), QStringLiteral("-"));
    btnRemoverAnexo->setToolTip(QStringLiteral("Remover Anexo"));
    lvAnexos = new QTreeWidget(pnlAnexo);
    lvAnexos->setObjectName(QStringLiteral("lvAnexos"));
    lvAnexos->setRootIsDecorated(false);
    lvAnexos->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Tamanho")});
    lvAnexos->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    // The last section must not stretch, or the size column would not keep its 100 pixels while
    // the file name takes the remaining width.
    lvAnexos->header()->setStretchLastSection(false);
    lvAnexos->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvAnexos->header()->resizeSection(1, 100);
    lvAnexos->setMouseTracking(true);
    attach->addWidget(lblAnexo, 0, 0);
    attach->addWidget(btnAnexarArquivo, 0, 1);
    attach->addWidget(btnRemoverAnexo, 0, 2);
    attach->addWidget(lvAnexos, 1, 0, 1, 3);
    grid->addWidget(pnlAnexo, 4, 0, 1, 3);

    // The condition 1 = 2 returns no rows: the query only supplies the fields.
    // alimentarGridDestinatario appends the rows, so the aliases here must match the field names
    // used there and in the grid columns.
    qryDestinatario.sql().setLines({QStringLiteral("SELECT 0 SELECIONADO,"), QStringLiteral("E.ID_ENTIDADE ID_ENTIDADE ,"),
                                    QStringLiteral("E.CODIGO_ENTIDADE CODIGO_CLIENTE  ,"),
                                    QStringLiteral("e.nome RAZAO_SOCIAL ,"), QStringLiteral("e.e_mail EMAIL"),
                                    QStringLiteral("FROM kavra_ven.entidade e"), QStringLiteral("WHERE 1 = 2")});
    // Posted rows stay in the query's cache. No step here applies them to the database, so the
    // grid serves as a working list.
    qryDestinatario.cachedUpdates = true;
    qryDestinatario.updateObject = &updDestinatario;
    // Combines the process's default sender (ORDEM 1) with the current user's registered addresses
    // (ORDEM 2). The sort puts the default first, and gerenciarNotificacoes relies on that when it
    // preselects the first row.
    qryRemetente.sql().setLines(
        {QStringLiteral("SELECT T.*"), QStringLiteral("FROM("), QStringLiteral("SELECT 1 ORDEM,"),
         QStringLiteral("REMETENTE_DEFAULT"), QStringLiteral("FROM KAVRA.PROCESSO_NOTIFICACAO"),
         QStringLiteral("WHERE ID_PROCESSO_NOTIFICACAO = :ID_PROCESSO"), QStringLiteral("UNION ALL"),
         QStringLiteral("SELECT 2 ORDEM,"), QStringLiteral("EM.EMAIL REMETENTE_DEFAULT"),
         QStringLiteral("FROM KAVRA_RH.FUNCIONARIO F ,"), QStringLiteral("KAVRA_VEN.ENTIDADE_EMAIL EM"),
         QStringLiteral("WHERE F.ID_ENTIDADE    = EM.ID_ENTIDADE"), QStringLiteral("AND TRIM(F.USERNAME)       = TRIM(:USUARIO)"),
         QStringLiteral(") T"), QStringLiteral("ORDER BY  T.ORDEM")});
    qryRemetente.paramByName(QStringLiteral("ID_PROCESSO")).setDataType(db::FieldType::Float);
    qryRemetente.paramByName(QStringLiteral("USUARIO")).setDataType(db::FieldType::String);
    // The outer join, marked (+), still returns one row for an entity without any registered
    // address, so it gets a grid row where the user can type one. In that row email is null and
    // tipo_mail reads 'PE'.
    qryEntidade.sql().setLines({QStringLiteral("select e.codigo_entidade ,"), QStringLiteral("e.nome ,"),
                                QStringLiteral("em.email   ,"), QStringLiteral("nvl(em.tipo_mail,'PE')   tipo_mail"),
                                QStringLiteral("from kavra_ven.entidade e ,"), QStringLiteral("kavra_ven.entidade_email em"),
                                QStringLiteral("where em.id_entidade(+)        = e.id_entidade"),
                                QStringLiteral("and e.id_entidade            = :id_entidade")});
    qryEntidade.paramByName(QStringLiteral("id_entidade")).setDataType(db::FieldType::Float);
    // Inserts and commits in one PL/SQL block. COMMIT; must stay a line of its own with exactly
    // this text, because executaBloco looks it up to take it out inside an open transaction. Date
    // and user are filled in by the database.
    qryInserirNotificacoes.sql().setLines(
        {QStringLiteral("BEGIN"), QStringLiteral("insert into kavra.notificacao"), QStringLiteral("(id_notificacao,"),
         QStringLiteral("id_processo_notificacao,"), QStringLiteral("data_criacao,"), QStringLiteral("usuario_criacao,"),
         QStringLiteral("tipo,"), QStringLiteral("remetente,"), QStringLiteral("destinatario,"), QStringLiteral("assunto,"),
         QStringLiteral("mensagem,"), QStringLiteral("enviado,"), QStringLiteral("tabela ,"), QStringLiteral("chave,"),
         QStringLiteral("codigo_empresa)"), QStringLiteral("values"), QStringLiteral("(:id_notificacao,"),
         QStringLiteral(":id_processo_notificacao,"), QStringLiteral("sysdate,"), QStringLiteral("trim(user),"),
         QStringLiteral(":tipo,"), QStringLiteral(":remetente,"), QStringLiteral(":destinatario,"),
         QStringLiteral(":assunto,"), QStringLiteral(":mensagem,"), QStringLiteral("0 ,"), QStringLiteral(":tabela ,"),
         QStringLiteral(":chave,"), QStringLiteral(":codigo_empresa);"), QStringLiteral("COMMIT;"),
         QStringLiteral("END;")});
    // The attachment's own id comes from a sequence, while ID_NOTIFICACAO is the id that notificar
    // drew for the parent row.
    qryInserirAnexoNotificacao.sql().setLines(
        {QStringLiteral("INSERT INTO kavra.notificacao_anexo"), QStringLiteral("(ID_NOTIFICACAO_ANEXO,"),
         QStringLiteral("ID_NOTIFICACAO,"), QStringLiteral("ANEXO,"), QStringLiteral("NOME_ARQUIVO)"),
         QStringLiteral("VALUES(KAVRA.SQ_NOTIFICACAO_ANEXO.NEXTVAL,"), QStringLiteral(":ID_NOTIFICACAO,"),
         QStringLiteral(":ANEXO,"), QStringLiteral(":NOME_ARQUIVO)")});
    // Compares in lower case on both sides, so an address that differs only in capitals counts as
    // already registered for that entity and type.
    qryLocalizaEmailEntidade.sql().setLines(
        {QStringLiteral("SELECT 1"), QStringLiteral("FROM KAVRA_VEN.ENTIDADE_EMAIL"),
         QStringLiteral("WHERE ID_ENTIDADE = :ID_ENTIDADE"), QStringLiteral("AND TIPO_MAIL = :TIPO_EMAIL"),
         QStringLiteral("AND LOWER(EMAIL) = LOWER(:EMAIL)")});
    // This block also goes through executaBloco, so its COMMIT; line has to stay separate too.
    qryInserirEmailEntidade.sql().setLines(
        {QStringLiteral("BEGIN"), QStringLiteral("INSERT INTO KAVRA_VEN.ENTIDADE_EMAIL ("),
         QStringLiteral("ID_ENTIDADE_EMAIL,"), QStringLiteral("ID_ENTIDADE,"), QStringLiteral("TIPO_MAIL,"),
         QStringLiteral("EMAIL)"), QStringLiteral("VALUES ("), QStringLiteral("KAVRA_VEN.SQ_ENTIDADE_EMAIL.NEXTVAL,"),
         QStringLiteral(":ID_ENTIDADE,"), QStringLiteral(":TIPO_MAIL,"), QStringLiteral(":EMAIL);"),
         QStringLiteral("COMMIT;"), QStringLiteral("END;")});

    btnEnviar->onClick = [this](QObject *s) { btnEnviarClick(s); };
    btnEmailDestinatario->onClick = [this](QObject *s) { btnEmailDestinatarioClick(s); };
    btnLocalizarAssunto->onClick = [this](QObject *s) { btnLocalizarAssuntoClick(s); };
    b_SelecionarTodos->onClick = [this](QObject *s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->onClick = [this](QObject *s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->onClick = [this](QObject *s) { b_InverterSelecaoClick(s); };
    btnAnexarArquivo->onClick = [this](QObject *s) { btnAnexarArquivoClick(s); };
    btnRemoverAnexo->onClick = [this](QObject *s) { btnRemoverAnexoClick(s); };
    // This handler hangs on a plain Qt signal instead of an onClick hook, so it runs inside guard:
    // Qt does not support exceptions leaving a slot.
    connect(lvAnexos, &QTreeWidget::itemDoubleClicked, this,
            [this] { guard([this] { lvAnexosDblClick(lvAnexos); }); });
    onShow = [this](QObject *s) { FormShow(s); };
    onDestroy = [this](QObject *s) { FormDestroy(s); };
    resize(760, 640);
}

// The controls go before the data sources they watch, which are members.
TF_Notify::~TF_Notify() {
    // Members are destroyed as soon as this body ends, while the child widgets are deleted later
    // by the QWidget base. Without these two lines both controls would still point at destroyed
    // sources in between.
    cmbRemetente->setListSource(nullptr);
    grdDestinatario->setDataSource(nullptr);
}

QString TF_Notify::tipoEmail(const QString &Outro) const {
    if (idProcesso == 1) return QStringLiteral("FI");
    if (idProcesso == 2) return QStringLiteral("CP");
    return Outro;
}

void TF_Notify::gerenciarNotificacoes(double idTipoProcesso, const QString &tabela, const TListaEntidades &ListaEntidade,
                                      double vCodigoEmpresa, bool vExibiListaAnexos) {
    // The process id has to be set before the rest, since the sender query takes it as a parameter
    // and alimentarGridDestinatario reads it through tipoEmail.
    idProcesso = idTipoProcesso;
    vTabela = tabela;
    codigoEmpresa = vCodigoEmpresa;
    pnlAnexo->setVisible(vExibiListaAnexos);
    // Hiding the attachment panel gives its room to the message box, which grows by 378 - 248 =
    // 130 pixels.
    meMensagens->setFixedHeight(vExibiListaAnexos ? 248 : 378);

    // Closing and reopening starts a new call with an empty recipient grid, as the query itself
    // returns no rows.
    qryDestinatario.close();
    qryDestinatario.open();
    qryRemetente.close();
    qryRemetente.paramByName(QStringLiteral("ID_PROCESSO")).setAsFloat(idProcesso);
    qryRemetente.paramByName(QStringLiteral("USUARIO")).setAsString(UsuarioAtual().trimmed());
    qryRemetente.open();
    // The combo's list is reloaded once the query is open and before a key is chosen. With no
    // sender rows the key is set to a null value.
    cmbRemetente->reloadList();
    qryRemetente.first();
    cmbRemetente->setKeyValue(qryRemetente.isEmpty() ? QVariant()
                                                     : qryRemetente.fieldByName(QStringLiteral("REMETENTE_DEFAULT")).value());

    alimentarGridDestinatario(ListaEntidade);
    // Kept for the time of sending, when alimentarListaNotificacoes looks up each recipient's
    // entity and with it the tags to substitute.
    ListaEntidades = ListaEntidade;
}

// Adds one ticked grid row per entity and joins its addresses of the process's type with ';'. For
// process 1, an entity with FI address A, PE address B and FI address C ends up with "A;C". An
// entity the query doesn't find gets no row.
void TF_Notify::alimentarGridDestinatario(const TListaEntidades &ListaEntidade) {
    const QString tipo = tipoEmail({});
    for (const auto &[key, entidade] : ListaEntidade) {
        qryEntidade.close();
        qryEntidade.paramByName(QStringLiteral("id_entidade")).setValue(entidade->idEntidade);
        qryEntidade.open();
        bool primeira = true;
        for (qryEntidade.first(); !qryEntidade.eof(); qryEntidade.next()) {
            // For processes other than 1 and 2 tipo is empty, so no address counts as matching and
            // the e-mail cell starts blank for the user to fill.
            const bool doTipo = !tipo.isEmpty() && qryEntidade.fieldByName(QStringLiteral("tipo_mail")).asString() == tipo;
            const QString email = qryEntidade.fieldByName(QStringLiteral("email")).asString();
            // The entity's first record creates the grid row whatever its type, so the entity is
            // listed even without a matching address. Later records can only add to the e-mail
            // cell.
            if (primeira) {
                qryDestinatario.append();
                qryDestinatario.fieldByName(QStringLiteral("SELECIONADO")).setValue(1);
                qryDestinatario.fieldByName(QStringLiteral("CODIGO_CLIENTE"))
                    .setValue(qryEntidade.fieldByName(QStringLiteral("codigo_entidade")).value());
                qryDestinatario.fieldByName(QStringLiteral("RAZAO_SOCIAL"))
                    .setValue(qryEntidade.fieldByName(QStringLiteral("nome")).value());
                qryDestinatario.fieldByName(QStringLiteral("ID_ENTIDADE")).setValue(entidade->idEntidade);
                qryDestinatario.fieldByName(QStringLiteral("EMAIL")).setAsString(doTipo ? email : QString());
                qryDestinatario.post();
                primeira = false;
            } else if (doTipo) {
                db::Field &field = qryDestinatario.fieldByName(QStringLiteral("EMAIL"));
                const QString atual = field.asString();
                qryDestinatario.edit();
                // The cell may still be blank if the first record was of another type; the test
                // then avoids a leading ';'.
                field.setAsString(atual.trimmed().isEmpty() ? email : atual + u';' + email);
                qryDestinatario.post();
            }
        }
        qryEntidade.close();
    }
}

void TF_Notify::alimentarListaNotificacoes() {
    // Rebuilds the list from the grid and the form's fields, so nothing is left from an earlier
    // attempt. Subject, text, sender and attachments are the same for all recipients; address, key
    // and name come from the row.
    listaNotificacoes.clear();
    for (qryDestinatario.first(); !qryDestinatario.eof(); qryDestinatario.next()) {
        if (qryDestinatario.fieldByName(QStringLiteral("SELECIONADO")).asInteger() != 1) continue;
        auto n = std::make_shared<TNotificacoes>();
        n->assunto = edtAssunto->text();
        n->mensagem = meMensagens->toPlainText();
        n->remetente = cmbRemetente->keyValue();
        n->destinatario = qryDestinatario.fieldByName(QStringLiteral("EMAIL")).value();
        n->tabela = vTabela;
        n->chave = qryDestinatario.fieldByName(QStringLiteral("ID_ENTIDADE")).value();
        n->nome = qryDestinatario.fieldByName(QStringLiteral("RAZAO_SOCIAL")).value();
        n->idProcesso = idProcesso;
        n->codigoEmpresa = codigoEmpresa;
        // Each notification receives the full attachment list, including files meant for one
        // entity. notificar picks out the ones that apply.
        for (const auto &[file, anexo] : listaAnexos) n->ListaAnexos.add(file, anexo);
        const QString id = qryDestinatario.fieldByName(QStringLiteral("ID_ENTIDADE")).asString();
        // The lookup uses the entity's id as text, so the list passed to gerenciarNotificacoes
        // must be keyed in the same way for the tags to be found.
        if (std::shared_ptr<TEntidade> entidade = ListaEntidades.find(id)) {
            n->Entidade = entidade;
        } else {
            // Relies on a new TNotificacoes already holding an Entidade of its own. Setting the id
            // there lets notificar match attachments addressed to this entity.
            n->Entidade->idEntidade = n->chave;   // a recipient the caller gave no tags
        }
        listaNotificacoes.add(texto(n->chave), n);
        notificacoes = n;
    }
    // Puts the grid back on its first row, as the loop left the cursor at the end.
    qryDestinatario.first();
}

// Checks the notifications in turn and stops at the first problem with a single warning naming the
// entity, so the user corrects one thing at a time. An empty list passes; btnEnviarClick rules
// that case out beforehand.
bool TF_Notify::validarListaDeEmail(const TListaNotificacoes &pListaNotificacoes) {
    for (const auto &[key, n] : pListaNotificacoes) {
        const QString entidade = texto(n->chave) + QStringLiteral(" - ") + texto(n->nome) + u'!';
        auto recusa = [&](const QString &text) {
            dialogs().warning(text + entidade);
            return false;
        };
        if (texto(n->mensagem).trimmed().isEmpty())
            return recusa(QStringLiteral("É Necessário Informar uma Mensagem para a Entidade: "));
        if (texto(n->remetente).trimmed().isEmpty())
            return recusa(QStringLiteral("É Necessário Informar o Remetente para a Entidade: "));
        if (texto(n->assunto).trimmed().isEmpty())
            return recusa(QStringLiteral("É Necessário Informar o Assunto para a Entidade: "));
        const QString destinatario = texto(n->destinatario).trimmed();
        if (destinatario.isEmpty()) return recusa(QStringLiteral("É Necessário informar o Email para a Entidade: "));
        // Each address between ';' is checked separately. A doubled or trailing ';' produces an
        // empty part, which EmailValido refuses as too short.
        for (const QString &email : destinatario.split(u';'))
            if (!EmailValido(email)) return recusa(QStringLiteral("Email Inválido para a Entidade: "));
    }
    return true;
}

// Registers the addresses typed into the grid that the entity doesn't have yet under the process's
// type, or under 'PE' when the process has none. It runs after validation, so it works on
// addresses that passed EmailValido.
void TF_Notify::GravaEmailsEntidade(const TListaNotificacoes &pListaNotificacoes) {
    const QString tipo = tipoEmail(QStringLiteral("PE"));
    for (const auto &[key, n] : pListaNotificacoes) {
        QString emails = texto(n->destinatario).trimmed() + u';';
        // Line breaks are removed before the split, so they don't end up inside an address. Empty
        // parts, such as the one after the ';' added above, are skipped in the loop.
        emails.remove(QStringLiteral("\r\n"));
        for (const QString &parte : emails.split(u';')) {
            const QString email = parte.trimmed();
            if (email.isEmpty()) continue;
            // The try block covers a single address, so after a failure the loop goes on with the
            // next one.
            try {
                qryLocalizaEmailEntidade.close();
                qryLocalizaEmailEntidade.paramByName(QStringLiteral("ID_ENTIDADE")).setValue(n->chave);
                qryLocalizaEmailEntidade.paramByName(QStringLiteral("TIPO_EMAIL")).setAsString(tipo);
                qryLocalizaEmailEntidade.paramByName(QStringLiteral("EMAIL")).setAsString(email);
                qryLocalizaEmailEntidade.open();
                const bool registrado = !qryLocalizaEmailEntidade.isEmpty();
                qryLocalizaEmailEntidade.close();
                if (registrado) continue;
                qryInserirEmailEntidade.paramByName(QStringLiteral("ID_ENTIDADE")).setValue(n->chave);
                qryInserirEmailEntidade.paramByName(QStringLiteral("TIPO_MAIL")).setAsString(tipo);
                // Stored in lower case; the lookup lowers both sides, so the address is found
                // again however it is typed next time.
                qryInserirEmailEntidade.paramByName(QStringLiteral("EMAIL")).setAsString(email.toLower());
                executaBloco(qryInserirEmailEntidade);
            } catch (const std::exception &) {
                // an address that cannot be registered does not stop the send
            }
        }
    }
}

// Runs a PL/SQL block with or without its COMMIT; line. With no database, no open transaction or
// no such line, the text runs as it stands. Otherwise the line is taken out for this run, so that
// the transaction's owner still decides when to commit or roll back.
void TF_Notify::executaBloco(db::Query &Bloco) {
    db::Database *database = Bloco.database();
    const int commit = Bloco.sql().indexOf(QStringLiteral("COMMIT;"));
    if (!database || !database->inTransaction() || commit < 0) {
        Bloco.execSql();
        return;
    }
    // inside the caller's transaction the block must not end it
    const QStringList lines = Bloco.sql().lines();
    // The text was copied just before this and is put back whether the block succeeds or throws.
    // The same query object serves later rows, and a run outside a transaction needs its COMMIT;
    // again.
    Bloco.sql().remove(commit);
    try {
        Bloco.execSql();
    } catch (...) {
        Bloco.sql().setLines(lines);
        throw;
    }
    Bloco.sql().setLines(lines);
}

// Replaces each tag's name with its value in list order, ignoring case: with a tag <NOME> valued
// Ana, "Bom dia <nome>" becomes "Bom dia Ana". Each replacement works on the result of the one
// before, so a value that contains a later tag's name is expanded as well.
QString TF_Notify::SubstituiVariavelMensagem(const TListaNomeada<TTag> &ListaTags, const QString &mensagem) {
    QString result = mensagem;
    for (const auto &[name, tag] : ListaTags) {
        const QString variavel = texto(tag->variavel);
        // Qt's replace with an empty search text would insert the value around every character of
        // the message.
        if (variavel.isEmpty()) continue;
        result.replace(variavel, texto(tag->valor), Qt::CaseInsensitive);
    }
    return result;
}

// Inserts one row per notification, followed by its attachments. An error is shown and turns the
// result to false, but the loop goes on, so true means that no insert reported an error.
bool TF_Notify::notificar(const TListaNotificacoes &pListaNotificacoes) {
    bool result = true;
    for (const auto &[key, n] : pListaNotificacoes) {
        QList<std::shared_ptr<TAnexo>> anexos;
        QStringList nomes;
        const QVariant entidade = n->Entidade ? n->Entidade->idEntidade : QVariant();
        for (const auto &[file, anexo] : n->ListaAnexos) {
            const double para = anexo->idEntidade.toDouble();
            // An attachment with entity 0 goes to every recipient; any other goes only to the
            // entity with that id. With files for 0 and 15, entity 20 gets just the first and
            // entity 15 gets both.
            if (para == 0 || (entidade.isValid() && para == entidade.toDouble())) {
                anexos << anexo;
                nomes << texto(anexo->nomeArquivo);
            }
        }
        if (n->Entidade) {
            // Must be done before the substitution below, which reads this value. The tag belongs
            // to the entity object, so its value is overwritten there and not in a copy.
            if (std::shared_ptr<TTag> lista = n->Entidade->ListaTags.find(kListaAnexo))
                lista->valor = nomes.join(QStringLiteral("; "));
        }

        double id = 0;
        try {
            // The id is drawn here, not inside the block, because the attachment rows further down
            // need it as well.
            id = ProximoSequencial(QStringLiteral("KAVRA.SQ_NOTIFICACAO"));
            // A named empty list, so that the reference below has an object to bind to when there
            // is no entity. It has to live as long as tags is used.
            const TListaNomeada<TTag> semTags;
            const TListaNomeada<TTag> &tags = n->Entidade ? n->Entidade->ListaTags : semTags;
            db::Query &q = qryInserirNotificacoes;
            q.paramByName(QStringLiteral("id_notificacao")).setAsFloat(id);
            q.paramByName(QStringLiteral("id_processo_notificacao")).setValue(n->idProcesso);
            q.paramByName(QStringLiteral("tipo")).setAsString(QStringLiteral("E"));
            q.paramByName(QStringLiteral("remetente")).setValue(n->remetente);
            q.paramByName(QStringLiteral("destinatario")).setValue(n->destinatario);
            q.paramByName(QStringLiteral("tabela")).setValue(n->tabela);
            q.paramByName(QStringLiteral("chave")).setValue(n->chave);
            q.paramByName(QStringLiteral("codigo_empresa")).setValue(n->codigoEmpresa);
            // Tags are replaced in the message and in the subject, for each recipient separately.
            // The originals in the notification stay unchanged.
            q.paramByName(QStringLiteral("mensagem")).setAsString(SubstituiVariavelMensagem(tags, texto(n->mensagem)));
            q.paramByName(QStringLiteral("assunto")).setAsString(SubstituiVariavelMensagem(tags, texto(n->assunto)));
            executaBloco(q);
        } catch (const std::exception &e) {
            dialogs().error(QStringLiteral("Erro ao gerar Notificação. Erro: ") + MensagemExcecao(e));
            result = false;
            // Skips the attachments, which would have no parent row to refer to.
            continue;
        }

        for (const std::shared_ptr<TAnexo> &anexo : anexos) {
            // Each file has its own try block, so one that can't be read or stored doesn't keep
            // the others from being saved. The notification row itself stays.
            try {
                // The content is read at the time of sending, not when the file was attached. A
                // file moved or deleted in between fails here.
                QFile file(texto(anexo->caminhoArquivo));
                if (!file.open(QIODevice::ReadOnly))
                    throw Exception(QStringLiteral("Não foi possível ler o arquivo ") + file.fileName());
                db::Query &q = qryInserirAnexoNotificacao;
                q.paramByName(QStringLiteral("ID_NOTIFICACAO")).setAsFloat(id);
                q.paramByName(QStringLiteral("ANEXO")).setAsBlob(file.readAll());
                q.paramByName(QStringLiteral("NOME_ARQUIVO")).setValue(anexo->nomeArquivo);
                q.execSql();
            } catch (const std::exception &e) {
                dialogs().error(QStringLiteral("Erro ao gerar Anexo Notificação. Erro: ") + MensagemExcecao(e));
                result = false;
            }
        }
    }
    return result;
}

// Returns -1 for a missing path or a folder, which keeps those apart from an empty file with size
// 0.
qint64 TF_Notify::TamanhoArquivoBytes(const QString &arquivo) {
    const QFileInfo info(arquivo);
    return info.exists() && info.isFile() ? info.size() : -1;
}

// Picks the largest unit that the size exceeds: 1536 bytes is above 1024, so it is shown as 1536 /
// 1024 = 1.5 Kb. The limits themselves belong to the smaller unit, so exactly 1024 is shown in
// bytes and exactly 1048576 as 1024 Kb.
QString TF_Notify::getTamanhoArquivoFormatado(const QString &Caminho) {
    const qint64 n = TamanhoArquivoBytes(Caminho);
    const QString mask = QStringLiteral("#.##");
    if (n > 1073741824) return ptbr::formatFloat(mask, double(n) / 1073741824.0) + QStringLiteral(" Gb");
    if (n > 1048576) return ptbr::formatFloat(mask, double(n) / 1048576.0) + QStringLiteral(" Mb");
    if (n <= 1024) return ptbr::formatFloat(mask, double(n)) + QStringLiteral(" bytes");
    return ptbr::formatFloat(mask, double(n) / 1024.0) + QStringLiteral(" Kb");
}

// Stores its own copy, so the caller's object may go away afterwards, and idEntidade replaces
// whatever the copy held. The file name without its path is the key: two files of the same name
// from different folders can't both be attached. In that case the user is warned and false is
// returned.
bool TF_Notify::adicionarAnexo(const TAnexo &anexo, double idEntidade) {
    auto copia = std::make_shared<TAnexo>(anexo);
    copia->idEntidade = idEntidade;
    const QString nome = texto(copia->nomeArquivo);
    if (listaAnexos.indexOf(nome) < 0) {
        listaAnexos.add(nome, copia);
        return true;
    }
    dialogs().warning(QStringLiteral("ATENÇÃO: O Arquivo \" ") + nome +
                      QStringLiteral("\" já foi anexado. Por favor verifique."));
    return false;
}

void TF_Notify::removerAnexo(const QString &arquivo) {
    const int i = listaAnexos.indexOf(arquivo);
    // A name that isn't in the list is ignored.
    if (i >= 0) listaAnexos.remove(i);
}

void TF_Notify::listaAnexo(const TAnexo &anexo) {
    // The new item belongs to the tree given as its parent. Its first column must show the plain
    // file name, because removing and opening use that text as the key into listaAnexos.
    auto *item = new QTreeWidgetItem(lvAnexos, {texto(anexo.nomeArquivo), texto(anexo.tamanhoArquivo)});
    item->setTextAlignment(1, Qt::AlignCenter);
}

// ------------------------------------------------------------ handlers

void TF_Notify::btnEnviarClick(QObject *) {
    if (dialogs().confirm(QStringLiteral("Deseja Enviar as Notificações?")) != ui::mrYes) return;
    // A row still being edited is posted first, so that the last tick or address typed is included
    // in what follows.
    if (qryDestinatario.state() == db::DataSetState::Edit || qryDestinatario.state() == db::DataSetState::Insert)
        qryDestinatario.post();
    // Looks for one ticked row before anything is built. The loop moves one row past the match,
    // and first() then resets the cursor.
    bool marcado = false;
    for (qryDestinatario.first(); !qryDestinatario.eof() && !marcado; qryDestinatario.next())
        marcado = qryDestinatario.fieldByName(QStringLiteral("SELECIONADO")).asInteger() == 1;
    qryDestinatario.first();
    if (!marcado) {
        dialogs().warning(QStringLiteral("ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."));
        return;
    }
    try {
        // Nothing is written to the database until the whole list has passed validation. Only then
        // are addresses registered and notifications inserted.
        alimentarListaNotificacoes();
        if (!validarListaDeEmail(listaNotificacoes)) {
            // the composed message stays for the user to correct
            listaNotificacoes.clear();
            return;
        }
        GravaEmailsEntidade(listaNotificacoes);
        if (notificar(listaNotificacoes))
            dialogs().message(ui::MessageKind::Warning, QStringLiteral("Notificações Geradas com Sucesso!"), {},
                              int(ui::Button::Ok));
        else
            dialogs().warning(QStringLiteral("Nem todas as Notificações foram geradas. Verifique as mensagens de erro."));
        listaNotificacoes.clear();
        // Runs after either message, so the form's exit button is clicked even if some
        // notifications failed. A refused validation returns earlier and skips it.
        B_Sair->click();
    } catch (const Abort &) {
        // Abort has its own handler ahead of the general one, so it is passed on without a warning
        // being shown here.
        listaNotificacoes.clear();
        throw;
    } catch (const std::exception &e) {
        dialogs().warning(QStringLiteral("Erro: ") + MensagemExcecao(e));
        listaNotificacoes.clear();
    }
}

// Searches the current recipient's registered addresses and adds the chosen one to its e-mail
// cell.
void TF_Notify::btnEmailDestinatarioClick(QObject *) {
    if (!qryDestinatario.isActive() || qryDestinatario.isEmpty()) return;
    const db::Field &codigo = qryDestinatario.fieldByName(QStringLiteral("CODIGO_CLIENTE"));
    const QString sql =
        QStringLiteral("select em.email \"Email\", decode(em.tipo_mail, 'FI','Financeiro', 'FA' , 'Faturamento' , "
                       "'CO', 'Comercial', 'EX' , 'Exportação' ,'PE', 'Pessoal', 'CP', 'Compras','Transferencia de "
                       "Arquivos') \"Tipo de Email\" from kavra_ven.entidade_email em, kavra_ven.entidade e where "
                       "em.id_entidade = e.id_entidade and em.tipo_mail <> '") +
        tipoEmail(QStringLiteral("TODOS")) + QStringLiteral("' and e.codigo_entidade = ") +
        (codigo.isNull() ? QStringLiteral("NULL") : QString::number(codigo.asInteger()));
    // Uses the existing search form if there is one, otherwise creates one for this call. Only a
    // form created here is released, also when Open throws.
    TF_PesquisaGlobal2 *pesquisa = F_PesquisaGlobal2;
    const bool propria = !pesquisa;
    if (propria) pesquisa = ui::Application::instance().createForm<TF_PesquisaGlobal2>();
    QVariant escolhido;
    try {
        escolhido = pesquisa->Open(sql, 1, 1, 1, pgWordSearch);
    } catch (...) {
        if (propria) pesquisa->release();
        throw;
    }
    if (propria) pesquisa->release();
    if (!escolhido.isValid()) return;
    db::Field &email = qryDestinatario.fieldByName(QStringLiteral("EMAIL"));
    const QString atual = email.asString();
    qryDestinatario.edit();
    // Adds to the addresses already in the cell with a ';' between them, the separator that
    // validation and registration split on.
    email.setAsString(atual.trimmed().isEmpty() ? texto(escolhido) : atual + u';' + texto(escolhido));
    qryDestinatario.post();
}

// Lets the user pick a stored text for the current process and takes both subject and message from
// it. The search form is shared or created as in btnEmailDestinatarioClick.
void TF_Notify::btnLocalizarAssuntoClick(QObject *) {
    const QString processo = texto(idProcesso);
    const QString sql = QStringLiteral("select a.id_auto_texto \"Código\", a.assunto \"Assunto\", a.mensagem "
                                       "\"Mensagem\" from kavra.auto_texto a where a.id_processo_notificacao = ") +
                        processo;
    TF_PesquisaGlobal2 *pesquisa = F_PesquisaGlobal2;
    const bool propria = !pesquisa;
    if (propria) pesquisa = ui::Application::instance().createForm<TF_PesquisaGlobal2>();
    QVariant id;
    try {
        id = pesquisa->Open(sql, 1, 1, 1, pgWordSearch);
    } catch (...) {
        if (propria) pesquisa->release();
        throw;
    }
    if (propria) pesquisa->release();
    if (!id.isValid()) return;
    const QString condicao = QStringLiteral("id_processo_notificacao = ") + processo;
    // The chosen subject replaces the one in the field, while the message is appended as a new
    // paragraph, so text already typed is kept.
    edtAssunto->setText(
        texto(BuscaValor(QStringLiteral("kavra.auto_texto"), QStringLiteral("assunto"), QStringLiteral("id_auto_texto"), id, condicao)));
    meMensagens->appendPlainText(texto(
        BuscaValor(QStringLiteral("kavra.auto_texto"), QStringLiteral("mensagem"), QStringLiteral("id_auto_texto"), id, condicao)));
}

// Sets the tick of every recipient to what novo returns for its current value. The three selection
// buttons differ only in the function they pass.
void TF_Notify::marca(const std::function<QVariant(const QVariant &)> &novo) {
    if (!qryDestinatario.isActive()) return;
    // A row in edit is posted first, so the user's pending change is kept and novo sees the value
    // it produced.
    if (qryDestinatario.state() != db::DataSetState::Browse) qryDestinatario.post();
    // The loop ends past the last row; the bookmark takes the user back to the row they were on.
    const db::DataSet::Bookmark at = qryDestinatario.bookmark();
    for (qryDestinatario.first(); !qryDestinatario.eof(); qryDestinatario.next()) {
        db::Field &field = qryDestinatario.fieldByName(QStringLiteral("SELECIONADO"));
        const QVariant value = novo(field.value());
        qryDestinatario.edit();
        field.setValue(value);
        qryDestinatario.post();
    }
    if (at && qryDestinatario.bookmarkValid(at)) qryDestinatario.gotoBookmark(at);
}

void TF_Notify::b_SelecionarTodosClick(QObject *) { marca([](const QVariant &) { return QVariant(1); }); }

void TF_Notify::b_DesmarcarTodosClick(QObject *) { marca([](const QVariant &) { return QVariant(0); }); }

void TF_Notify::b_InverterSelecaoClick(QObject *) {
    // Whatever isn't exactly 1, null included, counts as unticked and becomes 1.
    marca([](const QVariant &v) { return QVariant(v.isValid() && v.toDouble() == 1 ? 0 : 1); });
}

void TF_Notify::btnAnexarArquivoClick(QObject *) {
    ui::FileDialogOptions options;
    options.filter = QStringLiteral("*.*");
    const std::optional<QString> path = dialogs().openFile(options);
    // Cancelling the dialog, or a path that is not an existing file, ends here without a message.
    if (!path || !QFileInfo(*path).isFile()) return;
    TAnexo anexo;
    anexo.nomeArquivo = QFileInfo(*path).fileName();
    anexo.caminhoArquivo = *path;
    anexo.tamanhoArquivo = getTamanhoArquivoFormatado(*path);
    // Entity 0 makes the file go to all recipients. The tree gains a line only if adicionarAnexo
    // accepted the file, which keeps it in step with listaAnexos.
    if (adicionarAnexo(anexo, 0)) listaAnexo(anexo);
}

void TF_Notify::btnRemoverAnexoClick(QObject *) {
    QTreeWidgetItem *item = lvAnexos->currentItem();
    if (!item) return;
    // The name is copied before the item is deleted, since it is needed afterwards as the key.
    // Deleting the item also takes it out of the tree.
    const QString nome = item->text(0);
    delete item;
    removerAnexo(nome);
}

void TF_Notify::lvAnexosDblClick(QObject *) {
    QTreeWidgetItem *item = lvAnexos->currentItem();
    if (!item) return;
    // The line's text leads back to the stored attachment, whose full path is the one opened. A
    // name not in the list does nothing.
    if (std::shared_ptr<TAnexo> anexo = listaAnexos.find(item->text(0))) AbreArquivo(texto(anexo->caminhoArquivo), this);
}

void TF_Notify::FormShow(QObject *Sender) {
    TF_Single_Form5::FormShow(Sender);
    // adicionarAnexo fills listaAnexos but not the tree, so files attached before the form appears
    // are listed here. Clearing first prevents double lines when the form is shown again.
    lvAnexos->clear();
    for (const auto &[file, anexo] : listaAnexos) listaAnexo(*anexo);
}

void TF_Notify::FormDestroy(QObject *Sender) {
    // Both lists are emptied before the base class does its own part of the destruction.
    listaNotificacoes.clear();
    listaAnexos.clear();
    TF_Single_Form5::FormDestroy(Sender);
}
