#pragma once
#include "remittance/RemessaFrame.h"

// Itaú, CNAB 240 (file layout 080, lote layout 040): credits, DOC, TED and
// PIX (A, B; a PIX by QR code also J and J-52), boletos (J, J-52, B), taxes
// without barcode (N and its B) and bills with barcode (O).
class TRemessaItau : public Cnab240Job {
public:
    TRemessaItau(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);

    // The records each item of a lote of this form gets, in order; empty
    // for a form the layout does not take.
    static QStringList SegmentosDaModalidade(const QString &Modalidade);

protected:
    QString CodigoBarrasItem() const override { return CodigoBarrasInformado(); }
    void ValidaItem() override;
    FormaTributo Tributo(const QString &Modalidade) const override;
    bool ModalidadeAceita(const QString &Modalidade) const override;
    void PreparaItem() override;
    QString HeaderArquivo() override;
    QString HeaderLote() override;
    QString TrailerLote() override;
    QString TrailerArquivo() override;
    QStringList SegmentosItem() override;
    Registro Segmento(const QString &Codigo) override;
    std::span<const IdentificadorSegmento> Identificadores() const override;

private:
    Registro &Empresa18a102(Registro &R);
    Registro &ContaFavorecido(Registro &R);   // positions 18-43 of segment A
    Registro GravaSegmentoBItau();
    Registro SegmentoBTributo();
    Registro SegmentoN();

    // The current item's document amount: what it pays without its charges
    // and deductions (a credit's is what it pays).
    double m_documento = 0;
    // The current lote's sums for its trailer, beside the paid total, and
    // the kind of its last detail.
    double m_encargosLote = 0, m_deducoesIpvaLote = 0, m_documentosLote = 0;
    QString m_tipoLote;
    SomasLote SomasDoLote() const override;
    void RetomaSomasDoLote(const SomasLote &S) override;
    // The kind of the last detail written in the file, which shapes the
    // lote trailer: a lote whose details have none takes the one before.
    QString m_tipoUltimo;
};

// The job behind the export ex_gera_pagamento_eletronico_itau.
void GeraPagamentoEletronicoItau(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);
