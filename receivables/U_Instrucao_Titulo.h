#pragma once
#include "frame/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "receivables/InstrucaoLoteRegras.h"
#include "receivables/U_Instrucao_Titulo_Detalhe.h"

#include <functional>

class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class TPesquisaTitulosInstrucao;
namespace kavra::ui {
class DBGrid;
}

// The bank account chosen for an instruction that changes a title's
// collection species.
class TContaCorrente {
public:
    double sequencialContaCorrente = 0, numeroConta = 0, codigoBanco = 0;
    QString descricaoConta, nomeBanco, codigoAgencia, nomeAgencia;
    // Loads the account of that key (everything cleared, the key 0, when there is none).
    void carregaDados(double chave);
    void limpaDados();
    double getSequencialContaCorrente() const { return sequencialContaCorrente; }
};

// Applies one collection instruction to several open titles of a goods
// return at once: the user builds a work list of titles with the instruction,
// its complement and observation, and confirms it in one unit.
class TF_Instrucao_Titulo : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Instrucao_Titulo(QWidget *parent = nullptr);
    ~TF_Instrucao_Titulo() override;

    kavra::db::Query Q_Titulo{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_Titulo{&Q_Titulo};
    QLineEdit *Edit_Instrucao, *Edit_Especie, *EdtEmpresaLocal, *EdtContaCorrente;
    kavra::ui::SpeedButton *b_instrucao, *b_especie, *b_pesquisaEmpresaLocal, *b_pesquisaContaCorrente, *b_seleciona, *b_adiciona,
        *b_remove, *b_confirmar;
    QLabel *Lb_Instrucao, *Lb_Especie, *lblDescricaoEmpresaLocal, *lblDescricaoContaCorrente, *lblDescricaoBanco,
        *lblDescricaoAgencia, *Label6;
    QFrame *pnlContaCorrente;
    kavra::ui::DBGrid *DBGrid1;
    QTableWidget *DBGrid2;
    TF_Instrucao_Titulo_Detalhe *Detalhe;
    TPesquisaTitulosInstrucao *Pesquisa;

    bool devolucao = false;
    TContaCorrente contaCorrenteSelecionada;
    // What the goods return holds at the moment it is read (the wizard sets it).
    std::function<InstrucaoLote::DadosDevolucao()> DadosDevolucao;
    // The work list and the instructions this screen wrote while open.
    QList<InstrucaoLote::Linha> linhas;
    QList<double> gravadas;

    void FormShow();
    void Edit_InstrucaoExit();
    void b_instrucaoClick();
    void Edit_EspecieExit();
    void b_especieClick();
    void EdtEmpresaLocalExit(bool pesquisa);
    bool EdtContaCorrenteExit(bool pesquisa);
    void b_selecionaClick();
    void b_adicionaClick();
    void b_removeClick();
    void b_confirmarClick();
    void FormCloseQuery(bool &CanClose);
    // The screen's own title list, from the search panel; nothing in a goods return.
    void B_PesquisaClick();
    void SpeedButton2Click();

private:
    InstrucaoLote::Linha linhaDoTitulo(const QString &complemento, kavra::DateTime data, const QString &observacao);
    QList<int> selecionadas() const;
    void limpaConta();
    void mostraLinhas();
    double empresa() const;
    QString m_sqlTitulo;
};

extern TF_Instrucao_Titulo *F_Instrucao_Titulo;
