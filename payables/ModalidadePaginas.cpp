/*
 * Works out, from constant tables alone, what the modality editor shows for one row.
 * PaginaDaModalidade finds the bank sheet through BancoDaPagina, reduces the layout text to a
 * short key and takes the first rule whose bank, key and payment kind match. That rule is copied
 * into a Pagina, and the remaining fields (FGTS panel, caption, HSBC locks, amount mode) are
 * derived from it and from the arguments. Nothing is cached or changed between calls, so equal
 * arguments give equal pages.
 */
#include "payables/ModalidadePaginas.h"

#include <QStringList>

namespace ModalidadePaginas {
namespace {

// The order matters for Bradesco: BancoDaPagina reaches its two rows by position, 3 for Pag-For
// and 4 for CNAB 240, because both carry code 237. A row inserted above them shifts those
// positions, so the indices there must change with it.
constexpr Banco kBancos[] = {
    {1, "TabBrasil", u"Banco do Brasil", false, "cadBanco"},
    {33, "TabSantander", u"Santander", false, "SpeedButton14"},
    {41, "tabBanrisul", u"Banrisul", true, "SpeedButton35"},
    {237, "TabBradesco", u"Bradesco", false, "SpeedButton5"},
    {237, "TabBradescoCNAB240", u"Bradesco", false, "SpeedButton25"},
    {341, "TabItau", u"Itaú", false, "SpeedButton21"},
    {356, "TabReal", u"Banco Real", false, "SpeedButton15"},
    {399, "TabHSBC", u"HSBC", false, "SpeedButton11"},
    {409, "TabUnibanco", u"Unibanco", false, "SpeedButton17"},
    {422, "tabSafra", u"Safra", true, "btnCadastraBancoSafra"},
    {637, "tabSofisa", u"Sofisa", true, "SpeedButton36"},
    {745, "TabCitibank", u"CitiBank", false, "SpeedButton19"},
    {756, "TbSSicoob", u"SICOOB", true, "SpeedButton31"},
};

// Where the sub-page's caption comes from.
enum class Legenda { Propria, DaForma, Tributo };

// One rule: the kinds of a bank (and of Bradesco's layout: "C" CNAB 240,
// "P" Pag-For) and what their page shows.
struct Regra {
    int banco;
    // Empty for every bank but Bradesco, since PaginaDaModalidade builds an empty key for the
    // others; a row of theirs with another value would never match.
    const char *leiaute;
    // Whole codes are compared after splitting at the blanks, so Citibank's "071" is never taken
    // for "07".
    const char *formas;   // codes separated by blanks
    SubPagina sub;
    // Written S or N in the table, in this order. Besides their own fields, favorecido and conta
    // decide whether the payee's document is shown, through documentoNaConta.
    bool favorecido, conta, grade;
    unsigned paineis = 0;
    const char16_t *exercicio = u"";
    // Zero means the table sets no limit. The rows that set it use 8 with DDMMAAAA and 6 with
    // MMAAAA.
    int tamanho = 0;
    Legenda legenda = Legenda::Propria;
    // Read only under Legenda::Propria, where an empty text falls back to legendaPadrao.
    const char16_t *texto = u"";
};

// Shorthand for the period together with the other-entities amount, a pair that many tax rows
// share.
constexpr unsigned DO = Data | OutrasEntidades;
constexpr bool S = true, N = false;

// clang-format off
const Regra kRegras[] = {
    // Banco do Brasil
    {1, "", "01 02 03 04 05 10", SubPagina::Credito, S, S, N},
    {1, "", "30 31", SubPagina::Boleto, S, S, S},
    {1, "", "11", SubPagina::Boleto, S, N, S, Data},
    {1, "", "16", SubPagina::Tributo, N, N, N, DO, u"Exercício (DDMMAAAA)"},
    {1, "", "17", SubPagina::Tributo, N, N, N, DO, u"Exercício (MMAAAA)"},
    {1, "", "18", SubPagina::Tributo, N, N, N, DO | ReceitaBruta, u"Exercício (MMAAAA)"},
    {1, "", "21", SubPagina::Tributo, N, N, N, Data | InscricaoEstadual, u"Exercício (MMAAAA) / N° Parcela"},
    {1, "", "22 23 24", SubPagina::Tributo, N, N, N, DO | Parcela | InscricaoEstadual | DividaAtiva, u"Exercício (MMAAAA)"},
    // Santander
    {33, "", "01 03 05 10 20 35", SubPagina::Credito, S, S, N, TipoServico, u"", 0, Legenda::DaForma},
    {33, "", "11", SubPagina::ContasTributos, S, S, S, 0, u"", 0, Legenda::DaForma},
    {33, "", "16", SubPagina::Tributo, N, N, N, DO | TipoServico | Referencia, u"Exercício (\"DDMMAAAA\")", 0, Legenda::Tributo},
    {33, "", "17", SubPagina::Tributo, N, N, N, DO | TipoServico, u"Exercício (\"MMAAAA\")", 0, Legenda::Tributo},
    {33, "", "18", SubPagina::Tributo, N, N, N, DO | ReceitaBruta | TipoServico | Referencia, u"Exercício (\"DDMMAAAA\")", 0, Legenda::Tributo},
    {33, "", "22 23 24", SubPagina::Tributo, N, N, N, Data | Parcela | InscricaoEstadual | DividaAtiva | TipoServico | Referencia,
     u"Exercício (\"MMAAAA\")", 0, Legenda::Tributo},
    {33, "", "25 26 27", SubPagina::Ipva, N, N, N, 0, u"", 0, Legenda::Tributo},
    {33, "", "30 31", SubPagina::Boleto, S, S, S, 0, u"", 0, Legenda::DaForma},
    // Itaú
    {341, "", "01 02 03 05 06 07 10 41 43 60", SubPagina::Credito, S, S, N},
    {341, "", "13 19 28 30 31", SubPagina::Boleto, S, S, S},
    {341, "", "16", SubPagina::Tributo, S, N, N, DO | CodigoPagamento | Referencia | TipoServico, u"Exercício (DDMMAAAA)"},
    {341, "", "17", SubPagina::Tributo, S, N, N, DO | TipoServico, u"Exercício (MMAAAA)"},
    {341, "", "18", SubPagina::Tributo, S, N, N, DO | ReceitaBruta | TipoServico, u"Exercício (DDMMAAAA)"},
    {341, "", "22", SubPagina::Tributo, S, N, N, Data | Parcela | InscricaoEstadual | DividaAtiva | Honorario | TipoServico,
     u"Exercício (MMAAAA)"},
    {341, "", "25 27", SubPagina::Ipva, S, N, N},
    {341, "", "45 47", SubPagina::Pix, N, N, N},
    // Banco Real
    {356, "", "01 02 03 10 20 41 43", SubPagina::Credito, S, S, N},
    {356, "", "11", SubPagina::Boleto, S, N, S},
    {356, "", "30 31", SubPagina::Boleto, S, S, S},
    {356, "", "16", SubPagina::Tributo, N, N, N, DO | TipoServico | Referencia, u"Exercício (\"DDMMAAAA\")"},
    {356, "", "17", SubPagina::Tributo, N, N, N, DO | TipoServico, u"Exercício (\"MMAAAA\")"},
    {356, "", "18", SubPagina::Tributo, N, N, N, DO | ReceitaBruta | TipoServico | Referencia, u"Exercício (\"DDMMAAAA\")"},
    {356, "", "19", SubPagina::Tributo, N, N, N, TipoServico | Referencia},
    {356, "", "22 23 24", SubPagina::Tributo, N, N, N, Data | Parcela | InscricaoEstadual | DividaAtiva | TipoServico | Referencia,
     u"Exercício (\"MMAAAA\")"},
    {356, "", "25 26 27", SubPagina::Ipva, N, N, N, 0, u"Exercício/Ano Base (AAAA)"},
    // Unibanco: its taxes are its own codes
    {409, "", "01 02 03 04", SubPagina::Credito, S, S, N},
    {409, "", "30 31", SubPagina::Boleto, S, S, S},
    {409, "", "05", SubPagina::Tributo, S, N, N, DO | TipoServico | ReceitaBruta, u"Exercício (AAAAMMDD)"},
    {409, "", "06", SubPagina::Tributo, S, N, N, DO | TipoServico | Referencia, u"Exercício (AAAAMMDD)"},
    {409, "", "07", SubPagina::Tributo, S, N, N, DO | TipoServico | Referencia | TipoDocumento, u"Exercício (AAAAMM)"},
    // Bradesco, CNAB 240
    {237, "C", "01 02 03 04 05 10 41 43", SubPagina::Credito, S, S, N},
    {237, "C", "11", SubPagina::ContasTributos, S, S, N},
    {237, "C", "19 30 31", SubPagina::Boleto, S, S, S},
    {237, "C", "16", SubPagina::Tributo, S, N, N, DO | TipoServico | CodigoPagamento | Referencia, u"Exercício (DDMMAAAA)"},
    {237, "C", "17", SubPagina::Tributo, S, N, N, DO | TipoServico, u"Exercício (MMAAAA)"},
    {237, "C", "18", SubPagina::Tributo, S, N, N, DO | TipoServico | ReceitaBruta, u"Exercício (DDMMAAAA)"},
    {237, "C", "22", SubPagina::Tributo, S, N, N, Data | TipoServico | Parcela | InscricaoEstadual | DividaAtiva | Honorario,
     u"Exercício (MMAAAA)"},
    {237, "C", "25 27", SubPagina::Ipva, S, N, N},
    {237, "C", "45 47", SubPagina::Pix, N, N, N},
    // Bradesco, Pag-For: the whole sheet holds the payee
    {237, "P", "01 05", SubPagina::Credito, S, S, N},
    {237, "P", "03 07 08", SubPagina::Doc, S, S, N},
    {237, "P", "31", SubPagina::Boleto, S, S, S},
    {237, "P", "02", SubPagina::Cheque, S, S, N},
    {237, "P", "30", SubPagina::Dda, S, S, N},
    // HSBC
    {399, "", "01 02 03 05 07", SubPagina::Credito, S, S, N},
    {399, "", "34", SubPagina::Credito, S, S, N, CodigoPagamento},
    {399, "", "30 31", SubPagina::Boleto, S, S, S},
    // Citibank
    {745, "", "071 072 073 083", SubPagina::Credito, S, S, N},
    {745, "", "081", SubPagina::Boleto, S, S, S},
    // Banrisul: PIX is a panel of the account sheet
    {41, "", "01 03 05 10 41 43", SubPagina::Credito, S, S, N},
    {41, "", "45", SubPagina::Credito, S, S, N, 0, u"", 0, Legenda::Propria, u"PIX"},
    {41, "", "20 30 31", SubPagina::Boleto, S, S, S},
    {41, "", "11", SubPagina::ContasTributos, S, N, N, Fgts},
    {41, "", "16", SubPagina::Tributo, N, N, N, Data | Referencia | CodigoPagamento, u"Exercício (DDMMAAAA)", 8},
    {41, "", "17", SubPagina::Tributo, N, N, N, Data, u"Exercício (MMAAAA)", 6},
    {41, "", "18", SubPagina::Tributo, N, N, N, Data, u"Exercício (DDMMAAAA)", 8},
    // Safra
    {422, "", "CC DOC TED", SubPagina::Credito, S, S, N, 0, u"", 0, Legenda::Propria, u"DOC / TED / Crédito em Conta"},
    {422, "", "CHQ", SubPagina::Credito, S, S, N, 0, u"", 0, Legenda::Propria, u"Cheque Administrativo"},
    {422, "", "CAB COB", SubPagina::Boleto, S, S, S, 0, u"", 0, Legenda::Propria, u"Liquidação de cobrança"},
    // Sofisa
    {637, "", "01 03 04 05 41 43 44 50 70", SubPagina::Credito, S, S, N},
    {637, "", "30 31", SubPagina::Boleto, S, S, S},
    {637, "", "11", SubPagina::ContasTributos, S, N, N, Fgts},
    {637, "", "16", SubPagina::Tributo, N, N, N, Data | Referencia | CodigoPagamento, u"Exercício (DDMMAAAA)", 8},
    {637, "", "18", SubPagina::Tributo, N, N, N, Data, u"Exercício (DDMMAAAA)", 8},
    {637, "", "17 19 20 21 22 23 24 25 26 27", SubPagina::Tributo, N, N, N, Data, u"Exercício (MMAAAA)", 6},
    {637, "", "45 47", SubPagina::Pix, S, N, N},
    // SICOOB
    {756, "", "01 03 05 41 43", SubPagina::Credito, S, S, N},
    {756, "", "30 31", SubPagina::Boleto, S, S, S},
    {756, "", "11", SubPagina::ContasTributos, S, N, N, Fgts},
    {756, "", "16", SubPagina::Tributo, N, N, N, Data | Referencia | CodigoPagamento, u"Exercício (DDMMAAAA)", 8},
    {756, "", "17", SubPagina::Tributo, N, N, N, Data, u"Exercício (MMAAAA)", 6},
    {756, "", "18", SubPagina::Tributo, N, N, N, Data, u"Exercício (DDMMAAAA)", 8},
};
// clang-format on

// HSBC's account kinds and the payee fields each keeps read-only; its
// federal-tax kind takes the GPS code where the account would be.
struct TravaForma {
    const char *forma;
    unsigned travas;
};
// A kind missing here gets no locks, the same as an entry of 0. Kind "34" combines the three bits,
// 1 | 2 | 4 = 7, so agency, account and purpose are all read-only.
constexpr TravaForma kTravasHsbc[] = {
    {"01", 0},
    {"02", TravaConta},
    {"03", 0},
    {"05", TravaAgencia},
    {"07", TravaAgencia | TravaConta},
    {"34", TravaAgencia | TravaConta | TravaFinalidade},
};

// The amount edit of Pag-For's and HSBC's kinds; every other bank's is
// editable. Pag-For leaves the amount of a tracked boleto (DDA) as it was;
// HSBC's collection sheet has none.
struct ValorForma {
    int banco;
    const char *leiaute;
    const char *formas;
    Valor valor;
};
// A kind of these two layouts that no row lists falls to Valor::Inalterado in valorDaForma.
// Pag-For's "30" ends there, and so do HSBC's "07" and "34".
constexpr ValorForma kValores[] = {
    {237, "P", "01 03 05 08", Valor::Editavel},
    {237, "P", "02 07 31", Valor::SomenteLeitura},
    {399, "", "01 02 03 05", Valor::Editavel},
    {399, "", "30 31", Valor::Oculto},
};

// Filters in two steps before the table is read: banks other than Bradesco and HSBC are editable
// at once, and so is Bradesco with the CNAB 240 key "C". Only Pag-For and HSBC kinds reach the
// loop, where a kind without a row leaves the amount edit as it was.
Valor valorDaForma(int banco, const char *leiaute, const QString &forma) {
    if (banco != 237 && banco != 399) return Valor::Editavel;
    if (banco == 237 && qstrcmp(leiaute, "P") != 0) return Valor::Editavel;
    for (const ValorForma &v : kValores)
        if (v.banco == banco && qstrcmp(v.leiaute, leiaute) == 0 && QString::fromLatin1(v.formas).split(u' ').contains(forma)) return v.valor;
    return Valor::Inalterado;
}

// Banks whose payee document sits with the account data rather than the name.
bool documentoNaConta(int banco) { return banco == 1 || banco == 33 || banco == 341 || banco == 356 || banco == 409 || banco == 745; }

// Captions for rules that give no text of their own. Nenhuma, which no rule uses, leaves the
// switch and yields a null string.
QString legendaPadrao(SubPagina sub) {
    switch (sub) {
    case SubPagina::Credito: return QStringLiteral("Crédito em Conta Corrente");
    case SubPagina::Boleto: return QStringLiteral("Liquidação de Títulos em Carteira de Cobrança");
    case SubPagina::Tributo: return QStringLiteral("Tributo");
    case SubPagina::Ipva: return QStringLiteral("Ipva");
    case SubPagina::ContasTributos: return QStringLiteral("Contas e Tributos com Código de Barras");
    case SubPagina::Pix: return QStringLiteral("Pix");
    case SubPagina::Cheque: return QStringLiteral("Cheque OP");
    case SubPagina::Doc: return QStringLiteral("DOC - Documento de Ordem de Crédito");
    case SubPagina::Dda: return QStringLiteral("Rastreamento de Titulos (DDA)");
    case SubPagina::Nenhuma: break;
    }
    return {};
}

} // namespace

// Bradesco is settled by its layout before the search, since a search by code would stop at its
// first row and never reach the CNAB 240 sheet. The text must equal "CNAB 240" exactly; an empty
// or any other layout gives the Pag-For sheet. The pointer refers to a constant table entry, so it
// stays valid and must not be freed.
const Banco *BancoDaPagina(int CodigoBanco, const QString &LeiautePagfor) {
    if (CodigoBanco == 237) return &kBancos[LeiautePagfor == u"CNAB 240" ? 4 : 3];
    for (const Banco &b : kBancos)
        if (b.codigo == CodigoBanco) return &b;
    return nullptr;
}

// A bank without a sheet returns the default page with a null banco. A known bank whose kind has
// no rule still gets its banco and amount mode, but sub stays Nenhuma and the flags stay false, so
// a set banco alone does not mean there is a sub-page to show.
Pagina PaginaDaModalidade(int CodigoBanco, const QString &LeiautePagfor, const QString &Modalidade, const QString &DescricaoModalidade,
                          bool ComFgts) {
    Pagina p;
    p.banco = BancoDaPagina(CodigoBanco, LeiautePagfor);
    if (!p.banco) return p;
    // This key has to follow the same test as BancoDaPagina, or the sheet of one Bradesco layout
    // would be combined with the rules of the other.
    const char *leiaute = CodigoBanco != 237 ? "" : LeiautePagfor == u"CNAB 240" ? "C" : "P";
    for (const Regra &r : kRegras) {
        if (r.banco != CodigoBanco || qstrcmp(r.leiaute, leiaute) != 0) continue;
        // An empty kind matches no rule, because no list holds an empty code.
        if (!QString::fromLatin1(r.formas).split(u' ').contains(Modalidade)) continue;
        p.sub = r.sub;
        p.favorecido = r.favorecido;
        p.conta = r.conta;
        // The document follows conta for the banks in documentoNaConta and favorecido for the
        // rest. Banco do Brasil's "11" has a name but no account, so it shows no document;
        // Bradesco CNAB 240's "16" has the same two flags and does show it.
        p.documento = documentoNaConta(CodigoBanco) ? r.conta : r.favorecido;
        p.grade = r.grade;
        p.paineis = r.paineis;
        p.legendaExercicio = QString::fromUtf16(r.exercicio);
        p.tamanhoExercicio = r.tamanho;
        // A bill paid with FGTS shows the FGTS fields beside the boleto page.
        p.tributoComFgts = Modalidade == u"11" && ComFgts && (CodigoBanco == 1 || CodigoBanco == 356);
        // The rule's Fgts bit says the panel is possible, and the ticked box decides. Banrisul,
        // Sofisa and SICOOB carry the bit on kind "11" and lose it here when the box is clear,
        // while Banco do Brasil and Banco Real get it added through tributoComFgts. This has to
        // run after paineis is copied from the rule.
        if (p.tributoComFgts || ((r.paineis & Painel::Fgts) && ComFgts)) p.paineis |= Painel::Fgts;
        else p.paineis &= ~unsigned(Painel::Fgts);
        p.pagador = CodigoBanco == 341 && (Modalidade == u"30" || Modalidade == u"31");
        const QString caption = DescricaoModalidade.trimmed();
        // Santander's rules take the caption from the description passed in, bare or after a fixed
        // prefix; rules marked Propria ignore it.
        switch (r.legenda) {
        case Legenda::Propria: p.legenda = *r.texto ? QString::fromUtf16(r.texto) : legendaPadrao(r.sub); break;
        case Legenda::DaForma: p.legenda = caption; break;
        case Legenda::Tributo: p.legenda = u"Tributos e Impostos SEM código de barras - "_qs + caption; break;
        }
        // The first matching rule wins, so a kind repeated further down for the same bank and
        // layout would have no effect.
        break;
    }
    // Stands outside the rule loop, since the locks depend on the kind alone and come from their
    // own table.
    if (CodigoBanco == 399)
        for (const TravaForma &t : kTravasHsbc)
            if (Modalidade == QLatin1String(t.forma)) p.travados = t.travas;
    // Needs sub and paineis in their final form. Among the rules only HSBC's "34" pairs an account
    // sheet with CodigoPagamento; tax pages with that panel stay false.
    p.gpsNaConta = p.sub == SubPagina::Credito && (p.paineis & Painel::CodigoPagamento);
    // Set even when no rule matched, so an unknown Pag-For or HSBC kind reports Inalterado instead
    // of the default Editavel.
    p.valor = valorDaForma(CodigoBanco, leiaute, Modalidade);
    return p;
}

} // namespace ModalidadePaginas
