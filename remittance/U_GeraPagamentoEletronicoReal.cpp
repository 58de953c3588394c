/*
 * Builds a Banco Real CNAB 240 payment file by supplying the steps that Cnab240Job leaves to each
 * bank. Executa, inherited from the base, runs the job; PreparaItem works out an item's amounts,
 * SegmentosItem names its records and Segmento builds each one. The amounts travel in members, so
 * PreparaItem has to run before any segment of the same item. The form of the lote chooses the
 * records, the lote version and the tax block of segment N. In the layout tables each entry is a
 * start, a width and a kind, and the values that follow a table pair with its fields in order.
 */
#include "remittance/U_GeraPagamentoEletronicoReal.h"

#include "frame/Rotinas.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "remittance/RemessaRotinas.h"

using kavra::db::Query;

namespace {

// The settings handed once to the base constructor. An item column that a credit or boleto record
// starts to read belongs in colunasPrincipais too, which is kept in step with what those records
// use.
VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7863");
    v.validaCnpjCpf = true;
    v.modalidadeEmTransferencias = true;
    v.modalidadeVazia = QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!");
    v.protecao = VariacaoRemessa::Protecao::FinallySilenciosa;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"BAIRRO_FORNECEDOR"_qs, u"CAMPO_LIVRE"_qs, u"CEP_FORNECEDOR"_qs, u"CIDADE_FORNECEDOR"_qs,
        u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs, u"CODIGO_BANCO_FORNECEDOR"_qs,
        u"CODIGO_BARRA_BOLETO"_qs, u"CODIGO_COMPENSACAO"_qs, u"CONTA_CORRENTE"_qs, u"DATA_DESCONTO1"_qs,
        u"DATA_VENCIMENTO_ORIGINAL"_qs, u"DATA_VENCIMENTO_SEM_FORMATO"_qs, u"DESCONTO"_qs, u"DESCONTO_DIARIO"_qs,
        u"DESPESAS"_qs, u"DIAS_ATRASO"_qs, u"DIGITO_AGENCIA_FORNECEDOR"_qs, u"DIGITO_CODIGO_BARRA"_qs,
        u"DIGITO_CONTA_CORRENTE"_qs, u"ENDERECO_FORNECEDOR"_qs, u"FATOR_VENCIMENTO"_qs, u"FINALIDADE_DOC"_qs,
        u"MODALIDADE_PAGAMENTO"_qs, u"MORA_DIARIA"_qs, u"MULTA"_qs, u"NOSSO_NUMERO"_qs, u"PAGAMENTO_FGTS"_qs,
        u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TIPO"_qs,
        u"TIPO_DESCONTO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs, u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs,
        u"VALOR_DOCUMENTO"_qs, u"VALOR_MORA"_qs};
    return v;
}

// Taxes paid without a barcode: forms 16 to 19 and 22 to 27.
bool tributo(QStringView forma) {
    // The length test comes first because both characters are indexed below; an empty or
    // one-character form is simply not a tax. The form is not trimmed, so "16 " with a trailing
    // space is refused as well.
    if (forma.size() != 2) return false;
    const char16_t dezena = forma[0].unicode(), unidade = forma[1].unicode();
    return (dezena == u'1' && unidade >= u'6' && unidade <= u'9') || (dezena == u'2' && unidade >= u'2' && unidade <= u'7');
}

// Lotes of taxes and bills have their own layout version.
QString versaoLote(const QString &forma) {
    // toInt gives 0 for text that is not a number, so such a form falls through to "030". Form
    // "11" gives "010" and form "30" gives "030".
    const int n = forma.trimmed().toInt();
    return n == 11 || (n >= 16 && n <= 20) || (n >= 22 && n <= 27) ? QStringLiteral("010") : QStringLiteral("030");
}

} // namespace

TRemessaReal::TRemessaReal(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

// Its form 19 writes segment N with the contributor and no tax block.
FormaTributo TRemessaReal::Tributo(const QString &Modalidade) const {
    return Modalidade == u"19" ? FormaTributo::Contribuinte : Cnab240Job::Tributo(Modalidade);
}

// Maps a form to its records in the order they are written. An unknown form ends in A and B
// instead of an empty list, which agrees with ModalidadeAceita accepting every form in this class.
const QStringList &TRemessaReal::SegmentosDaModalidade(const QString &Modalidade, bool PagamentoFgts) {
    // The lists are static because the method returns references to them; a local list would be
    // gone when the caller read it.
    static const QStringList j{QStringLiteral("J")}, o{QStringLiteral("O")}, ow{QStringLiteral("O"), QStringLiteral("W")},
        n{QStringLiteral("N")}, ab{QStringLiteral("A"), QStringLiteral("B")};
    if (Modalidade == u"30" || Modalidade == u"31") return j;
    // FGTS matters for form 11 alone: the bill's O is then followed by a W. For the other forms
    // the flag has no effect.
    if (Modalidade == u"11") return PagamentoFgts ? ow : o;
    if (tributo(Modalidade)) return n;
    return ab;
}

// The form belongs to the lote but the FGTS flag to the current item, so two bills in one lote can
// get different records: O for one, O and W for the other.
QStringList TRemessaReal::SegmentosItem() {
    return SegmentosDaModalidade(ModalidadeLote(), ItemValor(QStringLiteral("pagamento_fgts")) == 1);
}

// Earlier rejections of this batch's payables go; those of other batches,
// which other workstations may be reading, stay.
void TRemessaReal::AntesDeValidar() {
    // The transaction below is opened on the database of this very query, so the delete and its
    // commit or rollback act on the same connection.
    Query limpa(QStringLiteral("Data_Base"));
    kavra::db::Database *db = limpa.database();
    limpa.sql().add(QStringLiteral("DELETE KAVRA_FIN.LOG_REMESSA_PAGFOR"));
    limpa.sql().add(QStringLiteral(" WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT I.SEQUENCIAL_TITULO_PAGAR"));
    limpa.sql().add(QStringLiteral("                                     FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO I"));
    limpa.sql().add(QStringLiteral("                                    WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO)"));
    limpa.paramByName(QStringLiteral("SEQUENCIAL_PAGAMENTO"))
        .setAsFloat(Valor(Pagamento(), QStringLiteral("sequencial_pagamento")));
    // The delete is committed on its own, before validation starts, so a later failure in the job
    // does not bring the old rejections back.
    db->startTransaction();
    try {
        limpa.execSql();
        db->commit();
    } catch (...) {
        // Undoes the delete and passes the same exception on, so the job stops with the original
        // error and no transaction is left open.
        db->rollback();
        throw;
    }
}

// Loads the current item's amounts into the members that the segments and ValorLoteItem read. By
// the class's definition of the document value, a payment of 103.00 with additions of 5.00 and
// deductions of 2.00 has a document worth 100.00. Since ValorLoteItem returns that value, the lote
// counts 100.00 for the item, not 103.00.
void TRemessaReal::PreparaItem() {
    const ValoresItem valores = CalculaValoresItem(false);
    ValorPago = valores.pago;
    Acrescimos = valores.encargos;
    Deducoes = valores.deducoes;
    m_documento = valores.documento();
}

// The agreement code: agency, account and "PG".
QString TRemessaReal::Convenio() const {
    // Each part is cut to its width before it is padded, so the result keeps 4 + 7 + 2 = 13
    // characters whatever the register holds. Agency "123" and account "45678" give
    // "01230045678PG". An account longer than seven characters keeps its first seven.
    Query &p = Parametro();
    return CompletaZerosEsquerda(Primeiros(Texto(p, QStringLiteral("codigo_agencia")), 4), 4) +
           CompletaZerosEsquerda(Primeiros(Texto(p, QStringLiteral("numero_conta")), 7), 7) + QStringLiteral("PG");
}

QString TRemessaReal::HeaderArquivo() {
    // The company block is passed as a callable, which lets the shared header code place it at its
    // own position in the record. The agreement code in it is the same one HeaderLote writes.
    return HeaderArquivoEmpresa(
        QStringLiteral("356"), QStringLiteral("ABN AMRO REAL S.A."), [this](Registro &R) { Empresa(R, Convenio()); },
        QStringLiteral("040"), QStringLiteral("00000"));
}

QString TRemessaReal::HeaderLote() {
    // The version follows the form of the lote being opened, so lotes of one file can carry
    // different versions.
    return HeaderLoteComum(QStringLiteral("356"), versaoLote(ModalidadeLote()), Convenio(), QString());
}

QString TRemessaReal::TrailerLote() { return TrailerLoteComum(QStringLiteral("356"), true); }

QString TRemessaReal::TrailerArquivo() {
    return TrailerArquivoComum(QStringLiteral("356"));
}

// Builds the tax record in two levels: kSegmento fixes the frame, positions 15 to 240, and one of
// the blocks below fills its 96-position field. Each block must start at 135 and end at 230, or
// the fields after it would shift.
Registro TRemessaReal::SegmentoN() {
    static constexpr LeiauteRegistro kSegmento({{15, 118, 'L'}, {133, 2, 'A'}, {135, 96, 'L'}, {231, 10, 'A'}});
    // Positions 135-230, by the tax the lote pays.
    static constexpr LeiauteRegistro kGps({{135, 6, 'N'}, {141, 15, 'N'}, {156, 15, 'N'}, {171, 15, 'N'}, {186, 45, 'A'}});
    static constexpr LeiauteRegistro kDarf({
        {135, 8, 'N'}, {143, 17, 'N'}, {160, 15, 'N'}, {175, 15, 'N'}, {190, 15, 'N'}, {205, 8, 'N'}, {213, 18, 'A'},
    });
    static constexpr LeiauteRegistro kDarfSimples({
        {135, 8, 'N'}, {143, 15, 'N'}, {158, 7, 'L'}, {165, 15, 'N'}, {180, 15, 'N'}, {195, 15, 'N'}, {210, 21, 'A'},
    });
    static constexpr LeiauteRegistro kGare({
        {135, 8, 'N'}, {143, 12, 'N'}, {155, 13, 'N'}, {168, 6, 'N'}, {174, 13, 'N'},
        {187, 15, 'N'}, {202, 14, 'N'}, {216, 14, 'N'}, {230, 1, 'A'},
    });
    static constexpr LeiauteRegistro kVeiculo({
        {135, 4, 'N'}, {139, 9, 'N'}, {148, 2, 'A'}, {150, 5, 'N'}, {155, 7, 'N'}, {162, 1, 'A'}, {163, 1, 'L'},
        {164, 67, 'A'},
    });
    // Form 19 has no data of its own: the block is left blank so the record
    // keeps its width.
    static constexpr LeiauteRegistro kSemDados({{135, 96, 'A'}});
    // The values several blocks share are read once here; columns that serve a single tax are read
    // in its own branch.
    const QString forma = ModalidadeLote();
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    const QString &exercicio = Item(QStringLiteral("exercicio"));
    const double multa = ItemValor(QStringLiteral("MULTA"));
    const double mora = ItemValor(QStringLiteral("VALOR_MORA"));
    const auto digitos = [this](const QString &Column) { return SoDigitos{Item(Column)}; };
    // Writes the block for the lote's form. Inside this method the name hides the free function
    // tributo() above. The unnamed int is the width of the field being filled, not needed because
    // each block's layout already adds up to it.
    const auto tributo = [&](Registro &R, int) {
        if (forma == u"17")   // GPS
            EscreveCampos(R, kGps, Corta(exercicio, 6), EmCentavos{m_documento}, EmCentavos{Acrescimos}, SemValor{},
                          SemValor{});
        else if (forma == u"16")   // DARF
            EscreveCampos(R, kDarf, Corta(exercicio, 8), Corta(Item(QStringLiteral("numero_referencia_tributo")), 17),
                          EmCentavos{m_documento}, EmCentavos{multa}, EmCentavos{mora}, vencimento, SemValor{});
        else if (forma == u"18") {   // DARF Simples
            // The percentage is the document over the accumulated gross revenue, in hundredths of
            // a percent: 1500.00 over 20000.00 times 10000 is 750, written "0000750" for 7.50%. A
            // zero revenue has to stop here, because the division would give no finite number to
            // convert to qint64.
            const double bruta = ItemValor(QStringLiteral("valor_receita_bruta_acumulada"));
            if (bruta == 0)
                throw kavra::Exception(QStringLiteral("Receita bruta acumulada zerada: percentual indefinido."));
            EscreveCampos(R, kDarfSimples, Corta(exercicio, 8), EmCentavos{bruta},
                          MascaraZeros(qint64(kavra::roundHalfEven(m_documento / bruta * 10000)), 7),
                          EmCentavos{m_documento}, EmCentavos{multa}, EmCentavos{mora}, SemValor{});
        } else if (forma == u"22" || forma == u"23" || forma == u"24")   // GARE-SP
            EscreveCampos(R, kGare, vencimento, digitos(QStringLiteral("inscricao_estadual_tributo")),
                          digitos(QStringLiteral("codigo_divida_ativa")), Corta(exercicio, 6),
                          digitos(QStringLiteral("numero_parcela_notificacao")), EmCentavos{m_documento},
                          EmCentavos{mora}, EmCentavos{multa}, SemValor{});
        else if (forma == u"25" || forma == u"26" || forma == u"27")   // IPVA, licensing, DPVAT
            EscreveCampos(R, kVeiculo, Corta(exercicio, 4), digitos(QStringLiteral("renavam")),
                          Corta(Item(QStringLiteral("unidade_federativa")), 2), digitos(QStringLiteral("codigo_municipio")),
                          digitos(QStringLiteral("placa")), Corta(Item(QStringLiteral("numero_parcela_notificacao")), 1),
                          forma == u"26" ? u"1" : u" ", SemValor{});
        else
            EscreveCampos(R, kSemDados, SemValor{});
    };
    // The first 118 positions come from InicioTributo, which is given the document value and not
    // the paid amount, in line with the lote total.
    return MontaSegmento(QStringLiteral("356"), QStringLiteral("N"), kSegmento,
                         [this](Registro &R, int) { InicioTributo(R, ChaveRetorno(), m_documento, false); },
                         Corta(forma, 2), tributo, SemValor{});
}

// Builds the record for one code from SegmentosDaModalidade. B, W and N are handled first because
// they do not use the dates and key read below; a code outside the known ones gives an empty
// record.
Registro TRemessaReal::Segmento(const QString &Codigo) {
    if (Codigo == u"B") {
        // Abatement, late interest and fine come straight from the item's columns, while the
        // deductions are the total PreparaItem worked out.
        static constexpr LeiauteRegistro kSegmento({
            {15, 3, 'A'},   {18, 110, 'L'}, {128, 8, 'N'},  {136, 15, 'N'}, {151, 15, 'N'}, {166, 15, 'N'},
            {181, 15, 'N'}, {196, 15, 'N'}, {211, 15, 'A'}, {226, 1, 'L'},  {227, 14, 'A'},
        });
        return MontaSegmento(QStringLiteral("356"), Codigo, kSegmento, SemValor{},
                             [this](Registro &R, int) { FavorecidoSegmentoB(R); }, SemValor{}, SemValor{},
                             EmCentavos{ItemValor(QStringLiteral("ABATIMENTO"))}, EmCentavos{Deducoes},
                             EmCentavos{ItemValor(QStringLiteral("VALOR_MORA"))},
                             EmCentavos{ItemValor(QStringLiteral("MULTA"))}, SemValor{}, u"0", SemValor{});
    }
    if (Codigo == u"W") return SegmentoW(QStringLiteral("356"));
    if (Codigo == u"N") return SegmentoN();
    // A, J and O name the item by its key and dates.
    const kavra::DateTime pagamento = DataPagamento();
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    // Held in a named variable because segment A passes a trimmed view of it, and the view needs
    // the string to exist until the record has been built.
    const QString chave = ChaveRetorno();
    if (Codigo == u"A") {
        // The 23 positions from 21 to 43 are one field here, since ContaFavorecido writes the
        // payee's bank, agency and account as a unit.
        static constexpr LeiauteRegistro kSegmento({
            {15, 1, 'L'},   {16, 2, 'L'},   {18, 3, 'N'},   {21, 23, 'L'},  {44, 30, 'L'},  {74, 20, 'A'},
            {94, 8, 'N'},   {102, 3, 'L'},  {105, 15, 'N'}, {120, 15, 'N'}, {135, 20, 'A'}, {155, 8, 'N'},
            {163, 15, 'N'}, {178, 52, 'A'}, {230, 1, 'L'},  {231, 10, 'A'},
        });
        return MontaSegmento(QStringLiteral("356"), Codigo, kSegmento, u"0", u"00",
                             Corta(Item(QStringLiteral("codigo_compensacao")), 3),
                             [this](Registro &R, int) { ContaFavorecido(R); },
                             Nome{Item(QStringLiteral("razao_social_favorecido"))}, QStringView(chave).trimmed(),
                             vencimento, u"BRL", SemValor{}, EmCentavos{m_documento}, SemValor{}, SemValor{},
                             SemValor{}, SemValor{}, u"0", SemValor{});
    }
    if (Codigo == u"J") {
        // Document, deductions, additions and paid amount stand side by side and have to agree:
        // 100.00 less 2.00 plus 5.00 is the 103.00 written at 153.
        static constexpr LeiauteRegistro kSegmento({
            {15, 1, 'L'},   {16, 2, 'L'},   {18, 44, 'N'},  {62, 30, 'L'},  {92, 8, 'N'},   {100, 15, 'N'},
            {115, 15, 'N'}, {130, 15, 'N'}, {145, 8, 'N'},  {153, 15, 'N'}, {168, 15, 'N'}, {183, 20, 'L'},
            {203, 20, 'A'}, {223, 18, 'A'},
        });
        return MontaSegmento(QStringLiteral("356"), Codigo, kSegmento, u"0", u"00",
                             RemoveAcentos(CodigoBarras(vencimento)).toUpper(),
                             Nome{Item(QStringLiteral("razao_social_favorecido"))}, vencimento, EmCentavos{m_documento},
                             EmCentavos{Deducoes}, EmCentavos{Acrescimos}, pagamento, EmCentavos{ValorPago}, SemValor{},
                             Nome{chave}, Corta(Item(QStringLiteral("nosso_numero")), 20), SemValor{});
    }
    // O takes the document value as its amount, as A does; the due date comes before the payment
    // date in the arguments.
    if (Codigo == u"O") return SegmentoO(QStringLiteral("356"), vencimento, pagamento, chave, m_documento);
    return {};
}

// The job is a temporary that lives until Executa returns, so no state passes from one export call
// to the next.
void GeraPagamentoEletronicoReal(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaReal(Envio, Senha).Executa();
}
