#pragma once
#include "remittance/RemessaFrame.h"

// Banco Real, CNAB 240 (file layout 040; lote layout 010 for taxes and
// bills, 030 otherwise): boletos (J), bills with barcode (O, and W for
// FGTS), taxes without barcode (N) and every other form as a credit (A, B).
// Amounts are the document's value: paid less additions plus deductions.
class TRemessaReal : public Cnab240Job {
public:
    TRemessaReal(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);

    // The records each item of a lote of this form gets.
    static const QStringList &SegmentosDaModalidade(const QString &Modalidade, bool PagamentoFgts);

protected:
    QString CodigoBarrasItem() const override { return CodigoBarrasMontado(ItemData(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"))); }
    void AntesDeValidar() override;
    bool ModalidadeAceita(const QString &) const override { return true; }
    FormaTributo Tributo(const QString &Modalidade) const override;
    void PreparaItem() override;
    double ValorLoteItem() override { return m_documento; }
    QString HeaderArquivo() override;
    QString HeaderLote() override;
    QString TrailerLote() override;
    QString TrailerArquivo() override;
    QStringList SegmentosItem() override;
    Registro Segmento(const QString &Codigo) override;

private:
    QString Convenio() const;
    Registro SegmentoN();
    double m_documento = 0;   // what the item's document is worth
};

// The job behind the export ex_gera_pagamento_eletronico_real.
void GeraPagamentoEletronicoReal(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);
