/*
 * Gives the shared CNAB 240 job the forms, checks and records of a file whose bank is not fixed in
 * the code. Formas() ties a form of payment to a lote version and a list of segment codes, and the
 * accept test, the lote header and SegmentosItem look the form up there. Segmento then turns one
 * code of that list into a record, so table and branches must agree on the codes. The bank's code
 * reaches the records mostly through Banco(), read from the account's parameters at first use and
 * kept for the rest of the job.
 */
#include "remittance/U_GeraPagamentoEletronicoCNAB240.h"

#include "frame/Rotinas.h"
#include "platform/db/Query.h"
#include "remittance/RemessaRotinas.h"

using kavra::db::Query;

namespace {

// The forms treated as credits. The table of forms, ValidaItem and HeaderLote share this one list,
// so a credit form added here gets its segments, its checks and its header together.
const QStringList kCredito{QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("05"), QStringLiteral("41"),
                           QStringLiteral("43")};

// A free function because the base constructor needs the settings before the object exists. The
// column list covers credits and boletos; the seal columns segment W reads, for instance, are not
// in it.
VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7863");
    v.regrasEmTransferencias = true;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"BAIRRO_FORNECEDOR"_qs, u"CAMPO_LIVRE"_qs, u"CARTEIRA"_qs, u"CEP_FORNECEDOR"_qs,
        u"CIDADE_FORNECEDOR"_qs, u"CNPJ_CPF_PAGADOR"_qs, u"CNPJ_CPF_SACADOR"_qs, u"CNPJ_FAVORECIDO"_qs,
        u"CODIGO_AGENCIA_FORNECEDOR"_qs, u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_BARRA_BOLETO"_qs,
        u"CODIGO_COMPENSACAO"_qs, u"CODIGO_INDICE"_qs, u"COMP_TIPO_SERVICO"_qs, u"CONTA_CORRENTE"_qs,
        u"DATA_DESCONTO1"_qs, u"DATA_PAGAMENTO_BOLETO"_qs, u"DATA_VENCIMENTO_BOLETO"_qs,
        u"DATA_VENCIMENTO_ORIGINAL"_qs, u"DATA_VENCIMENTO_SEM_FORMATO"_qs, u"DESCONTO"_qs, u"DESCONTO_DIARIO"_qs,
        u"DESPESAS"_qs, u"DIAS_ATRASO"_qs, u"DIGITO_AGENCIA_FORNECEDOR"_qs, u"DIGITO_CODIGO_BARRA"_qs,
        u"DIGITO_CONTA_CORRENTE"_qs, u"ENDERECO_FORNECEDOR"_qs, u"FATOR_VENCIMENTO"_qs, u"FINALIDADE_DOC"_qs,
        u"MODALIDADE_PAGAMENTO"_qs, u"MORA_DIARIA"_qs, u"MULTA"_qs, u"NOSSO_NUMERO"_qs, u"NUMERO_TITULO"_qs,
        u"PAGAMENTO_FGTS"_qs, u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"RAZAO_SOCIAL_PAGADOR"_qs,
        u"RAZAO_SOCIAL_SACADOR"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TAXA_BOLETO"_qs, u"TIPO"_qs,
        u"TIPO_CONTA_TITULO_PAGAR"_qs, u"TIPO_DESCONTO"_qs, u"TIPO_DOCUMENTO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs,
        u"TIPO_PESSOA_PAGADOR"_qs, u"TIPO_PESSOA_SACADOR"_qs, u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs,
        u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs};
    return v;
}


} // namespace

// The table is built at the first call and shared by later jobs, so callers may keep the reference
// and pointers into it. Form "31", for example, finds the second row: version "040", segments J
// and then J52.
const QList<FormaCnab240> &TRemessaCNAB240::Formas() {
    static const QList<FormaCnab240> formas{
        // Bank 041 takes a credit lote's version from its register instead.
        {kCredito, QStringLiteral("045"), {QStringLiteral("A"), QStringLiteral("B")}},
        {{QStringLiteral("30"), QStringLiteral("31")}, QStringLiteral("040"), {QStringLiteral("J"), QStringLiteral("J52")}},
        {{QStringLiteral("11")}, QStringLiteral("012"), {QStringLiteral("O"), QStringLiteral("W")}},
        {{QStringLiteral("16"), QStringLiteral("17"), QStringLiteral("18")}, QStringLiteral("012"), {QStringLiteral("N")}},
    };
    return formas;
}

TRemessaCNAB240::TRemessaCNAB240(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

// Fills the mutable member on the first call, so the parameters must be ready by then and a later
// change to them goes unseen. The flag is true when either text is blank: a version without a
// density sets it as well.
const TRemessaCNAB240::BancoDaConta &TRemessaCNAB240::Conta() const {
    if (!m_conta) {
        Query &p = Parametro();
        m_conta = BancoDaConta{Texto(p, QStringLiteral("codigo_banco")),
                               Texto(p, QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR")).trimmed().isEmpty() ||
                                   Texto(p, QStringLiteral("DENSIDADE_GRAVACAO_PAGFOR")).trimmed().isEmpty()};
    }
    return *m_conta;
}

// Forma hands back a pointer to the table's row; a null one converts to false and the form is
// refused.
bool TRemessaCNAB240::ModalidadeAceita(const QString &Modalidade) const { return Forma(Formas(), Modalidade); }

// The checks do not exclude one another, so one item can draw several messages.
void TRemessaCNAB240::ValidaItem() {
    // The view copies nothing; it points into the item's own text, which must stay unchanged while
    // the checks run.
    const QStringView forma = QStringView(Item(QStringLiteral("modalidade_pagamento"))).trimmed();
    const bool credito = UmaDas(kCredito, forma);
    const bool boleto = forma == u"30" || forma == u"31";
    // The missing bank code is logged only if the payee's account was not already refused
    // according to RecusadoNaTabela.
    if ((credito || boleto) && ItemVazio(QStringLiteral("CODIGO_BANCO_FORNECEDOR")) &&
        !RecusadoNaTabela(Verificacao::ContaFavorecido))
        Log(QStringLiteral("Código banco fornecedor incorreto!"));
    if (forma == u"02") ValidaAgenciaFavorecido();
    if (credito) ValidaContaFavorecido();
    // Form 30 skips these three checks and gets the barcode check below, which both boleto forms
    // share.
    if (forma == u"31") {
        ValidaCarteira();
        ValidaLeituraBoleto();
        ValidaFatorVencimento();
    }
    // Uses the original due date, the one Segmento passes on to build the barcode of segment J.
    // Changing the date in one place only would check a different barcode from the one written.
    if (boleto) ValidaCodigoBarras(ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")));
    ValidaNumeroTitulo();
    // A fault of the bank's register, yet tested with the items: both values go into the file
    // header. Conta() keeps its answer, so asking again reads nothing.
    if (Conta().semVersaoOuDensidade)
        Log(QStringLiteral("Os campos \"Versão Layout Arquivo\" e \"Densidade Gravação Remessa\" não estão preenchidos "
                           "corretamente no Cadastro do Banco ") +
            Banco());
}

// Version and density are read from the parameters here because Conta() keeps only whether one of
// them is blank.
QString TRemessaCNAB240::HeaderArquivo() {
    Query &p = Parametro();
    return HeaderArquivoComum(Banco(), Texto(p, QStringLiteral("BANCO")),
                                     Texto(p, QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR")),
                                     Texto(p, QStringLiteral("DENSIDADE_GRAVACAO_PAGFOR")));
}

QString TRemessaCNAB240::HeaderLote() {
    const FormaCnab240 *forma = Forma(Formas(), ModalidadeLote());
    const bool credito = UmaDas(kCredito, ModalidadeLote());
    QString versao = VersaoDaForma(forma);
    // The bank is compared as a number, so leading zeros do not matter. At bank 41 a lote of form
    // "01" takes the register's version, while one of form "31" keeps the table's "040".
    if (credito && Valor(Parametro(), QStringLiteral("codigo_banco")) == 41)
        versao = Texto(Parametro(), QStringLiteral("VERSAO_LEIAUTE_ARQUIVO_PAGFOR"));
    // Cut first, then filled: "12345" becomes "000012345", and "1234567890" loses its last digit
    // and becomes "123456789".
    const QString convenio =
        CompletaZerosEsquerda(Primeiros(Texto(Parametro(), QStringLiteral("codigo_convenio_pagamento")), 9), 9);
    return HeaderLoteComum(Banco(), versao, convenio, credito ? QStringLiteral("01") : QString());
}

QString TRemessaCNAB240::TrailerLote() { return TrailerLoteComum(Banco(), true); }

QString TRemessaCNAB240::TrailerArquivo() { return TrailerArquivoComum(Banco()); }

// The lote's form picks the row, not the item's own, so the items of a lote must share one form.
QStringList TRemessaCNAB240::SegmentosItem() { return SegmentosDaForma(Forma(Formas(), ModalidadeLote())); }

// FGTS seal after the bill's segment O.
Registro TRemessaCNAB240::GravaSegmentoW() const {
    // An entry is start, length and kind, and the next one starts where it ends: 17 + 160 = 177,
    // up to position 240. The values below follow in the same order, one per entry, so a field
    // added here needs its value at the same place there. Positions 1 to 14 are left to
    // MontaSegmento.
    static constexpr LeiauteRegistro kSegmento({
        {15, 1, 'L'}, {16, 1, 'L'}, {17, 160, 'A'}, {177, 2, 'L'}, {179, 9, 'N'}, {188, 2, 'N'}, {190, 51, 'A'},
    });
    // The bank's code comes from the payment row here, not from Banco(). Seal and digit are cut to
    // 9 and 2 characters, the widths of their fields.
    return MontaSegmento(Primeiros(Texto(Pagamento(), QStringLiteral("codigo_banco")), 3), QStringLiteral("W"),
                         kSegmento, u"1", u"1", SemValor{}, u"01",
                         Corta(Item(QStringLiteral("numero_lacre_conect_social")), 9),
                         Corta(Item(QStringLiteral("digito_lacre_conect_social")), 2), SemValor{});
}

Registro TRemessaCNAB240::Segmento(const QString &Codigo) {
    static constexpr LeiauteRegistro kSegmentoA({
        {15, 1, 'L'},   {16, 2, 'L'},   {18, 3, 'N'},   {21, 23, 'L'},  {44, 134, 'L'}, {178, 40, 'A'},
        {218, 2, 'N'},  {220, 5, 'N'},  {225, 2, 'A'},  {227, 3, 'A'},  {230, 1, 'L'},  {231, 10, 'A'},
    });
    // The tail of segment B, positions 211 to 240; SegmentoBFavorecido makes the record that these
    // four fields complete.
    static constexpr LeiauteRegistro kFimSegmentoB({{211, 15, 'A'}, {226, 1, 'L'}, {227, 6, 'N'}, {233, 8, 'A'}});
    const QString forma = ModalidadeLote();
    const QString &banco = Banco();
    if (Codigo == u"A") {
        // The two callbacks write whole runs of fields, 21 to 43 and 44 to 177, which the layout
        // holds as single entries. Only forms 41 and 43 state the payee's account type at 225.
        return MontaSegmento(banco, Codigo, kSegmentoA, u"0", u"00", Item(QStringLiteral("CODIGO_COMPENSACAO")),
                             [this](Registro &R, int) { ContaFavorecido(R); },
                             [this](Registro &R, int) { CreditoFavorecido(R, ChaveItem()); }, SemValor{},
                             Item(QStringLiteral("COMP_TIPO_SERVICO")), Item(QStringLiteral("FINALIDADE_DOC")),
                             forma == u"41" || forma == u"43" ? TipoContaFavorecido() : QString(), SemValor{}, u"0",
                             SemValor{});
    }
    if (Codigo == u"B") {
        Registro r = SegmentoBFavorecido(banco);
        EscreveCampos(r, kFimSegmentoB, SemValor{}, u"0", SemValor{}, SemValor{});
        return r;
    }
    const kavra::DateTime original = ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
    if (Codigo == u"J") return SegmentoJ(banco, CodigoBarras(original), original, ChaveItem(), QString());
    if (Codigo == u"J52") return SegmentoJ52(banco);
    if (Codigo == u"O")
        return SegmentoO(banco, ItemData(QStringLiteral("DATA_VENCIMENTO_BOLETO")),
                         ItemData(QStringLiteral("DATA_PAGAMENTO_BOLETO")), ChaveItem(), ValorPago);
    if (Codigo == u"W") return GravaSegmentoW();
    if (Codigo == u"N") return SegmentoN(banco, ChaveItem(), false);
    // A code without a branch gives a default record, so a new code in Formas() needs its branch
    // above.
    return {};
}

// The job is a temporary, so what it caches, such as the bank's data, ends with this run.
void GeraPagamentoEletronicoCNAB240(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaCNAB240(Envio, Senha).Executa();
}
