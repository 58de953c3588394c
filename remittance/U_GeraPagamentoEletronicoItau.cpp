/*
 * Turns payments into the 240-position records of a CNAB 240 remittance for bank 341, by filling
 * in the steps that Cnab240Job leaves to each bank. The table in formas() ties a form of payment
 * to its records, and Segmento writes the record asked for. PreparaItem works out an item's
 * amounts and adds them to the lote's sums, so it has to run before that item's segments are
 * built. HeaderLote zeroes those sums and TrailerLote writes them, so a lote's items belong
 * between the two, unless RetomaSomasDoLote puts saved sums back.
 */
#include "remittance/U_GeraPagamentoEletronicoItau.h"

#include "frame/Rotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Query.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "remittance/RemessaRotinas.h"

#include <QHash>

using kavra::db::Query;

namespace {

// The constructor hands these settings to Cnab240Job. The column list at the end leaves out the
// tax columns that SegmentoN reads, such as renavam and placa.
VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7990");
    v.digitosValor = 14;   // its bill and tax amounts and lote totals
    v.digitosTotal = 14;
    v.validaCnpjCpf = true;
    v.modalidadeEmTransferencias = true;
    v.descontoDiarioVencido = false;
    v.protecao = VariacaoRemessa::Protecao::FinallySilenciosa;
    // What its credits, boletos and PIX payments read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"BAIRRO_FORNECEDOR"_qs, u"CAMPO_LIVRE"_qs, u"CEP_FORNECEDOR"_qs, u"CHAVE_PIX"_qs,
        u"CIDADE_FORNECEDOR"_qs, u"CNPJ_CPF_PAGADOR"_qs, u"CNPJ_CPF_SACADOR"_qs, u"CNPJ_FAVORECIDO"_qs,
        u"CODIGO_AGENCIA_FORNECEDOR"_qs, u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_ISPB"_qs, u"CONTA_CORRENTE"_qs,
        u"DATA_DESCONTO1"_qs, u"DATA_PAGAMENTO_SEM_FORMATO"_qs, u"DATA_VENCIMENTO_ORIGINAL"_qs,
        u"DATA_VENCIMENTO_SEM_FORMATO"_qs, u"DESCONTO"_qs, u"DESCONTO_DIARIO"_qs, u"DESPESAS"_qs, u"DIAS_ATRASO"_qs,
        u"DIGITO_CODIGO_BARRA"_qs, u"DIGITO_CONTA_CORRENTE"_qs, u"EMAIL_FORNECEDOR"_qs, u"ENDERECO_FORNECEDOR"_qs,
        u"FATOR_VENCIMENTO"_qs, u"FINALIDADE_DOC"_qs, u"LINHA_DIGITAVEL_BOLETO"_qs, u"MODALIDADE_PAGAMENTO"_qs,
        u"MORA_DIARIA"_qs, u"MULTA"_qs, u"PAGAMENTO_FGTS"_qs, u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs,
        u"RAZAO_SOCIAL_PAGADOR"_qs, u"RAZAO_SOCIAL_SACADOR"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TIPO"_qs,
        u"TIPO_CHAVE"_qs, u"TIPO_DESCONTO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs, u"TIPO_PESSOA_PAGADOR"_qs,
        u"TIPO_PESSOA_SACADOR"_qs, u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs, u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs};
    return v;
}

// Per form of payment: the records of each item, the kind of its last
// detail, which the lote trailer reads, and whether its items pay exactly
// what the batch pays (the others pay the document's value, their charges
// and deductions shown apart).
struct FormaItau {
    QStringList segmentos;
    // TrailerLote picks its totals layout from this text, and a leading N marks a tax. A new kind
    // that is not a tax must therefore not start with N.
    QString tipo;
    // Rows that leave this out keep false, so their items carry the document's value: the bills,
    // the taxes and forms 30 and 31.
    bool valorBruto = false;
};

// Built once, on the first call, and not changed afterwards, so the row pointers that formaDe
// gives out stay valid. A new form of payment starts here. If it is a tax it also needs an entry
// in Tributo and a branch in SegmentoN.
const QHash<QString, FormaItau> &formas() {
    static const QHash<QString, FormaItau> tabela = [] {
        const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
        const QStringList nb{QStringLiteral("N"), QStringLiteral("BN")};
        QHash<QString, FormaItau> t;
        for (const char *f : {"01", "02", "03", "05", "06", "07", "10", "41", "43", "60", "45"})
            t.insert(QString::fromLatin1(f), {ab, QStringLiteral("AB"), true});
        // One item of this form writes four records, a credit pair (A, B) and a title pair (J,
        // J52). The kind is that of the last one.
        t.insert(QStringLiteral("47"), {{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("J52")},
                                        QStringLiteral("J52"), true});
        for (const char *f : {"13", "19", "28"}) t.insert(QString::fromLatin1(f), {{QStringLiteral("O")}, QStringLiteral("O")});
        // The N numbers do not follow the form codes: 17 is N1 and 16 is N2. TrailerLote singles
        // out N1 and N_IPVA_DPVAT, and the other N kinds share one treatment there.
        t.insert(QStringLiteral("17"), {nb, QStringLiteral("N1")});
        t.insert(QStringLiteral("16"), {nb, QStringLiteral("N2")});
        t.insert(QStringLiteral("18"), {nb, QStringLiteral("N3")});
        t.insert(QStringLiteral("22"), {nb, QStringLiteral("N5")});
        t.insert(QStringLiteral("25"), {nb, QStringLiteral("N_IPVA_DPVAT")});
        t.insert(QStringLiteral("27"), {nb, QStringLiteral("N_IPVA_DPVAT")});
        for (const char *f : {"30", "31"})
            t.insert(QString::fromLatin1(f),
                     {{QStringLiteral("J"), QStringLiteral("J52"), QStringLiteral("B")}, QStringLiteral("J52")});
        return t;
    }();
    return tabela;
}

// The row of a form; null for a form the layout does not take.
const FormaItau *formaDe(const QString &Modalidade) {
    const auto f = formas().constFind(Modalidade);
    return f == formas().constEnd() ? nullptr : &*f;
}

// Filters first and cuts afterwards, so punctuation in the source does not use up any of the n
// places.
QString digitos(const QString &S, int n) { return Primeiros(RemoveAcentos(SomenteNumeros(S)), n); }

} // namespace

TRemessaItau::TRemessaItau(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

// A form outside the table gives an empty list, not an error.
QStringList TRemessaItau::SegmentosDaModalidade(const QString &Modalidade) {
    const FormaItau *f = formaDe(Modalidade);
    return f ? f->segmentos : QStringList();
}

// Asks the same table that lists the segments, so an accepted form has a row to take its records
// from.
bool TRemessaItau::ModalidadeAceita(const QString &Modalidade) const { return formas().contains(Modalidade); }

// Segment B's key (PIX) or e-mail; the QR code and key of a J-52 by QR code.
std::span<const Cnab240Job::IdentificadorSegmento> TRemessaItau::Identificadores() const {
    // Each row gives form, segment, and then start and length. These spans repeat the fields
    // written elsewhere: 128-227 in GravaSegmentoBItau, 132-208 and 209-240 in the J52 branch of
    // Segmento. If a field moves there, it must move here too. The table is static because the
    // returned span only points at it.
    static constexpr IdentificadorSegmento tabela[]{
        {u"", u"B", {128, 100}},
        {u"47", u"J52", {132, 77}},
        {u"47", u"J52", {209, 32}},
    };
    return tabela;
}

// Goes by the form of the lote, so the items of one lote share the same list of records.
QStringList TRemessaItau::SegmentosItem() { return SegmentosDaModalidade(ModalidadeLote()); }

// Its account block holds 4 agency digits for an account at Itaú, 5 for one
// at another bank, and 12 account digits: a longer number would reach the
// bank cut to another account, so it is refused here.
void TRemessaItau::ValidaItem() {
    // Form 45 leaves before the length checks because ContaFavorecido writes it no agency or
    // account. For the rest the limit depends on the bank: an agency of five characters is
    // reported for bank 341 and accepted for another, while one of six is reported for both.
    // Lengths are taken after trimming, so padding in the column does not count.
    ValidaFormaServicoELinha();
    const QString modalidade = Item(QStringLiteral("modalidade_pagamento")).trimmed();
    if (modalidade == u"45"_qs || !ContaDoFavorecido(modalidade)) return;
    // Compared as a number, so leading zeros in the bank code make no difference. ContaFavorecido
    // makes the same test, and the two must agree or the limits checked here would not be those of
    // the layout written there.
    const bool itau = ItemValor(QStringLiteral("codigo_banco_fornecedor")) == 341;
    const QStringView agencia = QStringView(Item(QStringLiteral("codigo_agencia_fornecedor"))).trimmed();
    const QStringView conta = QStringView(Item(QStringLiteral("conta_corrente"))).trimmed();
    if (agencia.size() > (itau ? 4 : 5))
        Log(QStringLiteral("Agência do favorecido \"") + agencia.toString() + QStringLiteral("\" tem mais de ") +
            QString::number(itau ? 4 : 5) + QStringLiteral(" dígitos!"));
    if (!itau && conta.size() > 12)
        Log(QStringLiteral("Conta do favorecido \"") + conta.toString() + QStringLiteral("\" tem mais de 12 dígitos!"));
}

// Its segment N: a 4-character revenue code, a 1-digit contributor type, the
// INSS payment code for GPS. Its bills (13, 19, 28) by their typed line.
FormaTributo TRemessaItau::Tributo(const QString &Modalidade) const {
    // This local table hides the function formas() inside the method. Forms that are not listed,
    // the credits and boletos among them, get Nenhuma.
    static const QHash<QString, FormaTributo> formas{
        {QStringLiteral("16"), FormaTributo::DarfItau}, {QStringLiteral("17"), FormaTributo::GpsItau},
        {QStringLiteral("18"), FormaTributo::DarfSimplesItau}, {QStringLiteral("22"), FormaTributo::GareItau},
        {QStringLiteral("25"), FormaTributo::VeiculoItau}, {QStringLiteral("27"), FormaTributo::VeiculoItau},
        {QStringLiteral("13"), FormaTributo::ContaComLinhaDigitavel}, {QStringLiteral("19"), FormaTributo::ContaComLinhaDigitavel},
        {QStringLiteral("28"), FormaTributo::ContaComLinhaDigitavel},
    };
    return formas.value(Modalidade, FormaTributo::Nenhuma);
}

// Sets the amounts that the segment writers read later, then adds the item to the lote's sums.
// Calling it twice for one item would count that item twice in the trailer.
void TRemessaItau::PreparaItem() {
    const QString modalidade = ModalidadeLote();
    const FormaItau *f = formaDe(modalidade);
    const ValoresItem valores = CalculaValoresItem(false);
    ValorPago = valores.pago;
    Acrescimos = valores.encargos;
    Deducoes = valores.deducoes;
    // Undoes charges and deductions to get back to the document's value. With 1050.00 paid, 80.00
    // of charges and 30.00 of deductions, it is 1050 - 80 + 30 = 1000.00. For a valorBruto form
    // the same item would give 1050.00.
    m_documento = f && f->valorBruto ? ValorPago : ValorPago - Acrescimos + Deducoes;

    m_documentosLote += m_documento;
    // A form without a row still counts in the document total, but leaves the other sums and the
    // kind of the lote as they were.
    if (!f) return;
    // Matches N1, N2, N3, N5 and N_IPVA_DPVAT alike. Only the tax layout of the trailer has a
    // field for this sum.
    if (f->tipo.startsWith(u'N')) m_encargosLote += Acrescimos;
    if (modalidade == u"25"_qs) m_deducoesIpvaLote += Deducoes;
    m_tipoLote = f->tipo;
}

Cnab240Job::SomasLote TRemessaItau::SomasDoLote() const {
    // The order here is a contract with RetomaSomasDoLote, which reads the values back by index:
    // charges, IPVA deductions, documents. Change both together, or a resumed lote would put one
    // sum in another's field.
    return {{m_encargosLote, m_deducoesIpvaLote, m_documentosLote}, m_tipoLote};
}

void TRemessaItau::RetomaSomasDoLote(const SomasLote &S) {
    m_encargosLote = S.valores[0];
    m_deducoesIpvaLote = S.valores[1];
    m_documentosLote = S.valores[2];
    m_tipoLote = S.texto;
}

// Writes the company block that the file header and the lote header have in common. The rows run
// without a gap from 18 to 102, so widening one means moving those after it.
Registro &TRemessaItau::Empresa18a102(Registro &R) {
    static constexpr LeiauteRegistro kEmpresa({
        {18, 1, 'N'}, {19, 14, 'N'}, {33, 20, 'A'}, {53, 5, 'N'}, {58, 1, 'A'},
        {59, 12, 'N'}, {71, 1, 'A'}, {72, 1, 'N'}, {73, 30, 'L'},
    });
    Query &p = Parametro();
    // Values pair with the rows of the layout by order alone. SemValor holds the place of a field
    // left without content, here 33-52, 58 and 71. Leaving one out would push each later value
    // into the wrong field. The same holds for the other EscreveCampos, MontaRegistro and
    // MontaSegmento calls.
    return EscreveCampos(R, kEmpresa, qint64(Texto(p, QStringLiteral("tipo_inscricao_empresa")).trimmed().toInt()),
                         SoDigitos{Texto(p, QStringLiteral("cnpj_empresa"))}, SemValor{},
                         Corta(Texto(p, QStringLiteral("codigo_agencia")), 5), SemValor{},
                         Corta(Texto(p, QStringLiteral("numero_conta")), 12), SemValor{},
                         Primeiros(Texto(p, QStringLiteral("digito_conta")), 1).toUpper(),
                         Nome{Texto(p, QStringLiteral("razao_social_empresa"))});
}

QString TRemessaItau::HeaderArquivo() {
    static constexpr LeiauteRegistro kHeader({
        {1, 3, 'L'},    {4, 4, 'L'},    {8, 1, 'L'},    {9, 6, 'A'},     {15, 3, 'L'},   {18, 85, 'L'}, {103, 30, 'A'},
        {133, 10, 'A'}, {143, 1, 'L'},  {144, 8, 'N'},  {152, 6, 'L'},   {158, 9, 'N'},  {167, 5, 'N'}, {172, 69, 'A'},
    });
    // The clock is read once and used for both the date at 144 and the time at 152. Two readings
    // around midnight could pair one day's date with the next day's time.
    const kavra::DateTime agora = kavra::DateTime::now();
    return MontaRegistro(kHeader, u"341", u"0000", u"0", SemValor{}, u"080",
                         [this](Registro &R, int) { Empresa18a102(R); }, u"BANCO ITAU SA", SemValor{}, u"1", agora,
                         kavra::ptbr::formatDateTime(QStringLiteral("hhnnss"), agora), SemValor{}, SemValor{},
                         SemValor{});
}

QString TRemessaItau::HeaderLote() {
    static constexpr LeiauteRegistro kHeader({{18, 85, 'L'}, {103, 40, 'A'}, {143, 80, 'L'}, {223, 18, 'A'}});
    // Starts the lote's sums afresh, otherwise the previous lote's amounts would run into this
    // trailer. The kind in m_tipoLote is not touched here; it changes when PreparaItem meets a
    // form that has a row, or when saved sums are put back.
    m_encargosLote = 0;
    m_deducoesIpvaLote = 0;
    m_documentosLote = 0;
    Registro r = InicioHeaderLote(QStringLiteral("341"), QStringLiteral("040"), FinalidadeLote());
    return EscreveCampos(r, kHeader, [this](Registro &R, int) { Empresa18a102(R); }, SemValor{},
                         [this](Registro &R, int) { EnderecoEmpresa(R, QStringLiteral("00000")); }, SemValor{})
        .texto();
}

QString TRemessaItau::TrailerLote() {
    static constexpr LeiauteRegistro kTrailer({
        {1, 3, 'L'}, {4, 4, 'N'}, {8, 1, 'L'}, {9, 9, 'A'}, {18, 6, 'N'}, {24, 207, 'L'}, {231, 10, 'A'},
    });
    // Positions 24-230, by the kind of the lote's last detail: a tax lote
    // sums its principals apart from what it pays.
    static constexpr LeiauteRegistro kTributos({{24, 14, 'N'}, {38, 14, 'N'}, {52, 14, 'N'}, {66, 14, 'N'}, {80, 151, 'A'}});
    // All three totals layouts have to end at 230, since the trailer's last field starts at 231.
    // Here that is 18 + 15 + 174 = 207 positions from 24.
    static constexpr LeiauteRegistro kBoletos({{24, 18, 'N'}, {42, 15, 'N'}, {57, 174, 'A'}});
    static constexpr LeiauteRegistro kOutros({{24, 18, 'N'}, {42, 18, 'N'}, {60, 171, 'A'}});
    // An empty kind, which RetomaSomasDoLote may bring back, does not replace the last one known,
    // so the layout is still chosen by a real kind.
    if (!m_tipoLote.isEmpty()) m_tipoUltimo = m_tipoLote;
    const auto totais = [this](Registro &R, int) {
        if (m_tipoUltimo.startsWith(u'N')) {
            // The second tax total depends on the kind. IPVA and DPVAT lotes show the sum of
            // deductions, and N1 (GPS) repeats the document total: documents of 300.00 and 200.00
            // give 500.00 at 24 and again at 38. The other taxes pass no value.
            const std::optional<EmCentavos> segundo =
                m_tipoUltimo == u"N_IPVA_DPVAT" ? std::optional(EmCentavos{m_deducoesIpvaLote})
                : m_tipoUltimo == u"N1"         ? std::optional(EmCentavos{m_documentosLote})
                                                : std::nullopt;
            EscreveCampos(R, kTributos, EmCentavos{m_documentosLote}, segundo, EmCentavos{m_encargosLote},
                          EmCentavos{ValorTotalLote}, SemValor{});
        } else if (m_tipoUltimo == u"O") {
            // The order is the reverse of the tax layout: here the lote's total comes first, at
            // 24, and the documents' sum second, at 42.
            EscreveCampos(R, kBoletos, EmCentavos{ValorTotalLote}, EmCentavos{m_documentosLote}, SemValor{});
        } else {
            EscreveCampos(R, kOutros, EmCentavos{ValorTotalLote}, SemValor{}, SemValor{});
        }
    };
    return MontaRegistro(kTrailer, u"341", Texto(Lote(), QStringLiteral("numero_lote")), u"5", SemValor{},
                         qint64(QtdeRegistrosLote), totais, SemValor{});
}

QString TRemessaItau::TrailerArquivo() {
    return TrailerArquivoComum(QStringLiteral("341"), false);
}

// Its own block at 18-43: a payee at Itaú by a short agency and account, a
// PIX transfer with no account at all.
Registro &TRemessaItau::ContaFavorecido(Registro &R) {
    static constexpr LeiauteRegistro kPix({{18, 3, 'L'}, {21, 23, 'A'}});
    // Covers the same 26 positions as kOutroBanco, with the shorter numbers set to the right. The
    // fixed 0 at 24 and the four agency places at 25 fill that layout's five-place agency, and
    // seven zeros at 30 plus five account places at 37 fill its twelve-place account.
    static constexpr LeiauteRegistro kItau({
        {18, 3, 'L'}, {21, 3, 'N'}, {24, 1, 'L'}, {25, 4, 'N'}, {29, 1, 'A'}, {30, 7, 'L'}, {37, 5, 'N'}, {42, 1, 'A'},
        {43, 1, 'A'},
    });
    static constexpr LeiauteRegistro kOutroBanco({
        {18, 3, 'L'}, {21, 3, 'N'}, {24, 5, 'N'}, {29, 1, 'A'}, {30, 12, 'N'}, {42, 1, 'A'}, {43, 1, 'A'},
    });
    const QString forma = ModalidadeLote();
    // Returns before the bank is looked at, so for this form the bank, agency and account columns
    // have no effect on the block.
    if (forma == u"45"_qs) return EscreveCampos(R, kPix, u"009", SemValor{});
    const QString &banco = Item(QStringLiteral("codigo_banco_fornecedor"));
    const QString &agencia = Item(QStringLiteral("codigo_agencia_fornecedor"));
    const QStringView digito = QStringView(Item(QStringLiteral("digito_conta_corrente"))).trimmed();
    if (ItemValor(QStringLiteral("codigo_banco_fornecedor")) == 341) {
        // For a payee at bank 341, forms 02 and 10 keep the agency but pass an empty account, with
        // 0 as the digit. This exception does not reach the layout for other banks, which takes
        // the account column whatever the form.
        const bool semConta = forma == u"02"_qs || forma == u"10"_qs;
        return EscreveCampos(R, kItau, u"000", banco, u"0", Corta(agencia, 4), SemValor{}, u"0000000",
                             semConta ? QStringView() : QStringView(Item(QStringLiteral("conta_corrente"))), SemValor{},
                             semConta ? QStringView(u"0") : digito.left(1));
    }
    // A one-character digit sits in the last position.
    const bool doisDigitos = digito.size() >= 2;
    // Positions 42 and 43 share the check digit. "12" puts 1 at 42 and 2 at 43, while "7" leaves
    // 42 without a value and puts 7 at 43. Characters after the second are dropped, and an empty
    // digit gives two empty values.
    return EscreveCampos(R, kOutroBanco, u"000", banco, Corta(agencia, 5), SemValor{},
                         Corta(Item(QStringLiteral("conta_corrente")), 12), doisDigitos ? digito.mid(0, 1) : QStringView(),
                         digito.mid(doisDigitos ? 1 : 0, 1));
}

Registro TRemessaItau::GravaSegmentoBItau() {
    static constexpr LeiauteRegistro kSegmento({{15, 3, 'A'}, {18, 110, 'L'}, {128, 100, 'A'}, {228, 13, 'A'}});
    // True for form 45 alone. Form 47 also has a PIX key, but it travels in the J52 record, so the
    // B record of that form carries the e-mail like other credits.
    const bool pix = ModalidadeLote() == u"45"_qs;
    return MontaSegmento(QStringLiteral("341"), QStringLiteral("B"), kSegmento,
                         pix ? QStringView(Item(QStringLiteral("tipo_chave"))) : QStringView(),
                         [this](Registro &R, int) { FavorecidoSegmentoB(R); },
                         pix ? QStringView(Item(QStringLiteral("CHAVE_PIX")))
                             : Corta(Item(QStringLiteral("EMAIL_FORNECEDOR")), 100),
                         SemValor{});
}

// The B record that follows a segment N, asked for as "BN" to keep it apart from the B of a
// credit. It has the payee's address in the middle, and no key or e-mail.
Registro TRemessaItau::SegmentoBTributo() {
    static constexpr LeiauteRegistro kSegmento({{15, 18, 'A'}, {33, 95, 'L'}, {128, 39, 'L'}, {167, 74, 'A'}});
    static constexpr LeiauteRegistro kGare({{128, 11, 'A'}, {139, 14, 'N'}, {153, 14, 'N'}});
    static constexpr LeiauteRegistro kOutros({{128, 39, 'A'}});
    const auto gare = [this](Registro &R, int) {
        // Form 22 splits 128-166 into phone, charges and fee, 11 + 14 + 14 = 39 positions, the
        // exact width that the other taxes leave blank as one field.
        if (ModalidadeLote() == u"22")
            EscreveCampos(R, kGare, digitos(Item(QStringLiteral("FONE_FORNECEDOR")), 11).toUpper(),
                          EmCentavos{Acrescimos}, EmCentavos{ItemValor(QStringLiteral("valor_honorario"))});
        else
            EscreveCampos(R, kOutros, SemValor{});
    };
    return MontaSegmento(QStringLiteral("341"), QStringLiteral("B"), kSegmento, SemValor{},
                         [this](Registro &R, int) { EnderecoFavorecido(R); }, gare, SemValor{});
}

Registro TRemessaItau::SegmentoN() {
    // Positions 18-165 are one 148-wide slot filled by the layout of the tax. Each of those
    // layouts must end at 165, because the contributor's name starts at 166.
    static constexpr LeiauteRegistro kSegmento({
        {15, 3, 'L'}, {18, 148, 'L'}, {166, 30, 'L'}, {196, 20, 'A'}, {216, 25, 'A'},
    });
    // Positions 18-38 of every tax but GPS.
    static constexpr LeiauteRegistro kContribuinte({{18, 2, 'L'}, {20, 4, 'A'}, {24, 1, 'N'}, {25, 14, 'N'}});
    // Positions 18-165, by the tax the lote pays.
    static constexpr LeiauteRegistro kGps({
        {18, 2, 'L'},  {20, 4, 'N'},  {24, 6, 'N'},   {30, 14, 'N'},  {44, 14, 'N'},  {58, 14, 'N'},
        {72, 14, 'N'}, {86, 14, 'N'}, {100, 8, 'N'},  {108, 58, 'A'},
    });
    static constexpr LeiauteRegistro kDarf({
        {18, 21, 'L'}, {39, 8, 'N'},  {47, 17, 'N'},  {64, 14, 'N'},  {78, 14, 'N'},
        {92, 14, 'N'}, {106, 14, 'N'}, {120, 8, 'N'}, {128, 8, 'N'},  {136, 30, 'A'},
    });
    static constexpr LeiauteRegistro kDarfSimples({
        {18, 21, 'L'}, {39, 8, 'N'},  {47, 9, 'N'},   {56, 4, 'L'},   {60, 4, 'A'},  {64, 14, 'N'},
        {78, 14, 'N'}, {92, 14, 'N'}, {106, 14, 'N'}, {120, 8, 'N'},  {128, 8, 'N'}, {136, 30, 'A'},
    });
    static constexpr LeiauteRegistro kGare({
        {18, 21, 'L'},  {39, 12, 'N'},  {51, 13, 'N'},  {64, 6, 'N'},   {70, 13, 'N'},  {83, 14, 'N'},
        {97, 14, 'N'},  {111, 14, 'N'}, {125, 14, 'N'}, {139, 8, 'N'},  {147, 8, 'N'},  {155, 11, 'A'},
    });
    static constexpr LeiauteRegistro kVeiculo({
        {18, 21, 'L'},  {39, 4, 'N'},   {43, 9, 'N'},   {52, 2, 'A'},   {54, 5, 'N'},  {59, 7, 'N'},
        {66, 1, 'A'},   {67, 14, 'N'},  {81, 14, 'N'},  {95, 14, 'N'},  {109, 8, 'N'}, {117, 8, 'N'},
        {125, 41, 'A'},
    });
    const QString forma = ModalidadeLote();
    const kavra::DateTime pagamento = DataPagamento();
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    const QString exercicio = Item(QStringLiteral("exercicio"));
    const QString id = digitos(Item(QStringLiteral("id_contribuinte")), 14);
    const double multa = ItemValor(QStringLiteral("MULTA"));
    const double mora = ItemValor(QStringLiteral("VALOR_MORA"));
    // Returns a writer for positions 18-38, to be run later by EscreveCampos. Codigo and
    // ComReceita are captured by copy because they are gone once this outer lambda returns. The
    // reference to id holds, since id lives until SegmentoN ends. With ComReceita false, as for
    // vehicles, the revenue code is passed empty.
    const auto contribuinte = [&](const QString &Codigo, bool ComReceita) {
        return [&, Codigo, ComReceita](Registro &R, int) {
            EscreveCampos(R, kContribuinte, Codigo,
                          ComReceita ? Primeiros(Item(QStringLiteral("codigo_receita_tributo")), 4) : QString(),
                          Corta(Item(QStringLiteral("tipo_contribuinte")), 1), id);
        };
    };
    double bruta = 0;
    // Form 18 states the document as a share of accumulated gross revenue, in hundredths of a
    // percent: 500.00 on 12500.00 gives 0.04 * 10000 = 400, that is 4.00%. A zero revenue would
    // make this a division by zero, so it is refused before any of the record is built. Other
    // forms do not read the column.
    if (forma == u"18") {
        bruta = ItemValor(QStringLiteral("valor_receita_bruta_acumulada"));
        if (bruta == 0) throw kavra::Exception(QStringLiteral("Receita bruta acumulada zerada: percentual indefinido."));
    }
    // The charges are laid out differently by each tax. GPS and DARF give them as one sum, DARF
    // Simples puts the fine before the interest, and GARE puts the interest before the fine.
    // Vehicles show deductions instead. Copying a line from one branch to another can swap amounts
    // without any error.
    const auto tributo = [&](Registro &R, int) {
        // The last branch has no test of its own. It serves 25 and 27 because they are the only
        // other forms whose row in formas() asks for an N record, so a new tax form without its
        // own branch would be written as form 27's.
        if (forma == u"17")   // GPS
            EscreveCampos(R, kGps, u"01", Corta(Item(QStringLiteral("codigo_parametro_pag_inss")), 4),
                          Corta(exercicio, 6), id, EmCentavos{m_documento}, EmCentavos{Acrescimos}, SemValor{},
                          EmCentavos{ValorPago}, pagamento, SemValor{});
        else if (forma == u"16")   // DARF
            EscreveCampos(R, kDarf, contribuinte(QStringLiteral("02"), true), Corta(exercicio, 8),
                          Corta(Item(QStringLiteral("numero_referencia_tributo")), 17), EmCentavos{m_documento},
                          SemValor{}, EmCentavos{Acrescimos}, EmCentavos{ValorPago}, vencimento, pagamento, SemValor{});
        else if (forma == u"18")   // DARF Simples
            EscreveCampos(R, kDarfSimples, contribuinte(QStringLiteral("03"), true), Corta(exercicio, 8),
                          EmCentavos{bruta}, MascaraZeros(qint64(kavra::roundHalfEven(m_documento / bruta * 10000)), 4),
                          SemValor{}, EmCentavos{m_documento}, EmCentavos{multa}, EmCentavos{mora}, EmCentavos{ValorPago},
                          vencimento, pagamento, SemValor{});
        else if (forma == u"22")   // GARE-SP ICMS
            EscreveCampos(R, kGare, contribuinte(QStringLiteral("05"), true),
                          digitos(Item(QStringLiteral("inscricao_estadual_tributo")), 12),
                          digitos(Item(QStringLiteral("codigo_divida_ativa")), 13), Corta(exercicio, 6),
                          digitos(Item(QStringLiteral("numero_parcela_notificacao")), 13), EmCentavos{m_documento},
                          EmCentavos{mora}, EmCentavos{multa}, EmCentavos{ValorPago}, vencimento, pagamento, SemValor{});
        else   // 25 IPVA, 27 DPVAT
            EscreveCampos(R, kVeiculo, contribuinte(forma == u"25" ? QStringLiteral("07") : QStringLiteral("08"), false),
                          Corta(exercicio, 4), digitos(Item(QStringLiteral("renavam")), 9),
                          Corta(Item(QStringLiteral("unidade_federativa")), 2),
                          digitos(Item(QStringLiteral("codigo_municipio")), 5), digitos(Item(QStringLiteral("placa")), 7),
                          Corta(Item(QStringLiteral("numero_parcela_notificacao")), 1), EmCentavos{m_documento},
                          EmCentavos{Deducoes}, EmCentavos{ValorPago}, vencimento, pagamento, SemValor{});
    };
    return MontaSegmento(QStringLiteral("341"), QStringLiteral("N"), kSegmento, u"000", tributo,
                         Nome{Item(QStringLiteral("nome_contribuinte"))}, ChaveRetorno(), SemValor{});
}

// Takes the codes listed in formas(), which are not always the letter written: "BN" is recorded as
// B and "J52" as J with 52 at position 18. The comparisons are with the whole string, so "BN" is
// not caught by the test for B.
Registro TRemessaItau::Segmento(const QString &Codigo) {
    if (Codigo == u'B') return GravaSegmentoBItau();
    if (Codigo == u"BN"_qs) return SegmentoBTributo();
    if (Codigo == u'N') return SegmentoN();
    const QString forma = ModalidadeLote();
    if (Codigo == u"J52"_qs) {
        static constexpr LeiauteRegistro kSegmento({{15, 3, 'L'}, {18, 2, 'L'}, {20, 112, 'L'}, {132, 109, 'L'}});
        // A boleto by QR code carries the code and its key where the drawer would be.
        static constexpr LeiauteRegistro kPix({{132, 77, 'A'}, {209, 32, 'A'}});
        const auto sacador = [this, &forma](Registro &R, int) {
            if (forma == u"47"_qs)
                EscreveCampos(R, kPix, Item(QStringLiteral("PIX_QRCODE")), Item(QStringLiteral("CHAVE_PIX")));
            else
                SacadorJ52(R);
        };
        return MontaSegmento(QStringLiteral("341"), QStringLiteral("J"), kSegmento, u"000", u"52",
                             [this](Registro &R, int) { PartesJ52(R); }, sacador);
    }
    // This key goes into a 20-position field of each record below, at 74 in A, 183 in J and 175 in
    // O. SegmentoN asks for it itself and places it at 196.
    const QString chave = ChaveRetorno();
    if (Codigo == u'A') {
        static constexpr LeiauteRegistro kSegmento({
            {15, 3, 'L'},   {18, 26, 'L'},  {44, 30, 'L'},  {74, 20, 'A'},  {94, 8, 'N'},   {102, 3, 'L'},
            {105, 8, 'N'},  {113, 2, 'N'},  {115, 5, 'N'},  {120, 15, 'N'}, {135, 15, 'A'}, {150, 5, 'A'},
            {155, 8, 'N'},  {163, 15, 'N'}, {178, 18, 'A'}, {196, 2, 'A'},  {198, 6, 'N'},  {204, 14, 'N'},
            {218, 2, 'A'},  {220, 5, 'A'},  {225, 5, 'A'},  {230, 1, 'L'},  {231, 10, 'A'},
        });
        // A PIX payment names the payee's institution by its ISPB.
        const bool ispb = forma == u"45"_qs || forma == u"47"_qs;
        // The amount at 120 is what is paid, not the document's value. Forms other than 45 and 47
        // pass empty values for the institution at 105 and the code at 113. The seven SemValor in
        // a row after the amount cover 135-203, which brings the payee's tax number to 204.
        return MontaSegmento(QStringLiteral("341"), Codigo, kSegmento, u"000",
                             [this](Registro &R, int) { ContaFavorecido(R); },
                             Nome{Item(QStringLiteral("razao_social_favorecido"))}, chave,
                             ItemData(QStringLiteral("data_pagamento_sem_formato")), u"009",
                             ispb ? QStringView(Item(QStringLiteral("codigo_ispb"))) : QStringView(),
                             ispb ? QStringView(u"04") : QStringView(), SemValor{}, EmCentavos{ValorPago}, SemValor{},
                             SemValor{}, SemValor{}, SemValor{}, SemValor{}, SemValor{}, SemValor{},
                             SoDigitos{Item(QStringLiteral("cnpj_favorecido"))}, SemValor{}, SemValor{}, SemValor{},
                             u"0", SemValor{});
    }
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    if (Codigo == u'J') {
        static constexpr LeiauteRegistro kSegmento({
            {15, 3, 'L'},   {18, 44, 'L'},  {62, 30, 'L'},  {92, 8, 'N'},   {100, 15, 'N'}, {115, 15, 'N'},
            {130, 15, 'N'}, {145, 8, 'N'},  {153, 15, 'N'}, {168, 15, 'N'}, {183, 20, 'L'}, {203, 38, 'A'},
        });
        // Form 47 has no bar code to give, so its 44 places are zeros, and its title value equals
        // the amount paid because its row has valorBruto. For 30 and 31 the fields show the parts:
        // title 1000.00, deductions 30.00, charges 80.00, paid 1050.00. The charges are added up
        // here from interest and fine.
        return MontaSegmento(QStringLiteral("341"), Codigo, kSegmento, u"000",
                             forma == u"47"_qs ? QString(44, u'0') : CodigoBarrasInformado(),
                             Nome{Item(QStringLiteral("razao_social_favorecido"))}, vencimento, EmCentavos{m_documento},
                             EmCentavos{Deducoes},
                             EmCentavos{ItemValor(QStringLiteral("VALOR_MORA")) + ItemValor(QStringLiteral("MULTA"))},
                             DataPagamento(), EmCentavos{ValorPago}, SemValor{}, Nome{chave}, SemValor{});
    }
    if (Codigo == u'O') {
        static constexpr LeiauteRegistro kSegmento({
            {15, 3, 'L'},   {18, 48, 'A'},  {66, 30, 'A'},  {96, 8, 'N'},   {104, 3, 'L'},  {107, 15, 'N'},
            {122, 15, 'N'}, {137, 8, 'N'},  {145, 15, 'N'}, {160, 15, 'A'}, {175, 20, 'A'}, {195, 46, 'A'},
        });
        // Carries the typed line, up to 48 characters, where segment J carries a bar code. This
        // agrees with Tributo, which marks forms 13, 19 and 28 as bills with a typed line.
        return MontaSegmento(QStringLiteral("341"), Codigo, kSegmento, u"000",
                             Corta(Item(QStringLiteral("linha_digitavel_boleto")), 48),
                             Nome{Item(QStringLiteral("nome_contribuinte"))}, vencimento, u"REA",
                             EmCentavos{m_documento}, EmCentavos{ValorPago}, DataPagamento(), SemValor{}, SemValor{},
                             chave, SemValor{});
    }
    // A code that none of the branches knows yields an empty record.
    return {};
}

// The job is a temporary object, so its sums and amounts last for this one export.
void GeraPagamentoEletronicoItau(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaItau(Envio, Senha).Executa();
}
