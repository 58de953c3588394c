// The CNAB 400 collection remittance and return that banks 341 and 653 share;
// only the bank's code and name differ.
#include "boleto/kbArquivoCobranca.h"
#include "boleto/kbCob341.h"
#include "boleto/kbCob653.h"

#include "platform/core/Exception.h"

namespace kavra::boleto {

namespace {

using enum TkbFormato;
using C = const TkbContextoRegistro &;

// Occurrences a title may request, by the code written in columns 109 and 110. One without a row
// here cannot be sent.
constexpr TkbOcorrenciaCodigo kMovimentos[] = {
    {1, toRemessaRegistrar},          {2, toRemessaBaixar},
    {4, toRemessaConcederAbatimento}, {5, toRemessaCancelarAbatimento},
    {6, toRemessaAlterarVencimento},  {8, toRemessaAlterarNumeroControle},
    {9, toRemessaProtestar},          {18, toRemessaCancelarInstrucaoProtesto},
    {47, toRemessaDispensarJuros},
};

// Looked up by code, so each code has one row while several codes may share an occurrence: 6 and 8
// both mean settled, 16 and 17 both a refused command.
constexpr TkbOcorrenciaCodigo kOcorrenciasRetorno[] = {
    {2, toRetornoRegistroConfirmado}, {3, toRetornoRegistroRecusado},
    {6, toRetornoLiquidado},          {8, toRetornoLiquidado},
    {9, toRetornoBaixado},            {11, toRetornoTituloEmSer},
    {12, toRetornoAbatimentoConcedido}, {13, toRetornoAbatimentoCancelado},
    {14, toRetornoVencimentoAlterado}, {16, toRetornoComandoRecusado},
    {17, toRetornoComandoRecusado},   {19, toRetornoRecebimentoInstrucaoProtestar},
    {20, toRetornoRecebimentoInstrucaoSustarProtesto}, {23, toRetornoEncaminhadoACartorio},
    {32, toRetornoProtestado},        {34, toRetornoDespesasProtesto},
    {45, toRetornoDespesasProtesto},  {35, toRetornoDespesasSustacaoProtesto},
    {46, toRetornoDespesasSustacaoProtesto},
    {26, toRetornoDebitoTarifas}, {27, toRetornoDebitoTarifas}, {28, toRetornoDebitoTarifas},
    {29, toRetornoDebitoTarifas}, {30, toRetornoDebitoTarifas}, {33, toRetornoDebitoTarifas},
    {36, toRetornoDebitoTarifas}, {37, toRetornoDebitoTarifas}, {38, toRetornoDebitoTarifas},
    {39, toRetornoDebitoTarifas}, {40, toRetornoDebitoTarifas}, {41, toRetornoDebitoTarifas},
    {42, toRetornoDebitoTarifas}, {43, toRetornoDebitoTarifas}, {44, toRetornoDebitoTarifas},
    {48, toRetornoDebitoTarifas}, {51, toRetornoDebitoTarifas}, {52, toRetornoDebitoTarifas},
    {53, toRetornoDebitoTarifas}, {54, toRetornoDebitoTarifas}, {55, toRetornoDebitoTarifas},
    {56, toRetornoDebitoTarifas},
};

// Pairs a kind of document with the code used at column 148 of the remittance and column 174 of
// the return.
struct EspecieCodigo {
    TEspecieDocumento especie;
    int codigo;
};

// Written: first match; read: the first kind of each code.
constexpr EspecieCodigo kEspecies[] = {
    {edDuplicataMercantil, 1}, {edDuplicataMercantialIndicacao, 1}, {edNotaPromissoria, 2},
    {edNotaPromissoriaRural, 2}, {edNotaSeguro, 3}, {edMensalidadeEscolar, 4}, {edRecibo, 5},
    {edContrato, 6}, {edCosseguros, 7}, {edDuplicataServico, 8}, {edDuplicataServicoIndicacao, 8},
    {edLetraCambio, 9}, {edNotaDebito, 13},
};

// A kind without a row is written as 99. A one-digit code such as 8 is returned unpadded, as the
// field in the layout carries the width.
QString codigoEspecie(TEspecieDocumento e) {
    for (const EspecieCodigo &c : kEspecies)
        if (c.especie == e) return QString::number(c.codigo);
    return QStringLiteral("99");
}

// Row order decides here: code 1 gives edDuplicataMercantil and code 8 edDuplicataServico, so the
// "Indicacao" kinds do not survive a round trip. An unlisted code, 99 included, gives edOutros.
TEspecieDocumento especieLida(int codigo) {
    for (const EspecieCodigo &c : kEspecies)
        if (c.codigo == codigo) return c.especie;
    return edOutros;
}

// An empty code means kMovimentos has no row for the occurrence, and the title is then handed to
// ErroOcorrenciaRemessa.
QString movimento(C c) {
    const QString codigo = CodigoOcorrenciaRemessa(kMovimentos, c.titulo.TipoOcorrencia);
    if (codigo.isEmpty()) ErroOcorrenciaRemessa(c.titulo);
    return codigo;
}

const TkbContaBancaria &conta(C c) { return c.titulo.Cedente.ContaBancaria; }

// Each row starts with its first column, counted from 1, and its width. Rows must meet without
// gaps or overlaps: 27 + 4 leads to 31, and the last, 395 + 6, ends at column 400. Changing one
// width means moving every row after it.
constexpr TkbCampoArquivo kHeader[] = {
    {1, 11, Fixo, nullptr, "01REMESSA01"},
    {12, 15, Fixo, nullptr, "COBRANCA       "},
    {27, 4, Numero, [](C c) { return conta(c).CodigoAgencia; }, nullptr, "agência"},
    {31, 2, Fixo, nullptr, "00"},
    {33, 5, Numero, [](C c) { return conta(c).NumeroConta; }, nullptr, "conta corrente"},
    {38, 1, Texto, [](C c) { return conta(c).DigitoConta; }, nullptr},
    {39, 8, Brancos, nullptr, nullptr},
    {47, 30, Texto, [](C c) { return c.titulo.Cedente.Nome; }, nullptr},
    {77, 3, Numero, [](C c) { return conta(c).Banco.Codigo(); }, nullptr},
    {80, 15, Texto, [](C c) { return conta(c).Banco.Nome(); }, nullptr},
    {95, 6, Numero, [](C c) { return DataDDMMAA(c.lote.DataArquivo); }, nullptr},
    {101, 294, Brancos, nullptr, nullptr},
    {395, 6, Fixo, nullptr, "000001"},
};

// Covers columns 1 to 120 of the detail; the shared title fields have to carry on from column 121.
constexpr TkbCampoArquivo kDetalheConta[] = {
    {1, 1, Fixo, nullptr, "1"},
    {2, 2, Numero, [](C c) { return CodigoInscricao2(c.titulo.Cedente.TipoInscricao); }, nullptr},
    {4, 14, Numero, [](C c) { return c.titulo.Cedente.NumeroCPFCGC; }, nullptr},
    {18, 4, Numero, [](C c) { return conta(c).CodigoAgencia; }, nullptr, "agência"},
    {22, 2, Fixo, nullptr, "00"},
    {24, 5, Numero, [](C c) { return conta(c).NumeroConta; }, nullptr, "conta corrente"},
    {29, 1, Texto, [](C c) { return conta(c).DigitoConta; }, nullptr},
    {30, 8, Brancos, nullptr, nullptr},
    {38, 25, Texto, [](C c) { return c.titulo.SeuNumero; }, nullptr},
    {63, 8, Numero, [](C c) { return c.titulo.NossoNumero; }, nullptr, "nosso número"},
    {71, 13, Fixo, nullptr, "0000000000000"},
    {84, 3, Numero, [](C c) { return c.titulo.Carteira; }, nullptr, "carteira"},
    {87, 21, Brancos, nullptr, nullptr},
    {108, 1, Fixo, nullptr, "I"},
    {109, 2, Numero, movimento, nullptr},
    {111, 10, Texto, [](C c) { return c.titulo.NumeroDocumento; }, nullptr},
};

// A piece of its own because the code sits between two shared pieces, the title fields before it
// and the charges after it.
constexpr TkbCampoArquivo kDetalheEspecie[] = {
    {148, 2, Numero, [](C c) { return codigoEspecie(c.titulo.EspecieDocumento); }, nullptr},
};

// Covers columns 235 to 274, between the payer's registration and address, which are shared
// pieces.
constexpr TkbCampoArquivo kDetalheSacado[] = {
    {235, 30, Texto, [](C c) { return c.titulo.Sacado.Nome; }, nullptr},
    {265, 10, Brancos, nullptr, nullptr},
};

// The last field is the record's number within the file, taken from the context that gerarRemessa
// passes.
constexpr TkbCampoArquivo kDetalheFim[] = {
    {352, 43, Brancos, nullptr, nullptr},
    {395, 6, Numero, [](C c) { return QString::number(c.numero); }, nullptr},
};

// The pieces are joined in column order. Unlike them, this vector is filled while the program
// starts, so code run by another file's static initialisation must not depend on it.
const std::vector<TkbCampoArquivo> kDetalhe =
    JuntarLeiaute({kDetalheConta, Cnab400Titulo(), kDetalheEspecie, Cnab400Encargos(), Cnab400InscricaoSacado(),
                   kDetalheSacado, Cnab400EnderecoSacado(), kDetalheFim});

// Writes one header, one detail for each title and one trailer. The list is emptied before the
// layout is checked, so a refused layout leaves it empty.
bool gerarRemessa(const QString &banco, const QString &nome, TkbCobranca &lote, QStringList &remessa) {
    remessa.clear();
    // The one layout these banks have: a file in another would be mislabelled.
    if (lote.LayoutArquivo != laCNAB400)
        throw kavra::Exception(
            QStringLiteral("O banco %1 - %2 gera arquivo remessa de cobrança apenas no layout CNAB 400").arg(banco, nome));
    // The header and the trailer take their beneficiary data from the first title, so the batch
    // must hold at least one title, and its titles should share that beneficiary.
    const TkbTitulo &primeiro = lote.Titulos[0];
    remessa.append(MontarRegistro(kHeader, {lote, primeiro, 1}));
    for (int i = 0; i < lote.Titulos.Count(); ++i) {
        const TkbTitulo &t = lote.Titulos[i];
        ConferirBancoTitulo(t, banco, nome);
        // The header is record 1, hence i + 2. With three titles the details are 2, 3 and 4, and
        // the trailer is Count() + 2 = 5.
        remessa.append(MontarRegistro(kDetalhe, {lote, t, i + 2}));
    }
    remessa.append(MontarRegistro(Cnab400Trailer(), {lote, primeiro, lote.Titulos.Count() + 2}));
    return true;
}

// What the 341 detail keeps in places of its own.
void lerDetalhe(const TkbLinhaRetorno &l, TkbTitulo &t) {
    // Set to a fixed kind, as this function takes no registration type from the line.
    t.Sacado.TipoInscricao = tiOutro;
    TkbContaBancaria &conta = t.Cedente.ContaBancaria;
    // The same columns fill both the account number and the beneficiary code, and the next line
    // does likewise for their digits.
    conta.NumeroConta = t.Cedente.CodigoCedente = l.Texto(24, 28);
    conta.DigitoConta = t.Cedente.DigitoCodigoCedente = l.Texto(29, 29);
    t.NossoNumero = l.Texto(63, 70);
    // The return has the carteira one column earlier than the remittance, which writes it from
    // column 84.
    t.Carteira = l.Texto(83, 85);
    // The code is also kept as text, since the mapped occurrence no longer tells apart codes that
    // share a row value, such as 26 and 27.
    t.OcorrenciaOriginal = l.Texto(109, 110);
    t.TipoOcorrencia = OcorrenciaRetorno(kOcorrenciasRetorno, l.Inteiro(109, 110));
    // Blank columns are tested first, so they give edOutros without being read as a number.
    t.EspecieDocumento = l.Aparado(174, 175).isEmpty() ? edOutros : especieLida(l.Inteiro(174, 175));
    t.DataCredito = l.DataOpcional(296, 301);
}

// The general CNAB 400 reader does the work; lerDetalhe is handed to it as the part specific to
// these banks, along with the bank's code and name.
std::unique_ptr<TkbLeitorRetorno> leitorRetorno(const QString &banco, const QString &nome, TkbCobranca &lote) {
    return LeitorRetornoCnab400(lote, {banco, nome, " não é um arquivo de retorno de cobrança", 109, lerDetalhe});
}

} // namespace

// ACobranca is dereferenced at once and must not be null.
bool TkbBanco341::GerarRemessa(TkbCobranca *ACobranca, QStringList &Remessa) {
    return gerarRemessa(QStringLiteral("341"), GetNomeBanco(), *ACobranca, Remessa);
}

bool TkbBanco341::LerRetorno(TkbCobranca *ACobranca, const QStringList &Retorno) {
    // The temporary reader lives until the end of the full expression, so it stays valid while the
    // lines are being read.
    return LerRetornoLinhas(*ACobranca, *LeitorRetorno(*ACobranca), Retorno);
}

// The caller owns the reader it gets.
std::unique_ptr<TkbLeitorRetorno> TkbBanco341::LeitorRetorno(TkbCobranca &ACobranca) {
    return leitorRetorno(QStringLiteral("341"), GetNomeBanco(), ACobranca);
}

bool TkbBanco653::GerarRemessa(TkbCobranca *ACobranca, QStringList &Remessa) {
    return gerarRemessa(QStringLiteral("653"), GetNomeBanco(), *ACobranca, Remessa);
}

bool TkbBanco653::LerRetorno(TkbCobranca *ACobranca, const QStringList &Retorno) {
    return LerRetornoLinhas(*ACobranca, *LeitorRetorno(*ACobranca), Retorno);
}

std::unique_ptr<TkbLeitorRetorno> TkbBanco653::LeitorRetorno(TkbCobranca &ACobranca) {
    return leitorRetorno(QStringLiteral("653"), GetNomeBanco(), ACobranca);
}

// The span points into a static array, so it stays valid after the return. The array is filled on
// the first call, which must come after kDetalhe has been built.
std::span<const TkbLeiauteRegistro> LeiautesCnab400Itau() {
    static const TkbLeiauteRegistro leiautes[] = {
        {"header", kHeader, 400}, {"detalhe", kDetalhe, 400}, {"trailer", Cnab400Trailer(), 400}};
    return leiautes;
}

} // namespace kavra::boleto
