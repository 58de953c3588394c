#include "payables/FormasLancamento.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

using kavra::db::DataSet;
using kavra::db::DataSetState;

namespace FormasLancamento {
namespace {

// Stored names of the row's columns that the kinds touch.
// The paying bank; the payee account is CONTA_CORRENTE / DIGITO_CONTA_CORRENTE.
const QString kBancoModalidade = QStringLiteral("CODIGO_BANCO");

Efeito define(const char *coluna, const char *valor) { return {QString::fromLatin1(coluna), Acao::Define, QString::fromUtf8(valor), false}; }
Efeito defineNovo(const char *coluna, const char *valor) { return {QString::fromLatin1(coluna), Acao::Define, QString::fromUtf8(valor), true}; }
Efeito limpa(const char *coluna) { return {QString::fromLatin1(coluna), Acao::Limpa, {}, false}; }
Efeito esvazia(const char *coluna) { return {QString::fromLatin1(coluna), Acao::Esvazia, {}, false}; }
// The payee's person type on a new row.
const Efeito kPessoaNovo{QStringLiteral("TIPO_PESSOA_FAVORECIDO"), Acao::PessoaPeloDocumento, {}, true};

QString pessoaPeloDocumento(const QString &documento) {
    qsizetype digitos = 0;
    for (QChar c : documento) digitos += c.isDigit() ? 1 : 0;
    return digitos == 11 ? QStringLiteral("F") : digitos == 14 ? QStringLiteral("J") : QString();
}

// Field groups.
const Efeito kLimpaContribuinte[] = {limpa("TIPO_CONTRIBUINTE"), limpa("ID_CONTRIBUINTE")};
const Efeito kLimpaParametroGps[] = {limpa("CODIGO_PARAMETRO_PAG_INSS"), limpa("ID_PARAMETRO_PAGAMENTO_INSS")};

template <typename... Grupos>
std::vector<Efeito> junta(std::initializer_list<Efeito> proprios, const Grupos &...grupos) {
    std::vector<Efeito> out(proprios);
    (out.insert(out.end(), std::begin(grupos), std::end(grupos)), ...);
    return out;
}

ListaBanco brasil() {
    const Efeito tributo = defineNovo("FINALIDADE_DOC", "98");
    return {1,
            junta({kPessoaNovo, defineNovo("FINALIDADE_DOC", "20")}, kLimpaParametroGps),
            {
                {u"Crédito em Conta Corrente"_qs, u"01"_qs, junta({define("CODIGO_BANCO_FORNECEDOR", "1")}, kLimpaContribuinte)},
                {u"Crédito Administrativo"_qs, u"02"_qs,
                 junta({esvazia("CONTA_CORRENTE"), esvazia("DIGITO_CONTA_CORRENTE")}, kLimpaContribuinte)},
                {u"DOC/TED - Documento de Crédito"_qs, u"03"_qs, junta({}, kLimpaContribuinte)},
                {u"Cartão Salário"_qs, u"04"_qs, junta({define("FINALIDADE_DOC", "30")}, kLimpaContribuinte)},
                {u"Crédito em Conta Poupança"_qs, u"05"_qs, {defineNovo("FINALIDADE_DOC", "20")}},
                {u"OP à disposição"_qs, u"10"_qs,
                 {limpa("CODIGO_BANCO_FORNECEDOR"), limpa("CODIGO_AGENCIA_FORNECEDOR"), limpa("DIGITO_AGENCIA_FORNECEDOR"),
                  limpa("CONTA_CORRENTE"), limpa("DIGITO_CONTA_CORRENTE")}},
                {u"Liquidação de Títulos do próprio Banco"_qs, u"30"_qs, {tributo}},
                {u"Pagamento de Títulos de outros Bancos"_qs, u"31"_qs, {tributo}},
                {u"Pagamento de Contas e Tributos com Código de Barras"_qs, u"11"_qs, {tributo}},
                {u"Tributo - DARF Normal"_qs, u"16"_qs, {tributo}},
                {u"Tributo - GPS (Guia da Previdência Social)"_qs, u"17"_qs, {tributo}},
                {u"Tributo - DARF Simples"_qs, u"18"_qs,
                 {tributo, defineNovo("CODIGO_RECEITA_TRIBUTO", "6106"), defineNovo("VALOR_RECEITA_BRUTA_ACUMULADA", "0")}},
                {u"Tributo - DARJ"_qs, u"21"_qs, {tributo}},
                {u"Tributo - GARE-SP ICMS"_qs, u"22"_qs, {tributo}},
                {u"Tributo - GARE-SP DR"_qs, u"23"_qs, {tributo}},
                {u"Tributo - GARE-SP ITCMD"_qs, u"24"_qs, {tributo}},
            }};
}

ListaBanco citibank() {
    const std::vector<Efeito> semFilial{limpa("CODIGO_FILIAL")};
    return {745,
            junta({limpa("FINALIDADE_DOC"), limpa("CODIGO_COMPENSACAO"), kPessoaNovo}, kLimpaParametroGps),
            {
                {u"DOC COMPE"_qs, u"071"_qs, semFilial},
                {u"Transf. de fundos de uma conta Citibank para outra conta Citibank"_qs, u"072"_qs, semFilial},
                {u"Cheque administrativo"_qs, u"073"_qs, {}},   // the branch issuing the cheque stays
                {u"Pagamento de título bancário (Ficha de Compensação)"_qs, u"081"_qs, semFilial},
                {u"TED (novo)"_qs, u"083"_qs, semFilial},
            }};
}

const std::vector<ListaBanco> &listas() {
    static const std::vector<ListaBanco> todas{brasil(), citibank()};
    return todas;
}

void aplica(DataSet &Modalidade, const Efeito &e, bool inclusao) {
    if (e.soNaInclusao && !inclusao) return;
    // Columns the row does not carry (a query reading fewer) are left alone.
    kavra::db::Field *campo = Modalidade.findField(e.coluna);
    if (!campo) return;
    switch (e.acao) {
    case Acao::Define: campo->setAsString(e.valor); break;
    case Acao::Limpa: campo->setValue(QVariant()); break;
    case Acao::Esvazia: campo->setAsString(QString()); break;
    case Acao::PessoaPeloDocumento: {
        const QString pessoa = pessoaPeloDocumento(Modalidade.fieldByName(QStringLiteral("CNPJ_FAVORECIDO")).asString());
        if (!pessoa.isEmpty()) campo->setAsString(pessoa);
        break;
    }
    }
}

} // namespace

const ListaBanco *ListaDoBanco(int CodigoBanco) {
    for (const ListaBanco &l : listas())
        if (l.codigoBanco == CodigoBanco) return &l;
    return nullptr;
}

const Forma *FormaPorDescricao(const ListaBanco &Lista, const QString &Descricao) {
    for (const Forma &f : Lista.formas)
        if (f.descricao == Descricao) return &f;
    return nullptr;
}

bool Aplica(DataSet &Modalidade, const ListaBanco &Lista, const QString &Descricao) {
    const Forma *forma = FormaPorDescricao(Lista, Descricao);
    const bool inclusao = Modalidade.state() == DataSetState::Insert;
    for (const Efeito &e : Lista.antes) aplica(Modalidade, e, inclusao);
    if (!forma) return false;
    Modalidade.fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setAsString(forma->codigo);
    Modalidade.fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).setAsString(forma->descricao);
    for (const Efeito &e : forma->efeitos) aplica(Modalidade, e, inclusao);
    return true;
}

void PreencheModalidadeBrasil(DataSet &Modalidade) {
    if (Modalidade.fieldByName(kBancoModalidade).asString() != u"1") return;
    Aplica(Modalidade, *ListaDoBanco(1), Modalidade.fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).asString());
}

} // namespace FormasLancamento
