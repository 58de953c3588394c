#pragma once
#include "returns/RetornoFrame.h"

#include <optional>
#include <vector>

// Where one segment's fields sit in a CNAB 240 detail record.
struct SegmentoCnab240 {
    // How CAMPO_TOTAL joins the bank data; the barcode of an O record of
    // the account's own bank carries a branch and an account.
    enum class Forma { Conta, Nome, ContaNoBancoDaConta };

    QChar letra;
    Campo chave, fornecedor, banco, agencia, digitoAgencia, conta, digitoConta;
    Forma forma;
    Campo valorDocumento, valorPagamento, vencimento, pagamento;
    int bancoDaConta = 356;
    // The amount fields hold units, the two positions after each the hundredths.
    bool centavosApos = false;
    // The amount the lote trailer sums, for the record that opens an item.
    Campo valorLote;
    // When set, the segment is read this way only for this code at the
    // layout's tax-code positions (a tax form of its own).
    const char *tributo = nullptr;
};

using RegraChave = std::optional<ChaveItem> (*)(const QString &Chave);

// What sets one bank's CNAB 240 return apart from the others.
struct VariacaoCnab240 {
    enum class Cabecalho {
        ComoRegistro,
        Descartado,
        RecusaRemessa,   // "1" at 143 is a remittance
        Tipo181,         // 1 at 181 is a consistency file, other digits a payment one
    };

    enum class Situacao {
        Ir1ComAgendamento,   // IR1 "00" OK, "BD" OK and scheduled, AGENDAMENTO written
        Ir1,                 // IR1 "00" or "BD" OK, no AGENDAMENTO
        Qualquer00,          // "00" in any code OK, no AGENDAMENTO
        Qualquer00OuBD,      // "00" or "BD" in any code OK, no AGENDAMENTO
        Ir1PorTipo,          // IR1 "BD" OK in a consistency file, "00" in others
    };
    enum class TipoArquivo {
        Pagamentos,          // always a payment confirmation
        Codigo00,            // a scheduling one until a record carries "00"
        Codigo00OuAgendamento,   // the same, captioned as one while no "00" is seen
    };

    Cabecalho cabecalho = Cabecalho::ComoRegistro;
    QStringList bancos;                  // codes the file header may name; empty: any
    RegraChave chave;
    Situacao situacao = Situacao::Ir1ComAgendamento;
    bool brancoSemSituacao = true;       // a blank payment date gives no situation
    TipoArquivo tipoArquivo = TipoArquivo::Pagamentos;
    bool rejeicaoHabilita = false;       // a rejected record leaves something to process
    int ocorrencias = 5;                 // codes read from 231 on
    // When set, a lote of service type "50" holds transfers keyed here, and
    // rows take TIPO_DOCUMENTO from their lote (and no TIPO before the first).
    Campo chaveTransferencia;
    QStringList sqlLocaliza;             // empty: the frame's statement
    QStringList sqlTransferencia;        // empty: the frame's statement
    std::vector<SegmentoCnab240> segmentos;
    // Where the lote trailer keeps the sum of its items (none: not compared);
    // a lote of taxes may keep it elsewhere.
    Campo totalLote, totalLoteTributos;
    // Where a segment with tax forms keeps its tax code.
    Campo codigoTributo;
    // Every record of an item carries the item's number (not one per record).
    bool numeracaoPorItem = false;

    // Banco do Brasil's return, which the other banks vary.
    static VariacaoCnab240 Padrao();
};

// Sets the amount each segment letter adds to its lote's total.
void SomaNoLote(VariacaoCnab240 &V, std::initializer_list<std::pair<QChar, Campo>> Valores);
// The standard's amounts: A 120-134, J 153-167, O 108-122, N 96-110, I 113-127.
void SomaNoLotePadrao(VariacaoCnab240 &V);

// The template's key: its digits, leading zeros kept in the text.
std::optional<ChaveItem> ChaveDigitos(const QString &Chave);

// The reader of the CNAB 240 returns: lote headers give the payment form of
// the details that follow; eligible details are matched with their items.
class Cnab240Retorno : public RetornoJob {
public:
    Cnab240Retorno(TF_Processar_Retorno **Tela, VariacaoCnab240 Variacao);

protected:
    int LarguraLinha() const override { return 240; }
    void VerificaLinha(QByteArrayView Linha, qint64 Numero) const override;
    void VerificaCabecalho(const LinhaArquivo &Linha) override;
    void VerificaQuadro(QByteArrayView Registro, qint64 Numero) override;
    void VerificaFim(qint64 UltimaLinha) override { m_quadro.Fim(UltimaLinha); }
    void Inicia() override;
    bool Cabecalho(const LinhaArquivo &Linha) override;
    void Registro(const LinhaArquivo &Linha) override;

private:
    static bool J52(const LinhaArquivo &Linha);
    // The segment's fields; for a letter read by tax form, none when the
    // record's code is not one of its forms.
    const SegmentoCnab240 *Segmento(QChar Letra, QStringView Tributo) const;
    const SegmentoCnab240 *Segmento(const LinhaArquivo &Linha) const;
    // First pass: the items' amounts against the lote trailer's total.
    void SomaLote(QByteArrayView R, qint64 Numero, const SegmentoCnab240 *Seg);
    bool LoteTransferencia() const;
    // Where the record's key stands: a transfer lote's own place, or the segment's.
    Campo Chave(const SegmentoCnab240 &Seg) const;
    void TipoDoRegistro(const LinhaRetorno &Row);
    bool Localiza(const LinhaArquivo &Linha, const SegmentoCnab240 &Seg, LinhaRetorno &Row);
    void Situacao(const LinhaArquivo &Linha, const SegmentoCnab240 &Seg, LinhaRetorno &Row);

    const VariacaoCnab240 m_variacao;
    kavra::retorno::Quadro240 m_quadro;
    qint64 m_somaLote = 0;          // cents of the open lote's items; -1: not all amounts are numbers
    bool m_loteTributos = false;
    kavra::retorno::ItensDoLote m_itensQuadro, m_itens;   // of the first and of the second pass
    std::optional<LinhaArquivo> m_headerLote;
    int m_elegiveis = 0;
    bool m_pagamentoVisto = false;
};
