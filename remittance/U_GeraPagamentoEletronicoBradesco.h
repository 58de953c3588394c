#pragma once
#include "remittance/RemessaFrame.h"

// Bradesco supplier payments in the 500-position layout: a header, one
// detail per item (no lotes) and a trailer. Credits to accounts (01, 05),
// cheques and payment orders (02), DOC and TED (03, 07, 08) and boletos
// (30 tracked by DDA, 31 of any bank).
class TRemessaBradesco : public RemessaSemLotesJob {
public:
    TRemessaBradesco(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);

    // positions 252-261: the title number without its first "-" and "/".
    static QString NumeroTituloBanco(const QString &NumeroTitulo);

protected:
    bool ContaDoFavorecido(const QString &Modalidade) const override;
    void ValidaItem() override;
    bool ModalidadeAceita(const QString &Modalidade) const override;
    // The layout's own rules name the bank where it is needed.
    bool CreditoEmConta(const QString &) const override { return false; }
    QString Header() override;
    Registro Detalhe(const ValoresItem &V) override;
    QString Trailer() override;
    ValoresItem ValoresDoItem() override;

private:
    Registro &BlocoFavorecido(Registro &R) const;
    Registro &BlocoConta(Registro &R, QStringView Modalidade) const;
    Registro &BlocoComplementar(Registro &R, QStringView Modalidade) const;
    // A date of the item as "YYYYMMDD"; empty when it has none.
    QString DataItem(const QString &Column) const;
    // A view of the item's own text, valid while the item is.
    QStringView Modalidade() const;
    bool FornecedorBradesco() const;
    // What every detail writes the same, read as the header is written.
    QString m_dataPagamentoArquivo;
    QString m_contaComplementar;
};

// The job behind the export ex_gera_pagamento_eletronico_bradesco.
void GeraPagamentoEletronicoBradesco(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);
