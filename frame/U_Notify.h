#pragma once
#include "frame/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

namespace kavra::ui {
class DBGrid;
class DBLookupComboBox;
} // namespace kavra::ui

// A list of named objects, names compared without regard to case, in the
// order they were added. The objects are shared: a notification refers to
// the form's attachments and the caller's entities without owning them
// alone, so releasing one never releases what the others still use.
template <typename T>
class TListaNomeada {
public:
    using Item = std::pair<QString, std::shared_ptr<T>>;

    int count() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.isEmpty(); }
    void add(const QString &name, std::shared_ptr<T> object) { m_items.append({name, std::move(object)}); }
    int indexOf(const QString &name) const {
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i].first.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    std::shared_ptr<T> find(const QString &name) const {
        const int i = indexOf(name);
        return i < 0 ? nullptr : m_items[i].second;
    }
    const QString &name(int i) const { return m_items[i].first; }
    const std::shared_ptr<T> &object(int i) const { return m_items[i].second; }
    void remove(int i) { m_items.removeAt(i); }
    void clear() { m_items.clear(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    QList<Item> m_items;
};

// A placeholder of a message ("<EMPRESA_CNPJ>", "<LISTA_ANEXO>") and its
// value for one recipient.
class TTag {
public:
    QVariant variavel;
    QVariant valor;
};

// A recipient entity and its tags, by placeholder text.
class TEntidade {
public:
    QVariant idEntidade;
    TListaNomeada<TTag> ListaTags;

    bool adicionarTag(std::shared_ptr<TTag> tag);
    bool adicionarTag(const QVariant &variavel, const QVariant &valor);
};

// An attachment: for every recipient (idEntidade 0) or only for one entity.
class TAnexo {
public:
    QVariant nomeArquivo;      // without folder
    QVariant caminhoArquivo;   // full path
    QVariant tamanhoArquivo;   // size as text
    QVariant idEntidade = 0;
};

// One message to queue.
class TNotificacoes {
public:
    QVariant chave;         // the recipient entity's id
    QVariant tabela;        // the table the notification refers to
    QVariant remetente;
    QVariant destinatario;  // addresses separated by ";"
    QVariant assunto;
    QVariant mensagem;
    QVariant nome;          // the recipient's company name
    QVariant codigoEmpresa;
    QVariant idProcesso;
    TListaNomeada<TAnexo> ListaAnexos;   // by file name
    std::shared_ptr<TEntidade> Entidade = std::make_shared<TEntidade>();
};

using TListaEntidades = TListaNomeada<TEntidade>;        // by entity id as text
using TListaNotificacoes = TListaNomeada<TNotificacoes>;  // by recipient id as text
using TListaAnexos = TListaNomeada<TAnexo>;              // by file name

// The address check of the notification screen.
bool EmailValido(const QString &Email);

// The e-mail notification composer. It writes each message, with its
// attachments, into the notification queue (KAVRA.NOTIFICACAO and
// KAVRA.NOTIFICACAO_ANEXO); the server side sends them. Processes: 1
// financial (address type "FI"), 2 purchasing ("CP").
class TF_Notify : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Notify(QWidget *parent = nullptr);
    ~TF_Notify() override;

    kavra::ui::SpeedButton *btnEnviar;
    QLabel *lblRemetente;
    kavra::ui::DBLookupComboBox *cmbRemetente;
    QLabel *Label1;
    QLineEdit *edtAssunto;
    kavra::ui::SpeedButton *btnLocalizarAssunto;
    QLabel *Label2;
    QPlainTextEdit *meMensagens;
    QGroupBox *grbDestinatario;
    kavra::ui::DBGrid *grdDestinatario;
    kavra::ui::SpeedButton *btnEmailDestinatario;
    kavra::ui::SpeedButton *b_SelecionarTodos;
    kavra::ui::SpeedButton *b_DesmarcarTodos;
    kavra::ui::SpeedButton *b_InverterSelecao;
    QWidget *pnlAnexo;
    QLabel *lblAnexo;
    kavra::ui::SpeedButton *btnAnexarArquivo;
    kavra::ui::SpeedButton *btnRemoverAnexo;
    QTreeWidget *lvAnexos;

    kavra::db::Query qryDestinatario{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql updDestinatario;   // writes nothing: the list lives in memory
    kavra::db::DataSource dstDestinatario{&qryDestinatario};
    kavra::db::Query qryRemetente{QStringLiteral("Data_Base")};
    kavra::db::DataSource dstRemetente{&qryRemetente};
    kavra::db::Query qryEntidade{QStringLiteral("Data_Base")};
    kavra::db::Query qryInserirNotificacoes{QStringLiteral("Data_Base")};
    kavra::db::Query qryInserirAnexoNotificacao{QStringLiteral("Data_Base")};
    kavra::db::Query qryLocalizaEmailEntidade{QStringLiteral("Data_Base")};
    kavra::db::Query qryInserirEmailEntidade{QStringLiteral("Data_Base")};

    double idProcesso = 0;
    double codigoEmpresa = 0;
    QString vTabela;
    TListaNotificacoes listaNotificacoes;
    TListaAnexos listaAnexos;
    TListaEntidades ListaEntidades;   // the caller's entities
    std::shared_ptr<TNotificacoes> notificacoes;

    // Prepares the screen before it is shown.
    void gerenciarNotificacoes(double idTipoProcesso, const QString &tabela, const TListaEntidades &ListaEntidade,
                               double vCodigoEmpresa, bool vExibiListaAnexos);
    // Adds a copy of the attachment for that entity (0: every recipient);
    // false, after a warning, when a file of that name is already attached.
    bool adicionarAnexo(const TAnexo &anexo, double idEntidade);
    // Queues the notifications, each committed on its own; failures are shown
    // one by one and the others still go. False when any of them failed.
    bool notificar(const TListaNotificacoes &pListaNotificacoes);

    static QString getTamanhoArquivoFormatado(const QString &Caminho);
    static qint64 TamanhoArquivoBytes(const QString &arquivo);   // -1 when not found

    bool validarListaDeEmail(const TListaNotificacoes &pListaNotificacoes);
    void alimentarGridDestinatario(const TListaEntidades &ListaEntidade);
    void alimentarListaNotificacoes();
    void removerAnexo(const QString &arquivo);
    static QString SubstituiVariavelMensagem(const TListaNomeada<TTag> &ListaTags, const QString &mensagem);
    // Registers the recipients' new addresses; failures are ignored.
    void GravaEmailsEntidade(const TListaNotificacoes &pListaNotificacoes);

    void btnEnviarClick(QObject *Sender);
    void btnEmailDestinatarioClick(QObject *Sender);
    void btnLocalizarAssuntoClick(QObject *Sender);
    void b_SelecionarTodosClick(QObject *Sender);
    void b_DesmarcarTodosClick(QObject *Sender);
    void b_InverterSelecaoClick(QObject *Sender);
    void btnAnexarArquivoClick(QObject *Sender);
    void btnRemoverAnexoClick(QObject *Sender);
    void lvAnexosDblClick(QObject *Sender);
    void FormShow(QObject *Sender);
    void FormDestroy(QObject *Sender);

private:
    // The address type of the process: "FI", "CP", or Outro for others.
    QString tipoEmail(const QString &Outro) const;
    void marca(const std::function<QVariant(const QVariant &)> &novo);
    void listaAnexo(const TAnexo &anexo);
    // Runs an insert block; its COMMIT only when no outer transaction is open.
    void executaBloco(kavra::db::Query &Bloco);
};

extern TF_Notify *F_Notify;
