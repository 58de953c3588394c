/*
 * Writes Banco do Brasil's 240-position payment file on top of Cnab240Job. SegmentosDaModalidade()
 * both decides whether a form is accepted and names the segments of an item, which Segmento() then
 * builds one code at a time. PreparaRegistros() has to run before the segments, because J-52 takes
 * its bank code from the member filled there. Both headers share the agreement text made by
 * Convenio(), and the barcode is checked and written from the same due date.
 */
#include "remittance/U_GeraPagamentoEletronicoBrasil.h"

#include "frame/Rotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "remittance/RemessaRotinas.h"

using kavra::db::Query;

namespace {

// Called in the constructor's initializer list, hence a free function that needs no job object.
VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7863");
    v.validaCnpjCpf = false;   // this bank's job never checks the supplier's tax id
    v.modalidadeEmTransferencias = true;
    v.protecao = VariacaoRemessa::Protecao::FinallySilenciosa;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"BAIRRO_FORNECEDOR"_qs, u"CAMPO_LIVRE"_qs, u"CEP_FORNECEDOR"_qs, u"CIDADE_FORNECEDOR"_qs,
        u"CNPJ_CPF_PAGADOR"_qs, u"CNPJ_CPF_SACADOR"_qs, u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs,
        u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_BARRA_BOLETO"_qs, u"CODIGO_COMPENSACAO"_qs, u"CODIGO_INDICE"_qs,
        u"CONTA_CORRENTE"_qs, u"DATA_DESCONTO1"_qs, u"DATA_VENCIMENTO_ORIGINAL"_qs, u"DATA_VENCIMENTO_SEM_FORMATO"_qs,
        u"DESCONTO"_qs, u"DESCONTO_DIARIO"_qs, u"DESPESAS"_qs, u"DIAS_ATRASO"_qs, u"DIGITO_AGENCIA_FORNECEDOR"_qs,
        u"DIGITO_CODIGO_BARRA"_qs, u"DIGITO_CONTA_CORRENTE"_qs, u"ENDERECO_FORNECEDOR"_qs, u"FATOR_VENCIMENTO"_qs,
        u"FINALIDADE_DOC"_qs, u"MODALIDADE_PAGAMENTO"_qs, u"MORA_DIARIA"_qs, u"MULTA"_qs, u"NOSSO_NUMERO"_qs,
        u"PAGAMENTO_FGTS"_qs, u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"RAZAO_SOCIAL_PAGADOR"_qs,
        u"RAZAO_SOCIAL_SACADOR"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TAXA_BOLETO"_qs, u"TIPO"_qs,
        u"TIPO_DESCONTO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs, u"TIPO_PESSOA_PAGADOR"_qs, u"TIPO_PESSOA_SACADOR"_qs,
        u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs, u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs};
    return v;
}

} // namespace

TRemessaBrasil::TRemessaBrasil(TF_Enviar_Pagamento_Banco **Envio,
                                                             TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

// An unknown form gets the empty list, which ModalidadeAceita() reads as a refusal. The FGTS flag
// matters to form 11 alone: it gives O and W with the flag and just O without. The comparison is
// exact, so a padded "11 " is unknown. The lists are static, which keeps the returned reference
// valid.
const QStringList &TRemessaBrasil::SegmentosDaModalidade(const QString &Modalidade, bool PagamentoFgts) {
    static const QStringList ab{QStringLiteral("A"), QStringLiteral("B")}, j{QStringLiteral("J"), QStringLiteral("J52")},
        o{QStringLiteral("O")}, ow{QStringLiteral("O"), QStringLiteral("W")}, n{QStringLiteral("N")}, nenhum;
    if (UmDe(Modalidade, {u"01", u"02", u"03", u"04", u"05", u"10"})) return ab;
    if (UmDe(Modalidade, {u"30", u"31"})) return j;
    if (Modalidade == u"11"_qs) return PagamentoFgts ? ow : o;
    if (UmDe(Modalidade, {u"16", u"17", u"18", u"21", u"22", u"23", u"24"})) return n;
    return nenhum;
}

bool TRemessaBrasil::ModalidadeAceita(const QString &Modalidade) const {
    // Passing false for the FGTS flag can't change the answer, because form 11 has a non-empty
    // list either way.
    return !SegmentosDaModalidade(Modalidade, false).isEmpty();
}

// Its segment N writes the revenue code as a number for every tax.
FormaTributo TRemessaBrasil::Tributo(const QString &Modalidade) const {
    // Form 21 and forms 22 to 24 get the variants with numeric codes; the remaining taxes, such as
    // 16 to 18, keep the base's choice.
    if (Modalidade == u"21"_qs) return FormaTributo::DarjCodigosNumericos;
    if (UmDe(Modalidade, {u"22", u"23", u"24"})) return FormaTributo::GareCodigosNumericos;
    return Cnab240Job::Tributo(Modalidade);
}

void TRemessaBrasil::ValidaItem() {
    // The whole text must be "D"; an item of another type leaves without a single check.
    if (Item(QStringLiteral("tipo")) != u'D') return;
    const QString &forma = Item(QStringLiteral("modalidade_pagamento"));
    const QString &servico = Item(QStringLiteral("finalidade_doc"));
    // Form 04 is tied to one purpose, 30, while form 05 below refuses just one, 20, and lets the
    // others through.
    if (forma == u"04"_qs && servico != u"30"_qs)
        Log(QStringLiteral("Modalidade (cartão salário) deve ser utilizada apenas com o seviço (pagamento de salários)!"));
    if (forma == u"05"_qs && servico == u"20"_qs)
        Log(QStringLiteral(
            "Modalidade (credito em conta poupança) não deve ser utilizada com o seviço (pagamento de fornecedor)!"));
    // The steps form a chain, so an item stops at its first problem: a purpose other than 98, then
    // an empty free field, and the barcode is checked only when both are in order. Its due date is
    // the one segment J is written with.
    if (UmDe(forma, {u"30", u"31"})) {
        if (servico != u"98"_qs)
            Log(QStringLiteral(
                "Modalidade (pagamento título BB/Outros) deve ser utilizada com o seviço (pagamento diversos)!"));
        else if (Item(QStringLiteral("CAMPO_LIVRE")).trimmed().isEmpty()) {
            // The barcode check told it already when it refused the item.
            if (!RecusadoNaTabela(Verificacao::CodigoBarras))
                Log(QStringLiteral(
                    "Na Modalidade (pagamento título BB/Outros) deve ser informado os dados do Boleto (Campo Livre)!"));
        } else
            ValidaCodigoBarras(ItemData(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")));
    }
}

// Cut to 9 first and then padded, so the result is 13 characters for shorter and longer codes
// alike: "123456" becomes "000123456" and then "0001234560126".
QString TRemessaBrasil::Convenio() const {
    return CompletaZerosEsquerda(Primeiros(Texto(Parametro(), QStringLiteral("codigo_convenio_pagamento")), 9), 9) +
           QStringLiteral("0126");
}

QString TRemessaBrasil::HeaderArquivo() {
    // Twelve fields, contiguous from 1 to 240, matched in order by the twelve values below. The
    // company and generation blocks are written by functions that ignore the width they receive,
    // so what those write must come to exactly 85 and 29 positions.
    static constexpr LeiauteRegistro kHeader({
        {1, 3, 'L'},    {4, 4, 'L'},    {8, 1, 'L'},    {9, 9, 'A'},    {18, 85, 'L'},  {103, 30, 'A'},
        {133, 10, 'A'}, {143, 29, 'L'}, {172, 51, 'A'}, {223, 3, 'A'},  {226, 3, 'L'},  {229, 12, 'A'},
    });
    return MontaRegistro(kHeader, u"001", u"0000", u"0", SemValor{}, [this](Registro &R, int) { Empresa(R, Convenio()); },
                         u"BANCO DO BRASIL", SemValor{},
                         [this](Registro &R, int) { GeracaoArquivo(R, QStringLiteral("030"), QStringLiteral("00000")); },
                         SemValor{}, SemValor{}, u"000", SemValor{});
}

QString TRemessaBrasil::HeaderLote() {
    // The version is 020 for all lots, whatever their form.
    return HeaderLoteComum(QStringLiteral("001"), QStringLiteral("020"), Convenio(), QString());
}

QString TRemessaBrasil::TrailerLote() {
    const QString forma = ModalidadeLote();
    return TrailerLoteComum(QStringLiteral("001"), forma == u"30" || forma == u"31");
}

QString TRemessaBrasil::TrailerArquivo() { return TrailerArquivoComum(QStringLiteral("001")); }

QStringList TRemessaBrasil::SegmentosItem() {
    // The FGTS flag is read from the item, so two items in the same lot of form 11 can differ: one
    // with O alone, the next with O and W.
    return SegmentosDaModalidade(ModalidadeLote(), ItemValor(QStringLiteral("pagamento_fgts")) == 1);
}

void TRemessaBrasil::PreparaRegistros() {
    // The base's own preparation is kept and runs first; dropping this call would lose it.
    Cnab240Job::PreparaRegistros();
    // Read once here and used by segment J-52, whereas the other segments write the fixed "001".
    m_codigoBanco = Texto(Parametro(), QStringLiteral("codigo_banco"));
}

// B, J-52 and W are answered first because they don't carry the return key; it is built afterwards
// for A, J, O and N.
Registro TRemessaBrasil::Segmento(const QString &Codigo) {
    if (Codigo == u'B') {
        static constexpr LeiauteRegistro kFimSegmentoB({{211, 30, 'A'}});
        Registro r = SegmentoBFavorecido(QStringLiteral("001"));
        EscreveCampos(r, kFimSegmentoB, SemValor{});
        return r;
    }
    if (Codigo == u"J52"_qs) return SegmentoJ52(m_codigoBanco);
    if (Codigo == u'W') return SegmentoW(QStringLiteral("001"));
    const QString forma = ModalidadeLote();
    const QString chave = ChaveRetorno();
    if (Codigo == u'A') {
        // Eight contiguous fields from 15 to 240. The 52 positions at 178 are left blank as one
        // field, so this bank's credits carry no purpose or account type there.
        static constexpr LeiauteRegistro kSegmento({
            {15, 1, 'L'}, {16, 2, 'L'}, {18, 3, 'L'}, {21, 23, 'L'}, {44, 134, 'L'}, {178, 52, 'A'}, {230, 1, 'L'},
            {231, 10, 'A'},
        });
        const QString &modalidade = Item(QStringLiteral("modalidade_pagamento"));
        const QString &compensacao = Item(QStringLiteral("codigo_compensacao"));
        QString codigo;
        // A payee at bank 1 needs no clearing, and forms 02, 04 and 05 are treated alike whatever
        // the payee's bank. This test comes first, so the item's own clearing code is ignored in
        // these cases.
        if (ItemValor(QStringLiteral("codigo_banco_fornecedor")) == 1 || UmDe(modalidade, {u"02", u"04", u"05"}))
            codigo = QStringLiteral("000");
        else if (compensacao == u"018"_qs)
            codigo = ItemValor(QStringLiteral("VALOR_DOCUMENTO")) < 5000 && ValorPago < 5000 ? QStringLiteral("700")
                                                                                               : QStringLiteral("018");
        else
            codigo = RemoveAcentos(CompletaZerosEsquerda(Primeiros(compensacao, 3).toUpper(), 3));
        return MontaSegmento(QStringLiteral("001"), Codigo, kSegmento, u"0", u"00", codigo,
                             [&](Registro &R, int N) {
                                 // Form 10 names no account, so the 23 positions are blank.
                                 if (forma == u"10"_qs) R.B(N);
                                 else ContaFavorecido(R, forma == u"03"_qs);
                             },
                             [&](Registro &R, int) { CreditoFavorecido(R, chave); }, SemValor{}, u"0", SemValor{});
    }
    // Shared by J and O; for J it feeds both the barcode and the due date, the same column
    // ValidaItem() checks with.
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    if (Codigo == u'J')
        return SegmentoJ(QStringLiteral("001"), CodigoBarras(vencimento), vencimento, chave,
                         Item(QStringLiteral("nosso_numero")));
    if (Codigo == u'O') return SegmentoO(QStringLiteral("001"), vencimento, DataPagamento(), chave, ValorPago);
    if (Codigo == u'N') {
        // A percentage over a total of zero has no value, so the exception is thrown before
        // SegmentoN() is called and no record is returned for the item.
        if (forma == u"18"_qs && ItemValor(QStringLiteral("valor_receita_bruta_acumulada")) == 0)
            throw kavra::Exception(QStringLiteral("Receita bruta acumulada zerada: percentual indefinido."));
        return SegmentoN(QStringLiteral("001"), chave, true);
    }
    // Reached by a code that SegmentosDaModalidade() doesn't list; the record is a default one.
    return {};
}

void GeraPagamentoEletronicoBrasil(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    // The job is a temporary: it is built, run and destroyed within this statement, so nothing
    // carries over to the next call through it.
    TRemessaBrasil(Envio, Senha).Executa();
}
