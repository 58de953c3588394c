#pragma once
#include "remittance/RemessaFrame.h"

#include <QStringView>

// Unibanco supplier payments in 320-position records: a header, one detail
// per item and a trailer. Boletos of the bank itself (30) get a record of
// type 1; credits (01, 02), OCT (03), payment orders (04), DARF (05, 06),
// GPS (07) and boletos of other banks (31) a record of type 2 that carries
// a control number of the payee's data, the amount and the clearing kind.
class TRemessaUnibanco : public RemessaJob {
public:
    TRemessaUnibanco(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);

    // (payee data + value in cents) x clearing digit, the low-order 18
    // digits; throws kavra::Exception when a part is not a whole number.
    static QString NumeroControle(QStringView DadosFavorecido, QStringView Valor, QStringView TipoOperacao);

protected:
    bool Boleto(const QString &Modalidade) const override { return Modalidade == u"31"; }   // 30 pays by its own number
    bool ContaDoFavorecido(const QString &Modalidade) const override { return Modalidade == u"01" || Modalidade == u"02"; }
    FormaTributo Tributo(const QString &Modalidade) const override;
    void ValidaItem() override;
    bool ModalidadeAceita(const QString &Modalidade) const override;
    bool CreditoEmConta(const QString &Modalidade) const override { return Modalidade == u"01"; }
    void IniciaRegistros() override;
    void FormataItem() override;
    void GravaRegistros() override;

private:
    QString Header() const;
    Registro Detalhe30(const ValoresItem &V) const;
    Registro Detalhe2(const QString &Modalidade, const ValoresItem &V) const;
    Registro Detalhe2Conta(const QString &Modalidade, const ValoresItem &V) const;   // 01, 02, 03, 04
    Registro Detalhe2Tributo(const QString &Modalidade, const ValoresItem &V) const;   // 05, 06, 07
    Registro Detalhe2Boleto(const QString &Modalidade, const ValoresItem &V) const;   // 31
    // A type-2 record around the parts that differ by form of payment: each
    // a block written in place (called as F(Registro &, width)), 261-262 as
    // it stands, and the payee's 18 digits for the control number.
    template <typename De13a50, typename De68a82, typename De95a234, typename De237a258, typename De281a314>
    Registro MontaDetalhe2(const QString &Modalidade, const ValoresItem &V, QStringView Controle, const De13a50 &P13,
                          const De68a82 &P68, const De95a234 &P95, const De237a258 &P237, QStringView P261,
                          const De281a314 &P281) const;
    QString Trailer() const;
    QString ContaEmpresa() const;   // agency 4, account 6, digit 1
    // The key the bank's return names the item by.
    QString ChaveRetorno() const;

    double m_numeroRegistro = 0;
    // What every record writes the same, read as the writing begins.
    QString m_contaEmpresa, m_hojeDaGravacao, m_dataPagamento;
};

// The job behind the export ex_gera_pagamento_eletronico_unibanco.
void GeraPagamentoEletronicoUnibanco(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha);
