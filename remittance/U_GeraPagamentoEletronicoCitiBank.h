#pragma once
#include "remittance/RemessaFrame.h"

// Citibank supplier payments: one 600-position "PAY" line per item, all of
// one layout whatever the form of payment, and a 100-position "TRL" line.
// There is no header.
class TRemessaCitiBank : public RemessaJob {
public:
    TRemessaCitiBank(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);

protected:
    bool Boleto(const QString &Modalidade) const override { return Modalidade == u"081"; }
    QString CodigoBarrasItem() const override { return BarrasDaLinhaDigitavel(Item(QStringLiteral("LINHA_DIGITAVEL_BOLETO"))); }
    void ValidaItem() override;
    bool ModalidadeAceita(const QString &Modalidade) const override;
    bool CreditoEmConta(const QString &Modalidade) const override;
    void IniciaRegistros() override;
    void FormataItem() override;
    void GravaRegistros() override;

private:
    Registro Pay() const;
    QString Trl() const;

    double m_numeroLinha = 0;
    QString m_dataPagamento;   // "yymmdd", the same on every line
    QString m_numeroConta;     // the paying account's, read once
};

// The job behind the export ex_gera_pagamento_eletronico_citibank.
void GeraPagamentoEletronicoCitiBank(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);
