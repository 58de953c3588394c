#pragma once
#include "receivables/InstrucaoLoteRegras.h"

#include <QString>
#include <QVariant>

#include <memory>

class TF_DevolucaoMercadoria;

// The screens of other areas a goods return works through, each shown for
// one step inside the return's transaction. The wizard holds one of these;
// PassosPadrao does each step with what exists today.
class PassosDevolucao {
public:
    virtual ~PassosDevolucao() = default;
    // The batch instructions screen on the open titles of the order, with
    // the collection instruction Codigo proposed (0: none). SoOsTitulos
    // keeps the user from selecting every title at once.
    virtual void Instrucao(double Pedido, double Codigo, bool SoOsTitulos) = 0;
    // Settlement of the client's titles of every company, today.
    virtual void Baixa(double Cliente, bool Integral) = 0;
    // A new receivable title of the return.
    virtual void TituloReceber() = 0;
    // The payable to the client for the return's value; its key, 0 when none was saved.
    virtual double TituloPagar(double Empresa, double Fornecedor, double Valor) = 0;
};

class PassosPadrao : public PassosDevolucao {
public:
    explicit PassosPadrao(TF_DevolucaoMercadoria *Host) : m_host(Host) {}
    void Instrucao(double Pedido, double Codigo, bool SoOsTitulos) override;
    void Baixa(double Cliente, bool Integral) override;
    void TituloReceber() override;
    double TituloPagar(double Empresa, double Fornecedor, double Valor) override;

private:
    TF_DevolucaoMercadoria *m_host;
};

// What the batch instructions screen reads of the return on the host's
// screen: kind, extent, weight break, grouped order, keys, the returned
// products' totals (kept in cents by the host) and the proposals of the agent
// and of the company.
InstrucaoLote::DadosDevolucao DadosDaInstrucao(const TF_DevolucaoMercadoria &Host);
