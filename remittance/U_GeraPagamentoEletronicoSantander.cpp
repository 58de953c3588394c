/*
 * Builds a Santander CNAB 240 payment file through the hooks of Cnab240Job. One table, formas(),
 * drives most decisions: whether a form is accepted, which version its lote header carries and
 * which records each item gets. PreparaRegistros stores what stays the same for the file,
 * PreparaItem stores the amounts of the current item, and Segmento then builds the records from
 * both. The two preparations therefore have to run before Segmento. Tax records go through
 * SegmentoN, which picks a block of fields by the form of the lote.
 */
#include "remittance/U_GeraPagamentoEletronicoSantander.h"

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

// The settings handed to the base constructor. A column that a credit or boleto record starts to
// read has to be added to colunasPrincipais as well, which lists what those records use.
VariacaoRemessa variacao() {
    VariacaoRemessa v;
    v.programa = QStringLiteral("#7990");
    v.extensao = QStringLiteral(".TXT");
    v.gerado = QStringLiteral(" gerado!");
    v.validaCnpjCpf = true;
    v.modalidadeEmTransferencias = true;
    v.descontoDiarioVencido = false;
    v.protecao = VariacaoRemessa::Protecao::FinallySilenciosa;
    // What its credits and boletos read.
    v.colunasPrincipais = {
        u"ABATIMENTO"_qs, u"BAIRRO_FORNECEDOR"_qs, u"CEP_FORNECEDOR"_qs, u"CIDADE_FORNECEDOR"_qs,
        u"CNPJ_CPF_PAGADOR"_qs, u"CNPJ_CPF_SACADOR"_qs, u"CNPJ_FAVORECIDO"_qs, u"CODIGO_AGENCIA_FORNECEDOR"_qs,
        u"CODIGO_BANCO_FORNECEDOR"_qs, u"CODIGO_BARRA_BOLETO"_qs, u"CODIGO_COMPENSACAO"_qs, u"CONTA_CORRENTE"_qs,
        u"DATA_DESCONTO1"_qs, u"DATA_PAGAMENTO_SEM_FORMATO"_qs, u"DATA_VENCIMENTO_ORIGINAL"_qs,
        u"DATA_VENCIMENTO_SEM_FORMATO"_qs, u"DESCONTO"_qs, u"DESCONTO_DIARIO"_qs, u"DESPESAS"_qs, u"DIAS_ATRASO"_qs,
        u"DIGITO_CONTA_CORRENTE"_qs, u"ENDERECO_FORNECEDOR"_qs, u"FINALIDADE_DOC"_qs, u"MODALIDADE_PAGAMENTO"_qs,
        u"MORA_DIARIA"_qs, u"MULTA"_qs, u"NOSSO_NUMERO"_qs, u"OBSERVACAO_PAGFOR"_qs, u"PAGAMENTO_FGTS"_qs,
        u"QTD_PAGAMENTOS"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs, u"RAZAO_SOCIAL_PAGADOR"_qs, u"RAZAO_SOCIAL_SACADOR"_qs,
        u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, u"TIPO"_qs, u"TIPO_DESCONTO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs,
        u"TIPO_PESSOA_PAGADOR"_qs, u"TIPO_PESSOA_SACADOR"_qs, u"UF_FORNECEDOR"_qs, u"VALOR_BRUTO"_qs, u"VALOR_MORA"_qs};
    return v;
}

// Per form of payment: the lote header's layout version and the records of
// each item.
struct FormaSantander {
    // Three digits, written as they stand in the lote header.
    QString versao;
    QStringList segmentos;
};

// The single place where a form is declared. A new form needs a row here, and any new record code
// in that row needs a branch in Segmento; without the row, ModalidadeAceita refuses the form.
const QHash<QString, FormaSantander> &formas() {
    // Built on the first call and constant from then on, so the references and iterators handed
    // out stay valid for the life of the program.
    static const QHash<QString, FormaSantander> tabela = [] {
        QHash<QString, FormaSantander> t;
        for (const char *f : {"01", "03", "05", "10", "20"})
            t.insert(QString::fromLatin1(f), {QStringLiteral("031"), {QStringLiteral("A"), QStringLiteral("B")}});
        // Form 35 is the only one whose item is the single record I.
        t.insert(QStringLiteral("35"), {QStringLiteral("030"), {QStringLiteral("I")}});
        for (const char *f : {"30", "31"})
            t.insert(QString::fromLatin1(f), {QStringLiteral("030"), {QStringLiteral("J"), QStringLiteral("J52")}});
        // Each tax item is an N followed by a B. Form 19 has no row, so it is not accepted by this
        // bank's job.
        for (const char *f : {"16", "17", "18", "22", "23", "24", "25", "26", "27"})
            t.insert(QString::fromLatin1(f), {QStringLiteral("010"), {QStringLiteral("N"), QStringLiteral("B")}});
        t.insert(QStringLiteral("11"), {QStringLiteral("010"), {QStringLiteral("O")}});
        return t;
    }();
    return tabela;
}

// Punctuation goes before the cut, so it does not use up any of the n places: "12.345-6" with n =
// 5 gives "12345".
QString digitos(const QString &S, int n) { return Primeiros(SomenteNumeros(S), n); }

} // namespace

TRemessaSantander::TRemessaSantander(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha)
    : Cnab240Job(Envio, Senha, variacao()) {}

// Looks the form up without adding it to the table. The text must match exactly, so "1" is not
// found where "01" is.
QStringList TRemessaSantander::SegmentosDaModalidade(const QString &Modalidade) {
    const auto forma = formas().constFind(Modalidade);
    // Both iterators come from the same static table, which is what makes comparing them valid.
    return forma == formas().constEnd() ? QStringList() : forma->segmentos;
}

// Reads the same table as SegmentosDaModalidade, so an accepted form has its records defined.
bool TRemessaSantander::ModalidadeAceita(const QString &Modalidade) const { return formas().contains(Modalidade); }

QStringList TRemessaSantander::SegmentosItem() { return SegmentosDaModalidade(ModalidadeLote()); }

void TRemessaSantander::ValidaItem() { ValidaFormaServicoELinha(); }

// The GPS contributor's type is written as its digits, segment O's barcode
// as a number.
FormaTributo TRemessaSantander::Tributo(const QString &Modalidade) const {
    // These two forms are answered before the base is asked, because the base's own answer would
    // not carry this bank's way of writing them.
    if (Modalidade == u"17"_qs) return FormaTributo::GpsTipoEmDigitos;
    if (Modalidade == u"11"_qs) return FormaTributo::ContaComBarrasNumericas;
    return Cnab240Job::Tributo(Modalidade);
}

void TRemessaSantander::PreparaItem() {
    const ValoresItem valores = CalculaValoresItem(false);
    ValorPago = valores.pago;
    Acrescimos = valores.encargos;
    Deducoes = valores.deducoes;
    m_documento = valores.documento();
}

// The company's identification, which segments N, I, J and O write next to or near the item's
// return key.
QString TRemessaSantander::Identificacao() const { return Texto(Parametro(), QStringLiteral("identificacao_empresa")); }

// Writes the 85 positions from 18 to 102 shared by the file header and the lote header. The widths
// have to keep adding up to 85, since HeaderLote reserves a field of exactly that size for them.
Registro &TRemessaSantander::Empresa18a102(Registro &R) {
    static constexpr LeiauteRegistro kEmpresa({
        {18, 1, 'N'}, {19, 14, 'N'}, {33, 20, 'N'}, {53, 5, 'N'}, {58, 1, 'N'},
        {59, 12, 'N'}, {71, 1, 'N'}, {72, 1, 'A'}, {73, 30, 'L'},
    });
    Query &p = Parametro();
    // A type that is not a number becomes 0, as toInt gives on failure. The check digits are put
    // in capitals, so an "x" is written as "X".
    return EscreveCampos(R, kEmpresa, qint64(Texto(p, QStringLiteral("tipo_inscricao_empresa")).trimmed().toInt()),
                         SoDigitos{Texto(p, QStringLiteral("cnpj_empresa"))},
                         Texto(p, QStringLiteral("codigo_convenio_santander")),
                         Corta(Texto(p, QStringLiteral("codigo_agencia")), 5),
                         Primeiros(Texto(p, QStringLiteral("digito_agencia")), 1).toUpper(),
                         Corta(Texto(p, QStringLiteral("numero_conta")), 12),
                         Primeiros(Texto(p, QStringLiteral("digito_conta")), 1).toUpper(), SemValor{},
                         Nome{Texto(p, QStringLiteral("razao_social_empresa"))});
}

QString TRemessaSantander::HeaderArquivo() {
    // The company block is passed as a callable, so the file header carries the same agreement,
    // agency and account as each lote header.
    return HeaderArquivoEmpresa(QStringLiteral("033"), QStringLiteral("Banco Santander"),
                                [this](Registro &R) { Empresa18a102(R); }, QStringLiteral("060"),
                                QStringLiteral("00000"));
}

// GravaHeaderLoteSantander: the version of the lote's kind.
QString TRemessaSantander::HeaderLote() {
    static constexpr LeiauteRegistro kHeader({{18, 85, 'L'}, {103, 40, 'A'}, {143, 80, 'L'}, {223, 18, 'A'}});
    // InicioHeaderLote writes the start of the record and the layout above continues from 18. A
    // form outside the table would give an empty version here, so the lote has to be of a form
    // that ModalidadeAceita let through.
    Registro r = InicioHeaderLote(QStringLiteral("033"), formas().value(ModalidadeLote()).versao, FinalidadeLote());
    return EscreveCampos(r, kHeader, [this](Registro &R, int) { Empresa18a102(R); }, SemValor{},
                         [this](Registro &R, int) { EnderecoEmpresa(R, QStringLiteral("00000")); }, SemValor{})
        .texto();
}

QString TRemessaSantander::TrailerLote() { return TrailerLoteComum(QStringLiteral("033"), true); }

QString TRemessaSantander::TrailerArquivo() {
    return TrailerArquivoComum(QStringLiteral("033"), false);
}

// Reads once what the records of the file repeat. The base's own preparation is kept and runs
// first.
void TRemessaSantander::PreparaRegistros() {
    Cnab240Job::PreparaRegistros();
    // In this format "nn" stands for minutes, as "mm" is the month: 14:05 gives "1405". Taking the
    // time once gives every segment B of the file the same hour.
    m_horaGravacao = kavra::ptbr::formatDateTime(QStringLiteral("hhnn"), AgoraDaGravacao());
    // Kept for SegmentoJ52, which would otherwise look the bank code up again for each boleto.
    m_codigoBanco = Texto(Parametro(), QStringLiteral("codigo_banco"));
}

// Serves both the credits, after their A, and the taxes, after their N. It writes the document
// value at 136 and leaves abatement, discount, interest and fine in separate fields, taken
// straight from the item's columns.
Registro TRemessaSantander::GravaSegmentoBSantander() {
    static constexpr LeiauteRegistro kSegmento({
        {15, 3, 'A'},   {18, 110, 'L'}, {128, 8, 'N'},  {136, 15, 'N'}, {151, 15, 'N'}, {166, 15, 'N'},
        {181, 15, 'N'}, {196, 15, 'N'}, {211, 4, 'L'},  {215, 11, 'A'}, {226, 4, 'L'},  {230, 1, 'L'},
        {231, 10, 'A'},
    });
    return MontaSegmento(QStringLiteral("033"), QStringLiteral("B"), kSegmento, SemValor{},
                         [this](Registro &R, int) { FavorecidoSegmentoB(R); },
                         ItemData(QStringLiteral("data_vencimento_sem_formato")), EmCentavos{m_documento},
                         EmCentavos{ItemValor(QStringLiteral("ABATIMENTO"))},
                         EmCentavos{ItemValor(QStringLiteral("DESCONTO"))},
                         EmCentavos{ItemValor(QStringLiteral("VALOR_MORA"))},
                         EmCentavos{ItemValor(QStringLiteral("MULTA"))}, m_horaGravacao, SemValor{}, u"0183", u"0",
                         SemValor{});
}

// Builds the tax record in two levels: the frame in kSegmento and, in its 98-position field from
// 133, one block chosen by form. Unlike the frame's fixed part, the block starts with the form's
// own code at 133. Each block has to fill 133 to 230 exactly, or the end of the record would move.
Registro TRemessaSantander::SegmentoN() {
    static constexpr LeiauteRegistro kSegmento({
        {15, 1, 'L'},  {16, 2, 'L'},   {18, 20, 'L'},  {38, 20, 'N'},   {58, 30, 'A'},  {88, 8, 'N'},
        {96, 15, 'N'}, {111, 6, 'A'},  {117, 2, 'N'},  {119, 14, 'N'},  {133, 98, 'L'}, {231, 10, 'A'},
    });
    // Positions 133-230, by the tax the lote pays.
    static constexpr LeiauteRegistro kGps({
        {133, 2, 'L'}, {135, 6, 'N'}, {141, 15, 'N'}, {156, 15, 'N'}, {171, 15, 'N'}, {186, 45, 'A'},
    });
    static constexpr LeiauteRegistro kDarf({
        {133, 2, 'L'}, {135, 8, 'N'}, {143, 17, 'N'}, {160, 15, 'N'}, {175, 15, 'N'}, {190, 15, 'N'}, {205, 8, 'N'},
        {213, 18, 'A'},
    });
    static constexpr LeiauteRegistro kDarfSimples({
        {133, 2, 'L'}, {135, 8, 'N'}, {143, 15, 'N'}, {158, 7, 'L'}, {165, 15, 'N'}, {180, 15, 'N'}, {195, 15, 'N'},
        {210, 21, 'A'},
    });
    static constexpr LeiauteRegistro kGare({
        {133, 2, 'L'},  {135, 8, 'N'},  {143, 12, 'N'}, {155, 13, 'N'}, {168, 6, 'N'},
        {174, 13, 'N'}, {187, 15, 'N'}, {202, 14, 'N'}, {216, 14, 'N'}, {230, 1, 'A'},
    });
    // Position 163 is the licensing option, which only form 26 has; the
    // others keep it at zero so the new RENAVAM lies where the bank reads it.
    static constexpr LeiauteRegistro kVeiculo({
        {133, 2, 'N'},  {135, 4, 'N'}, {139, 9, 'N'},   {148, 2, 'A'}, {150, 5, 'N'}, {155, 7, 'N'},
        {162, 1, 'A'},  {163, 1, 'L'}, {164, 12, 'N'},  {176, 55, 'A'},
    });
    // The table gives segment N only to forms 16 to 18 and 22 to 27, so these are the values the
    // branches below have to tell apart.
    const QString forma = ModalidadeLote();
    const kavra::DateTime pagamento = DataPagamento();
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    const QString &exercicio = Item(QStringLiteral("exercicio"));
    const double multa = ItemValor(QStringLiteral("MULTA"));
    const double mora = ItemValor(QStringLiteral("VALOR_MORA"));
    const QString &contribuinte = Item(QStringLiteral("tipo_contribuinte"));
    // Returns the column's digits only, at most N of them, for registrations, plates and
    // municipality codes that may be stored with punctuation.
    const auto item = [this](const QString &Column, int N) { return digitos(Item(Column), N); };
    // Each block's amounts add up to what the bank pays (96-110): its
    // principal is the paid amount less the additions written beside it.
    const auto principal = [this](double Beside) { return EmCentavos{ValorPago - Beside}; };
    // The last branch has no test of its own because only forms 25, 26 and 27 are left by then. A
    // tax form added to the table needs its own branch before it, or it would be written with the
    // vehicle block.
    const auto tributo = [&](Registro &R, int) {
        if (forma == u"17")   // GPS
            EscreveCampos(R, kGps, u"17", Corta(exercicio, 6), principal(Acrescimos), EmCentavos{Acrescimos},
                          SemValor{}, SemValor{});
        else if (forma == u"16")   // DARF
            EscreveCampos(R, kDarf, u"16", pagamento, Corta(Item(QStringLiteral("numero_referencia_tributo")), 17),
                          principal(Acrescimos), SemValor{}, EmCentavos{Acrescimos}, vencimento, SemValor{});
        else if (forma == u"18") {   // DARF Simples
            // The percentage uses the document value, not the principal, and is in hundredths of a
            // percent: 1500.00 over 20000.00 gives 750, written "0000750" for 7.50%. A zero
            // revenue stops the job, because the division would have no finite result to convert.
            const double bruta = ItemValor(QStringLiteral("valor_receita_bruta_acumulada"));
            if (bruta == 0)
                throw kavra::Exception(QStringLiteral("Receita bruta acumulada zerada: percentual indefinido."));
            EscreveCampos(R, kDarfSimples, u"18", pagamento, EmCentavos{bruta},
                          MascaraZeros(qint64(kavra::roundHalfEven(m_documento / bruta * 10000)), 7),
                          principal(multa + mora), EmCentavos{multa}, EmCentavos{mora}, SemValor{});
        } else if (forma == u"22" || forma == u"23" || forma == u"24")   // GARE-SP
            EscreveCampos(R, kGare, forma, vencimento, item(QStringLiteral("inscricao_estadual_tributo"), 12),
                          item(QStringLiteral("codigo_divida_ativa"), 13), Corta(exercicio, 6),
                          item(QStringLiteral("numero_parcela_notificacao"), 13), principal(mora + multa),
                          EmCentavos{mora}, EmCentavos{multa}, SemValor{});
        else   // 25 IPVA, 26 licensing, 27 DPVAT
            EscreveCampos(R, kVeiculo, SomenteNumeros(forma), Corta(exercicio, 4), item(QStringLiteral("renavam"), 9),
                          Corta(Item(QStringLiteral("unidade_federativa")), 2),
                          item(QStringLiteral("codigo_municipio"), 5), item(QStringLiteral("placa"), 7),
                          forma == u"25" ? Corta(Item(QStringLiteral("numero_parcela_notificacao")), 1)
                                         : QStringView(u"5"),
                          forma == u"26" ? u"1" : u"0", item(QStringLiteral("novo_renavam"), 12), SemValor{});
    };
    // The amount at 96 is the paid one, which the block's own amounts have to add up to. For form
    // 17 the contributor's type is reduced to its digits before the cut to two, while the other
    // forms keep the first two characters as they are.
    return MontaSegmento(QStringLiteral("033"), QStringLiteral("N"), kSegmento, u"0", u"00", Nome{ChaveRetorno()},
                         Identificacao(), Nome{Item(QStringLiteral("nome_contribuinte"))}, pagamento,
                         EmCentavos{ValorPago}, Corta(Item(QStringLiteral("codigo_receita_tributo")), 6),
                         forma == u"17" ? Primeiros(SomenteNumeros(contribuinte), 2) : Primeiros(contribuinte, 2),
                         item(QStringLiteral("id_contribuinte"), 14), tributo, SemValor{});
}

// Turns one code from the table into its record. A comparison with a single character holds only
// for a one-character string, so "J52" cannot be taken for 'J'.
Registro TRemessaSantander::Segmento(const QString &Codigo) {
    if (Codigo == u'B') return GravaSegmentoBSantander();
    if (Codigo == u'N') return SegmentoN();
    if (Codigo == u"J52"_qs) return SegmentoJ52(m_codigoBanco);
    // Read only after B, N and J52 have returned: B and J52 are not given it here, and SegmentoN
    // asks for its own.
    const QString chave = ChaveRetorno();
    if (Codigo == u'A') {
        // The paid amount appears twice, at 120 and at 163. The payee's bank, agency and account
        // are separate fields here, from 21 to 43.
        static constexpr LeiauteRegistro kSegmento({
            {15, 1, 'L'},   {16, 2, 'L'},   {18, 3, 'N'},   {21, 3, 'N'},   {24, 5, 'N'},   {29, 1, 'A'},
            {30, 12, 'N'},  {42, 1, 'A'},   {43, 1, 'A'},   {44, 30, 'L'},  {74, 20, 'A'},  {94, 8, 'N'},
            {102, 3, 'L'},  {105, 15, 'N'}, {120, 15, 'N'}, {135, 20, 'N'}, {155, 8, 'N'},  {163, 15, 'N'},
            {178, 40, 'A'}, {218, 12, 'A'}, {230, 1, 'L'},  {231, 10, 'A'},
        });
        // The account's check digit may have two characters, and each has its own position: "12"
        // puts "1" at 42 and "2" at 43, while "7" fills 42 and leaves the second value empty.
        // Trimming first keeps a leading space from counting as the first character.
        const QStringView digito = QStringView(Item(QStringLiteral("digito_conta_corrente"))).trimmed();
        return MontaSegmento(QStringLiteral("033"), Codigo, kSegmento, u"0", u"00",
                             Item(QStringLiteral("codigo_compensacao")),
                             Item(QStringLiteral("codigo_banco_fornecedor")),
                             Corta(Item(QStringLiteral("codigo_agencia_fornecedor")), 5), SemValor{},
                             Corta(Item(QStringLiteral("conta_corrente")), 12), digito.mid(0, 1), digito.mid(1, 1),
                             Nome{Item(QStringLiteral("razao_social_favorecido"))}, chave,
                             ItemData(QStringLiteral("data_pagamento_sem_formato")), u"BRL", SemValor{},
                             EmCentavos{ValorPago}, Item(QStringLiteral("nosso_numero")), SemValor{},
                             EmCentavos{ValorPago}, Corta(Item(QStringLiteral("OBSERVACAO_PAGFOR")), 40), SemValor{},
                             u"0", SemValor{});
    }
    if (Codigo == u'I') {
        static constexpr LeiauteRegistro kSegmento({
            {15, 1, 'L'},   {16, 2, 'L'},   {18, 15, 'A'},  {33, 40, 'L'},  {73, 40, 'L'},  {113, 15, 'N'},
            {128, 8, 'N'},  {136, 20, 'L'}, {156, 20, 'N'}, {176, 9, 'N'},  {185, 56, 'A'},
        });
        // The agreement code is bank, agency and the 12-digit identification;
        // the order carries the identification's last nine digits.
        const QString convenio = Texto(Parametro(), QStringLiteral("codigo_convenio_santander"));
        // The fixed description is padded to the full 40 positions of its field. right(9) returns
        // the whole text when the agreement code has fewer than nine characters, so a short code
        // is still written complete.
        return MontaSegmento(QStringLiteral("033"), Codigo, kSegmento, u"0", u"00", SemValor{},
                             Nome{Texto(Parametro(), QStringLiteral("razao_social_empresa"))},
                             RemoveAcentos(CompletaEspacosDireita(QStringLiteral("OCT identificada"), 40)),
                             EmCentavos{m_documento}, DataPagamento(), Nome{chave}, Identificacao(), convenio.right(9),
                             SemValor{});
    }
    if (Codigo == u'J') {
        // The document value is written at 100 and again at 168, with the paid amount between them
        // at 153. The barcode is cut to the 44 positions of its field. The table places a J52
        // after this record for forms 30 and 31.
        static constexpr LeiauteRegistro kSegmento({
            {15, 1, 'L'},   {16, 2, 'L'},   {18, 44, 'N'},  {62, 30, 'A'},  {92, 8, 'N'},   {100, 15, 'N'},
            {115, 15, 'N'}, {130, 15, 'N'}, {145, 8, 'N'},  {153, 15, 'N'}, {168, 15, 'N'}, {183, 20, 'L'},
            {203, 20, 'N'}, {223, 18, 'A'},
        });
        return MontaSegmento(QStringLiteral("033"), Codigo, kSegmento, u"0", u"00",
                             Corta(Item(QStringLiteral("CODIGO_BARRA_BOLETO")), 44),
                             Nome{Item(QStringLiteral("razao_social_favorecido"))},
                             ItemData(QStringLiteral("data_vencimento_sem_formato")), EmCentavos{m_documento},
                             SemValor{}, SemValor{}, ItemData(QStringLiteral("data_pagamento_sem_formato")),
                             EmCentavos{ValorPago}, EmCentavos{m_documento}, Nome{chave}, Identificacao(), SemValor{});
    }
    if (Codigo == u'O') {
        // A bill carries one amount, the paid one, at 108. The name comes from the contributor and
        // not from the payee, and the due date stands before the payment date.
        static constexpr LeiauteRegistro kSegmento({
            {15, 1, 'L'},  {16, 2, 'L'},    {18, 44, 'N'},  {62, 30, 'A'},  {92, 8, 'N'},
            {100, 8, 'N'}, {108, 15, 'N'},  {123, 20, 'L'}, {143, 20, 'N'}, {163, 78, 'A'},
        });
        return MontaSegmento(QStringLiteral("033"), Codigo, kSegmento, u"0", u"00",
                             Corta(Item(QStringLiteral("CODIGO_BARRA_BOLETO")), 44),
                             Nome{Item(QStringLiteral("nome_contribuinte"))},
                             ItemData(QStringLiteral("data_vencimento_sem_formato")), DataPagamento(),
                             EmCentavos{ValorPago}, Nome{chave}, Identificacao(), SemValor{});
    }
    // A code without a branch gives an empty record instead of an error, so a code added to the
    // table shows its absence here only in the output.
    return {};
}

// Each export call makes its own job, which lasts until Executa returns, so the stored hour, bank
// code and amounts do not carry over to another file.
void GeraPagamentoEletronicoSantander(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha) {
    TRemessaSantander(Envio, Senha).Executa();
}
