/*
 * Supplies the service-type choices of the Itaú and Bradesco CNAB 240 pages from constant tables.
 * GrupoTipoServico picks a group by bank, sub-page and layout; the group lists its items through
 * legendas and valores, and ItemHabilitado tells whether one item may be used with a payment kind.
 * Groups point into these tables, so the pointers handed out stay valid and belong to no caller.
 */
#include "payables/ModalidadePaginasServico.h"

namespace ModalidadePaginas {
namespace {

// clang-format off
// Itaú numbers its payment types by the purpose of the lot.
constexpr ItemServico kCreditoItau[] = {
    {u"Dividendos", "10", "01 02 03 05 10 41"},
    {u"Debêntures", "15", "01 02 03 10 41"},
    {u"Fornecedores", "20", "01 02 03 05 06 07 10 13 30 31 41 43"},
    {u"Tributos", "22", "16 17 18 19 21 22 25 27 28 29"},
    {u"Salários", "30", "01 02 03 10 41 60"},
    {u"Fundos De Investimentos", "40", "01 02 03 05 10 41"},
    {u"Sinistros De Seguros", "50", "01 02 03 10 41"},
    {u"Despesas Viajante Em Trânsito", "60", "01 02 03 10 41"},
    {u"Representantes Autorizados", "80", "01 02 03 05 06 07 10 13 30 31 41 43"},
    {u"Benefícios", "90", nullptr},
    {u"Diversos", "98", nullptr},
};

// Bradesco's are the DOC/TED purposes of the CNAB 240 layout.
constexpr ItemServico kCreditoBradesco[] = {
    {u" Crédito em Conta", "01", "01 02 03 05 10 41"},
    {u"Pagamento de Aluguel/Condomínio", "02", "01 02 03 10 41"},
    {u"Pagamento de Duplicata/Títulos", "03", "01 02 03 05 10 30 31 41 43"},
    {u"Pagamento de Dividendos", "04", "16 17 18 19 21 22 25 27"},
    {u"Pagamento de Mensalidade Escolar", "05", "01 02 03 04 10 41"},
    {u"Pagamento de Salários", "06", "01 02 03 05 10 41"},
    {u"Pagamento a Fornecedores", "07", "01 02 03 10 41"},
    {u"Operações de Câmbios/Fundos/Bolsa de Valores", "08", "01 02 03 10 41"},
    {u"Repasse de Arrecadação/Pagamento de Tributos", "09", "01 02 03 05 06 10 30 31 41 43"},
    {u"Transferência Internacional em Real", "10", nullptr},
    {u"DOC para Poupança", "11", nullptr},
    {u"DOC para Depósito Judicial", "12", nullptr},
    {u"Outros", "13", nullptr},
    {u"Pagamento de bolsa auxílio", "16", nullptr},
    {u"Remuneração à cooperado", "17", nullptr},
    {u"Pagamento de honorários", "18", nullptr},
    {u"Pagamento de prebenda (Remuneração a padres e sacerdotes)", "19", nullptr},
};

constexpr ItemServico kBoletoItau[] = {
    {u"Pagamento Fornecedores", "20", "13 30 31"},
    {u"Pagamentos Diversos", "98", "13 30 31"},
    {u"Tributos", "22", "19 28"},
};
// Differs from Itaú's list in the first item, so the two cannot share one table: here kind "13" is
// accepted only by Pagamentos Diversos.
constexpr ItemServico kBoletoBradesco[] = {
    {u"Pagamento Fornecedores", "20", "30 31"},
    {u"Pagamentos Diversos", "98", "13 30 31"},
    {u"Tributos", "22", "19 28"},
};

// Used by the tax pages of both banks; the null lists leave its items open to every kind.
constexpr ItemServico kTributo[] = {
    {u"Pagamento de Tributos", "22", nullptr},
    {u"Pagamento Benefícios", "90", nullptr},
    {u"Pagamentos Diversos", "98", nullptr},
};
// clang-format on

constexpr const char16_t *kLegendaTributo = u"Tipo do Serviço / Tipo do Pagamento";

struct Linha {
    int banco;
    bool cnab240;   // Bradesco's list belongs to its CNAB 240 layout
    SubPagina sub;
    GrupoServico grupo;
};

// The first row that fits is returned, so each bank and sub-page pair should appear once.
const Linha kGrupos[] = {
    {341, false, SubPagina::Credito, {"rgTipoServicoItau", u"Tipo de Serviço", kCreditoItau}},
    {341, false, SubPagina::Boleto, {"rgTipoServicoDupItau", u"Tipo de Serviço", kBoletoItau}},
    {341, false, SubPagina::Tributo, {"rgTipoServicoTributoItau", kLegendaTributo, kTributo}},
    {237, true, SubPagina::Credito, {"rgTipoServicoBradesco", u"Tipo de Serviço", kCreditoBradesco}},
    {237, true, SubPagina::Boleto, {"rgTipoServicoDupBradesco", u"Tipo de Serviço", kBoletoBradesco}},
    {237, true, SubPagina::Tributo, {"rgTipoServicoTributoBradesco", kLegendaTributo, kTributo}},
};

} // namespace

QStringList GrupoServico::legendas() const {
    QStringList out;
    for (const ItemServico &i : itens) out << QString::fromUtf16(i.legenda);
    return out;
}

// Same order as legendas, so the index chosen in one list gives the code in the other. Filtering
// or sorting only one of them would store the wrong code.
QStringList GrupoServico::valores() const {
    QStringList out;
    for (const ItemServico &i : itens) out << QString::fromLatin1(i.valor);
    return out;
}

// Sub-pages without a row, such as Pix, give null, and so does Bradesco with any layout text other
// than "CNAB 240". Itaú's rows ignore the layout.
const GrupoServico *GrupoTipoServico(int CodigoBanco, const QString &LeiautePagfor, SubPagina Sub) {
    for (const Linha &l : kGrupos)
        if (l.banco == CodigoBanco && l.sub == Sub && (!l.cnab240 || LeiautePagfor == u"CNAB 240")) return &l.grupo;
    return nullptr;
}

// Forma must equal a listed code in full. Itaú's Dividendos lists "01 02 03 05 10 41", so "06" is
// refused, while Benefícios has a null list and accepts it.
bool ItemHabilitado(const ItemServico &Item, const QString &Forma) {
    return !Item.formas || QString::fromLatin1(Item.formas).split(u' ').contains(Forma);
}

} // namespace ModalidadePaginas
