#include "returns/U_ProcessarRetornoSafra.h"

#include "host_api/TF_Processar_Retorno.h"
#include "returns/RetornoFrame.h"

#include <algorithm>

namespace {

constexpr Campo kNenhum{};
constexpr Campo kTipoItem{38, 38}, kChave{39, 62}, kCgc{63, 76}, kNumeroTitulo{80, 89}, kOcorrencia{109, 110},
    kVencimento{147, 152}, kOcorrencia2{166, 168}, kOcorrenciasSeguintes{169, 273},
    kFornecedor{296, 325};
constexpr Campo kBanco{77, 79};
constexpr int kRemessa = 2, kTipoPagamento = 108;

// Where each payment kind (position 108) keeps its bank data, amounts and
// payment date.
struct FormaSafra {
    QChar tipo;
    bool nomeNoCampoTotal;   // "/" and the payee: no bank data
    Campo banco, agencia, conta;
    Campo valorDocumento, valorPagamento, pagamento;
};
const FormaSafra kFormas[] = {
    {u'C', false, {127, 129}, {346, 352}, {353, 362}, {153, 165}, {153, 165}, kNenhum},
    {u'L', false, {247, 249}, {250, 256}, {260, 269}, {153, 165}, {218, 230}, {385, 390}},
    {u'K', true, kNenhum, kNenhum, kNenhum, {358, 370}, {358, 370}, {371, 376}},
};

// Occurrences that reject the payment; the others confirm it.
bool listada(QStringView Codigo) {
    static const QStringList kListadas{u"11"_qs, u"12"_qs, u"13"_qs, u"14"_qs, u"15"_qs,
                                       u"16"_qs, u"19"_qs, u"20"_qs, u"21"_qs};
    return kListadas.contains(Codigo);
}

class RetornoSafra : public RetornoDetalhes {
public:
    explicit RetornoSafra(TF_Processar_Retorno **Tela) : RetornoDetalhes(Tela, 400, "Safra") {}

protected:
    void Inicia() override {
        RetornoDetalhes::Inicia();
        // This layout does not tell schedulings from payments: the screen's kind decides.
        HabilitaProcessa = TipoArquivoRetorno != 1;
    }
    void VerificaCabecalho(const LinhaArquivo &Linha) override {
        if (Linha.Posicao(1) != u'0') return;   // the frame says what is wrong
        RecusaCobranca400(Linha);
        if (Linha.Posicao(kRemessa) == u'1') RecusaRemessa();
        const QString banco = Linha.Texto(kBanco);
        if (ChaveTexto(banco) && banco != u"422")
            Linha.Falha(kBanco, "CODIGO_BANCO", QStringLiteral("é um arquivo do banco %1; este retorno é do banco 422").arg(banco));
    }
    bool Cabecalho(const LinhaArquivo &) override { return true; }
    void Detalhe(const LinhaArquivo &Linha, int Id) override;

private:
    // The modality of the item the line names (0 for a transfer); none when
    // the line names nothing to settle.
    std::optional<double> Localiza(const LinhaArquivo &Linha, QChar Pagamento, double Chave);
    static void Ocorrencias(const LinhaArquivo &Linha, LinhaRetorno &Row);
};

void RetornoSafra::Detalhe(const LinhaArquivo &Linha, int Id) {
    const QChar pagamento = Linha.Posicao(kTipoPagamento);
    const double chave = ChaveTexto(Linha.Texto(kChave)).value_or(ChaveItem{}).numero;
    const auto modalidade = Localiza(Linha, pagamento, chave);
    if (!modalidade) {
        SemPagamento(Linha, Linha.Texto(kChave));
        return;
    }

    LinhaRetorno row;
    row.Id = Id;
    row.Cgc = Linha.Texto(kCgc);
    row.Fornecedor = Linha.Texto(kFornecedor);
    const auto forma = std::find_if(std::begin(kFormas), std::end(kFormas), [&](const FormaSafra &f) { return f.tipo == pagamento; });
    const FormaSafra semForma{};
    const FormaSafra &f = forma != std::end(kFormas) ? *forma : semForma;
    if (forma != std::end(kFormas)) {
        row.Banco = Linha.Numero(f.banco, "BANCO");
        row.Agencia = Linha.Texto(f.agencia);
        row.ContaCorrente = Linha.Numero(f.conta, "CONTA_CORRENTE");
        if (f.nomeNoCampoTotal) row.CampoTotalNome();
        else row.CampoTotal = TextoNumero(row.Banco) + u'/' + row.Agencia + u'/' + TextoNumero(row.ContaCorrente);
    }
    row.NumeroPagamento = TextoNumero(chave);
    const QString letra = Linha.Texto(kTipoItem);
    row.Tipo = *modalidade <= 0 ? QStringLiteral("X") : letra;
    // A blank amount is no amount; anything else must be one.
    auto valor = [&Linha](Campo C, const char *Coluna) {
        return Linha.Texto(C).isEmpty() ? 0.0 : Linha.Valor(C, Coluna);
    };
    row.ValorDocumento = valor(f.valorDocumento, "VALOR_DOCUMENTO");
    row.ValorPagamento = valor(f.valorPagamento, "VALOR_PAGAMENTO");
    row.TipoDocumento = 0;
    row.FormaPagamento = 0;
    Ocorrencias(Linha, row);
    row.NumeroTitulo = Linha.Texto(kNumeroTitulo);
    row.IdTituloPagarModalidade = *modalidade;
    row.DataVencimento = LinhaArquivo::Data(Linha.Texto(kVencimento), FormatoData::DDMMAA20);

    const QString data = f.pagamento.existe() ? Linha.Texto(f.pagamento) : QStringLiteral("000000");
    if (data != u"000000") {
        // A rejection code anywhere rejects the payment, whatever codes follow it.
        const bool rejeitado = std::any_of(std::begin(row.Ir), std::end(row.Ir), listada) ||
                               std::none_of(std::begin(row.Ir), std::end(row.Ir), [](const QString &c) { return c == u"00"; });
        row.Situacao = rejeitado ? QStringLiteral("REJEITADO") : QStringLiteral("OK");
        if (!rejeitado) row.DataPagamento = Linha.DataObrigatoria(f.pagamento, "DATA_PAGAMENTO", FormatoData::DDMMAA20);
    }
    Adiciona(std::move(row));
}

std::optional<double> RetornoSafra::Localiza(const LinhaArquivo &Linha, QChar Pagamento, double Chave) {
    // A transfer's number follows its "T" in the key the remittance wrote.
    if (Linha.Texto(kTipoItem) == u"T") {
        if (Chave <= 0 || !LocalizaTransferencia(Chave)) return std::nullopt;
        return 0.0;
    }
    // Kind "A" and kind "K" with occurrence 11 pay nothing of ours.
    if (Chave <= 0 || Pagamento == u'A' || (Pagamento == u'K' && Linha.Bruto(kOcorrencia) == u"11")) return std::nullopt;
    const auto item = LocalizaItem(Chave);
    if (!item) return std::nullopt;
    return item->IdTituloPagarModalidade;
}

// One occurrence per line; a listed one brings its detail codes along.
void RetornoSafra::Ocorrencias(const LinhaArquivo &Linha, LinhaRetorno &Row) {
    for (QString &ir : Row.Ir) ir = QStringLiteral("00");
    const QString ocorrencia = Linha.Bruto(kOcorrencia).toString();
    if (!listada(ocorrencia)) return;
    Row.Ir[0] = ocorrencia;
    Row.Ir[1] = Linha.Texto(kOcorrencia2);
    const QString seguintes = Linha.Texto(kOcorrenciasSeguintes);
    if (!seguintes.isEmpty()) Row.Ir[2] = seguintes.left(3).trimmed();
    if (seguintes.size() >= 6) Row.Ir[3] = seguintes.mid(3, 3);
    if (seguintes.size() >= 9) Row.Ir[4] = seguintes.mid(6, 3);
}

} // namespace

void ProcessarRetornoSafra(TF_Processar_Retorno **Tela) { RetornoSafra(Tela).Executa(); }
