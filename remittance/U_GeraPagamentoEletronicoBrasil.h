#pragma once
#include "remittance/RemessaFrame.h"

// Banco do Brasil, CNAB 240 (file layout 030, lote layout 020): supplier
// credits (A, B), boletos (J, J-52), bills with barcode (O, and W for FGTS)
// and taxes without barcode (N).
class TRemessaBrasil : public Cnab240Job {
public:
    TRemessaBrasil(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);

    // The forms of payment and the segments each item of such a lote gets.
    static const QStringList &SegmentosDaModalidade(const QString &Modalidade, bool PagamentoFgts);

protected:
    QString CodigoBarrasItem() const override { return CodigoBarrasMontado(ItemData(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO"))); }
    void ValidaItem() override;
    FormaTributo Tributo(const QString &Modalidade) const override;
    bool ModalidadeAceita(const QString &Modalidade) const override;
    QString HeaderArquivo() override;
    QString HeaderLote() override;
    QString TrailerLote() override;
    QString TrailerArquivo() override;
    QStringList SegmentosItem() override;
    Registro Segmento(const QString &Codigo) override;
    void PreparaRegistros() override;

private:
    QString Convenio() const;   // the agreement code carries "0126"
    QString m_codigoBanco;      // the configuration's, which every segment J-52 carries
};

// The job behind the export ex_gera_pagamento_eletronico_brasil.
void GeraPagamentoEletronicoBrasil(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);
