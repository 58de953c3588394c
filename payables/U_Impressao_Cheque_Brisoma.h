#pragma once
#include "frame/C_Form.h"
#include "host_api/TRDprint.h"
#include "payables/EmissaoCheque.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

class QLabel;
class QLineEdit;
class TF_Impressao_Cheque_Modifica_Brisoma;
namespace kavra::ui {
class DBGrid;
}

// The cheque printing screen: the unprinted cheque movements of the chosen
// account, printed on the bank's cheque layout and numbered, with their
// backs, their text copy, the issued-cheque list and the receipts. Its work
// lines live in a table of the connection's own, built again at each opening.
class TF_Impressao_Cheque_Brisoma : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Impressao_Cheque_Brisoma(QWidget *parent = nullptr);
    ~TF_Impressao_Cheque_Brisoma() override;

    kavra::db::Query Q_Work{QStringLiteral("Data_Base")};
    kavra::db::UpdateSql UpdateSQL_Work;
    kavra::db::DataSource DS_Work{&Q_Work};

    QLineEdit *AdrockSpinEdit1;   // bank
    QLineEdit *Edit1;             // agency
    QLineEdit *AdrockSpinEdit2;   // account number
    QLineEdit *AdrockSpinEdit3;   // first cheque number
    QLineEdit *AdrockSpinEdit4;   // last cheque number
    QLabel *Label_Banco, *Label_Agencia, *Label_Conta, *Label_Total;
    kavra::ui::SpeedButton *b_conta, *SpeedButton3, *SpeedButton4;
    kavra::ui::SpeedButton *b_executa, *B_Print, *b_verso, *SpeedButton1, *b_relacao, *SpeedButton2;
    kavra::ui::SpeedButton *B_selecionar, *b_adiciona, *b_modifica, *b_exclui;
    kavra::ui::DBGrid *DBGrid1;
    // The character printer the fronts, backs and copies go to.
    kavra::host_api::TRDprint RDprint1;
    // Where "Cheque.txt" is written before it goes to the printer.
    QString PastaCopia;

    // Read and set by the dialogs and reports.
    int seq_conta = 0;
    int contador = 0;
    QString user;
    QString clausula_in_movimento;
    double inicial_copia = 0;
    double inicial_cheque = 0;

    // Without the right to write bank movements the screen only shows,
    // reprints and reports.
    bool SomenteLeitura() const { return FSomenteLeitura; }
    // The bank's name as shown beside its code.
    QString NomeBanco() const;
    // The movement keys of the lines selected in the grid, in list order.
    QList<double> MovimentosSelecionados() const;

    void AdrockSpinEdit1Exit();
    void Edit1Exit();
    void AdrockSpinEdit2Exit();
    void b_contaClick(QObject *Sender);
    void SpeedButton3Click(QObject *Sender);
    void SpeedButton4Click(QObject *Sender);
    void b_executaClick(QObject *Sender);
    void B_PrintClick(QObject *Sender);
    void b_versoClick(QObject *Sender);
    void SpeedButton1Click(QObject *Sender);
    void b_relacaoClick(QObject *Sender);
    void SpeedButton2Click(QObject *Sender);
    void B_selecionarClick(QObject *Sender);
    void b_adicionaClick(QObject *Sender);
    void b_modificaClick(QObject *Sender);
    void b_excluiClick(QObject *Sender);

    // The list of the account again: filter, buttons and total.
    void AtualizaLista();
    // The total alone (after a change of a line).
    void AtualizaTotal();

    // Fronts of the lines, numbered from inicial_cheque; false when the
    // printer set-up was cancelled (nothing printed, nothing numbered).
    bool Imprime_Cheque(const std::vector<EmissaoCheque::LinhaCheque> &Linhas);
    void Impressao_Verso(const std::vector<EmissaoCheque::LinhaCheque> &Linhas);
    // The copy file of the lines, after asking the first copy number.
    void ImprimeCopia(const std::vector<EmissaoCheque::LinhaCheque> &Linhas);
    // The issued-cheque list of the movement keys.
    void RelacaoCheques(const QString &Chaves);

private:
    void FormCreate(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void abreTrabalho(const QString &Filtro);
    void habilitaLista(bool TemLinhas);
    void recusa(const QString &Mensagem, QWidget *Foco);
    qlonglong numero(QLineEdit *Edit) const;
    int banco() const;
    void pesquisa(QLineEdit *Campo, const QString &Sql, void (TF_Impressao_Cheque_Brisoma::*Saida)());
    std::vector<EmissaoCheque::LinhaCheque> faixa();

    TF_Impressao_Cheque_Modifica_Brisoma *FModifica = nullptr;
    double FSequencialAgencia = 0;
    bool FSomenteLeitura = false;
    bool FTabelaCriada = false;
    bool FOcupado = false;
};

extern TF_Impressao_Cheque_Brisoma *F_Impressao_Cheque_Brisoma;

// The export's work: the screen created and shown, modal or not.
void ExImpressaoChequeBrisoma(bool Modal);
