#include "payables/TituloPagarBusca.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"

namespace TituloPagarBusca {
namespace {

// The clerk reads display labels, never column names.
constexpr Campo kCampos[] = {
    {"Número Título", "NUMERO_TITULO", Tipo::Texto},
    {"Sequencial Título", "CHAVE", Tipo::Numero},
    {"Espécie", "CODIGO_ESPECIE", Tipo::Texto},
    {"Número Título Banco", "NUMERO_TITULO_BANCO", Tipo::Texto},
    {"Favorecido", "FAVORECIDO", Tipo::Texto},
    {"Nome Fantasia Fornecedor", "NOME_FANTASIA", Tipo::Texto},
    {"Data Emissão", "DATA_EMISSAO", Tipo::Data},
    {"Data Vencimento", "DATA_VENCIMENTO", Tipo::Data},
    {"Data Baixa", "DATA_BAIXA", Tipo::Data},
    {"Valor", "VALOR", Tipo::Numero},
    {"Código Fornecedor", "CODIGO_FORNECEDOR", Tipo::Texto},
    {"No. Ordem Venda", "NUMERO_ORDEM_VENDA", Tipo::Texto},
    {"No. Referência Frigorifico", "NUMERO_REFERENCIA_FRIGORIFICO", Tipo::Texto},
    {"No. Referência Cliente", "NUMERO_REFERENCIA_CLIENTE", Tipo::Texto},
};

// Lettered blocks use their code as it stands; the field blocks below pad the index to two digits,
// so field 1 gives "01" and field 12 gives "12".
QString bloco(const char *code) { return BuscaLista::Bloco(QString::fromLatin1(code)); }
QString blocoCampo(int index) { return BuscaLista::Bloco(QString::number(index).rightJustified(2, u'0')); }

// Converts the typed text by the field's type under Brazilian formatting rules. Text that does not
// parse raises a message quoting it, so the parameter is not filled with a substitute value.
void vincula(kavra::db::Param &param, const Campo &campo, const QString &valor) {
    switch (campo.tipo) {
    case Tipo::Numero:
        if (auto n = kavra::ptbr::parseFloat(valor)) return param.setAsFloat(*n);
        throw kavra::Exception(u"'"_qs + valor + u"' não é um valor numérico válido"_qs);
    case Tipo::Data:
        // A time typed with the date is dropped and the parameter holds the day alone.
        if (auto d = kavra::ptbr::parseDateTime(valor)) return param.setAsDateTime(d->dateOnly());
        throw kavra::Exception(u"'"_qs + valor + u"' não é uma data válida"_qs);
    case Tipo::Texto: return param.setAsString(valor);
    }
}

} // namespace

std::span<const Campo> Campos() { return kCampos; }

QStringList Operadores(int CampoIndex) {
    // An index outside the table falls back to the text operators instead of reading past its end.
    const bool comparacao = CampoIndex >= 0 && CampoIndex < int(std::size(kCampos)) && kCampos[CampoIndex].tipo != Tipo::Texto;
    return comparacao ? BuscaLista::OperadoresComparacao() : BuscaLista::OperadoresTexto();
}

QStringList TodosBlocos() {
    QStringList tags;
    for (int i = 0; i < int(std::size(kCampos)); ++i) tags << blocoCampo(i);
    // Any block that PreparaAbertura may switch on belongs in this list; one left out would keep
    // its state from the previous opening.
    for (const char *c : {"A", "B", "C", "D", "F", "E", "U", "U2", "R"}) tags << bloco(c);
    return tags;
}

void PreparaAbertura(kavra::db::Query &Query, const Pesquisa &Pesquisa) {
    AlternaBlocosSQL(Query, TodosBlocos(), false);
    Query.paramByName(QStringLiteral("HOJE")).setAsDateTime(DataServidor().dateOnly());
    Query.paramByName(QStringLiteral("USUARIO")).setAsString(UsuarioAtual().trimmed());

    // A user who may not see every payable sees those he created; nobody sees
    // payables of a species not given to him.
    auto proprio = AbreConsulta(QStringLiteral("SELECT /*PRG #4043*/ VISUALIZAR_TITULO_PAGAR FROM KAVRA_RH.FUNCIONARIO WHERE USERNAME = :USUARIO"),
                                {{QStringLiteral("USUARIO"), UsuarioAtual().trimmed()}});
    // The own-payables block goes on for a stored 0; a missing employee row or a null flag leaves
    // it off.
    if (!proprio->isEmpty() && !proprio->field(0).isNull() && proprio->field(0).asFloat() == 0) AlternaBlocosSQL(Query, {bloco("U")}, true);
    AlternaBlocosSQL(Query, {bloco("U2")}, true);
    if (Query.paramByName(QStringLiteral("EMPRESA")).asFloat() != 0) AlternaBlocosSQL(Query, {bloco("E")}, true);
    if (Query.paramByName(QStringLiteral("RETORNO_PAGFOR")).asFloat() == 1) AlternaBlocosSQL(Query, {bloco("R")}, true);

    // An opening that asks for no state is one by key: with key 0 (a caller
    // about to insert a payable) the list stays empty.
    auto dado = [&](const char *name) { return !Query.paramByName(QString::fromLatin1(name)).isNull(); };
    // A null state parameter means the state was not asked for, while any other value selects the
    // opening by state; below, just "S" ticks the box. With ABERTO "S" and the other two "N", the
    // opening is by state for open payables.
    const bool porEstado = dado("ABERTO") || dado("LIQUIDADO") || dado("VENCIDO");
    if (Query.paramByName(QStringLiteral("CHAVE")).asFloat() != 0 || !porEstado) {
        // The operator is set back to "=" because a key search shares this block and may have left
        // another comparison in it.
        AlternaBlocosSQL(Query, {blocoCampo(1)}, true);
        BuscaLista::TrocaOperador(Query, blocoCampo(1), QStringLiteral("="), BuscaLista::OperadoresComparacao());
    } else {
        auto marcado = [&](const char *name) { return Query.paramByName(QString::fromLatin1(name)).asString() == u"S"; };
        AlternaBlocosSQL(Query, BuscaLista::BlocosStatus(marcado("ABERTO"), marcado("LIQUIDADO"), marcado("VENCIDO")), true);
    }

    // No text to search, or an index outside the table, ends here with the blocks chosen so far.
    if (Pesquisa.texto.isEmpty() || Pesquisa.campo < 0 || Pesquisa.campo >= int(std::size(kCampos))) return;
    const Campo &campo = kCampos[Pesquisa.campo];
    // The key field of the search shares its block with the one-payable opening.
    if (Pesquisa.campo == 1 && Query.paramByName(QStringLiteral("CHAVE")).asFloat() != 0) return;
    AlternaBlocosSQL(Query, {blocoCampo(Pesquisa.campo)}, true);
    BuscaLista::TrocaOperador(Query, blocoCampo(Pesquisa.campo), Pesquisa.operador, Operadores(Pesquisa.campo));
    const QString valor = BuscaLista::ValorBusca(Pesquisa.operador, Pesquisa.texto, Pesquisa.caixa);
    vincula(Query.paramByName(QString::fromLatin1(campo.parametro)), campo, valor);
}

} // namespace TituloPagarBusca
