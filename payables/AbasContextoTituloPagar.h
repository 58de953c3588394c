#pragma once
#include "frame/C_Form.h"
#include "payables/AbaGrade.h"
#include "payables/HistoricoTituloPagar.h"
#include "payables/TituloPagarAbasDetalhe.h"

class QLabel;
class QGroupBox;
class QLineEdit;

// Tab "Histórico Pagamento": the title's settlements, the summary in the
// national (and a foreign) currency and the print.
class AbaHistoricoPagamento : public AbaGrade {
    Q_OBJECT
public:
    AbaHistoricoPagamento(QWidget *parent, const ContextoTituloPagar &Contexto);

    kavra::ui::SpeedButton *b_imprimir;
    QWidget *pMoedaNacional, *pCotacao, *pMoedaEstrangeira;
    QLabel *lbOriginal, *lbAtualizado, *lbLiquidadoN, *lbLiquidadoE, *lbEmAberto, *lbCambio, *lbCotacaoHoje;
    kavra::db::Query Q_Resumo{QStringLiteral("Data_Base")};
    kavra::db::Query Q_Cotacao{QStringLiteral("Data_Base")};

    void Abre();
    void AjustaPaineisMoeda(bool Estrangeira);
    void b_imprimirClick();

private:
    ContextoTituloPagar C;
};

// Tab "Conversão": the titles that went into the conversion that produced
// this one and those it produced, this one in bold.
class AbaConversao : public QWidget {
    Q_OBJECT
public:
    AbaConversao(QWidget *parent, const ContextoTituloPagar &Contexto);
    AbaGrade *Origem, *Destino;
    void Abre();
    bool temConversao() const { return !Destino->vazia(); }

private:
    ContextoTituloPagar C;
};

// "Vencimentos": every payable of an incoming invoice.
class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget *parent = nullptr);
    int pb_Sequencial_Nota_Entrada = 0;
    AbaGrade *Vencimentos;
};

// Tab "Nota Entrada" ("Compensação" for an advance): the invoices behind the
// title and, for an advance, what compensated it and the titles it paid.
class AbaNotaEntrada : public QWidget {
    Q_OBJECT
public:
    AbaNotaEntrada(QWidget *parent, const ContextoTituloPagar &Contexto);
    AbaGrade *NotaEntrada, *TipoBaixa;
    QWidget *p_Total;
    QLabel *lbAdiantamento, *lbCompensado, *lbRessarcido, *lbSaldo;
    kavra::ui::SpeedButton *SpeedButton6, *B_AnexosNotaEntrada;

    // Lays the tab out for the title's origin; returns the caption.
    QString Abre();
    void SpeedButton6Click();
    void B_AnexosNotaEntradaClick();

private:
    ContextoTituloPagar C;
};

// Tab "Favorecido": the party paid into its own account.
class AbaFavorecido : public QWidget {
    Q_OBJECT
public:
    AbaFavorecido(QWidget *parent, const ContextoTituloPagar &Contexto);
    QLineEdit *edtFavorecido;
    kavra::ui::SpeedButton *btnFavorecido;
    QLabel *lbRazao, *lbDocumentoTitulo, *lbDocumento, *lbBanco, *lbAgencia, *lbConta;

    void Abre();
    void btnFavorecidoClick();
    void edtFavorecidoExit();
    // Only while the title has no instruction.
    void Habilita(bool Sim);

private:
    void mostra();
    ContextoTituloPagar C;
};
