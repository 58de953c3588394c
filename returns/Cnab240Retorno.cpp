/*
 * Turns a bank's CNAB 240 payment return into screen rows, one for each item that is matched to a
 * payment or transfer. What differs between layouts (columns, key parsing, rules for the file kind
 * and status) sits in VariacaoCnab240, so the methods here serve several banks. The Verifica
 * methods refuse a bad record, a foreign header or a lote whose trailer total disagrees with its
 * items. Registro then builds the rows: it keeps the last lote header, asks Localiza for the
 * payment behind each opening segment and lets Situacao judge the codes. Checking and reading
 * track items separately, in m_itensQuadro and m_itens, so neither disturbs the other.
 */
#include "returns/Cnab240Retorno.h"

#include "frame/Rotinas.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"

#include <algorithm>

namespace {

using Forma = SegmentoCnab240::Forma;
constexpr Campo kNenhum{};
// Columns count from 1 and both ends belong to the field, as in the bank manuals: {1, 3} is three
// characters.
constexpr Campo kCodigoBanco{1, 3};
constexpr Campo kFormaPagamento{12, 13};
constexpr Campo kOcorrencias[5] = {{231, 232}, {233, 234}, {235, 236}, {237, 238}, {239, 240}};
constexpr Campo kTipoServico{10, 11};
const QString kPagamentos = QStringLiteral("Confirmação de Pagamentos");

// The amount of a segment, in implied decimals or in units and hundredths.
double valor(const LinhaArquivo &Linha, Campo Campo_, bool CentavosApos, const char *Coluna) {
    // With CentavosApos the field holds whole units and the cents are the two columns right after
    // it: {120, 134} takes its cents from 135-136.
    return CentavosApos ? Linha.Valor(Campo_, {Campo_.ultimo + 1, Campo_.ultimo + 2}, Coluna) : Linha.Valor(Campo_, Coluna);
}

bool temCodigo(const LinhaRetorno &Row, QStringView Codigo) {
    return std::find(std::begin(Row.Ir), std::end(Row.Ir), Codigo) != std::end(Row.Ir);
}

bool temCodigo00(const LinhaRetorno &Row) { return temCodigo(Row, u"00"); }

// The text of a field of a record's bytes; empty for a field the layout does not have.
QString textoEm(QByteArrayView R, Campo C) {
    // From 1-based inclusive columns to offset and length: {24, 41} becomes sliced(23, 18).
    return C.existe() ? QString::fromLatin1(R.sliced(C.primeiro - 1, C.ultimo - C.primeiro + 1)) : QString();
}

} // namespace

VariacaoCnab240 VariacaoCnab240::Padrao() {
    VariacaoCnab240 v;
    v.bancos = {QStringLiteral("001")};
    v.chave = ChaveDigitos;
    // letter, key, payee, bank, branch, digit, account, digit, CAMPO_TOTAL,
    // document amount, paid amount, due date, payment date
    v.segmentos = {
        // A: the amount asked for (120-134) and the amount the bank paid (163-177).
        {u'A', {74, 93}, {44, 73}, {21, 23}, {24, 28}, {29, 29}, {30, 41}, {42, 42}, Forma::Conta,
         {120, 134}, {163, 177}, {94, 101}, {155, 162}},
        {u'J', {183, 202}, {62, 91}, {18, 20}, kNenhum, kNenhum, kNenhum, kNenhum, Forma::Nome,
         {153, 167}, {153, 167}, {92, 99}, {145, 152}},
        {u'O', {123, 142}, {62, 91}, {18, 20}, {38, 41}, kNenhum, {42, 48}, kNenhum, Forma::ContaNoBancoDaConta,
         {108, 122}, {108, 122}, {92, 99}, {100, 107}},
        {u'N', {18, 37}, {58, 87}, {1, 3}, kNenhum, kNenhum, kNenhum, kNenhum, Forma::Conta,
         {96, 110}, {96, 110}, {88, 95}, {88, 95}},
    };
    // The amount each item adds to its lote trailer's total (24-41).
    v.totalLote = {24, 41};
    // Has to follow the segment table, since it only fills in segments already listed.
    SomaNoLotePadrao(v);
    return v;
}

void SomaNoLotePadrao(VariacaoCnab240 &V) {
    SomaNoLote(V, {{u'A', {120, 134}}, {u'J', {153, 167}}, {u'O', {108, 122}}, {u'N', {96, 110}}, {u'I', {113, 127}}});
}

// Tax segments are passed over and keep the amount column their layout gave them, as do letters
// missing from Valores.
void SomaNoLote(VariacaoCnab240 &V, std::initializer_list<std::pair<QChar, Campo>> Valores) {
    for (SegmentoCnab240 &s : V.segmentos)
        for (const auto &[letra, campo] : Valores)
            if (s.letra == letra && !s.tributo) s.valorLote = campo;
}

// The text keeps its leading zeros for display while the number serves the search: "00012-3" gives
// the text "000123" and the number 123. A key without digits yields nothing, and Localiza then
// reports no payment.
std::optional<ChaveItem> ChaveDigitos(const QString &Chave) {
    const QString digitos = SomenteNumeros(Chave);
    if (digitos.isEmpty()) return std::nullopt;
    return ChaveItem{ValorDigitos(digitos), digitos};
}

// The initializers read m_variacao, not the parameter, which has been moved from by then. This
// relies on m_variacao being declared before the members built from it.
Cnab240Retorno::Cnab240Retorno(TF_Processar_Retorno **Tela, VariacaoCnab240 Variacao)
    : RetornoJob(Tela), m_variacao(std::move(Variacao)), m_quadro({'C', false, m_variacao.numeracaoPorItem}),
      m_itensQuadro(m_variacao.numeracaoPorItem), m_itens(m_variacao.numeracaoPorItem) {
    // An empty statement means the layout has none of its own, and the one already set stays in
    // force.
    if (!m_variacao.sqlLocaliza.isEmpty()) SqlLocaliza = m_variacao.sqlLocaliza;
    if (!m_variacao.sqlTransferencia.isEmpty()) SqlTransferencia = m_variacao.sqlTransferencia;
}

void Cnab240Retorno::VerificaLinha(QByteArrayView Linha, qint64 Numero) const {
    VerificaTipo(Linha, Numero, 8, "0123459", "CNAB 240");
    // A blank bank code has nothing left after trimming and passes here.
    for (char c : Linha.first(3).trimmed())
        if (c < '0' || c > '9') {
            // Called for the error that names the field; the number itself is dropped. Only a line
            // with a bad code pays for the decoding.
            LinhaArquivo(kavra::cp1252::decode(Linha), Numero).Numero(kCodigoBanco, "CODIGO_BANCO");
            break;
        }
}

void Cnab240Retorno::VerificaCabecalho(const LinhaArquivo &Linha) {
    if (Linha.Posicao(8) != u'0') return;   // the frame says what is wrong
    // Tested before the bank, so a remittance file is refused as such whichever bank it belongs
    // to.
    if (Linha.Posicao(143) == u'1') RecusaRemessa();
    const QString banco = Linha.Texto(kCodigoBanco);
    // An empty list accepts every bank. The comparison is on text, so the codes listed need their
    // leading zeros ("001", not "1").
    if (!m_variacao.bancos.isEmpty() && !m_variacao.bancos.contains(banco))
        Linha.Falha(kCodigoBanco, "CODIGO_BANCO",
                    QStringLiteral("é um arquivo do banco %1; este retorno é do banco %2").arg(banco, m_variacao.bancos.join(u'/')));
}

void Cnab240Retorno::Inicia() {
    m_headerLote.reset();
    m_elegiveis = 0;
    m_pagamentoVisto = false;
    // These layouts start with processing off; Cabecalho or the records' codes switch it on later.
    if (m_variacao.tipoArquivo != VariacaoCnab240::TipoArquivo::Pagamentos) {
        TipoArquivoRetorno = 1;
        Legenda.reset();
        HabilitaProcessa = false;
    }
}

bool Cnab240Retorno::Cabecalho(const LinhaArquivo &Linha) {
    switch (m_variacao.cabecalho) {
    case VariacaoCnab240::Cabecalho::ComoRegistro: return false;
    case VariacaoCnab240::Cabecalho::Descartado: return true;
    case VariacaoCnab240::Cabecalho::RecusaRemessa: return true;   // refused in the first pass
    case VariacaoCnab240::Cabecalho::Tipo181:
        // A 1 in column 181 leaves the file view-only; any other digit makes it a payment
        // confirmation that can be processed.
        TipoArquivoRetorno = Linha.Digito(181, "TipoArquivoRetorno");
        Legenda = TipoArquivoRetorno == 1 ? QStringLiteral("Consistência de Arquivo") : kPagamentos;
        HabilitaProcessa = TipoArquivoRetorno != 1;
        return true;
    }
    return false;
}

// The J-52 complement carries no payment of its own, whatever movement code
// a bank writes at position 15.
bool Cnab240Retorno::J52(const LinhaArquivo &Linha) {
    return Linha.Bruto({18, 19}) == u"52";
}

const SegmentoCnab240 *Cnab240Retorno::Segmento(QChar Letra, QStringView Tributo) const {
    // The first match wins and an entry without a tax code matches any code, so a letter's tax
    // entries must come before its general one.
    for (const SegmentoCnab240 &s : m_variacao.segmentos)
        if (s.letra == Letra && (!s.tributo || QLatin1StringView(s.tributo) == Tributo)) return &s;
    return nullptr;
}

const SegmentoCnab240 *Cnab240Retorno::Segmento(const LinhaArquivo &Linha) const {
    return Segmento(Linha.Posicao(14), Linha.Bruto(m_variacao.codigoTributo));
}

void Cnab240Retorno::VerificaQuadro(QByteArrayView R, qint64 Numero) {
    m_quadro.Linha(R, Numero);
    const SegmentoCnab240 *seg = nullptr;
    // Offsets 7 and 13 of the raw bytes are columns 8 and 14, the record type and the segment
    // letter.
    if (R.at(7) == '3') {
        const QChar letra = QLatin1Char(R.at(13));
        const QString codigo = textoEm(R, m_variacao.codigoTributo);
        seg = Segmento(letra, codigo);
        // A tax form the reader does not know would have its amounts read from fields of another kind.
        const bool porTributo = std::any_of(m_variacao.segmentos.begin(), m_variacao.segmentos.end(),
                                            [letra](const SegmentoCnab240 &s) { return s.letra == letra && s.tributo; });
        // Only letters split by tax form are refused. Any other unknown letter goes on with a null
        // segment and adds nothing to the lote.
        if (!seg && porTributo)
            kavra::retorno::FalhaLinha(Numero, QStringLiteral("segmento %1 do tributo \"%2\" (posições %3 a %4), "
                                                              "que este leiaute não tem; seus valores não podem ser lidos.")
                                                   .arg(letra).arg(codigo).arg(m_variacao.codigoTributo.primeiro)
                                                   .arg(m_variacao.codigoTributo.ultimo));
    }
    if (m_variacao.totalLote.existe()) SomaLote(R, Numero, seg);
}

// Each item adds the amount of the record that opens it.
void Cnab240Retorno::SomaLote(QByteArrayView R, qint64 Numero, const SegmentoCnab240 *Seg) {
    using kavra::retorno::NumeroEm;
    const char tipo = R.at(7);
    if (tipo == '1') {
        m_somaLote = 0;
        m_loteTributos = false;
        m_itensQuadro.NovoLote();
        return;
    }
    if (tipo == '3') {
        // Later records of the same item stop here, so its amount is counted once. Bytes 17 and 18
        // are the columns J52 tests.
        if (!m_itensQuadro.AbreItem(R.at(13), R.sliced(17, 2) == "52", NumeroEm(R, 9, 13))) return;
        if (!Seg || !Seg->valorLote.existe()) return;
        // The last item added decides which trailer column the total is read from.
        m_loteTributos = Seg->tributo != nullptr;
        // Amounts stay in whole cents, which keeps the comparison exact: 150000 and 25050 need a
        // trailer of 175050. Once the sum turns -1 it stays so until the next lote header.
        const qint64 valor = NumeroEm(R, Seg->valorLote.primeiro, Seg->valorLote.ultimo);
        // An amount that is no number leaves nothing to compare; reading it names the field.
        m_somaLote = valor < 0 || m_somaLote < 0 ? -1 : m_somaLote + valor;
        return;
    }
    if (tipo != '5') return;
    const Campo total = m_loteTributos && m_variacao.totalLoteTributos.existe() ? m_variacao.totalLoteTributos : m_variacao.totalLote;
    const qint64 somado = NumeroEm(R, total.primeiro, total.ultimo);
    // A sum of -1 skips the check. A trailer total that is no number comes back negative, never
    // equals a valid sum, and is quoted as it stands in the message.
    if (m_somaLote >= 0 && somado != m_somaLote)
        kavra::retorno::FalhaLinha(
            Numero, QStringLiteral("o trailer do lote %1 soma %2 (posições %3 a %4), os pagamentos do lote somam %5")
                        .arg(NumeroEm(R, 4, 7))
                        .arg(somado < 0 ? u'"' + textoEm(R, total) + u'"' : kavra::ptbr::formatMoney(somado / 100.0))
                        .arg(total.primeiro)
                        .arg(total.ultimo)
                        .arg(kavra::ptbr::formatMoney(m_somaLote / 100.0)));
}

void Cnab240Retorno::Registro(const LinhaArquivo &Linha) {
    const QChar tipo = Linha.Posicao(8);
    if (tipo == u'1') {
        // Kept until the next header: the items that follow take their form of payment and service
        // type from it.
        m_headerLote = Linha;
        m_itens.NovoLote();
        return;
    }
    if (tipo != u'3') return;
    const QChar letra = Linha.Posicao(14);
    // Only the record that opens an item makes a row; a blank record number counts as 0.
    if (!m_itens.AbreItem(letra.toLatin1(), J52(Linha), Linha.Numero({9, 13}, "NUMERO_REGISTRO").value_or(0))) return;
    const SegmentoCnab240 *seg = Segmento(Linha);
    if (!seg) return;

    LinhaRetorno row;
    for (int i = 0; i < m_variacao.ocorrencias; ++i) row.Ir[i] = Linha.Texto(kOcorrencias[i]);
    // Runs before the search, so a record without a payment still tells the file's kind, and
    // before Situacao, which may depend on that kind.
    TipoDoRegistro(row);
    // Counted before the search, so ids can have gaps: if the second of three items is not found,
    // the rows are 1 and 3.
    const int id = ++m_elegiveis;
    if (!Localiza(Linha, *seg, row)) {
        SemPagamento(Linha, Linha.Texto(Chave(*seg)));
        return;
    }

    row.Id = id;
    row.Fornecedor = Linha.Texto(seg->fornecedor);
    row.Banco = Linha.Numero(seg->banco, "BANCO");
    // Segment O pays into an account only when its bank is the layout's bancoDaConta; for other
    // banks, or with no bank given, the row is described by name.
    const bool conta = seg->forma == Forma::Conta ||
                       (seg->forma == Forma::ContaNoBancoDaConta && row.Banco == double(seg->bancoDaConta));
    if (conta) {
        row.Agencia = Linha.Texto(seg->agencia);
        row.DigitoAgencia = Linha.Texto(seg->digitoAgencia);
        row.ContaCorrente = Linha.Numero(seg->conta, "CONTA_CORRENTE");
        row.DigitoContaCorrente = Linha.Texto(seg->digitoConta);
        // Must come after the agency and account fields above are filled.
        row.CampoTotalConta();
    } else {
        row.CampoTotalNome();
    }
    row.ValorDocumento = valor(Linha, seg->valorDocumento, seg->centavosApos, "VALOR_DOCUMENTO");
    row.ValorPagamento = valor(Linha, seg->valorPagamento, seg->centavosApos, "VALOR_PAGAMENTO");
    if (m_headerLote) row.FormaPagamento = m_headerLote->Numero(kFormaPagamento, "FORMA_PAGAMENTO");
    if (m_variacao.chaveTransferencia.existe()) {
        // Without a lote header the kind of an ordinary item is unknown, so it is left blank; a
        // transfer was already recognised by its key.
        if (!m_headerLote && row.Tipo != u"T") row.Tipo.clear();
        row.TipoDocumento = m_headerLote ? m_headerLote->Numero(kTipoServico, "TIPO_DOCUMENTO") : std::nullopt;
    }
    row.DataVencimento = LinhaArquivo::Data(Linha.Bruto(seg->vencimento).trimmed());
    Situacao(Linha, *seg, row);
    row.CodigoBanco = Linha.Numero(kCodigoBanco, "CODIGO_BANCO");
    Adiciona(std::move(row));
}

bool Cnab240Retorno::LoteTransferencia() const {
    return m_variacao.chaveTransferencia.existe() && m_headerLote && m_headerLote->Texto(kTipoServico) == u"50";
}

// The file kind of the layouts that tell it from the records' codes.
void Cnab240Retorno::TipoDoRegistro(const LinhaRetorno &Row) {
    using TipoArquivo = VariacaoCnab240::TipoArquivo;
    if (m_variacao.tipoArquivo == TipoArquivo::Pagamentos) return;
    // One 00 in any occurrence makes the whole file processable, and nothing here turns that off
    // again.
    if (temCodigo00(Row)) {
        TipoArquivoRetorno = 0;
        Legenda = kPagamentos;
        HabilitaProcessa = true;
        m_pagamentoVisto = true;
    } else if (m_variacao.tipoArquivo == TipoArquivo::Codigo00OuAgendamento && !m_pagamentoVisto) {
        // A payment already seen keeps its legend: records BD, 00, BD show scheduling, then
        // payments, and stay there.
        Legenda = QStringLiteral("Confirmação de Agendamento");
    }
}

Campo Cnab240Retorno::Chave(const SegmentoCnab240 &Seg) const {
    // Serves both the search and the message for a missing payment, so the clerk sees the key that
    // was looked up.
    return LoteTransferencia() ? m_variacao.chaveTransferencia : Seg.chave;
}

// The item or the transfer the record names; fills the row's keys when
// found. A transfer is told by its key, or, where the layout has them, by
// its lote.
bool Cnab240Retorno::Localiza(const LinhaArquivo &Linha, const SegmentoCnab240 &Seg, LinhaRetorno &Row) {
    const QString texto = Linha.Texto(Chave(Seg));
    std::optional<double> transferencia = ChaveTransferencia(texto);
    // In a transfer lote a key without the transfer mark is still read as a transfer number.
    if (!transferencia && LoteTransferencia())
        if (const auto numero = ChaveTexto(texto)) transferencia = numero->numero;
    if (transferencia) {
        // A transfer that is not found ends the search; its number is never tried as an item's.
        if (!LocalizaTransferencia(*transferencia)) return false;
        // No payable title behind a transfer: its own key stands in.
        Row.Tipo = QStringLiteral("T");
        Row.NumeroPagamento = Linha.Texto(Seg.chave);
        Row.NumeroTitulo = TextoNumero(*transferencia);
        return true;
    }
    // Keeps an unreadable key of a transfer lote from being matched to an ordinary item.
    if (LoteTransferencia()) return false;
    const auto chave = m_variacao.chave(Linha.Texto(Seg.chave));
    if (!chave) return false;
    const auto item = LocalizaItem(chave->numero);
    if (!item) return false;
    Row.NumeroPagamento = chave->texto;
    Row.NumeroTitulo = TextoNumero(item->SequencialTituloPagar);
    Row.IdTituloPagarModalidade = item->IdTituloPagarModalidade;
    return true;
}

void Cnab240Retorno::Situacao(const LinhaArquivo &Linha, const SegmentoCnab240 &Seg, LinhaRetorno &Row) {
    const QStringView pagamento = Linha.Bruto(Seg.pagamento).trimmed();
    // Without a payment date the row gets no status at all, neither OK nor REJEITADO, whatever its
    // codes. Blanks count as no date only where the layout says so.
    if (pagamento == u"00000000" || (m_variacao.brancoSemSituacao && pagamento.isEmpty())) return;
    const QString &ir1 = Row.Ir[0];
    bool aceito = false;
    switch (m_variacao.situacao) {
    case VariacaoCnab240::Situacao::Ir1ComAgendamento:
        aceito = ir1 == u"00" || ir1 == u"BD";
        // BD is accepted but marked as scheduled, to tell it from a payment made.
        Row.Agendamento = ir1 == u"BD" ? 1 : 0;
        break;
    case VariacaoCnab240::Situacao::Ir1: aceito = ir1 == u"00" || ir1 == u"BD"; break;
    case VariacaoCnab240::Situacao::Qualquer00: aceito = temCodigo00(Row); break;
    case VariacaoCnab240::Situacao::Qualquer00OuBD: aceito = temCodigo00(Row) || temCodigo(Row, u"BD"); break;
    // In a consistency file (kind 1) BD is the good answer; in any other kind only 00 is.
    case VariacaoCnab240::Situacao::Ir1PorTipo: aceito = ir1 == QStringView(TipoArquivoRetorno == 1 ? u"BD" : u"00"); break;
    }
    Row.Situacao = aceito ? QStringLiteral("OK") : QStringLiteral("REJEITADO");
    // Lets a file holding nothing but rejections be processed, though no 00 ever enabled it.
    if (!aceito && m_variacao.rejeicaoHabilita) HabilitaProcessa = true;
    // Read for accepted items only, so a bad date on a rejected one does not stop the file.
    if (aceito) Row.DataPagamento = Linha.DataObrigatoria(Seg.pagamento, "DATA_PAGAMENTO");
}
