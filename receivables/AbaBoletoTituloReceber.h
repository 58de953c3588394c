#pragma once
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "receivables/EmissaoBoleto.h"

#include <QObject>

class QPushButton;
class QWidget;
class TF_Titulo_Receber_Novo;
class TF_Titulo_Receber_Novo_Detalhe;
namespace kavra::ui {
class DBGrid;
}

// The "Boleto" tab of the receivable detail: the title's stored boletos and
// its boleto actions (show, e-mail, issue anew, substitute, complement), the
// batch issue the list starts through the detail, and the "Serasa/PEFIN" tab
// with the credit-bureau notice's boleto.
class AbaBoletoTituloReceber : public QObject {
    Q_OBJECT
public:
    AbaBoletoTituloReceber(TF_Titulo_Receber_Novo_Detalhe *Detalhe, TF_Titulo_Receber_Novo *Lista);

    QWidget *TabBoleto, *TabSerasa;
    kavra::ui::DBGrid *grdBoleto, *grdOrigemSerasa, *grdBoletoSerasa;
    QPushButton *btnVisualizaBoleto, *btnEnvia, *btnNovoBoleto, *btnSubstituirBoleto, *btnComplementar, *btnVisualizaBoletoSerasa;

    kavra::db::Query qryTituloReceberBoleto{QStringLiteral("Data_Base")};
    kavra::db::DataSource dsTituloReceberBoleto{&qryTituloReceberBoleto};
    kavra::db::Query Q_OrigemSerasa{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_OrigemSerasa{&Q_OrigemSerasa};
    kavra::db::Query Q_BoletoSerasa{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_BoletoSerasa{&Q_BoletoSerasa};

    bool vMostrouTelaImpressaoBoleto = false;   // the dialog was shown in this batch run
    bool vErroHomologacao = false;              // a homologation refusal in this batch run

    // Reads the tab's lists for the list's current title.
    void Abre();

    void btnVisualizaBoletoClick();
    void btnEnviaClick();
    // Issues a new boleto; in the detail's batch mode, one for every marked
    // title of the list without one.
    void btnNovoBoletoClick();
    void btnSubstituirBoletoClick();
    void btnComplementarClick();
    void btnVisualizaBoletoSerasaClick();
    // The invoice check of a title; raises (batch) or shows and aborts.
    void VerificaSituacaoNota(double Titulo);

private:
    void atualizarInterativo();
    // Without a stored boleto, offers to issue one; true when there was none.
    bool semBoletoOfereceGerar();
    void atualizarLote();
    void substituirOuComplementar(bool Substituir);
    double chave() const;
    kavra::db::Query &linha() const;
    TF_Titulo_Receber_Novo_Detalhe *m_detalhe;
    TF_Titulo_Receber_Novo *m_lista;
};

// The list's batch boleto command through the detail's boleto tab and dialog.
class EmissaoBoletoLoteTela : public EmissaoBoletoLote {
public:
    void EmiteNovos(TF_Titulo_Receber_Novo &Lista) override;
    void MostraDialogo(TF_Titulo_Receber_Novo &Lista, double Chave, bool BoletosNovos) override;
    void ImprimeBoletoGerado(double Chave, double Empresa, const QString &Operacao) override;
    bool ErroHomologacao() const override { return m_erroHomologacao; }

private:
    bool m_erroHomologacao = false;
};
