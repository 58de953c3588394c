#pragma once
#include <QString>

#include <memory>

class TF_Titulo_Receber_Novo;

// What the list's batch boleto run needs of boleto issuing: the boletos of the
// ticked titles without one, the boleto dialog for the first title that has
// one, and printing or viewing a stored boleto. The issuing screens install
// their implementation; until then the run logs each title it cannot treat.
class EmissaoBoletoLote {
public:
    virtual ~EmissaoBoletoLote() = default;
    // Issues the boletos of every ticked title of the list without a boleto.
    virtual void EmiteNovos(TF_Titulo_Receber_Novo &Lista) = 0;
    // Shows the boleto dialog for one title; it records the run's choices on
    // the list (ImprimeVisualiza and the others).
    virtual void MostraDialogo(TF_Titulo_Receber_Novo &Lista, double Chave, bool BoletosNovos) = 0;
    // Prints ("I") or views ("V") the title's stored boleto.
    virtual void ImprimeBoletoGerado(double Chave, double Empresa, const QString &Operacao) = 0;
    // Whether a homologation check failed in this run.
    virtual bool ErroHomologacao() const = 0;

    static void Instala(std::unique_ptr<EmissaoBoletoLote> Emissor);
    static EmissaoBoletoLote *Atual();
};
