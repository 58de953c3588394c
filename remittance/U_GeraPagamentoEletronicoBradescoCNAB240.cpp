/*
 * Writes Bradesco's 240-position payment file by filling in the hooks of Cnab240Job. The table
 * returned by Formas() steers the run: it decides which forms are accepted, which version the lot
 * header carries and which segments an item gets. Segmento() then turns a code from that list into
 * a record. Validation reads the form from the item, while the writing methods read it from the
 * current lot through ModalidadeLote(). PIX forms share segment letters with the others but branch
 * to their own B and J-52 builders.
 */
#include "remittance/U_GeraPagamentoEletronicoBradescoCNAB240.h"

#include "frame/Rotinas.h"
#include "platform/db/Query.h"
#include "remittance/RemessaRotinas.h"

#include <algorithm>
#include <iterator>

namespace {

// The bank's code as text for the records. The tests on the payee's bank compare with the number
// 237 instead, in CodigoCompensacao() and ValidaItem(), so the two notations have to stay in step.
const QString kBanco = QStringLiteral("237");
// Form 45 pays by key and 47 by QR code. The clearing table and Identificadores() spell these two
// out again, so a new PIX form has to be added there as well as here.
const QStringList kPix{QStringLiteral("45"), QStringLiteral("47")};
// DOC, TED and the other transfers that name the payee's account.
bool Transferencia(QStringView Forma) { return UmDe(Forma, {u"03", u"41", u"43", u"44"}); }

// Segment A's clearing code: by whether the payee banks here, then the form.
struct Compensacao {
    // The payee's bank is compared with this first, so a row never serves both sides.
    bool nesteBanco;
    QStringView modalidades[3];   // none: any other form
    QString codigo;
};
// The first row that fits wins, so the row without forms must come last within its side. Form 03
// to a payee at bank 237 passes the PIX row and takes "000" from the second; the same form to
// another bank takes "700" from the third.
const Compensacao kCompensacao[] = {
    {true, {u"45", u"47"}, QStringLiteral("009")},
    {true, {}, QStringLiteral("000")},
    {false, {u"03"}, QStringLiteral("700")},
    {false, {u"45", u"47"}, QStringLiteral("009")},
    {false, {u"41", u"43", u"44"}, QStringLiteral("018")},
    {false, {}, QStringLiteral("000")},
};

// An empty first slot makes the row a catch-all. In the other rows the unused slots are skipped,
// otherwise an empty form would equal an empty slot and match the row for 03.
bool DaCompensacao(const Compensacao &C, QStringView Modalidade) {
    if (C.modalidades[0].isEmpty()) return true;
    return std::any_of(std::begin(C.modalidades), std::end(C.modalidades),
                       [Modalidade](QStringView M) { return !M.isEmpty() && M == Modalidade; });
}

// A free function, because the result is needed in the constructor's initializer list, before the
// job object exists.
VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7863");
    v.regrasEmTransferencias = true;
    // What its credits, boletos and PIX payments read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"BAIRRO_FORNECEDOR"_qs, u"CAMPO_LIVRE"_qs, u"CARTEIRA"_qs, u"CEP_FORNECEDOR"_qs,
        u"CHAVE_PIX"_qs, u"CIDADE_FORNECEDOR"_qs, u"CNPJ_CPF_PAGADOR"_qs, u"CNPJ_CPF_SACADOR"_qs,
        u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs, u"CODIGO_BANCO_FORNECEDOR"_qs,
        u"CODIGO_BARRA_BOLETO"_qs, u"CODIGO_INDICE"_qs, u"CONTA_CORRENTE"_qs, u"DATA_DESCONTO1"_qs,
        u"DATA_PAGAMENTO_BOLETO"_qs, u"DATA_VENCIMENTO_BOLETO"_qs, u"DATA_VENCIMENTO_ORIGINAL"_qs,
        u"DATA_VENCIMENTO_SEM_FORMATO"_qs, u"DESCONTO"_qs, u"DESCONTO_DIARIO"_qs, u"DESPESAS"_qs, u"DIAS_ATRASO"_qs,
        u"DIGITO_AGENCIA_FORNECEDOR"_qs, u"DIGITO_CODIGO_BARRA"_qs, u"DIGITO_CONTA_CORRENTE"_qs,
        u"ENDERECO_FORNECEDOR"_qs, u"FATOR_VENCIMENTO"_qs, u"FINALIDADE_DOC"_qs, u"INFORMACAO_PIX"_qs,
        u"MODALIDADE_PAGAMENTO"_qs, u"MORA_DIARIA"_qs, u"MULTA"_qs, u"NOSSO_NUMERO"_qs, u"NUMERO_TITULO"_qs,
        u"PAGAMENTO_FGTS"_qs, u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"RAZAO_SOCIAL_PAGADOR"_qs,
        u"RAZAO_SOCIAL_SACADOR"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TAXA_BOLETO"_qs, u"TIPO"_qs, u"TIPO_CHAVE"_qs,
        u"TIPO_CONTA_TITULO_PAGAR"_qs, u"TIPO_DESCONTO"_qs, u"TIPO_DOCUMENTO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs,
        u"TIPO_PESSOA_PAGADOR"_qs, u"TIPO_PESSOA_SACADOR"_qs, u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs,
        u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs};
    return v;
}


} // namespace

// An entry holds its forms, the version for the lot header and the segment codes. Form 31, for
// instance, gives version 040 with J and J52, while 47 gives 045 with A, B, J and J52. The list is
// built once and lives until the program ends, so a reference to it, or to an entry, stays valid.
const QList<FormaCnab240> &TRemessaBradescoCNAB240::Formas() {
    static const QList<FormaCnab240> formas{
        {{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("41"), QStringLiteral("43"),
          QStringLiteral("44")},
         QStringLiteral("045"),
         {QStringLiteral("A"), QStringLiteral("B")}},
        {kPix, QStringLiteral("045"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("J"), QStringLiteral("J52")}},
        {{QStringLiteral("30"), QStringLiteral("31")}, QStringLiteral("040"), {QStringLiteral("J"), QStringLiteral("J52")}},
        {{QStringLiteral("11")}, QStringLiteral("012"), {QStringLiteral("O"), QStringLiteral("W")}},
        {{QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18"), QStringLiteral("21"), QStringLiteral("22"),
          QStringLiteral("23"), QStringLiteral("24")},
         QStringLiteral("012"),
         {QStringLiteral("N")}},
    };
    return formas;
}

// Both the bank side and the form must fit a row. Bank 237 with form 45 gives "009" from the first
// row; bank 341 with form 43 passes the rows for 237, for 03 and for PIX and gives "018". A bank
// number of 0 counts as another bank.
QString TRemessaBradescoCNAB240::CodigoCompensacao(int BancoFavorecido, const QString &Modalidade) {
    for (const Compensacao &c : kCompensacao)
        if (c.nesteBanco == (BancoFavorecido == 237) && DaCompensacao(c, Modalidade)) return c.codigo;
    return QStringLiteral("000");
}

TRemessaBradescoCNAB240::TRemessaBradescoCNAB240(TF_Enviar_Pagamento_Banco **Envio,
                                                 TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

// Being listed in Formas() is the whole test, so an entry added there is accepted at once and must
// already have its segments handled in Segmento().
bool TRemessaBradescoCNAB240::ModalidadeAceita(const QString &Modalidade) const { return Forma(Formas(), Modalidade); }

// Asks for the lot's form, not the item's, so that the B, J and J-52 variants agree with the
// header written for the lot.
bool TRemessaBradescoCNAB240::LotePix() const { return UmaDas(kPix, ModalidadeLote()); }

// The checks don't exclude one another: after a message the method goes on to the next check, so
// one item can log several.
void TRemessaBradescoCNAB240::ValidaItem() {
    // Trimmed so that a padded form such as "31 " still meets the comparisons below.
    const QStringView forma = QStringView(Item(QStringLiteral("modalidade_pagamento"))).trimmed();
    const bool boleto = forma == u"31";
    const bool transferencia = Transferencia(forma);
    const bool nesteBanco = ItemValor(QStringLiteral("codigo_banco_fornecedor")) == 237;
    // A transfer or a boleto of form 31 must name the payee's bank. When the table's account check
    // has already refused the item, the message is held back so that the same problem isn't told
    // twice.
    if ((transferencia || boleto) && ItemVazio(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) &&
        !RecusadoNaTabela(Verificacao::ContaFavorecido))
        Log(QStringLiteral("Código banco fornecedor incorreto!"));
    // A boleto needs the payee's account checked just when the payee banks at 237; for other banks
    // this step is skipped.
    if (boleto && nesteBanco) ValidaContaFavorecido();
    // Form 02 has the agency checked but not an account.
    if (forma == u"02") ValidaAgenciaFavorecido();
    if (forma == u"01" || forma == u"05") ValidaContaFavorecido();
    // One message covers the three columns, whichever is empty. The agency's own digit isn't among
    // them, so its absence is not reported here.
    if (transferencia && !RecusadoNaTabela(Verificacao::ContaFavorecido) &&
        (ItemVazio(QStringLiteral("CODIGO_AGENCIA_FORNECEDOR")) || ItemVazio(QStringLiteral("CONTA_CORRENTE")) ||
         ItemVazio(QStringLiteral("DIGITO_CONTA_CORRENTE"))))
        Log(QStringLiteral("Verifique a Agencia, Conta corrente e dígito da Conta_Corrente!"));
    if (boleto) {
        ValidaCarteira();
        if (nesteBanco && ItemVazio(QStringLiteral("NOSSO_NUMERO")))
            Log(QStringLiteral(
                "O campo \"Nosso Número\" não pode ser zero, para títulos com modalidade pagamento 31!"));
    }
    // Applies to all forms, unlike the checks around it.
    ValidaNumeroTitulo();
    if (boleto) {
        ValidaLeituraBoleto();
        ValidaFatorVencimento();
    }
    // The date passed here is the one Segmento() hands to CodigoBarras() for segment J. Changing
    // one without the other would check a barcode different from the one written.
    if (forma == u"30" || boleto) ValidaCodigoBarras(ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")));
}

QString TRemessaBradescoCNAB240::HeaderArquivo() {
    return HeaderArquivoComum(kBanco, QStringLiteral("BANCO BRADESCO"), QStringLiteral("089"),
                                     QStringLiteral("01600"));
}

// The version comes from the lot's form: 045 for a PIX lot, 040 for a boleto lot. A lot therefore
// can't mix forms of different versions. The agreement code is cut to its first 9 characters.
QString TRemessaBradescoCNAB240::HeaderLote() {
    return HeaderLoteComum(kBanco, VersaoDaForma(Forma(Formas(), ModalidadeLote())),
                                  Primeiros(Texto(Parametro(), QStringLiteral("codigo_convenio_pagamento")), 9),
                                  QStringLiteral("01"));
}

QString TRemessaBradescoCNAB240::TrailerLote() { return TrailerLoteComum(kBanco, true); }

QString TRemessaBradescoCNAB240::TrailerArquivo() { return TrailerArquivoComum(kBanco); }

// The PIX lotes' keys, and the QR code in segment B's address and in J-52.
std::span<const Cnab240Job::IdentificadorSegmento> TRemessaBradescoCNAB240::Identificadores() const {
    // The pairs are start and width, and they repeat fields of the layouts below: 128/99 is the
    // key and 33/30 the address in SegmentoBPix(), 132/79 and 211/30 are the fields of kQrCode in
    // SegmentoJ52Pix(). Moving a field there means moving it here. Form 45 has no J52 row because
    // that area is blank for it. Static storage keeps the returned span valid.
    static constexpr IdentificadorSegmento tabela[]{
        {u"45", u"B", {128, 99}},
        {u"47", u"B", {33, 30}},
        {u"47", u"B", {128, 99}},
        {u"47", u"J52", {132, 79}},
        {u"47", u"J52", {211, 30}},
    };
    return tabela;
}

QStringList TRemessaBradescoCNAB240::SegmentosItem() { return SegmentosDaForma(Forma(Formas(), ModalidadeLote())); }

Registro TRemessaBradescoCNAB240::SegmentoA() {
    // Fields are start, width and kind, and each begins where the one before ends: 44 + 134 = 178,
    // and the last, 231 + 10, closes at 240. The values passed to MontaSegmento() fill them in
    // this order, twelve for twelve.
    static constexpr LeiauteRegistro kSegmento({
        {15, 1, 'L'},   {16, 2, 'L'},   {18, 3, 'L'},   {21, 23, 'L'},  {44, 134, 'L'}, {178, 40, 'A'},
        {218, 2, 'L'},  {220, 5, 'L'},  {225, 2, 'A'},  {227, 3, 'A'},  {230, 1, 'L'},  {231, 10, 'A'},
    });
    const QString forma = ModalidadeLote();
    const bool pix = UmaDas(kPix, forma);
    // The DOC's purpose where the form has one, blanks otherwise.
    const auto finalidade = [this](bool Tem) {
        // Returns a writer that runs later, inside MontaSegmento(). Tem is captured by value
        // because the outer call has ended by then and a reference would dangle.
        return [this, Tem](Registro &R, int N) {
            if (Tem) R.N(Item(QStringLiteral("FINALIDADE_DOC")), N);
            else R.B(N);
        };
    };
    // Form 03 puts the purpose in the 2 positions at 218 and leaves the 5 at 220 blank; forms 41,
    // 43 and 44 do the reverse, and the rest leave both blank. The account type at 225 is filled
    // for transfers alone.
    return MontaSegmento(kBanco, QStringLiteral("A"), kSegmento, u"0", u"00",
                         CodigoCompensacao(int(ItemValor(QStringLiteral("codigo_banco_fornecedor"))), forma),
                         [&](Registro &R, int N) {
                             // A PIX payment is addressed by key or QR code, so the 23 positions
                             // of the account stay blank.
                             if (pix) R.B(N);
                             else ContaFavorecido(R);
                         },
                         [this](Registro &R, int) { CreditoFavorecido(R, ChaveItem()); },
                         pix ? Item(QStringLiteral("INFORMACAO_PIX")) : QString(), finalidade(forma == u"03"),
                         finalidade(forma == u"41" || forma == u"43" || forma == u"44"),
                         Transferencia(forma) ? TipoContaFavorecido() : QString(), SemValor{}, u"0", SemValor{});
}

// The PIX lote's segment B carries the key and the transfer's information.
Registro TRemessaBradescoCNAB240::SegmentoBPix() {
    static constexpr LeiauteRegistro kSegmento({
        {15, 3, 'A'}, {18, 1, 'L'}, {19, 14, 'N'}, {33, 30, 'L'}, {63, 65, 'A'}, {128, 99, 'A'}, {227, 14, 'A'},
    });
    // The QR code of a payment by QR code takes the place of the address.
    const QString endereco =
        ModalidadeLote() == u"47"
            ? CompletaEspacosDireita(Item(QStringLiteral("PIX_QRCODE")), 30)
            : NomeCampoAcc(Item(QStringLiteral("endereco_fornecedor")), 30);
    // The tax id is reduced to its digits, since a CNPJ with its dots, slash and dash would not
    // fit the 14 positions.
    return MontaSegmento(kBanco, QStringLiteral("B"), kSegmento, Item(QStringLiteral("TIPO_CHAVE")),
                         TipoPessoa(QStringLiteral("tipo_pessoa_favorecido")),
                         SoDigitos{Item(QStringLiteral("cnpj_favorecido"))}, endereco,
                         Item(QStringLiteral("INFORMACAO_PIX")), Item(QStringLiteral("CHAVE_PIX")), SemValor{});
}

// In the PIX lote the drawer's place holds the QR code and the key (47) or
// nothing (45).
Registro TRemessaBradescoCNAB240::SegmentoJ52Pix() {
    // Both layouts cover 132 to 240: 79 + 30 is the same 109 positions as the single blank field,
    // so the record ends at the same place either way.
    static constexpr LeiauteRegistro kQrCode({{132, 79, 'A'}, {211, 30, 'A'}});
    static constexpr LeiauteRegistro kSemSacador({{132, 109, 'A'}});
    Registro r = SegmentoJ52(kBanco, QStringLiteral("01"));
    // Must come before the fields are written: the common J-52 already fills the drawer's place,
    // and the cut makes room for what replaces it.
    r.Trunca(131);   // 1-131
    if (ModalidadeLote() == u"47")
        EscreveCampos(r, kQrCode, Item(QStringLiteral("PIX_QRCODE")), Item(QStringLiteral("CHAVE_PIX")));
    else
        EscreveCampos(r, kSemSacador, SemValor{});
    return r;
}

Registro TRemessaBradescoCNAB240::Segmento(const QString &Codigo) {
    // Completes the ordinary segment B from 211 to 240, after the part SegmentoBFavorecido()
    // writes.
    static constexpr LeiauteRegistro kFimSegmentoB({{211, 15, 'A'}, {226, 1, 'L'}, {227, 14, 'A'}});
    if (Codigo == u"A") return SegmentoA();
    const bool pix = LotePix();
    if (Codigo == u"B") {
        if (pix) return SegmentoBPix();
        Registro r = SegmentoBFavorecido(kBanco);
        EscreveCampos(r, kFimSegmentoB, SemValor{}, u"0", SemValor{});
        return r;
    }
    const kavra::DateTime original = ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
    // A PIX payment has no barcode, so 44 zeros keep the field at its full width.
    if (Codigo == u"J")
        return SegmentoJ(kBanco, pix ? QString(44, u'0') : CodigoBarras(original), original, ChaveItem(), QString());
    if (Codigo == u"J52") return pix ? SegmentoJ52Pix() : SegmentoJ52(kBanco);
    if (Codigo == u"O")
        return SegmentoO(kBanco, ItemData(QStringLiteral("DATA_VENCIMENTO_BOLETO")),
                         ItemData(QStringLiteral("DATA_PAGAMENTO_BOLETO")), ChaveItem(), ValorPago);
    if (Codigo == u"W") return SegmentoW(kBanco);
    if (Codigo == u"N") return SegmentoN(kBanco, ChaveItem(), false);
    // A code outside those listed in Formas() yields a default record.
    return {};
}

void GeraPagamentoEletronicoBradescoCNAB240(TF_Enviar_Pagamento_Banco **Envio,
                                            TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaBradescoCNAB240(Envio, Senha).Executa();
}
