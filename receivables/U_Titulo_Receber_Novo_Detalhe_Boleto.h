#pragma once
#include "frame/C_Print_Form5.h"
#include "platform/core/DateTime.h"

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

    // How a title of a web-service account ("PM", "PA") is registered and its
    // PDF fetched; Acao is "Open" or "Print". Installed by the registration
    // client, which draws a missing nosso número with
    // TF_eDocImpressaoBoleto::TomaNossoNumero (a failure stops the title).
    using RegistroWeb = std::function<void(TF_Titulo_Receber_Novo_Detalhe_Boleto &, const QString &Acao)>;
    static void InstalaRegistroWeb(RegistroWeb Registro);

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
    void ValidaDataBase();
    kavra::DateTime VencimentoOriginal() const;
    TF_Titulo_Receber_Novo *m_lista;
    bool *m_erroHomologacao;
    std::function<void()> m_reabre;
    bool m_dataSomenteLeitura = false;
};
