#pragma once
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

#include <QMap>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TF_Titulo_Receber_Novo;

// "Título a Receber Detalhe - Boleto Complementar" (or "- Boleto Substituto"):
// proposes a new title made from the current one (number, accounting
// account, collection species, bank, account, due date, open or updated
// value), creates it on the server, prints its boleto, and undoes the
// creation until that boleto is issued.
class TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar : public kavra::ui::Form {
    Q_OBJECT
public:
    TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(QWidget *parent, TF_Titulo_Receber_Novo *Lista, double Origem);

    QString v_origem_processo = QStringLiteral("C");   // "C" complementary, "S" substitute
    QString v_numero_titulo;
    double v_sequencial_conta_corrente = 0;

    QLabel *txtCliente, *txtValor;
    QLabel *txtDescricaoContaContabil, *txtDescricaoEspecieCobranca, *txtDescricaoBanco, *txtDescricaoContaCorrente;
    QLineEdit *edtTitulo, *edtContaContabil, *edtEspecieCobranca, *edtBanco, *edtContaCorrente, *edtDataVencimento;
    QRadioButton *rbAberto, *rbAtualizado;
    QPushButton *B_Gravar, *b_detalhe, *b_imprime;
    QPushButton *btnContaContabil, *btnEspecieCobranca, *btnBanco, *btnContaCorrente;

    kavra::db::Query Q_TituloReceberGerado{QStringLiteral("Data_Base")};

    void FormShow();
    void B_GravarClick();
    void b_imprimeClick();
    // Shows the generated title read only.
    void b_detalheClick();
    // The read-only view's captions and the generated title's columns they show.
    static const QList<std::pair<QString, QString>> &CamposDetalhe();
    QString TextoDetalhe(const QString &Campo);
    void cxRadioGroupValorClick();
    // A collection species of a bank fixes the bank when the origin has no correspondent bank.
    void edtEspecieCobrancaExit();
    // An unknown bank is refused; a new bank proposes its default account when the site asks for it.
    void edtBancoExit();
    // The accounting account: its description, and the checks of a unified chart or of a plain budget.
    void edtContaContabilExit();
    // A typed account number is looked up at the bank; several accounts of that number ask which.
    void edtContaCorrenteExit();
    // The accounts of the bank (of the local company when accounts follow it); Null when cancelled.
    QVariant pesquisaContaCorrente(int ColunaRetorno);
    void btnContaCorrenteClick();
    // The proposed number; empty, after a warning, when none is free.
    void MontaNumeroTituloComplementar();
    double Gerado() const;   // the generated title's key, 0 when none
    // The lookup beside a field: its choice goes into the field and through its exit.
    void Pesquisa(QPushButton *Botao);

private:
    void reabreGerado();
    void desfaz();
    TF_Titulo_Receber_Novo *m_lista;
    double m_origem;
    bool m_correspondente = false;
    struct Pesquisavel {
        QLineEdit *edit;
        QString sql;
        int coluna;
        void (TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar::*saida)();
    };
    QMap<QPushButton *, Pesquisavel> m_pesquisas;
    QString m_bancoAnterior;
    // Of the origin title and the site, read at show.
    QVariant m_empresa, m_empresaLocal;
    bool m_planoContasUnificado = false;
    bool m_utilizaEmpresaLocal = false;
};
