#pragma once
#include "remittance/RemessaFrame.h"

// HSBC, CNAB 240 (file layout 020, lote layout 020): credits and transfers
// (A, B, and D for INSS) and boletos (J). Every record of an item carries
// the item's number in the lote.
class TRemessaHSBC : public Cnab240Job {
public:
    TRemessaHSBC(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);

protected:
    void ValidaItem() override;
    FormaTributo Tributo(const QString &Modalidade) const override;
    bool ModalidadeAceita(const QString &Modalidade) const override;
    void PreparaItem() override;
    bool NumeraCadaSegmento() const override { return false; }
    double ValorLoteItem() override;
    QString HeaderArquivo() override;
    QString HeaderLote() override;
    QString TrailerLote() override;
    QString TrailerArquivo() override;
    QStringList SegmentosItem() override;
    Registro Segmento(const QString &Codigo) override;

private:
    bool LoteDeBoletos() const;
    Registro &Empresa18a102(Registro &R);
    Registro &ContaNoHsbc(Registro &R);   // positions 24-42 of segment A
    double ValorSegmentoA() const { return ValorPago - Acrescimos; }
    double ValorTitulo() const { return ValorPago - Acrescimos + Deducoes; }
};

// The job behind the export ex_gera_pagamento_eletronico_hsbc.
void GeraPagamentoEletronicoHSBC(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);
