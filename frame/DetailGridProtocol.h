#pragma once
#include "frame/C_Global_Form.h"
#include "platform/ui/Event.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

#include <functional>

namespace kavra::db {
class Query;
}
namespace kavra::ui {
class Translation;
}

// What the record-edit dialogs of generations 2 and 5 share: the dialog
// edits the current record of a list screen's cached query and saves it
// through the query's update object in a database transaction; the user's
// rights decide what may be opened and whether a change opening is
// read-only.
class TDetailGridProtocol : public kavra::ui::Form {
    Q_OBJECT
public:
    // A control's state as a read-only opening found it.
    struct TSavedObject {
        QPointer<QObject> SavedObject;
        QString SavedClass;   // "TSpeedButton", "TMenuItem", "TDBGrid"
        bool Enabled = false;
        bool ReadOnly = false;
        kavra::ui::NotifyEvent OnShow;
    };

    TToolBarStrip *ToolBarStrip;
    QVBoxLayout *FormLayout;
    kavra::ui::SpeedButton *B_Novo;
    kavra::ui::SpeedButton *B_Grava;
    kavra::ui::SpeedButton *B_Sair;
    kavra::ui::PopupMenu *PopupMenu1;
    kavra::ui::MenuItem *Novo1, *Grava1, *Sair1;
    kavra::ui::PopupMenu *PopupMenu2;
    kavra::ui::MenuItem *Adiciona1, *Modifica1, *Exclui1;
    kavra::ui::Translation *siLang;

    kavra::db::Query *MainTable = nullptr;
    QWidget *FirstTabField = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Called inside the save (0) or delete (1) transaction after the cache
    // is applied.
    kavra::ui::Event<int> OnCommit;
    kavra::ui::Event<int> OnCancel;
    // Rules a stored record must meet when the clerk leaves (a payable's cost
    // distribution, say). They run once after each save of the showing: a
    // refusal keeps the window open, and leaving again is not refused, so
    // no rule ever traps the clerk in the window.
    std::function<void()> VerificaAoSair;

    void NovoRegistro(kavra::db::Query &MTable);
    void AlteraRegistro(kavra::db::Query &MTable);
    void ConsultaRegistro(kavra::db::Query &MTable);
    void Altera();
    void Cancela();
    void ExecutaOnExit();

    void B_NovoClick(QObject *Sender);
    void B_GravaClick(QObject *Sender);
    void B_SairClick(QObject *Sender);
    void Novo1Click(QObject *Sender);
    void Grava1Click(QObject *Sender);
    void Sair1Click(QObject *Sender);
    void FormCreate(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormActivate(QObject *Sender);
    void FormClose(QObject *Sender, kavra::ui::CloseAction &Action);
    void FormKeyPress(QObject *Sender, QChar &Key);

    int savedObjectsCount() const { return int(m_saved.size()); }

protected:
    TDetailGridProtocol(QWidget *parent, bool generation5);
    // The generation's own Novo and Grava (virtual in generation 2).
    virtual void novoAction() = 0;
    virtual void gravaAction() = 0;
    void insertRecord();
    void saveRecord();
    void deleteRecord(kavra::db::Query &MTable, bool ask, int answer);
    // Reads NO_Insert, NO_Update and NO_Delete from the server.
    void readRights();
    // Refuses with a message when the right is denied.
    static void requireRight(bool denied, const QString &message);
    QString deleteQuestion() const;
    QString saveQuestion() const;
    // A save of the record during this showing: the leaving rules run again.
    void registroGravado() { m_verificarAoSair = true; }
    // Runs VerificaAoSair when a save is still unchecked; a refusal sets
    // Action to None and is raised again.
    void verificaAoSair(kavra::ui::CloseAction &Action);

private:
    void perguntaAoSair(kavra::ui::CloseAction &Action);
    void restoreSavedObjects();
    void saveAndDisable();
    bool m_generation5;
    QList<TSavedObject> m_saved;
    bool m_saveObjectsNow = false;
    bool m_verificarAoSair = false;
    // A new record as the window first showed it (its defaults): left as it
    // was, it is no change of the clerk's and asks nothing.
    QVariantList m_novoComoAberto;
    bool m_fotografarNovo = false;
};

// The refusals of the record-edit dialogs.
inline const QString MsgSemPermissaoIncluir = QStringLiteral("Você não possui permissão para incluir registros.");
inline const QString MsgSemPermissaoExcluir = QStringLiteral("Você não possui permissão para excluir registros.");

// The logged-in user's rights from the server (true = denied), on a query of
// its own on "Data_Base".
void LeDireitosUsuario(bool &NoInsert, bool &NoUpdate, bool &NoDelete);
