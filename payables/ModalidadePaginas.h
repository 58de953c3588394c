#pragma once
#include <QString>

// Which page of the modality editor a row shows: the paying bank's sheet,
// the sub-page of its payment kind, and the panels of that sub-page. Kept as
// tables per bank; the editor's widgets only follow what they say.
namespace ModalidadePaginas {

enum class SubPagina { Nenhuma, Credito, Boleto, Tributo, Ipva, ContasTributos, Pix, Cheque, Doc, Dda };

// The tax fields a tax sub-page shows.
enum Painel : unsigned {
    Data = 1 << 0,               // period
    Parcela = 1 << 1,            // instalment
    ReceitaBruta = 1 << 2,       // accumulated gross revenue
    OutrasEntidades = 1 << 3,
    InscricaoEstadual = 1 << 4,
    DividaAtiva = 1 << 5,
    Honorario = 1 << 6,
    CodigoPagamento = 1 << 7,    // GPS payment code
    Referencia = 1 << 8,         // reference number
    TipoServico = 1 << 9,
    Fgts = 1 << 10,
    TipoDocumento = 1 << 11,     // Unibanco's GPS document type
};

// The payee fields a kind keeps read-only.
enum Trava : unsigned {
    TravaAgencia = 1 << 0,      // agency and its digit
    TravaConta = 1 << 1,        // account and its digit
    TravaFinalidade = 1 << 2,   // purpose
};

// What a kind does to the amount edit (VALOR).
enum class Valor {
    Editavel,
    SomenteLeitura,
    Inalterado,   // keeps what the previous kind left
    Oculto,       // the kind's sheet has no amount
};

// The bank sheet of a paying bank (and of Bradesco's layout).
struct Banco {
    int codigo;
    const char *nome;      // the sheet's object name
    const char16_t *legenda;
    bool listaDaVista;     // kinds come from the bank's code-list view
    const char *cadastroBancos;   // the boleto page's button that opens the bank register
};
// Null for a bank without a sheet (no bank, or one the editor does not pay through).
const Banco *BancoDaPagina(int CodigoBanco, const QString &LeiautePagfor);

struct Pagina {
    const Banco *banco = nullptr;
    SubPagina sub = SubPagina::Nenhuma;
    QString legenda;                 // the sub-page's caption
    bool favorecido = false;         // the payee's name has a place on the page
    bool documento = false;          // so does the payee's CPF/CNPJ
    bool conta = false;              // the payee's bank account
    bool grade = false;              // the boleto field grid is built
    bool tributoComFgts = false;     // the tax fields go with a bill paid with the FGTS box ticked
    bool pagador = false;            // Itaú's payer panel
    unsigned paineis = 0;            // tax panels
    QString legendaExercicio;        // the period's caption
    int tamanhoExercicio = 0;        // the period's length where the page limits it
    unsigned travados = 0;           // Trava bits
    bool gpsNaConta = false;         // the GPS payment code sits on the account sheet
    Valor valor = Valor::Editavel;
};

// The page of a row: paying bank, its layout, payment kind and its caption,
// and whether the FGTS box is ticked.
Pagina PaginaDaModalidade(int CodigoBanco, const QString &LeiautePagfor, const QString &Modalidade,
                          const QString &DescricaoModalidade, bool ComFgts);

} // namespace ModalidadePaginas
