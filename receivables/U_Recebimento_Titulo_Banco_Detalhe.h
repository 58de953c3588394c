#pragma once
#include "frame/C_Filter.h"
#include "receivables/RecebimentoDialogos.h"

#include <array>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// The per-title detail of a settlement: gross value, two additions and two
// deductions with their ledger accounts, net value, date and remark of one
// work row. Tag tells the opener how it ended: 1 saved, 0 left.
class TF_Recebimento_Titulo_Banco_Detalhe : public TFilter {
    Q_OBJECT
public:
    explicit TF_Recebimento_Titulo_Banco_Detalhe(QWidget *parent = nullptr);

    kavra::ui::SpeedButton *B_Grava, *B_Sair;
    QLabel *DBText1, *DBText3, *DBText4, *DBText5;
    QDateEdit *AdrockDBDateTimeEdit1;
    QRadioButton *Radio_Bruto, *Radio_Liquido;
    QLineEdit *DBEdit1, *DBEdit6;                        // gross, net
    std::array<QLineEdit *, 4> valores;                  // DBEdit7, DBEdit8, DBEdit9, DBEdit10
    std::array<QLineEdit *, 4> contas;                   // DBEdit11 .. DBEdit14
    std::array<QLabel *, 4> descricoes;                  // Label22, Label1, Label2, Label3
    std::array<kavra::ui::SpeedButton *, 4> pesquisas;   // b_ca1, b_ca2, b_cd1, b_cd2
    QPlainTextEdit *DBMemo1;

    int Tag = 0;
    // Inside a goods return the row is never written: it keeps what "&Baixar" computed.
    bool devolucao = false;
    // The company whose ledger accounts apply (the local company of the settlement).
    double empresa = 0;
    RecebimentoTitulo::LinhaTrabalho linha;

    // Shows the title's work row modally; true when the user saved it.
    bool AlteraRegistro(double titulo);
    // Shows a settlement row; saving hands it to `grava` (the work table's
    // own save when empty).
    bool Altera(const RecebimentoTitulo::LinhaTrabalho &linha);
    std::function<void(const RecebimentoTitulo::LinhaTrabalho &)> grava;
    // Only the ledger accounts may change (a stored settlement).
    void SomenteContas(bool somente);

    void FormShow();
    void Verifica_Opcao();
    void Atualiza_Valor();
    void ContaExit(int i);
    void PesquisaConta(int i);
    void B_GravaClick();
    void B_SairClick();

private:
    RecebimentoTitulo::Valores valoresTela() const;
    // The row as the user left it differs from the one read.
    bool alterado() const;
    RecebimentoTitulo::LinhaTrabalho m_lida;
    bool m_somenteContas = false;
    void mostraValores(const RecebimentoTitulo::Valores &v);
};

extern TF_Recebimento_Titulo_Banco_Detalhe *F_Recebimento_Titulo_Banco_Detalhe;
