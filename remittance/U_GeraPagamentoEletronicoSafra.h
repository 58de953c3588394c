#pragma once
#include "remittance/RemessaFrame.h"

// Safra supplier payments in 400-position records: a header, one detail per
// item and a trailer. The form of payment is a text code whose group decides
// the detail: an account credit ("CC", "DOC", "TED"), a cheque ("CHQ") or a
// boleto (anything else, "COB" and "CAB" among them).
class TRemessaSafra : public RemessaSemLotesJob {
public:
    TRemessaSafra(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);

    enum class Grupo { Conta, Cheque, Boleto };
    // By containment in the group's list, as the codes have always been read.
    static Grupo GrupoDaModalidade(QStringView Modalidade);

protected:
    QString CodigoBarrasItem() const override { return Primeiros(Item(QStringLiteral("CODIGO_BARRA_BOLETO")).trimmed(), 44); }
    bool Boleto(const QString &Modalidade) const override {
        return !Modalidade.isEmpty() && GrupoDaModalidade(Modalidade) == Grupo::Boleto;
    }
    bool ModalidadeAceita(const QString &Modalidade) const override { return !Modalidade.isEmpty(); }
    bool CreditoEmConta(const QString &Modalidade) const override;
    QString Header() override;
    Registro Detalhe(const ValoresItem &V) override;
    QString Trailer() override;
    ValoresItem ValoresDoItem() override;

private:
    // Proprio: whether the item has a payee of its own (FavorecidoProprio).
    Registro &Grupo143a394(Registro &R, const ValoresItem &V, Grupo G, bool Proprio) const;
    Grupo GrupoItem() const;

    // The boleto items' additions and deductions, for the trailer.
    double m_acrescimosBoletos = 0;
    double m_deducoesBoletos = 0;
    // The paying company's, read as the header is written; its CNPJ as the
    // detail writes it (14 digits).
    QString m_tipoInscricao, m_cnpjEmpresa, m_identificacao, m_agencia;
};

// The job behind the export ex_gera_pagamento_eletronico_safra.
void GeraPagamentoEletronicoSafra(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);
