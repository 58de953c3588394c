/*
 * Checks the notification screen and its helpers, from address rules, size texts and tag
 * replacement up to the rows written to the queue. The fixture stores a process, four entities
 * with their addresses and an employee for the session's user. Some tests build the notifications
 * by hand and pass them to notificar. Others fill the screen with gerenciarNotificacoes and press
 * its buttons. Both kinds then read the tables back and compare the recorded dialogs. Answers to
 * dialogs are queued before the click that opens them, because the click returns only when its
 * work is done.
 */
#include "FrameDb.h"
#include "PrintSupport.h"
#include "TestApp.h"

#include "frame/U_Notify.h"
#include "platform/core/Clock.h"
#include "platform/ui/DataControls.h"
#include "platform/db/Query.h"

#include "frame/PesquisaMarcadores.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

using namespace kavra;

TEST(EmailValidoTest, Rules) {
    struct Case {
        const char *email;
        bool valid;
    };
    // Each refused address differs from a plausible one in a single respect: length, number of at
    // signs, a missing dot, a dot or at sign at an end or beside the other, or a character outside
    // the accepted set.
    const Case cases[] = {
        {"ana@x.com", true},           {"a b@cd.com", true},   // a blank is allowed
        {"a@b.com", false},            // 7 characters
        {"ana@@x.com", false},         {"ana@x@y.com", false}, {"anax.com.br", false},   // no at sign
        {"ana@xcombr", false},         // no dot
        {"ana.@x.com", false},         {"ana@.x.com", false},  {".ana@x.com", false},
        {"ana@x.com.", false},         {"@anax.com", false},   {"ana@x.com@", false},
        {"joão@x.com", false},         {"ana@x.com;", false},  {"ana(1)@x.com", false},
        {"ana˜b@x.com", false},
    };
    // Read as UTF-8 so that an accented letter reaches the check as one character and not as two.
    for (const Case &c : cases) EXPECT_EQ(EmailValido(QString::fromUtf8(c.email)), c.valid) << c.email;
}

TEST(NotifyFileSizeTest, SizeTexts) {
    testApp();
    QTemporaryDir dir;
    struct Case {
        qint64 size;
        const char *text;
    };
    // The unit changes only above 1024 of the smaller one: 1024 stays in bytes and 1025 becomes 1
    // Kb, just as 1048576 is 1024 Kb and one byte more is 1 Mb. 1536 / 1024 gives 1,5 with a
    // decimal comma. A size of zero prints the unit with no digit.
    const Case cases[] = {{0, " bytes"}, {1024, "1024 bytes"}, {1025, "1 Kb"}, {1536, "1,5 Kb"},
                          {1048576, "1024 Kb"}, {1048577, "1 Mb"}, {1572864, "1,5 Mb"}};
    for (const Case &c : cases) {
        const QString path = dir.filePath(QString::number(c.size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Sets the length directly, so no content has to be written for the larger cases.
        ASSERT_TRUE(file.resize(c.size));
        file.close();
        EXPECT_EQ(TF_Notify::TamanhoArquivoBytes(path), c.size);
        EXPECT_EQ(TF_Notify::getTamanhoArquivoFormatado(path), QString::fromUtf8(c.text)) << c.size;
    }
    // A missing file gives -1 and no exception, and the text below passes that number on as bytes.
    EXPECT_EQ(TF_Notify::TamanhoArquivoBytes(dir.filePath(u"nao_existe"_qs)), -1);
    EXPECT_EQ(TF_Notify::getTamanhoArquivoFormatado(dir.filePath(u"nao_existe"_qs)), u"-1 bytes"_qs);
}

TEST(NotifyTagsTest, PlaceholdersAreReplacedWhateverTheirCase) {
    TEntidade e;
    e.adicionarTag(u"<EMPRESA_CNPJ>"_qs, u"12.345.678/0001-90"_qs);
    // Numbers go into the text with a decimal comma and no thousands separator, so 1500.5 becomes
    // 1500,5. The null value of the next tag removes its placeholder and leaves nothing in its
    // place.
    e.adicionarTag(u"<VALOR>"_qs, 1500.5);
    e.adicionarTag(u"<VAZIO>"_qs, QVariant());
    EXPECT_EQ(TF_Notify::SubstituiVariavelMensagem(
                  e.ListaTags, u"CNPJ <empresa_cnpj> / <Empresa_CNPJ>: valor <valor>.<vazio>"_qs),
              u"CNPJ 12.345.678/0001-90 / 12.345.678/0001-90: valor 1500,5."_qs);
}

namespace {

// The objects shared by the tests: entity list, two files to attach and the form last created by
// make. Entity 40 is in the tables but not in the list, as it stands for the user and not for a
// recipient.
class NotifyTest : public FrameDbTest {
protected:
    void SetUp() override {
        FrameDbTest::SetUp();
        testApp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(8, 30)));
        // The employee below is stored with blanks around this name, so the user's own address is
        // found only if the comparison ignores them.
        connection->session().userName = u"MARIA"_qs;
        ASSERT_TRUE(dir.isValid());
        exec(u"INSERT INTO KAVRA.PROCESSO_NOTIFICACAO VALUES (1, 'Financeiro', 'financeiro@kavra.com.br')"_qs);
        exec(u"INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES "
             "(10, 100, 'Frigorífico Boa Carne Ltda'), (20, 200, 'Laticínios Serra Azul SA'), "
             "(30, 300, 'Sem Endereço ME'), (40, 400, 'Maria da Silva')"_qs);
        // Entity 10 has two addresses of type FI and one of another type, entity 20 has one, and
        // entity 30 has none. The tests use these for joining addresses, for leaving a type out
        // and for refusing a recipient.
        exec(u"INSERT INTO KAVRA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES "
             "(1, 10, 'FI', 'contas@boacarne.com.br'), (2, 10, 'CO', 'vendas@boacarne.com.br'), "
             "(3, 10, 'FI', 'tesouraria@boacarne.com.br'), (4, 20, 'FI', 'financeiro@serraazul.com.br'), "
             "(5, 40, 'PE', 'maria@kavra.com.br')"_qs);
        exec(u"INSERT INTO KAVRA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, ID_ENTIDADE) VALUES (1, 'Maria da Silva', ' MARIA ', 40)"_qs);
        // The key is the id as text, and the tag value contains the id, so a text filled in from
        // the wrong entity shows at once. The attachment tag starts as null and gets its value
        // during the send.
        for (int id : {10, 20, 30}) {
            auto e = std::make_shared<TEntidade>();
            e->idEntidade = id;
            e->adicionarTag(u"<EMPRESA_CNPJ>"_qs, u"CNPJ-%1"_qs.arg(id));
            e->adicionarTag(u"<LISTA_ANEXO>"_qs, QVariant());
            entidades.add(QString::number(id), e);
        }
        // Eleven bytes long, which is the size the attachment list is expected to show.
        boleto = file(u"boleto.pdf"_qs, "%PDF boleto");
        nota = file(u"nota.xml"_qs, "<nfe/>");
    }
    void TearDown() override {
        // Null when a test created no form or when SetUp stopped early.
        if (form) form->release();
        Clock::set({});
    }

    QString file(const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // The file is closed when f goes out of scope, so the bytes are on disk by the time the
        // caller uses the path.
        return f.fileName();
    }
    static TAnexo anexo(const QString &path) {
        TAnexo a;
        a.nomeArquivo = QFileInfo(path).fileName();
        a.caminhoArquivo = path;
        // The size is read here, so the file should exist at this point. Tests that need a lost
        // file start from a real one and change the path afterwards.
        a.tamanhoArquivo = TF_Notify::getTamanhoArquivoFormatado(path);
        return a;
    }
    TF_Notify *make() {
        // Only the latest form is remembered for TearDown, so a test that needs a second one
        // creates and releases it itself.
        form = ui::Application::instance().createForm<TF_Notify>();
        return form;
    }
    QStringList rows(const QString &sql) {
        QStringList out;
        // A query of its own, so reading the tables does not move or close those of the form.
        db::Query q(u"Data_Base"_qs);
        q.sql().setText(sql);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i) cells << q.field(i).asString();
            out << cells.join(u'|');
        }
        return out;
    }
    QStringList recipients() {
        return rows(u"SELECT CHAVE, DESTINATARIO FROM KAVRA.NOTIFICACAO ORDER BY ID_NOTIFICACAO"_qs);
    }
    // Reads through the form's own query and leaves it on the first row. A test that needs another
    // row must position it after this call.
    QStringList grid() {
        QStringList out;
        db::Query &q = form->qryDestinatario;
        for (q.first(); !q.eof(); q.next())
            out << QStringList{q.fieldByName(u"SELECIONADO"_qs).asString(), q.fieldByName(u"ID_ENTIDADE"_qs).asString(),
                               q.fieldByName(u"CODIGO_CLIENTE"_qs).asString(), q.fieldByName(u"RAZAO_SOCIAL"_qs).asString(),
                               q.fieldByName(u"EMAIL"_qs).asString()}
                       .join(u'|');
        q.first();
        return out;
    }
    std::shared_ptr<TNotificacoes> notificacao(double id, const QString &to) {
        auto n = std::make_shared<TNotificacoes>();
        n->chave = id;
        n->tabela = u"TITULO_RECEBER"_qs;
        n->remetente = u"financeiro@kavra.com.br"_qs;
        n->destinatario = to;
        n->assunto = u"Boleto <EMPRESA_CNPJ>"_qs;
        n->mensagem = u"Segue boleto de <empresa_cnpj>. Anexos: <lista_anexo>"_qs;
        n->idProcesso = 1;
        n->codigoEmpresa = 7;
        // The id arrives as a double, but 10.0 is written as "10", which matches the key made from
        // the integer.
        n->Entidade = entidades.find(QString::number(id));
        return n;
    }

    QTemporaryDir dir;
    TListaEntidades entidades;
    QString boleto, nota;
    TF_Notify *form = nullptr;
};

} // namespace

TEST_F(NotifyTest, NotificarWritesTheQueueAndTheAttachmentsOfEachRecipient) {
    printtest::Dialogs dialogs;
    make();
    // The second argument names the entity an attachment is for, with 0 meaning no restriction.
    ASSERT_TRUE(form->adicionarAnexo(anexo(boleto), 0));    // every recipient
    ASSERT_TRUE(form->adicionarAnexo(anexo(nota), 20));     // entity 20 only
    TListaNotificacoes lista;
    for (int id : {10, 20}) {
        auto n = notificacao(id, id == 10 ? u"contas@boacarne.com.br;tesouraria@boacarne.com.br"_qs
                                          : u"financeiro@serraazul.com.br"_qs);
        // Both files are given to both notifications. Leaving nota.xml out for entity 10 is the
        // work of the send, which compares the entity of the attachment.
        for (const auto &[name, a] : form->listaAnexos) n->ListaAnexos.add(name, a);
        lista.add(QString::number(id), n);
    }
    EXPECT_TRUE(form->notificar(lista));
    EXPECT_TRUE(dialogs->records().isEmpty());

    // The database is new, so the ids start at 1. The date comes from the fixed clock and the user
    // from the session, and the tags in subject and message are already replaced in the stored
    // text.
    EXPECT_EQ(rows(u"SELECT ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, USUARIO_CRIACAO, TIPO, REMETENTE, "
                   "DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, CODIGO_EMPRESA FROM KAVRA.NOTIFICACAO "
                   "ORDER BY ID_NOTIFICACAO"_qs),
              (QStringList{u"1|1|09/03/2026 08:30:00|MARIA|E|financeiro@kavra.com.br|contas@boacarne.com.br;"
                           "tesouraria@boacarne.com.br|Boleto CNPJ-10|Segue boleto de CNPJ-10. Anexos: boleto.pdf|0|"
                           "TITULO_RECEBER|10|7"_qs,
                           u"2|1|09/03/2026 08:30:00|MARIA|E|financeiro@kavra.com.br|financeiro@serraazul.com.br|"
                           "Boleto CNPJ-20|Segue boleto de CNPJ-20. Anexos: boleto.pdf; nota.xml|0|TITULO_RECEBER|20|7"_qs}));
    // Three rows: the file for everyone once for each notification, and the one for entity 20 only
    // under id 2. The content is compared as well as the name.
    EXPECT_EQ(rows(u"SELECT ID_NOTIFICACAO, NOME_ARQUIVO, ANEXO FROM KAVRA.NOTIFICACAO_ANEXO "
                   "ORDER BY ID_NOTIFICACAO_ANEXO"_qs),
              (QStringList{u"1|boleto.pdf|%PDF boleto"_qs, u"2|boleto.pdf|%PDF boleto"_qs, u"2|nota.xml|<nfe/>"_qs}));
}

TEST_F(NotifyTest, FailuresAreShownAndTheOthersStillGo) {
    printtest::Dialogs dialogs;
    make();
    TAnexo perdido = anexo(boleto);
    perdido.nomeArquivo = u"perdido.pdf"_qs;
    // Nothing exists at this path, so reading the file fails during the send and not when the
    // attachment is added.
    perdido.caminhoArquivo = dir.filePath(u"perdido.pdf"_qs);
    ASSERT_TRUE(form->adicionarAnexo(perdido, 0));
    TListaNotificacoes lista;
    // The three entries cover three outcomes: 10 is stored but its attachment fails, 20 fails on
    // the id already taken, and 30 succeeds with id 3.
    auto first = notificacao(10, u"contas@boacarne.com.br"_qs);
    first->ListaAnexos.add(u"perdido.pdf"_qs, form->listaAnexos.find(u"perdido.pdf"_qs));
    lista.add(u"10"_qs, first);
    exec(u"INSERT INTO KAVRA.NOTIFICACAO (ID_NOTIFICACAO) VALUES (2)"_qs);   // the second id is taken
    lista.add(u"20"_qs, notificacao(20, u"financeiro@serraazul.com.br"_qs));
    lista.add(u"30"_qs, notificacao(30, u"fiscal@semendereco.com.br"_qs));

    // The last one succeeds, yet the send is reported as failed.
    EXPECT_FALSE(form->notificar(lista));
    const QList<ui::DialogRecord> shown = dialogs->takeRecords();
    // One error for each failure, in the order of the list, with different texts for the
    // attachment and for the notification.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].kind, ui::DialogKind::Error);
    EXPECT_TRUE(shown[0].text.startsWith(u"Erro ao gerar Anexo Notificação. Erro: "_qs)) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[1].text.startsWith(u"Erro ao gerar Notificação. Erro: "_qs)) << shown[1].text.toStdString();
    // The row inserted by the test has no CHAVE, so the condition leaves only what the send wrote.
    // Notification 1 stays even though its attachment failed.
    EXPECT_EQ(rows(u"SELECT ID_NOTIFICACAO, CHAVE FROM KAVRA.NOTIFICACAO WHERE CHAVE IS NOT NULL"_qs),
              (QStringList{u"1|10"_qs, u"3|30"_qs}));
    EXPECT_TRUE(rows(u"SELECT 1 FROM KAVRA.NOTIFICACAO_ANEXO"_qs).isEmpty());
}

TEST_F(NotifyTest, TheBlockCommitsOnlyWithoutAnOuterTransaction) {
    printtest::Dialogs dialogs;
    make();
    TListaNotificacoes lista;
    lista.add(u"10"_qs, notificacao(10, u"contas@boacarne.com.br"_qs));
    // The caller's transaction covers an update of its own, which shows whether the send commits
    // work that is not its own.
    database.startTransaction();
    exec(u"UPDATE KAVRA_VEN.ENTIDADE SET ATIVA = 1"_qs);
    EXPECT_TRUE(form->notificar(lista));
    EXPECT_TRUE(database.inTransaction());   // the caller's transaction is still open
    // The rollback must undo the notification and the update together. Had the send committed,
    // both would remain.
    database.rollback();
    EXPECT_TRUE(recipients().isEmpty());
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM KAVRA_VEN.ENTIDADE WHERE ATIVA = 1"_qs), QStringList{u"0"_qs});
    // the statement keeps its COMMIT for the next call
    EXPECT_GE(form->qryInserirNotificacoes.sql().indexOf(u"COMMIT;"_qs), 0);

    // The same list again, now with no transaction open: the send commits by itself. A single row
    // is expected because the first one was rolled back.
    EXPECT_TRUE(form->notificar(lista));
    EXPECT_FALSE(database.inTransaction());
    EXPECT_EQ(recipients(), QStringList{u"10|contas@boacarne.com.br"_qs});
}

TEST_F(NotifyTest, ScreenListsRecipientsSenderAndAttachments) {
    printtest::Dialogs dialogs;
    make();
    ASSERT_TRUE(form->adicionarAnexo(anexo(boleto), 0));
    form->gerenciarNotificacoes(1, u"TITULO_RECEBER"_qs, entidades, 7, true);
    // Every recipient starts marked. Addresses of type FI are joined with a semicolon, the one of
    // type CO is left out, and the entity without an address is listed with an empty one.
    EXPECT_EQ(grid(), (QStringList{u"1|10|100|Frigorífico Boa Carne Ltda|contas@boacarne.com.br;tesouraria@boacarne.com.br"_qs,
                                   u"1|20|200|Laticínios Serra Azul SA|financeiro@serraazul.com.br"_qs,
                                   u"1|30|300|Sem Endereço ME|"_qs}));
    // The address registered for the process comes first and is the one selected.
    EXPECT_EQ(form->cmbRemetente->currentText(), u"financeiro@kavra.com.br"_qs);
    EXPECT_EQ(form->cmbRemetente->count(), 2);   // then the user's own address
    EXPECT_EQ(form->meMensagens->height(), 248);
    form->show();
    ASSERT_EQ(form->lvAnexos->topLevelItemCount(), 1);
    EXPECT_EQ(form->lvAnexos->topLevelItem(0)->text(0), u"boleto.pdf"_qs);
    EXPECT_EQ(form->lvAnexos->topLevelItem(0)->text(1), u"11 bytes"_qs);
    EXPECT_TRUE(form->pnlAnexo->isVisible());

    // The same name again, in another case, is refused.
    TAnexo outra = anexo(nota);
    outra.nomeArquivo = u"BOLETO.PDF"_qs;
    // The content and the entity differ from the first file, so it is the name alone, compared
    // without regard to case, that causes the refusal.
    EXPECT_FALSE(form->adicionarAnexo(outra, 20));
    EXPECT_EQ(dialogs->takeRecords(),
              (QList<ui::DialogRecord>{{ui::DialogKind::Warning, u"Aviso"_qs,
                                        u"ATENÇÃO: O Arquivo \" BOLETO.PDF\" já foi anexado. Por favor verifique."_qs}}));
    // The button acts on the current item, so one is chosen first. The file must leave both the
    // visible list and the form's own, as the send works from the latter.
    form->lvAnexos->setCurrentItem(form->lvAnexos->topLevelItem(0));
    form->btnRemoverAnexo->click();
    EXPECT_EQ(form->lvAnexos->topLevelItemCount(), 0);
    EXPECT_TRUE(form->listaAnexos.isEmpty());

    // Selection buttons.
    db::Query &q = form->qryDestinatario;
    // Records count from 1, so this is the second row. The marks become 1, 0, 1 and the inversion
    // has to give 0, 1, 0; starting from mixed marks tells an inversion from clearing or marking
    // all rows.
    q.setRecNo(2);
    q.edit();
    q.fieldByName(u"SELECIONADO"_qs).setValue(0);
    q.post();
    form->b_InverterSelecao->click();
    const QStringList inverted = grid();
    EXPECT_TRUE(inverted[0].startsWith(u"0|"_qs));
    EXPECT_TRUE(inverted[1].startsWith(u"1|"_qs));
    EXPECT_TRUE(inverted[2].startsWith(u"0|"_qs));
    form->b_DesmarcarTodos->click();
    // The loop keeps the returned list alive until it ends, so iterating over the result of the
    // call is valid.
    for (const QString &row : grid()) EXPECT_TRUE(row.startsWith(u"0|"_qs));

    // For another process the addresses stay empty and the memo is taller.
    TF_Notify *other = ui::Application::instance().createForm<TF_Notify>();
    // Both the process and the last argument differ from the first call: this form is opened
    // without its attachment panel.
    other->gerenciarNotificacoes(5, u"X"_qs, entidades, 7, false);
    EXPECT_EQ(other->meMensagens->height(), 378);
    // This form is never shown, so isVisible would be false for any child. isVisibleTo asks
    // whether the panel would show together with the form.
    EXPECT_FALSE(other->pnlAnexo->isVisibleTo(other));
    // No address is registered for process 5, so the user's own is the first choice.
    EXPECT_EQ(other->cmbRemetente->currentText(), u"maria@kavra.com.br"_qs);
    other->qryDestinatario.first();
    EXPECT_TRUE(other->qryDestinatario.fieldByName(u"EMAIL"_qs).isNull());
    // TearDown knows only the form created by make, so this one is released here.
    other->release();
}

TEST_F(NotifyTest, ValidationRefusesOneProblemAtATime) {
    printtest::Dialogs dialogs;
    make();
    struct Case {
        const char *field;
        QVariant value;
        const char *message;
    };
    // Null, empty and blank values all count as missing. In the last two cases the first address
    // is good: a final semicolon leaves an empty second one, and vendas@boacarne has no dot.
    const Case cases[] = {
        {"mensagem", u"  "_qs, "É Necessário Informar uma Mensagem para a Entidade: "},
        {"remetente", QVariant(), "É Necessário Informar o Remetente para a Entidade: "},
        {"assunto", u""_qs, "É Necessário Informar o Assunto para a Entidade: "},
        {"destinatario", u" "_qs, "É Necessário informar o Email para a Entidade: "},
        {"destinatario", u"contas@boacarne.com.br;"_qs, "Email Inválido para a Entidade: "},
        {"destinatario", u"contas@boacarne.com.br;vendas@boacarne"_qs, "Email Inválido para a Entidade: "},
    };
    for (const Case &c : cases) {
        // Starts from a valid notification each time, so the field changed below is the only
        // possible cause of the refusal.
        auto n = notificacao(10, u"contas@boacarne.com.br"_qs);
        n->nome = u"Frigorífico Boa Carne Ltda"_qs;
        const QString field = QString::fromLatin1(c.field);
        if (field == u"mensagem"_qs) n->mensagem = c.value;
        if (field == u"remetente"_qs) n->remetente = c.value;
        if (field == u"assunto"_qs) n->assunto = c.value;
        if (field == u"destinatario"_qs) n->destinatario = c.value;
        TListaNotificacoes lista;
        lista.add(u"10"_qs, n);
        EXPECT_FALSE(form->validarListaDeEmail(lista)) << c.message;
        const QList<ui::DialogRecord> shown = dialogs->takeRecords();
        // Exactly one warning, which names the entity by its key and name.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].kind, ui::DialogKind::Warning);
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message) + u"10 - Frigorífico Boa Carne Ltda!"_qs);
    }
    TListaNotificacoes good;
    // Blanks around the whole list are accepted, unlike the empty address after a final semicolon.
    good.add(u"10"_qs, notificacao(10, u" contas@boacarne.com.br;tesouraria@boacarne.com.br "_qs));
    EXPECT_TRUE(form->validarListaDeEmail(good));
}

TEST_F(NotifyTest, SendingFromTheScreen) {
    printtest::Dialogs dialogs;
    make();
    ASSERT_TRUE(form->adicionarAnexo(anexo(boleto), 0));
    form->gerenciarNotificacoes(1, u"TITULO_RECEBER"_qs, entidades, 7, true);
    form->show();
    form->edtAssunto->setText(u"Boleto <EMPRESA_CNPJ>"_qs);

    // Nothing marked.
    form->b_DesmarcarTodos->click();
    // Queued before the click, since the question is asked and answered while the click is still
    // running.
    dialogs->answer(ui::mrYes);
    form->btnEnviar->click();
    // The last record is the result; the question that was answered comes before it.
    EXPECT_EQ(dialogs->takeRecords().last().text,
              u"ATENÇÃO! Não existe(m) destinatário(s) selecionado(s). Por favor verifique."_qs);

    // The entity without an address is refused; the screen keeps what was typed.
    form->b_SelecionarTodos->click();
    form->meMensagens->setPlainText(u"Prezado cliente, segue boleto (<LISTA_ANEXO>)."_qs);
    dialogs->answer(ui::mrYes);
    form->btnEnviar->click();
    // Two of the three recipients are valid, yet nothing is queued: the check covers the whole
    // list before the first row is written.
    EXPECT_EQ(dialogs->takeRecords().last().text,
              u"É Necessário informar o Email para a Entidade: 30 - Sem Endereço ME!"_qs);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->meMensagens->toPlainText(), u"Prezado cliente, segue boleto (<LISTA_ANEXO>)."_qs);
    EXPECT_TRUE(recipients().isEmpty());

    // A new address typed in the grid is registered, in lower case.
    db::Query &q = form->qryDestinatario;
    // The third record is entity 30, the one just refused. The edit has to be posted before the
    // send reads the row.
    q.setRecNo(3);
    q.edit();
    q.fieldByName(u"EMAIL"_qs).setAsString(u"Fiscal@SemEndereco.com.br"_qs);
    q.post();
    dialogs->answer(ui::mrYes);
    form->btnEnviar->click();
    EXPECT_EQ(dialogs->takeRecords().last(),
              (ui::DialogRecord{ui::DialogKind::Warning, u"Aviso"_qs, u"Notificações Geradas com Sucesso!"_qs}));
    EXPECT_FALSE(form->isVisible());
    // The queue keeps the address as it was typed; only the registered copy further down is in
    // lower case.
    EXPECT_EQ(recipients(), (QStringList{u"10|contas@boacarne.com.br;tesouraria@boacarne.com.br"_qs,
                                         u"20|financeiro@serraazul.com.br"_qs, u"30|Fiscal@SemEndereco.com.br"_qs}));
    EXPECT_EQ(rows(u"SELECT MENSAGEM FROM KAVRA.NOTIFICACAO WHERE CHAVE = 30"_qs),
              QStringList{u"Prezado cliente, segue boleto (boleto.pdf)."_qs});
    // One attachment for three recipients gives three rows.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM KAVRA.NOTIFICACAO_ANEXO"_qs), QStringList{u"3"_qs});
    // The addresses stored by SetUp have ids 1 to 5, so the condition leaves only the newly
    // registered one. Its type is FI, the same type this process used to find the other addresses.
    EXPECT_EQ(rows(u"SELECT ID_ENTIDADE, TIPO_MAIL, EMAIL FROM KAVRA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE_EMAIL > 1000"_qs),
              QStringList{u"30|FI|fiscal@semendereco.com.br"_qs});
    EXPECT_TRUE(form->listaNotificacoes.isEmpty());
    EXPECT_EQ(form->listaAnexos.count(), 1);   // the form's attachments outlive the send
}

TEST_F(NotifyTest, AFailedSendIsNotReportedAsSuccess) {
    printtest::Dialogs dialogs;
    make();
    TAnexo perdido = anexo(boleto);
    // Only the path changes, so the attachment keeps a valid name and size and the failure comes
    // when the file is read.
    perdido.caminhoArquivo = dir.filePath(u"apagado.pdf"_qs);
    ASSERT_TRUE(form->adicionarAnexo(perdido, 0));
    // A list with one recipient keeps the dialogs to a single failure.
    TListaEntidades one;
    one.add(u"20"_qs, entidades.find(u"20"_qs));
    form->gerenciarNotificacoes(1, u"TITULO_RECEBER"_qs, one, 7, true);
    form->edtAssunto->setText(u"Boleto"_qs);
    form->meMensagens->setPlainText(u"Segue."_qs);
    dialogs->answer(ui::mrYes);
    form->btnEnviar->click();
    const QList<ui::DialogRecord> shown = dialogs->takeRecords();
    // The question, the error for the attachment and the closing warning, in that order. The
    // success message must not appear.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1].kind, ui::DialogKind::Error);
    EXPECT_EQ(shown[2].kind, ui::DialogKind::Warning);
    EXPECT_EQ(shown[2].text, u"Nem todas as Notificações foram geradas. Verifique as mensagens de erro."_qs);
    // The notification itself stays in the queue without its file, which is why the closing text
    // speaks of errors to be checked.
    EXPECT_EQ(recipients(), QStringList{u"20|financeiro@serraazul.com.br"_qs});
}

namespace {

// Runs `action` while answering the lookup it opens: OK on its first row,
// or cancel. Returns the statement the lookup ran.
QString withLookup(bool choose, const std::function<void()> &action) {
    // Stays empty if no lookup opens, so a caller that checks the statement also finds out that
    // the lookup never appeared.
    QString sql;
    QTimer answer;
    // The action does not return while the lookup is open. A timer with interval 0 fires inside
    // the lookup's own event loop and can answer it from there.
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *lookup = qobject_cast<TPesquisaMarcadores *>(QApplication::activeModalWidget())) {
            // The statement is copied before the result is set, as the lookup may be gone once the
            // action returns.
            sql = lookup->Query.sql().text();
            lookup->Query.first();
            lookup->setModalResult(choose ? ui::mrOk : ui::mrCancel);
        }
    });
    // Started before the action, because nothing after that call runs until the lookup has closed.
    answer.start();
    action();
    return sql;
}

} // namespace

TEST_F(NotifyTest, TemplatesAndRegisteredAddressesComeFromTheLookups) {
    printtest::Dialogs dialogs;
    // The second template belongs to process 2. With the statement limited to process 1, the first
    // row can only be the first template.
    exec(u"INSERT INTO KAVRA.AUTO_TEXTO VALUES (1, 1, 'Boleto <EMPRESA_CNPJ>', 'Segue o boleto.'), "
         "(2, 2, 'Pedido', 'Segue o pedido.')"_qs);
    make();
    form->gerenciarNotificacoes(1, u"TITULO_RECEBER"_qs, entidades, 7, false);
    form->meMensagens->setPlainText(u"Prezado cliente,"_qs);
    const QString sql = withLookup(true, [&] { form->btnLocalizarAssunto->click(); });
    EXPECT_TRUE(sql.contains(u"where a.id_processo_notificacao = 1"_qs)) << sql.toStdString();
    EXPECT_EQ(form->edtAssunto->text(), u"Boleto <EMPRESA_CNPJ>"_qs);
    // The text typed earlier is kept and the template goes on a new line after it, while the
    // subject is set from the template.
    EXPECT_EQ(form->meMensagens->toPlainText(), u"Prezado cliente,\nSegue o boleto."_qs);

    // The first recipient's other addresses: not of the process's type.
    form->qryDestinatario.first();
    const QString emails = withLookup(true, [&] { form->btnEmailDestinatario->click(); });
    EXPECT_TRUE(emails.contains(u"em.tipo_mail <> 'FI' and e.codigo_entidade = 100"_qs)) << emails.toStdString();
    // The chosen address is added after the two already there and does not replace them.
    EXPECT_EQ(form->qryDestinatario.fieldByName(u"EMAIL"_qs).asString(),
              u"contas@boacarne.com.br;tesouraria@boacarne.com.br;vendas@boacarne.com.br"_qs);
    withLookup(false, [&] { form->btnEmailDestinatario->click(); });   // cancel changes nothing
    EXPECT_EQ(form->qryDestinatario.fieldByName(u"EMAIL"_qs).asString(),
              u"contas@boacarne.com.br;tesouraria@boacarne.com.br;vendas@boacarne.com.br"_qs);
    // Covers the whole test: neither choosing nor cancelling may raise a message.
    EXPECT_TRUE(dialogs->records().isEmpty());
}
