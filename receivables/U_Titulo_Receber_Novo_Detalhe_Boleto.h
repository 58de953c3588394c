#pragma once
#include "frame/C_Print_Form5.h"
#include "platform/core/DateTime.h"
#include "platform/db/Query.h"

#include <functional>

class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TF_Titulo_Receber_Novo;
class TF_eDocImpressaoBoleto;

// "Impressão Boleto": issues, shows, prints or e-mails the boleto of one
// receivable title from a base date, a justification and a value option.
// Accounts that register their boletos with the bank's web service go
// through that service; every other account through the issuing run.
class TF_Titulo_Receber_Novo_Detalhe_Boleto : public TF_Print_Form5 {
    Q_OBJECT
public:
    // Lista keeps the inputs for the rest of a batch run and records the
    // batch's failures; ErroHomologacao receives the run's homologation
    // refusal; ReabreBoletos refreshes the caller's list of stored boletos.
    TF_Titulo_Receber_Novo_Detalhe_Boleto(QWidget *parent, TF_Titulo_Receber_Novo *Lista, bool *ErroHomologacao = nullptr,
                                         std::function<void()> ReabreBoletos = {});

    double SequencialTitulo = 0;
    bool NovoBoletoGerado = false;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;

    QLineEdit *edtDataBase;
    QPlainTextEdit *mmJustificativa;
    QGroupBox *rdgValorDocumento;
    QList<QRadioButton *> OpcoesValorDocumento;   // "Valor Original", "Valor Em Aberto", "Valor Atualizado"
    TF_eDocImpressaoBoleto *Gerador;

    // The registration record of the title on the dialog's inputs, the
    // message template of its account or bank, and what the print requests
    // read; for accounts that register their boletos with the web service.
    kavra::db::Query Q_ParametrosRegistro{QStringLiteral("Data_Base")};
    kavra::db::Query Q_Obs_Banco{QStringLiteral("Data_Base")};
    kavra::db::Query Q_SolicitaRegistro{QStringLiteral("Data_Base")};

    void setSequencialTitulo(double vSequencialTitulo);
    bool getNovoBoletoGerado() const { return NovoBoletoGerado; }
    // True when the company prints its discount as an abatement: no base date and the face value only.
    void habilitaOpcaoValorDocumento(bool Habilita);
    // Batch callers: True while the run has titles without a boleto.
    void HabilitaDesabilitaComponentes(bool Habilita);

    int ValorDocumento() const;
    void setValorDocumento(int Opcao);
    kavra::DateTime DataBase() const;   // 0 when empty or not a date
    void setDataBase(kavra::DateTime Data);
    bool DataSomenteLeitura() const;

    void B_VisualizaClick();
    void B_ImprimeClick();
    void B_EnviaClick();
    void rdgValorDocumentoClick();
    void Mostra();   // the show handler

private:
    void emite(bool Visualiza);
    // Registers the title with the web service, stores its PDF and opens or
    // prints it. The service's settings come from the file that
    // KAVRA_REGISTRO_BOLETO names.
    void EmiteRegistrado(bool Visualiza);
    void CriaQueriesRegistro();
    void ReabreQueriesRegistro();
    void RestauraSQLRegistro();
    // Draws a nosso número for the title; raises with the reason when none was drawn.
    void GeraNossoNumeroTitulo(double Titulo);
    QString FSQLRegistro;
    void ValidaDataBase();
    kavra::DateTime VencimentoOriginal() const;
    TF_Titulo_Receber_Novo *m_lista;
    bool *m_erroHomologacao;
    std::function<void()> m_reabre;
    bool m_dataSomenteLeitura = false;
};
