// The CNAB 240 records and rules that several banks write alike, each record
// or block from its table of fields (position, width, kind).
#include "remittance/RemessaFrame.h"

#include "frame/Rotinas.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/DueDateFactor.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Query.h"
#include "remittance/RemessaRotinas.h"

#include <algorithm>
#include <array>
#include <iterator>

using kavra::db::Query;

namespace {
// A code of the bank's tables cut to its field, as digits or as text as the
// layout wants.
void Codigo(Registro &R, const QString &Texto, int N, bool ComoNumero) {
    // The cut comes before the choice, so both ways of writing get at most N characters and a long
    // code cannot push the later fields out of place.
    const QStringView s = Corta(Texto, N);
    if (ComoNumero) R.N(s, N);
    else R.A(s, N);
}

// Whether c is a decimal digit.
bool Algarismo(char16_t c) { return c >= u'0' && c <= u'9'; }

// A postal code's eight positions: its digits from the first that is not
// zero, zero-filled on the left (the first eight of a longer one), built
// without a text per item.
std::array<char16_t, 8> Cep(QStringView S) {
    // The result may still hold punctuation: "04567-890" becomes "4567-890", so the digits have to
    // be counted apart from its length.
    const QStringView algarismos = AlgarismosSignificativos(S);
    const char16_t *c = algarismos.utf16(), *fim = c + algarismos.size();
    const qsizetype digitos = std::count_if(c, fim, Algarismo);
    std::array<char16_t, 8> cep;
    cep.fill(u'0');
    // Starts so that the digits end at the last position. "4567-890" has 7 digits, so i starts at
    // 1 and the result is "04567890". Without any digit the eight zeros stay, and with more than
    // eight the loop stops when the array is full.
    for (size_t i = digitos < 8 ? size_t(8 - digitos) : 0; c != fim && i < cep.size(); ++c)
        if (Algarismo(*c)) cep[i++] = *c;
    return cep;
}
} // namespace

// Writes positions 1 to 14 of a detail record and leaves it at 15, where the segments' own layouts
// begin.
Registro Cnab240Job::InicioSegmento(const QString &Banco, const QString &Codigo) const {
    static constexpr LeiauteRegistro kLote({{1, 3, 'N'}, {4, 4, 'N'}, {8, 1, 'L'}});
    static constexpr LeiauteRegistro kSegmento({{9, 5, 'N'}, {14, 1, 'A'}});
    Registro r{Registro::RegraBancaria{}, m_identificadoresDoSegmento};
    // The same for every detail of a lote: written once a lote where the
    // walk stands on one.
    if (!m_linhaLote) {
        EscreveCampos(r, kLote, Banco, NumeroLote(), u"3");
    } else {
        LinhaLote &linha = *m_linhaLote;
        // Only the bank is compared, not the lote number, so the kept text is right just as long
        // as m_linhaLote belongs to a single lote. Moving to another lote has to bring another or
        // an emptied LinhaLote.
        if (linha.inicioDetalhe.isEmpty() || linha.banco != Banco) {
            linha.inicioDetalhe = MontaRegistro(kLote, Banco, NumeroLote(), u"3");
            linha.banco = Banco;
        }
        r.L(linha.inicioDetalhe);
    }
    // The sequence number and the segment letter differ from one detail to the next, so they stay
    // out of the text kept for the lote.
    EscreveCampos(r, kSegmento, NumeroSegmento, Codigo);
    return r;
}

// Fills positions 1 to 17 and returns the record open at 18, where Empresa() goes on in
// HeaderLoteComum().
Registro Cnab240Job::InicioHeaderLote(const QString &Banco, const QString &Versao, const QString &Servico) const {
    static constexpr LeiauteRegistro kInicio({
        {1, 3, 'N'}, {4, 4, 'N'}, {8, 1, 'L'}, {9, 1, 'L'}, {10, 2, 'N'}, {12, 2, 'N'}, {14, 3, 'N'}, {17, 1, 'A'},
    });
    Registro r;
    EscreveCampos(r, kInicio, Banco, NumeroLote(), u"1", u"C", Servico, ModalidadeLote(), Versao, SemValor{});
    return r;
}

// Covers positions 18 to 102, 85 in all, the width the file and lote headers set aside for it. The
// positions in the table are those of the whole record, so it fits only a record that stands at
// 18.
Registro &Cnab240Job::Empresa(Registro &R, const QString &Convenio) const {
    static constexpr LeiauteRegistro kEmpresa({
        {18, 1, 'N'}, {19, 14, 'N'}, {33, 20, 'A'}, {53, 5, 'N'}, {58, 1, 'A'},
        {59, 12, 'N'}, {71, 1, 'A'}, {72, 1, 'A'}, {73, 30, 'L'},
    });
    Query &p = Parametro();
    // One column holds up to two check characters, which go to separate positions: "7x" puts "7"
    // in 71 and "X" in 72.
    const QString digito = Texto(p, QStringLiteral("digito_conta"));
    // A registration type that is not a number becomes 0, since toInt() returns 0 when it cannot
    // convert.
    return EscreveCampos(R, kEmpresa, qint64(Texto(p, QStringLiteral("tipo_inscricao_empresa")).trimmed().toInt()),
                         SoDigitos{Texto(p, QStringLiteral("cnpj_empresa"))}, Convenio,
                         Corta(Texto(p, QStringLiteral("codigo_agencia")), 5),
                         Corta(Texto(p, QStringLiteral("digito_agencia")), 1), Corta(Texto(p, QStringLiteral("numero_conta")), 12),
                         Caractere(digito, 1).toUpper(), Caractere(digito, 2).toUpper(),
                         Nome{Texto(p, QStringLiteral("razao_social_empresa"))});
}

// Covers positions 143 to 222. The postal code is kept in two columns, five digits and a
// three-digit complement, and each has its own field.
Registro &Cnab240Job::EnderecoEmpresa(Registro &R, const QString &Numero) const {
    static constexpr LeiauteRegistro kEndereco({
        {143, 30, 'L'}, {173, 20, 'A'}, {193, 20, 'L'}, {213, 5, 'N'}, {218, 3, 'N'}, {221, 2, 'L'},
    });
    Query &p = Parametro();
    return EscreveCampos(R, kEndereco, Nome{Texto(p, QStringLiteral("endereco"))}, Numero,
                         Nome{Texto(p, QStringLiteral("cidade"))}, Texto(p, QStringLiteral("cep")),
                         Texto(p, QStringLiteral("complemento_cep")), Nome{Texto(p, QStringLiteral("uf"))});
}

// Covers positions 143 to 171, the 29 that both file headers leave to it.
Registro &Cnab240Job::GeracaoArquivo(Registro &R, const QString &Versao, const QString &Densidade) const {
    static constexpr LeiauteRegistro kGeracao({
        {143, 1, 'L'}, {144, 8, 'L'}, {152, 6, 'L'}, {158, 6, 'N'}, {164, 3, 'N'}, {167, 5, 'N'},
    });
    // The clock is read once, so date and time belong to the same instant even when the file is
    // made around midnight. In the masks "nn" stands for minutes: 14:05:09 is written as 140509.
    const kavra::DateTime agora = kavra::DateTime::now();
    return EscreveCampos(R, kGeracao, u"1", kavra::ptbr::formatDateTime(QStringLiteral("ddmmyyyy"), agora),
                         kavra::ptbr::formatDateTime(QStringLiteral("hhnnss"), agora),
                         Texto(Pagamento(), QStringLiteral("numero_pagamento")), Versao, Densidade);
}

// The first form that lists the code wins, so order matters if two share one. The pointer leads
// into Tabela and is good only while that list lives unchanged; a code found nowhere gives
// nullptr, which SegmentosDaForma() and VersaoDaForma() accept.
const FormaCnab240 *Cnab240Job::Forma(const QList<FormaCnab240> &Tabela, const QString &Modalidade) {
    // Compared in place: asked several times an item, the list's own search
    // costs more than its few short codes.
    for (const FormaCnab240 &f : Tabela)
        if (UmaDas(f.modalidades, Modalidade)) return &f;
    return nullptr;
}

// The match is exact, with no trimming and no change of case, so "1" does not find "01". An empty
// list matches nothing.
bool Cnab240Job::UmaDas(const QStringList &Lista, QStringView Codigo) {
    return std::any_of(Lista.cbegin(), Lista.cend(), [Codigo](const QString &C) { return C == Codigo; });
}

QStringList Cnab240Job::SegmentosDaForma(const FormaCnab240 *Forma) const {
    if (!Forma) return {};
    // Most forms have no "W": their list is shared as it stands.
    const auto w = [](const QString &S) { return S.size() == 1 && S.front() == u'W'; };
    // The list goes back unchanged when it has no "W", or when the item pays FGTS and needs it.
    // For {"O", "W"} without FGTS the code below returns {"O"}.
    if (std::none_of(Forma->segmentos.cbegin(), Forma->segmentos.cend(), w) ||
        ItemValor(QStringLiteral("PAGAMENTO_FGTS")) == 1)
        return Forma->segmentos;
    // The removal works on a copy: Qt gives it its own storage at the first change, so the bank's
    // table keeps its "W" for the next item.
    QStringList segmentos = Forma->segmentos;
    segmentos.removeIf(w);
    return segmentos;
}

QString Cnab240Job::VersaoDaForma(const FormaCnab240 *Forma) const {
    // A form's own version takes precedence even in a lote with FGTS; the two fixed versions serve
    // only a modality that has no form.
    if (Forma) return Forma->versao;
    return LoteComFgts() ? QStringLiteral("012") : QStringLiteral("000");
}

// Covers positions 21 to 43, right before those of CreditoFavorecido(), which begins at 44.
Registro &Cnab240Job::ContaFavorecido(Registro &R, bool SemDigitoAgencia) const {
    static constexpr LeiauteRegistro kConta({
        {21, 3, 'N'}, {24, 5, 'N'}, {29, 1, 'A'}, {30, 12, 'N'}, {42, 1, 'A'}, {43, 1, 'A'},
    });
    // A view holds no copy, so the item's text must stay as it is until the fields are written. Of
    // "12" the "1" goes to position 42 and the "2" to 43; a single character leaves 43 without a
    // value.
    const QStringView digito = QStringView(Item(QStringLiteral("digito_conta_corrente"))).trimmed();
    return EscreveCampos(R, kConta, Item(QStringLiteral("codigo_banco_fornecedor")),
                         Item(QStringLiteral("codigo_agencia_fornecedor")),
                         SemDigitoAgencia ? QStringView() : Corta(Item(QStringLiteral("digito_agencia_fornecedor")), 1),
                         Item(QStringLiteral("conta_corrente")), digito.mid(0, 1), digito.mid(1, 1));
}

// Covers positions 44 to 177. The amount paid goes to 120 to 134 in cents, so 1234.56 is written
// as 123456; the fields after it get no value here.
Registro &Cnab240Job::CreditoFavorecido(Registro &R, const QString &Chave) const {
    static constexpr LeiauteRegistro kCredito({
        {44, 30, 'L'}, {74, 20, 'A'}, {94, 8, 'N'}, {102, 3, 'L'}, {105, 15, 'N'},
        {120, 15, 'N'}, {135, 20, 'A'}, {155, 8, 'N'}, {163, 15, 'N'},
    });
    return EscreveCampos(R, kCredito, Nome{Item(QStringLiteral("razao_social_favorecido"))}, Chave, DataPagamento(),
                         u"BRL", SemValor{}, EmCentavos{ValorPago}, SemValor{}, SemValor{}, SemValor{});
}

QString Cnab240Job::TipoPessoa(const QString &Column) const {
    // Anything other than exactly "F", an empty column included, counts as "2".
    return Item(Column) == u'F' ? QStringLiteral("1") : QStringLiteral("2");
}

QString Cnab240Job::TipoContaFavorecido() const {
    const QStringView tipo = QStringView(Item(QStringLiteral("TIPO_CONTA_TITULO_PAGAR"))).trimmed();
    // Spaces around the type are ignored but its zero is not: "02" and "12" give "PP", while "2"
    // or an empty type gives "CC".
    return tipo == u"02"_qs || tipo == u"12"_qs ? QStringLiteral("PP") : QStringLiteral("CC");
}

// Type and number in one text, such as "T15" for type "T" and number 15. The result is a reference
// to a member that the next call rewrites, so a caller that needs the key of an earlier item must
// copy it.
const QString &Cnab240Job::ChaveItem() const {
    // Emptying with resize(0) rather than assigning a new text lets the same storage serve the
    // next item.
    m_chaveItem.resize(0);
    m_chaveItem.append(Item(QStringLiteral("tipo")))
        .append(QStringView(Item(QStringLiteral("sequencial_item_pagamento"))).trimmed());
    return m_chaveItem;
}

QString Cnab240Job::ChaveRetorno() const {
    const QString numero = Item(QStringLiteral("sequencial_item_pagamento")).trimmed();
    // Unlike ChaveItem(), which puts the type before every number, this keeps it just for "T":
    // number 15 gives "T15" there and plain "15" for another type.
    return Item(QStringLiteral("tipo")) == u'T' ? u'T' + numero : numero;
}

namespace {

// A barcode's 44 positions from its parts, in one text: bank, currency "9",
// check digit and due-date factor zero-filled on the left, the value in
// cents, the free field blank-filled after it (none is cut).
QString MontaBarras(QStringView Banco, QStringView Digito, QStringView Fator, double Valor, const QString &Livre) {
    QString codigo;
    codigo.reserve(44);
    // Fills on the left but does not cut, so a part that is too wide makes the whole text longer
    // than 44. CodigoBarras() relies on that length to refuse it.
    const auto zeros = [&codigo](QStringView Campo, qsizetype Largura) {
        for (qsizetype i = Campo.size(); i < Largura; ++i) codigo += u'0';
        codigo += Campo;
    };
    // The widths add up to the 44 positions: 3 bank, 1 currency, 1 check digit, 4 factor, 10 value
    // and 25 free field.
    zeros(Banco, 3);
    codigo += u'9';
    zeros(Digito, 1);
    zeros(Fator, 4);
    // The cents as MascaraCentavos writes them, the sign in front of the
    // whole mask, without a text of their own.
    char16_t centavos[24];
    char16_t *const fim = std::end(centavos);
    // The digits end at fim and inicio marks the first of them. 1234.56 becomes "123456", which is
    // then filled to "0000123456".
    const char16_t *inicio = DigitosInteiro(kavra::toCents(Valor), fim);
    // The sign takes a place of its own before the ten digits, so a negative value yields a text
    // of 45 characters.
    if (*inicio == u'-') codigo += QChar(*inicio++);
    zeros(QStringView(inicio, fim), 10);
    codigo += Livre;
    for (qsizetype i = Livre.size(); i < 25; ++i) codigo += u' ';
    return codigo;
}

// A code as a barcode carries it, without accents and in capitals: digits
// alone, as codes mostly are, stay as they are.
QString SemAcentosEmMaiusculas(const QString &S) {
    // An empty text also passes this test and is returned as it is.
    if (std::all_of(S.cbegin(), S.cend(), [](QChar c) { return Algarismo(c.unicode()); })) return S;
    return RemoveAcentos(S).toUpper();
}

} // namespace

// Puts together the code from the parts stored with the item, including its own check digit and
// factor. Neither length nor digits are checked here, unlike the code that CodigoBarras() works
// out.
QString Cnab240Job::CodigoBarrasInformado() const {
    const quint32 item = NumeroDoItem();
    // Several fields may ask for the barcode of one item, so the last one is kept with the item's
    // number. Number 0 is not taken as an identity, and the code is then built again at each call.
    if (item != 0 && item == m_itemDasBarras) return m_barrasInformadas;
    m_itemDasBarras = item;
    m_barrasInformadas = MontaBarras(Item(QStringLiteral("codigo_banco_fornecedor")),
                                     QStringView(Item(QStringLiteral("DIGITO_CODIGO_BARRA"))).left(1),
                                     Item(QStringLiteral("fator_vencimento")), ItemValor(QStringLiteral("VALOR_DOCUMENTO")),
                                     SemAcentosEmMaiusculas(Item(QStringLiteral("campo_livre"))));
    return m_barrasInformadas;
}

// Lets a caller go on when the parts do not form a valid barcode: it gets the stored parts put
// together as they are, instead of the exception.
QString Cnab240Job::CodigoBarrasMontado(kavra::DateTime Vencimento) const {
    try {
        return CodigoBarras(Vencimento);
    } catch (const kavra::Exception &) {
        return CodigoBarrasInformado();
    }
}

QString Cnab240Job::CodigoBarras(kavra::DateTime Vencimento) const {
    // A document value other than zero means the stored parts are used, check digit included. The
    // calculation below serves items without one, from the gross value and the given due date.
    if (ItemValor(QStringLiteral("VALOR_DOCUMENTO")) != 0) return CodigoBarrasInformado();
    // The "0" holds the place of the check digit until the other 43 positions are known.
    QString codigo = MontaBarras(Item(QStringLiteral("codigo_banco_fornecedor")), u"0",
                                 QString::number(kavra::dueDateFactor(Vencimento)),
                                 ItemValor(QStringLiteral("VALOR_BRUTO")),
                                 SemAcentosEmMaiusculas(Item(QStringLiteral("campo_livre"))));
    if (codigo.size() != 44) throw kavra::Exception(u"'"_qs + codigo + u"' não é um código de barras válido"_qs);
    std::array<int, 44> digitos{};
    for (int i = 0; i < 44; ++i) {
        const QChar c = codigo.at(i);
        // A free field shorter than 25 was filled with blanks, and letters may come through as
        // well; either one ends here, since the check digit can only be worked out from digits.
        if (!c.isDigit()) throw kavra::Exception(u"'"_qs + codigo + u"' não é um código de barras válido"_qs);
        digitos[size_t(i)] = c.digitValue();
    }
    // Index 4 is the fifth position, after three for the bank and one for the currency. The digit
    // is computed while that place still holds 0.
    codigo[4] = QChar(u'0' + kavra::barcodeGeneralDigit(digitos));
    return codigo;
}

// Covers positions 18 to 127: type of person, document number and the 95 positions of the address,
// which EnderecoFavorecido() writes through the callback.
Registro &Cnab240Job::FavorecidoSegmentoB(Registro &R) const {
    static constexpr LeiauteRegistro kFavorecido({{18, 1, 'L'}, {19, 14, 'N'}, {33, 95, 'L'}});
    return EscreveCampos(R, kFavorecido, TipoPessoa(QStringLiteral("tipo_pessoa_favorecido")),
                         SoDigitos{Item(QStringLiteral("cnpj_favorecido"))},
                         [this](Registro &R, int) { EnderecoFavorecido(R); });
}

Registro &Cnab240Job::EnderecoFavorecido(Registro &R) const {
    static constexpr LeiauteRegistro kEndereco({
        {33, 30, 'L'}, {63, 5, 'A'}, {68, 15, 'A'}, {83, 15, 'L'}, {98, 20, 'L'}, {118, 5, 'N'}, {123, 3, 'A'},
        {126, 2, 'A'},
    });
    // The array is a local because the two postal-code fields are views into it, the first five
    // characters and the last three; it has to live until EscreveCampos() returns.
    const std::array<char16_t, 8> cep = Cep(Item(QStringLiteral("CEP_FORNECEDOR")));
    return EscreveCampos(R, kEndereco, NomeAcc{Item(QStringLiteral("endereco_fornecedor"))}, SemValor{}, SemValor{},
                         NomeAcc{Item(QStringLiteral("BAIRRO_FORNECEDOR"))},
                         NomeAcc{Item(QStringLiteral("CIDADE_FORNECEDOR"))}, QStringView(cep.data(), 5),
                         QStringView(cep.data() + 5, 3), Item(QStringLiteral("UF_FORNECEDOR")).toUpper());
}

// Fills the record up to position 210 and returns it still open, so the caller has to supply 211
// to 240.
Registro Cnab240Job::SegmentoBFavorecido(const QString &Banco) const {
    static constexpr LeiauteRegistro kSegmento({
        {15, 3, 'A'}, {18, 110, 'L'}, {128, 8, 'N'}, {136, 15, 'N'}, {151, 15, 'N'},
        {166, 15, 'N'}, {181, 15, 'N'}, {196, 15, 'N'},
    });
    Registro r = InicioSegmento(Banco, QStringLiteral("B"));
    // The amount paid, the rebate, the deductions and the late charge follow in this order from
    // position 136, 15 positions each. The last amount field, at 196, gets no value.
    EscreveCampos(r, kSegmento, SemValor{}, [this](Registro &R, int) { FavorecidoSegmentoB(R); },
                  ItemData(QStringLiteral("data_vencimento_sem_formato")), EmCentavos{ValorPago},
                  EmCentavos{ItemValor(QStringLiteral("ABATIMENTO"))}, EmCentavos{Deducoes},
                  EmCentavos{ItemValor(QStringLiteral("VALOR_MORA"))}, SemValor{});
    return r;
}

// An additional "J" record, marked by "52" at positions 18 and 19. PartesJ52() fills 20 to 131 and
// SacadorJ52() 132 to 240, which completes the record.
Registro Cnab240Job::SegmentoJ52(const QString &Banco, const QString &Movimento) const {
    static constexpr LeiauteRegistro kSegmento({{15, 1, 'A'}, {16, 2, 'L'}, {18, 2, 'L'}, {20, 112, 'L'}, {132, 109, 'L'}});
    return MontaSegmento(Banco, QStringLiteral("J"), kSegmento, SemValor{}, Movimento, u"52",
                         [this](Registro &R, int) { PartesJ52(R); }, [this](Registro &R, int) { SacadorJ52(R); });
}

// The payer comes first and the payee second, each with type, number and name. The number field
// has 15 positions, one more than the 14 digits of a CNPJ, so a CPF or a CNPJ fits whole.
Registro &Cnab240Job::PartesJ52(Registro &R) const {
    static constexpr LeiauteRegistro kPartes({
        {20, 1, 'L'}, {21, 15, 'N'}, {36, 40, 'L'}, {76, 1, 'L'}, {77, 15, 'N'}, {92, 40, 'L'},
    });
    return EscreveCampos(R, kPartes, TipoPessoa(QStringLiteral("TIPO_PESSOA_PAGADOR")),
                         SoDigitos{Item(QStringLiteral("CNPJ_CPF_PAGADOR"))},
                         NomeAcc{Item(QStringLiteral("RAZAO_SOCIAL_PAGADOR"))},
                         TipoPessoa(QStringLiteral("TIPO_PESSOA_FAVORECIDO")),
                         SoDigitos{Item(QStringLiteral("CNPJ_FAVORECIDO"))},
                         NomeAcc{Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO"))});
}

// Takes the record from 132 to its end at 240; the last 53 positions carry no value.
Registro &Cnab240Job::SacadorJ52(Registro &R) const {
    static constexpr LeiauteRegistro kSacador({{132, 1, 'L'}, {133, 15, 'N'}, {148, 40, 'L'}, {188, 53, 'A'}});
    return EscreveCampos(R, kSacador, TipoPessoa(QStringLiteral("TIPO_PESSOA_SACADOR")),
                         SoDigitos{Item(QStringLiteral("CNPJ_CPF_SACADOR"))},
                         NomeAcc{Item(QStringLiteral("RAZAO_SOCIAL_SACADOR"))}, SemValor{});
}

Registro Cnab240Job::SegmentoW(const QString &Banco) const {
    static constexpr LeiauteRegistro kSegmento({
        {15, 1, 'L'},   {16, 1, 'L'},   {17, 80, 'A'},  {97, 80, 'A'},  {177, 2, 'L'}, {179, 6, 'A'},
        {185, 2, 'A'},  {187, 14, 'A'}, {201, 16, 'A'}, {217, 9, 'N'}, {226, 2, 'N'}, {228, 13, 'A'},
    });
    // Cuts a column to the width of its field, so a longer stored code does not spill into the
    // next one.
    const auto item = [this](const QString &Column, int N) { return Corta(Item(Column), N); };
    // The taxpayer's id loses its punctuation before the cut to 14, so dots and slashes do not use
    // up positions that belong to the number: "12.345/6" counts as "123456".
    return MontaSegmento(Banco, QStringLiteral("W"), kSegmento, u"1", u"1", SemValor{}, SemValor{}, u"01",
                         item(QStringLiteral("codigo_receita_tributo"), 6),
                         item(QStringLiteral("tipo_contribuinte"), 2),
                         Primeiros(SomenteAlfanumericos(Item(QStringLiteral("id_contribuinte"))), 14),
                         item(QStringLiteral("id_fgts"), 16), item(QStringLiteral("numero_lacre_conect_social"), 9),
                         item(QStringLiteral("digito_lacre_conect_social"), 2), SemValor{});
}

// The barcode comes from the caller, who decides between the stored and the calculated one; the
// amounts come from the current item.
Registro Cnab240Job::SegmentoJ(const QString &Banco, const QString &Barras, kavra::DateTime Vencimento,
                              const QString &Chave, const QString &NossoNumero) const {
    static constexpr LeiauteRegistro kSegmento({
        {15, 1, 'L'},   {16, 2, 'L'},   {18, 44, 'N'},  {62, 30, 'L'},  {92, 8, 'N'},   {100, 15, 'N'},
        {115, 15, 'N'}, {130, 15, 'N'}, {145, 8, 'N'},  {153, 15, 'N'}, {168, 15, 'N'}, {183, 20, 'L'},
        {203, 20, 'A'}, {223, 2, 'N'},  {225, 16, 'A'},
    });
    // The first amount is worked back from the payment: with 103 paid, 5 of additions and 2 of
    // deductions it is 103 - 5 + 2 = 100. The two parts follow in their own fields, so 100 - 2 + 5
    // gives the 103 written as paid.
    return MontaSegmento(Banco, QStringLiteral("J"), kSegmento, u"0", u"00", SemAcentosEmMaiusculas(Barras),
                         Nome{Item(QStringLiteral("razao_social_favorecido"))}, Vencimento,
                         EmCentavos{ValorPago - Acrescimos + Deducoes}, EmCentavos{Deducoes}, EmCentavos{Acrescimos},
                         DataPagamento(), EmCentavos{ValorPago}, SemValor{}, Nome{Chave}, Corta(NossoNumero, 20),
                         Item(QStringLiteral("codigo_indice")), SemValor{});
}

// Here the barcode is the one stored with the item, cut to 44 characters, while both dates and the
// amount are the caller's. The amount therefore need not be ValorPago.
Registro Cnab240Job::SegmentoO(const QString &Banco, kavra::DateTime Vencimento, kavra::DateTime PagamentoBoleto,
                              const QString &Chave, double Valor) const {
    static constexpr LeiauteRegistro kSegmento({
        {15, 1, 'L'},  {16, 2, 'L'},    {18, 44, 'A'},  {62, 30, 'L'},  {92, 8, 'N'},
        {100, 8, 'N'}, {108, 15, 'N'},  {123, 20, 'L'}, {143, 20, 'A'}, {163, 78, 'A'},
    });
    return MontaSegmento(Banco, QStringLiteral("O"), kSegmento, u"0", u"00",
                         SemAcentosEmMaiusculas(Primeiros(Item(QStringLiteral("codigo_barra_boleto")), 44)),
                         Nome{Item(QStringLiteral("razao_social_favorecido"))}, Vencimento, PagamentoBoleto,
                         EmCentavos{Valor}, Nome{Chave}, Corta(Item(QStringLiteral("nosso_numero")), 20), SemValor{});
}

Registro Cnab240Job::SegmentoN(const QString &Banco, const QString &Chave, bool NumerosNosCodigos) const {
    // Three blocks fill the record: the common start (118 positions), the part of the tax (98) and
    // ten without a value. Each tax layout below must add up to those 98; for the GPS that is 2 +
    // 6 + 15 + 15 + 15 + 45.
    static constexpr LeiauteRegistro kSegmento({{15, 118, 'L'}, {133, 98, 'L'}, {231, 10, 'A'}});
    // Positions 133-230, by the tax the lote pays.
    static constexpr LeiauteRegistro kDarf({
        {133, 2, 'A'}, {135, 8, 'N'}, {143, 17, 'L'}, {160, 15, 'N'}, {175, 15, 'N'}, {190, 15, 'N'}, {205, 8, 'N'},
        {213, 18, 'A'},
    });
    static constexpr LeiauteRegistro kGps({
        {133, 2, 'A'}, {135, 6, 'N'}, {141, 15, 'N'}, {156, 15, 'N'}, {171, 15, 'N'}, {186, 45, 'A'},
    });
    static constexpr LeiauteRegistro kDarfSimples({
        {133, 2, 'A'}, {135, 8, 'N'}, {143, 15, 'N'}, {158, 7, 'N'}, {165, 15, 'N'}, {180, 15, 'N'}, {195, 15, 'N'},
        {210, 21, 'A'},
    });
    static constexpr LeiauteRegistro kDarj({
        {133, 8, 'N'}, {141, 16, 'N'}, {157, 15, 'N'}, {172, 15, 'N'}, {187, 15, 'N'}, {202, 15, 'N'}, {217, 8, 'N'},
        {225, 6, 'N'},
    });
    static constexpr LeiauteRegistro kGare({
        {133, 2, 'N'},  {135, 8, 'N'},  {143, 12, 'N'}, {155, 13, 'N'}, {168, 6, 'N'},
        {174, 13, 'N'}, {187, 15, 'N'}, {202, 14, 'N'}, {216, 14, 'N'}, {230, 1, 'A'},
    });
    // The tax is told by the lote's modality and not by the item, so all items of a lote must
    // share the same kind of tax.
    const QString forma = ModalidadeLote();
    const kavra::DateTime vencimento = ItemData(QStringLiteral("data_vencimento_sem_formato"));
    const QString &exercicio = Item(QStringLiteral("exercicio"));
    const double multa = ItemValor(QStringLiteral("MULTA"));
    const double mora = ItemValor(QStringLiteral("VALOR_MORA"));
    const double outras = ItemValor(QStringLiteral("valor_outras_entidades"));
    // Gives back a writer that EscreveCampos() calls later with the field's width. Column is
    // captured by copy because the caller's text may be gone by then.
    const auto codigo = [this, NumerosNosCodigos](const QString &Column) {
        return [this, NumerosNosCodigos, Column](Registro &R, int N) { Codigo(R, Item(Column), N, NumerosNosCodigos); };
    };
    // Reduces the column to its digits before cutting, so "12.345-6" with N = 4 gives "1234".
    const auto digitos = [this](const QString &Column, int N) {
        return Primeiros(RemoveAcentos(SomenteNumeros(Item(Column))), N);
    };
    const auto tributo = [&](Registro &R, int) {
        // Late charge and other entities' amounts are treated differently by tax: added together
        // for DARF, DARF Simples and GARE, while GPS takes just the other entities' amount and
        // DARJ just the late charge. The final else takes any modality not named before it.
        if (forma == u"16")   // DARF
            EscreveCampos(R, kDarf, Corta(forma, 2), Corta(exercicio, 8),
                          codigo(QStringLiteral("numero_referencia_tributo")), EmCentavos{ValorPago},
                          EmCentavos{multa}, EmCentavos{outras + mora}, vencimento, SemValor{});
        else if (forma == u"17")   // GPS
            EscreveCampos(R, kGps, Corta(forma, 2), Corta(exercicio, 6), EmCentavos{ValorPago}, EmCentavos{outras},
                          SemValor{}, SemValor{});
        else if (forma == u"18") {   // DARF Simples
            const double receita = ItemValor(QStringLiteral("valor_receita_bruta_acumulada"));
            // The percentage carries two decimals without a point: 250 paid on revenue of 10000
            // gives 250, that is 2.50%, written as "0000250". Revenue of zero gives 0 and avoids
            // the division; an exact half rounds to the even neighbour.
            const qint64 percentual = receita == 0 ? 0 : qint64(kavra::roundHalfEven(ValorPago / receita * 10000));
            EscreveCampos(R, kDarfSimples, Corta(forma, 2), Corta(exercicio, 8), EmCentavos{receita},
                          MascaraZeros(percentual, 7), EmCentavos{ValorPago}, EmCentavos{multa},
                          EmCentavos{outras + mora}, SemValor{});
        } else if (forma == u"21")   // DARJ
            EscreveCampos(R, kDarj, digitos(QStringLiteral("inscricao_estadual_tributo"), 8),
                          digitos(QStringLiteral("numero_titulo"), 16), EmCentavos{ValorPago}, SemValor{},
                          EmCentavos{mora}, EmCentavos{multa}, vencimento, Corta(exercicio, 6));
        else   // GARE-SP: 22 ICMS, 23 DR, 24 ITCMD
            EscreveCampos(R, kGare, Corta(forma, 2), vencimento, digitos(QStringLiteral("inscricao_estadual_tributo"), 12),
                          digitos(QStringLiteral("codigo_divida_ativa"), 13), Corta(exercicio, 6),
                          digitos(QStringLiteral("numero_parcela_notificacao"), 13), EmCentavos{ValorPago},
                          EmCentavos{outras + mora}, EmCentavos{multa}, SemValor{});
    };
    // Both callbacks use the locals by reference, which holds because the record is put together
    // before this call returns.
    return MontaSegmento(Banco, QStringLiteral("N"), kSegmento,
                         [&](Registro &R, int) { InicioTributo(R, Chave, ValorPago, NumerosNosCodigos); }, tributo,
                         SemValor{});
}

// Covers positions 15 to 132, the part that does not depend on the tax. The amount is a parameter,
// so a caller may pass another than ValorPago, and the revenue code is written as digits or as
// text by the flag.
Registro &Cnab240Job::InicioTributo(Registro &R, const QString &Chave, double Valor, bool NumerosNosCodigos) const {
    static constexpr LeiauteRegistro kInicio({
        {15, 1, 'L'},  {16, 2, 'L'},   {18, 20, 'L'},  {38, 20, 'A'},   {58, 30, 'L'},  {88, 8, 'N'},
        {96, 15, 'N'}, {111, 6, 'L'},  {117, 2, 'N'},  {119, 14, 'N'},
    });
    return EscreveCampos(R, kInicio, u"0", u"00", Nome{Chave}, SemValor{}, Nome{Item(QStringLiteral("nome_contribuinte"))},
                         DataPagamento(), EmCentavos{Valor},
                         [&](Registro &R, int N) { Codigo(R, Item(QStringLiteral("codigo_receita_tributo")), N, NumerosNosCodigos); },
                         Corta(Item(QStringLiteral("tipo_contribuinte")), 2), SoDigitos{Item(QStringLiteral("id_contribuinte"))});
}

// Count and total are taken as they stand at the call, so both must be final by then. Banks differ
// on positions 60 to 65, which ZerosNoFim fills with zeros or blanks.
QString Cnab240Job::TrailerLoteComum(const QString &Banco, bool ZerosNoFim) const {
    static constexpr LeiauteRegistro kTrailer({
        {1, 3, 'N'}, {4, 4, 'N'}, {8, 1, 'L'}, {9, 9, 'A'}, {18, 6, 'N'}, {24, 18, 'N'}, {42, 18, 'N'}, {60, 6, 'L'},
        {66, 175, 'A'},
    });
    return MontaRegistro(kTrailer, Banco, NumeroLote(), u"5", SemValor{}, qint64(QtdeRegistrosLote),
                         EmCentavos{ValorTotalLote}, SemValor{}, ZerosNoFim ? QStringView(u"000000") : QStringView(u"      "), SemValor{});
}

QString Cnab240Job::TrailerArquivoComum(const QString &Banco, bool ZerosNoFim) const {
    static constexpr LeiauteRegistro kTrailer({
        {1, 3, 'N'}, {4, 4, 'L'}, {8, 1, 'L'}, {9, 9, 'A'}, {18, 6, 'N'}, {24, 6, 'N'}, {30, 6, 'L'}, {36, 205, 'A'},
    });
    // The number of lotes comes from the lote query and stays without a value when that has no
    // rows; the number of records is the file's running count, which has to be complete by now.
    return MontaRegistro(kTrailer, Banco, u"9999", u"9", SemValor{},
                         Lote().isEmpty() ? QString() : Texto(Lote(), QStringLiteral("qtde_lotes")),
                         qint64(Senha().QtdeRegistrosArquivo), ZerosNoFim ? QStringView(u"000000") : QStringView(u"      "), SemValor{});
}

// Nests two blocks in one table: Empresa() writes 18 to 102 and GeracaoArquivo() 143 to 171. Their
// tables carry positions of the whole record, so neither can be moved without changing both sides.
QString Cnab240Job::HeaderArquivoComum(const QString &Banco, const QString &NomeBanco, const QString &Versao,
                                       const QString &Densidade) const {
    static constexpr LeiauteRegistro kHeader({
        {1, 3, 'N'},    {4, 4, 'L'},     {8, 1, 'L'},    {9, 9, 'A'},    {18, 85, 'L'},
        {103, 30, 'L'}, {133, 10, 'A'},  {143, 29, 'L'}, {172, 20, 'A'}, {192, 49, 'A'},
    });
    // A Pix remittance is marked by "PIX" at position 172; otherwise that field gets no text.
    const bool pix = Valor(Pagamento(), QStringLiteral("remessa_pix")) == 1;
    return MontaRegistro(
        kHeader, Banco, u"0000", u"0", SemValor{},
        [this](Registro &R, int) { Empresa(R, Texto(Parametro(), QStringLiteral("codigo_convenio_pagamento"))); },
        Nome{NomeBanco}, SemValor{}, [&](Registro &R, int) { GeracaoArquivo(R, Versao, Densidade); },
        pix ? QStringView(u"PIX") : QStringView(), SemValor{});
}

// For banks that write the company block their own way. The parameter Empresa hides the method of
// the same name, and the function given must fill exactly positions 18 to 102. There is no Pix
// mark here.
QString Cnab240Job::HeaderArquivoEmpresa(const QString &Banco, const QString &NomeBanco,
                                         const std::function<void(Registro &)> &Empresa, const QString &Versao,
                                         const QString &Densidade) const {
    static constexpr LeiauteRegistro kHeader({
        {1, 3, 'L'}, {4, 4, 'L'}, {8, 1, 'L'}, {9, 9, 'A'}, {18, 85, 'L'}, {103, 30, 'A'}, {133, 10, 'A'},
        {143, 29, 'L'}, {172, 69, 'A'},
    });
    return MontaRegistro(kHeader, Banco, u"0000", u"0", SemValor{}, [&](Registro &R, int) { Empresa(R); }, NomeBanco,
                         SemValor{}, [&](Registro &R, int) { GeracaoArquivo(R, Versao, Densidade); }, SemValor{});
}

QString Cnab240Job::HeaderLoteComum(const QString &Banco, const QString &Versao, const QString &Convenio,
                                    const QString &Finalidade) const {
    static constexpr LeiauteRegistro kHeader({{18, 85, 'L'}, {103, 40, 'A'}, {143, 80, 'L'}, {223, 2, 'A'}, {225, 16, 'A'}});
    // The service field of the start comes from FinalidadeLote(), which is separate from the
    // Finalidade parameter, written further on at positions 223 and 224.
    Registro r = InicioHeaderLote(Banco, Versao, FinalidadeLote());
    // Goes on at position 18, where the start left the record, and completes it to 240 before it
    // is handed over as text.
    return EscreveCampos(r, kHeader, [&](Registro &R, int) { Empresa(R, Convenio); }, SemValor{},
                         [this](Registro &R, int) { EnderecoEmpresa(R); }, Finalidade, SemValor{})
        .texto();
}
