/*
 * Turns each detail of a 500-position return into a row for the host's return screen. The header
 * is read first and fixes the file kind, which later decides which occurrence codes count as
 * accepted. For each detail, Detalhe asks Localiza for the payment still waiting, fills the row
 * from fixed positions and lets Situacao judge it before handing it over. A detail with no match
 * is listed by its key instead. HabilitaProcessa is shared state: the header may switch it off and
 * a later rejected detail switches it on again.
 */
#include "returns/U_ProcessarRetornoBradesco.h"

#include "host_api/TF_Processar_Retorno.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "returns/RetornoFrame.h"

namespace {

// Detail record of the Pag-For return.
constexpr Campo kCgc{3, 17}, kFornecedor{18, 47}, kBanco{96, 98}, kAgencia{99, 103}, kDigitoAgencia{104, 104},
    kConta{105, 117}, kDigitoConta{118, 119}, kNumeroCompleto{120, 135}, kNumeroItem{121, 135},
    kVencimento{166, 173}, kUnidadesDocumento{195, 202}, kCentavosDocumento{203, 204},
    kUnidadesPagamento{205, 217}, kCentavosPagamento{218, 219}, kTipoDocumento{250, 251}, kModalidade{264, 265},
    kPagamento{266, 273}, kSeuNumero{416, 450};
// Five two-character codes side by side; a record may carry its deciding code in any of them.
constexpr Campo kOcorrencias[5] = {{279, 280}, {281, 282}, {283, 284}, {285, 286}, {287, 288}};
// kTipoItem is also the first position of kNumeroCompleto, so kNumeroItem is the same field
// without its letter.
constexpr int kTipoArquivo = 68, kRemessa = 106, kTipoItem = 120;
// Modality whose payment number is the tracking code of the paid title.
const QString kModalidadeRastreamento = QStringLiteral("30");

class RetornoPagFor : public RetornoDetalhes {
public:
    explicit RetornoPagFor(TF_Processar_Retorno **Tela) : RetornoDetalhes(Tela, 500, "Pag-For") {
        // The trailer counts every record (2-7) and sums the paid amounts (8-24).
        ConfereTrailer({{2, 7}, {8, 24}, {kUnidadesPagamento.primeiro, kCentavosPagamento.ultimo}});
    }

protected:
    // Refuses a remittance during the first pass, before any record is read into rows. A first
    // record that is not a header passes this check; Cabecalho raises the error for it.
    void VerificaCabecalho(const LinhaArquivo &Linha) override {
        if (Linha.Posicao(1) == u'0' && Linha.Posicao(kRemessa) == u'0') RecusaRemessa();
    }
    bool Cabecalho(const LinhaArquivo &Linha) override {
        // Only the header says what kind of file this is.
        if (Linha.Posicao(1) != u'0') Linha.Falha({1, 1}, "TIPO_REGISTRO", QStringLiteral("o arquivo não começa pelo header"));
        if (Linha.Posicao(kRemessa) == u'0') RecusaRemessa();
        // A kind that is not a digit raises an exception, so no detail is judged under an unknown
        // kind.
        TipoArquivoRetorno = Linha.Digito(kTipoArquivo, "TipoArquivoRetorno");
        Legenda = TipoArquivoRetorno == 1 ? QStringLiteral("Confirmação de Agendamento") : QStringLiteral("Confirmação de Pagamentos");
        // A scheduling confirmation leaves something to process only once a record is rejected.
        HabilitaProcessa = TipoArquivoRetorno != 1;
        // Consumed here, so the header is not read again as a record.
        return true;
    }
    void Detalhe(const LinhaArquivo &Linha, int Id) override;

private:
    // Localiza returns no Achado when nothing matches; an Achado without a modality is a matched
    // transfer.
    struct Achado {
        std::optional<double> modalidade;   // none on a transfer
    };
    std::optional<Achado> Localiza(const LinhaArquivo &Linha, QChar Tipo, bool Rastreamento);
    QString ItemDaModalidade(double Modalidade);
    void Situacao(const LinhaArquivo &Linha, LinhaRetorno &Row);
};

// The lookup comes first, so a record without a waiting payment is listed before its amounts and
// account are converted here.
void RetornoPagFor::Detalhe(const LinhaArquivo &Linha, int Id) {
    const QChar tipo = Linha.Posicao(kTipoItem);
    const bool rastreamento = Linha.Texto(kModalidade) == kModalidadeRastreamento;
    const auto achado = Localiza(Linha, tipo, rastreamento);
    if (!achado) {
        SemPagamento(Linha, Linha.Texto(kNumeroCompleto));
        return;
    }

    LinhaRetorno row;
    row.Id = Id;
    row.Cgc = Linha.Texto(kCgc);
    row.Fornecedor = Linha.Texto(kFornecedor);
    row.Banco = Linha.Numero(kBanco, "BANCO");
    row.Agencia = Linha.Texto(kAgencia);
    row.DigitoAgencia = Linha.Texto(kDigitoAgencia);
    row.ContaCorrente = Linha.Numero(kConta, "CONTA_CORRENTE");
    row.DigitoContaCorrente = Linha.Texto(kDigitoConta);
    row.CampoTotalConta();
    // With D000000000000123 the row shows 000000000000123 and type D; with 0000000000000123 it
    // shows all sixteen characters and type X. The modality can be dereferenced because only a T
    // record is matched without one.
    const bool comLetra = tipo == u'D' || tipo == u'T';
    row.NumeroPagamento = rastreamento && tipo != u'T' ? ItemDaModalidade(*achado->modalidade)
                                                       : Linha.Texto(comLetra ? kNumeroItem : kNumeroCompleto);
    row.Tipo = comLetra ? QString(tipo) : QStringLiteral("X");
    // Units and hundredths are separate fields: 00001234 and 56 give 1234.56.
    row.ValorDocumento = Linha.Valor(kUnidadesDocumento, kCentavosDocumento, "VALOR_DOCUMENTO");
    row.ValorPagamento = Linha.Valor(kUnidadesPagamento, kCentavosPagamento, "VALOR_PAGAMENTO");
    row.TipoDocumento = Linha.Numero(kTipoDocumento, "TIPO_DOCUMENTO");
    row.FormaPagamento = Linha.Numero(kModalidade, "FORMA_PAGAMENTO");
    for (int i = 0; i < 5; ++i) row.Ir[i] = Linha.Texto(kOcorrencias[i]);
    row.NumeroTitulo = Linha.Texto(kSeuNumero).left(26);
    row.IdTituloPagarModalidade = achado->modalidade;
    // A due date that does not exist leaves the column null, while an accepted record's payment
    // date must exist.
    row.DataVencimento = LinhaArquivo::Data(Linha.Texto(kVencimento), FormatoData::AAAAMMDD);
    // Must follow the loop that fills Ir, since the codes are judged from the row.
    Situacao(Linha, row);
    Adiciona(std::move(row));
}

std::optional<RetornoPagFor::Achado> RetornoPagFor::Localiza(const LinhaArquivo &Linha, QChar Tipo, bool Rastreamento) {
    // A tracking code is the whole field, whatever letter it begins with (a DDA code begins with D).
    const Campo numero = !Rastreamento && (Tipo == u'D' || Tipo == u'T') ? kNumeroItem : kNumeroCompleto;
    if (Tipo == u'T') {
        const auto chave = ChaveTexto(Linha.Texto(numero));
        if (!chave || !LocalizaTransferencia(chave->numero)) return std::nullopt;
        return Achado{};
    }
    // A first character other than D or T stays in the key, so 0000000000000123 looks up item 123
    // but X000000000000123 names no item.
    if (!Rastreamento) {
        const auto chave = ChaveTexto(Linha.Texto(numero));
        if (!chave) return std::nullopt;
        const auto item = LocalizaItem(chave->numero);
        if (!item) return std::nullopt;
        return Achado{item->IdTituloPagarModalidade};
    }
    // Only a modality still waiting for its payment: one already confirmed
    // must not be offered for settlement again.
    kavra::db::Cursor c = Conexao().query(
        QStringLiteral("Select /*PRG# 7327*/ rownum, m.id_titulo_pagar_modalidade from kavra_fin.titulo_pagar_modalidade m \n"
                       " where m.codigo_rastreamento = :codigo_rastreamento \n"
                       "   and exists (select 1 from kavra_fin.item_pagamento_eletronico i \n"
                       "                where i.id_titulo_pagar_modalidade = m.id_titulo_pagar_modalidade \n"
                       "                  and (i.retorno <> 'O' or i.retorno is null)) "),
        {{QStringLiteral("CODIGO_RASTREAMENTO"), Linha.Texto(numero)}});
    if (!c.next()) return std::nullopt;
    // Column 0 is rownum; the modality is column 1.
    return Achado{c.toDouble(1)};
}

// The item of the batch that pays the modality, through the screen's query.
QString RetornoPagFor::ItemDaModalidade(double Modalidade) {
    // The query belongs to the screen and is reused for each record, so it is closed before the
    // new parameter is set and again after reading. With no row the payment number shown is 0.
    kavra::db::Query &q = *Tela().Q_LocalizaPagamento;
    q.close();
    q.paramByName(QStringLiteral("id_titulo_pagar_modalidade")).setAsFloat(Modalidade);
    q.open();
    const QString item = q.isEmpty() ? QStringLiteral("0") : q.fieldByName(QStringLiteral("sequencial_item_pagamento")).asString();
    q.close();
    return item;
}

void RetornoPagFor::Situacao(const LinhaArquivo &Linha, LinhaRetorno &Row) {
    // A zero payment date leaves the record without a situation, neither accepted nor rejected,
    // and does not touch HabilitaProcessa.
    if (Linha.Texto(kPagamento) == u"00000000") return;
    auto algum = [&Row](std::initializer_list<const char16_t *> Codigos) {
        for (const QString &ir : Row.Ir)
            for (const char16_t *c : Codigos)
                if (ir == QStringView(c)) return true;
        return false;
    };
    // A payment code settles it even in a scheduling confirmation.
    const bool porPagamento = TipoArquivoRetorno != 1 || algum({u"HF"});
    // In a file of kind 1, BD gives OK, while BW alone gives REJEITADO and enables processing. In
    // any other kind BW gives OK and BD alone is rejected.
    const bool aceito = porPagamento ? algum({u"BW", u"HF"}) : algum({u"BD", u"HA"});
    Row.Situacao = aceito ? QStringLiteral("OK") : QStringLiteral("REJEITADO");
    if (aceito) Row.DataPagamento = Linha.DataObrigatoria(kPagamento, "DATA_PAGAMENTO", FormatoData::AAAAMMDD);
    else if (!porPagamento) HabilitaProcessa = true;
}

} // namespace

void ProcessarRetornoBradesco(TF_Processar_Retorno **Tela) { RetornoPagFor(Tela).Executa(); }
