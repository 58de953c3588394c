#pragma once
#include "remittance/RemessaFrame.h"

#include <optional>

// CNAB 240 for a bank without a layout of its own: the bank's code and name
// come from the account's parameters, the file's layout version and
// recording density from the bank register. Credits (A, B), boletos
// (J, J-52), bills with barcode (O, and W for FGTS) and federal taxes
// without barcode (N).
class TRemessaCNAB240 : public Cnab240Job {
public:
    TRemessaCNAB240(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);

    // The forms of payment this layout writes.
    static const QList<FormaCnab240> &Formas();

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

private:
    // What the items' rules and records read of the account's bank, read
    // once: the account's row does not change while the file is made.
    struct BancoDaConta {
        QString codigo;
        bool semVersaoOuDensidade;   // the register lacks the file's version or density
    };
    const BancoDaConta &Conta() const;
    const QString &Banco() const { return Conta().codigo; }
    mutable std::optional<BancoDaConta> m_conta;
    Registro GravaSegmentoW() const;
};

// The job behind the export ex_gera_pagamento_eletronico_cnab240.
void GeraPagamentoEletronicoCNAB240(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);
