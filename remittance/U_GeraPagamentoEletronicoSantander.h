#pragma once
#include "remittance/RemessaFrame.h"

// Santander, CNAB 240 (file layout 060): credits (A, B; lote layout 031),
// identified credit orders (I) and boletos (J, J-52; lote layout 030), taxes
// without barcode (N, B) and bills with barcode (O; lote layout 010).
class TRemessaSantander : public Cnab240Job {
public:
    TRemessaSantander(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);

    // The records each item of a lote of this form gets; empty for a form
    // the layout does not take.
    static QStringList SegmentosDaModalidade(const QString &Modalidade);

protected:
    QString CodigoBarrasItem() const override { return Primeiros(Item(QStringLiteral("CODIGO_BARRA_BOLETO")).trimmed(), 44); }
    void ValidaItem() override;
    FormaTributo Tributo(const QString &Modalidade) const override;
    bool ModalidadeAceita(const QString &Modalidade) const override;
    void PreparaItem() override;
    void PreparaRegistros() override;
    QString HeaderArquivo() override;
    QString HeaderLote() override;
    QString TrailerLote() override;
    QString TrailerArquivo() override;
    QStringList SegmentosItem() override;
    Registro Segmento(const QString &Codigo) override;

private:
    Registro &Empresa18a102(Registro &R);
    Registro GravaSegmentoBSantander();
    Registro SegmentoN();
    QString Identificacao() const;   // the company's identification at the bank
    double m_documento = 0;   // what the item's document is worth
    QString m_horaGravacao;   // "hhnn" of every segment B: when the writing began
    QString m_codigoBanco;    // the configuration's, which every segment J-52 carries
};

// The job behind the export ex_gera_pagamento_eletronico_santander.
void GeraPagamentoEletronicoSantander(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);
