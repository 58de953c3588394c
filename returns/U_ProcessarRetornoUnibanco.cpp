#include "returns/U_ProcessarRetornoUnibanco.h"

#include "host_api/TF_Processar_Retorno.h"
#include "platform/core/Exception.h"
#include "returns/RetornoFrame.h"

#include <algorithm>

namespace {

constexpr Campo kNenhum{};
constexpr Campo kStatus{376, 377};
constexpr double kUnibanco = 409;

// How a record joins its bank data into CAMPO_TOTAL.
enum class Total {
    ContaENome,   // BANCO/AGENCIA/CONTA-DIGITO/FORNECEDOR
    Conta,        // the account form
    Nome,         // the name form
    Tributo,      // BANCO/DARF/ or BANCO/GPS/ and the payee, by position 334
};

// One form of payment record: where its fields stand.
struct FormaUnibanco {
    QChar tipo;
    const char16_t *especies;   // kinds (position 65) of a type "2" record
    Campo chave, fornecedor, banco, agencia, digitoAgencia, conta, digitoConta;
    Total total;
    Campo valorDocumento, valorPagamento;
    const char16_t *statusAceitos[2];   // status codes that give PROCESSAR 1
    Campo ocorrencias[5];
    Campo vencimento, efetivacao;
    FormatoData formatoData;
};

constexpr Campo kOcorrenciasComuns[5] = {{384, 385}, {386, 387}, {388, 389}, {400, 401}, {402, 403}};

const FormaUnibanco kFormas[] = {
    {u'1', u"", {273, 282}, {165, 194}, {215, 217}, {195, 198}, kNenhum, {199, 204}, {205, 205}, Total::ContaENome,
     {405, 417}, {488, 500}, {u"17", u"22"}, {}, {399, 404}, {378, 383}, FormatoData::DDMMAA},
    {u'2', u"0123478", {79, 93}, {106, 135}, {44, 47}, {48, 51}, {324, 324}, {52, 61}, {325, 325}, Total::Conta,
     {66, 78}, {66, 78}, {u"52", nullptr},
     {kOcorrenciasComuns[0], kOcorrenciasComuns[1], kOcorrenciasComuns[2], kOcorrenciasComuns[3], kOcorrenciasComuns[4]},
     {253, 258}, {351, 356}, FormatoData::DDMMAA},
    // Position 382 lies between the second and third codes of this kind.
    {u'2', u"9", {231, 245}, {106, 135}, {44, 47}, kNenhum, kNenhum, kNenhum, kNenhum, Total::Nome,
     {66, 78}, {66, 78}, {u"52", nullptr}, {{378, 379}, {380, 381}, {383, 384}, {385, 386}, {387, 388}},
     {253, 258}, {100, 105}, FormatoData::DDMMAA},
    // DARF and GPS: the bank is Unibanco itself, dates year first.
    {u'2', u"6", {357, 367}, {13, 42}, kNenhum, {2, 5}, kNenhum, {6, 11}, {12, 12}, Total::Tributo,
     {66, 78}, {66, 78}, {u"52", nullptr},
     {kOcorrenciasComuns[0], kOcorrenciasComuns[1], kOcorrenciasComuns[2], kOcorrenciasComuns[3], kOcorrenciasComuns[4]},
     {351, 356}, {351, 356}, FormatoData::AAMMDD},
};

// Its key fields hold digits only: the remittance writes a transfer's number
// after a 9, 15 digits in all (a payable's number never reaches 11 digits).
std::optional<double> TransferenciaUnibanco(const QString &Chave) {
    if (Chave.size() != 15 || !Chave.startsWith(u'9')) return std::nullopt;
    return ValorDigitos(QStringView(Chave).mid(1));
}

const FormaUnibanco *forma(QChar Tipo, QChar Especie) {
    for (const FormaUnibanco &f : kFormas)
        if (f.tipo == Tipo && (Tipo == u'1' || (!Especie.isNull() && QStringView(f.especies).contains(Especie)))) return &f;
    return nullptr;
}

class RetornoUnibanco : public RetornoJob {
public:
    explicit RetornoUnibanco(TF_Processar_Retorno **Tela) : RetornoJob(Tela) {
        SqlLocaliza = {
            QStringLiteral("Select /*PRG #7973*/ rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade from kavra_fin.item_pagamento_eletronico "),
            QStringLiteral(" where sequencial_item_pagamento = :sequencial "),
            QStringLiteral("   and (retorno <> 'O' or retorno is null) ")};
    }

protected:
    int LarguraLinha() const override { return 500; }
    void VerificaQuadro(QByteArrayView Registro, qint64 Numero) override;
    void VerificaFim(qint64 UltimaLinha) override;
    // This layout does not tell schedulings from payments.
    void Inicia() override {
        MantemTipoDaTela();
        m_registros = 0;
        m_doLeiaute = m_outros = 0;
    }
    bool Cabecalho(const LinhaArquivo &) override { return true; }
    void Registro(const LinhaArquivo &Linha) override;

private:
    // The payment amount of a type "1" record takes the last positions: no
    // record numbers to check; lines of other types are passed over.
    kavra::retorno::QuadroSequencial m_quadro{500, "12345678", false};
    int m_registros = 0;
    // Lines of the payment types that are payments of a known form with
    // their amounts in digits, and those that are not: another bank's file
    // of the same width has none of the first.
    qint64 m_doLeiaute = 0, m_outros = 0;
};

void RetornoUnibanco::VerificaQuadro(QByteArrayView R, qint64 Numero) {
    m_quadro.Linha(R, Numero);
    const char tipo = R.at(0);
    if (tipo != '1' && tipo != '2') return;
    const FormaUnibanco *f = forma(QLatin1Char(tipo), R.at(64) == ' ' ? QChar() : QLatin1Char(R.at(64)));
    auto valor = [R](Campo C) { return kavra::retorno::NumeroEm(R, C.primeiro, C.ultimo) >= 0; };
    if (f && valor(f->valorDocumento) && valor(f->valorPagamento)) ++m_doLeiaute;
    else ++m_outros;
}

void RetornoUnibanco::VerificaFim(qint64 UltimaLinha) {
    m_quadro.Fim(UltimaLinha);
    if (m_outros && !m_doLeiaute)
        throw kavra::Exception(QStringLiteral("O arquivo de retorno não é um retorno do Unibanco: nenhuma das suas linhas "
                                              "de pagamento (tipos 1 e 2) está no leiaute do banco."));
}

void RetornoUnibanco::Registro(const LinhaArquivo &Linha) {
    const QString tipo = Linha.Texto({1, 1});
    if (tipo != u"1" && tipo != u"2") return;
    const int id = ++m_registros;
    const QString especie = Linha.Texto({65, 65});
    const FormaUnibanco *f = forma(tipo.at(0), especie.isEmpty() ? QChar() : especie.at(0));
    const QString textoChave = f ? Linha.Texto(f->chave) : QString();   // a kind without a key names no item
    const auto chave = ChaveTexto(textoChave);
    const auto transferencia = chave ? TransferenciaUnibanco(textoChave) : std::nullopt;
    const auto item = chave && !transferencia ? LocalizaItem(chave->numero) : std::nullopt;
    if (transferencia ? !LocalizaTransferencia(*transferencia) : !item) {
        SemPagamento(Linha, textoChave);
        return;
    }

    LinhaRetorno row;
    row.Id = id;
    row.Fornecedor = Linha.Texto(f->fornecedor);
    row.Banco = f->banco.existe() ? Linha.Numero(f->banco, "BANCO") : kUnibanco;
    row.Agencia = Linha.Texto(f->agencia);
    row.DigitoAgencia = Linha.Texto(f->digitoAgencia);
    row.ContaCorrente = Linha.Numero(f->conta, "CONTA_CORRENTE");
    row.DigitoContaCorrente = Linha.Texto(f->digitoConta);
    switch (f->total) {
    case Total::ContaENome:
        row.CampoTotal = TextoNumero(row.Banco) + u'/' + row.Agencia + u'/' + TextoNumero(row.ContaCorrente) + u'-' +
                         row.DigitoContaCorrente + u'/' + row.Fornecedor;
        break;
    case Total::Conta: row.CampoTotalConta(); break;
    case Total::Nome: row.CampoTotalNome(); break;
    case Total::Tributo: {
        const QChar tributo = Linha.Posicao(334);
        if (tributo == u'1' || tributo == u'2')
            row.CampoTotal = TextoNumero(row.Banco) + (tributo == u'1' ? u"/DARF/"_qs : u"/GPS/"_qs) + row.Fornecedor;
        break;
    }
    }
    row.NumeroPagamento = chave->texto;
    row.ValorDocumento = Linha.Valor(f->valorDocumento, "VALOR_DOCUMENTO");
    row.ValorPagamento = Linha.Valor(f->valorPagamento, "VALOR_PAGAMENTO");
    const QString status = Linha.Texto(kStatus);
    row.Processar = std::any_of(std::begin(f->statusAceitos), std::end(f->statusAceitos),
                                [&status](const char16_t *s) { return s && status == QStringView(s); })
                        ? 1
                        : 0;
    for (int i = 0; i < 5; ++i) row.Ir[i] = Linha.Texto(f->ocorrencias[i]);
    if (transferencia) {
        // No payable title behind a transfer: its own key stands in.
        row.Tipo = QStringLiteral("T");
        row.NumeroTitulo = TextoNumero(*transferencia);
    } else {
        row.NumeroTitulo = TextoNumero(item->SequencialTituloPagar);
        row.IdTituloPagarModalidade = item->IdTituloPagarModalidade;
    }
    row.DataVencimento = LinhaArquivo::Data(Linha.Texto(f->vencimento), f->formatoData);

    if (Linha.Texto(f->efetivacao) != u"000000") {
        if (!row.Ir[0].isEmpty()) {
            row.Situacao = QStringLiteral("REJEITADO");
        } else if (row.Processar == 1.0) {
            row.Situacao = QStringLiteral("OK");
            row.DataPagamento = Linha.DataObrigatoria(f->efetivacao, "DATA_PAGAMENTO", f->formatoData);
        }
    }
    row.CodigoBanco = kUnibanco;
    Adiciona(std::move(row));
}

} // namespace

void ProcessarRetornoUnibanco(TF_Processar_Retorno **Tela) { RetornoUnibanco(Tela).Executa(); }
