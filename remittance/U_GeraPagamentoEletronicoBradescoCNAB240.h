#pragma once
#include "remittance/RemessaFrame.h"

// Bradesco CNAB 240 (file layout 089, density 01600): credits, DOC and TED
// (A, B), PIX transfers and PIX QR codes (A, B, J, J-52), boletos (J, J-52),
// bills with barcode (O, and W for FGTS) and taxes without barcode (N).
class TRemessaBradescoCNAB240 : public Cnab240Job {
public:
    TRemessaBradescoCNAB240(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);

    // The forms of payment this layout writes.
    static const QList<FormaCnab240> &Formas();
    // The clearing code of segment A for a payee's bank and a form.
    static QString CodigoCompensacao(int BancoFavorecido, const QString &Modalidade);

protected:
    QString CodigoBarrasItem() const override { return CodigoBarrasMontado(ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"))); }
    void ValidaItem() override;
    bool ModalidadeAceita(const QString &Modalidade) const override;
    QString HeaderArquivo() override;
    QString HeaderLote() override;
    QString TrailerLote() override;
    QString TrailerArquivo() override;
    QStringList SegmentosItem() override;
    Registro Segmento(const QString &Codigo) override;
    std::span<const IdentificadorSegmento> Identificadores() const override;

private:
    bool LotePix() const;
    Registro SegmentoA();
    Registro SegmentoBPix();
    Registro SegmentoJ52Pix();
};

// The job behind the export ex_gera_pagamento_eletronico_bradescocnab240.
void GeraPagamentoEletronicoBradescoCNAB240(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);
