#pragma once
#include "platform/core/DateTime.h"
#include "platform/core/Exception.h"

#include <QString>

#include <array>
#include <vector>

namespace kavra::db {
class DataSet;
}

// The codes a payable is paid by: boletos (44-digit barcode, 47-digit
// digitable line) cut into the modality row by the positions the bank
// register keeps per barcode type, and bills and taxes (44-digit collection
// barcode, four 12-digit blocks). A refusal shows its message and ends with
// kavra::Abort before the row is touched.
namespace CodigoBarras {

// How the user enters a code; the value is the configuration's TIPO.
enum class Leiaute { CodigoBarra = 0, LinhaDigitavel = 1 };

// ---- boletos ----

// The typed code checked whole: a barcode of 44 digits with its general check
// digit, or a digitable line of 47 digits (dots and blanks of the printed line
// allowed) with its three field digits and the barcode's general digit.
// Returns the digits.
QString VerificaCodigoBoleto(const QString &Codigo, Leiaute Tipo);

// The barcode of a boleto digitable line (no check made here).
QString LinhaDigitavelParaCodBarra(const QString &Linha);

// The bank's default barcode type, 0 when it has none.
double TipoCodBarPadrao(double Banco);

// The barcode type usable for a boleto of the payee bank: the row's type when
// it belongs to that bank, else the bank's default (0 when none).
double TipoCodBarDoBanco(double IdTipoCodBar, double Banco);

// One line of the boleto field grid.
struct CampoGrade {
    QString descricao;
    QString valor;
    QString nomeCampo;
};
using Grade = std::vector<CampoGrade>;

// Cuts a verified code into the row by the configuration of the row's
// ID_TIPO_CODBAR for the layout, and takes the due date from the barcode's
// factor. Every piece is converted first, so a refused or failing split
// writes nothing. Refused without a barcode type or without its positions
// for the layout.
void SetarCodBarraBoleto(kavra::db::DataSet &Modalidade, const QString &Codigo, Leiaute Tipo, kavra::DateTime Referencia);

// The configured fields of the row's barcode type with their values in the
// row; empty without a type or configuration.
Grade MontaGradeCamposBoleto(kavra::db::DataSet &Modalidade, Leiaute Tipo);

// The grid's values back into the row being edited: every line (Linha < 0)
// or one. An empty value goes back as null.
void SetaValorCampoBoleto(kavra::db::DataSet &Modalidade, const Grade &Campos, int Linha = -1);

// ---- bills and taxes ----

struct TCodBarFEBRABAN {
    QString codigoBarra;
    std::array<QString, 4> blocos;   // 11 barcode digits and their check digit each
    kavra::DateTime DataVencimento;  // 0 when the barcode carries no usable date
    double Valor = 0;
};

// Checks a collection barcode (44 digits beginning with 8, general check
// digit by the modulus its third digit names) and cuts it into blocks, value
// and due date. The due date is read where the segment's layout has it and
// kept only when it is a real date not before the payable's issue date.
TCodBarFEBRABAN DecompoeCodBarraArrecadacao(const QString &CodigoBarra, kavra::DateTime DataEmissao);

// Whether a collection barcode carries a usable due date.
bool CodBarraArrecadacaoTemVencimento(const QString &CodigoBarra, kavra::DateTime DataEmissao);

// A decomposed bill into the row: blocks, line, amount (and the document
// value too when asked), and the due date when the barcode has one.
void GravaContaTributo(kavra::db::DataSet &Modalidade, const TCodBarFEBRABAN &Conta, bool ComValorDocumento);

// Why a block was refused, so that the screen puts the focus where it must.
class BlocoRecusado : public kavra::Abort {
public:
    enum Motivo { Tamanho, Bloco1Incompleto, Digito };
    explicit BlocoRecusado(Motivo m) : motivo(m) {}
    Motivo motivo;
};

// Leaving block Indice (0 to 3) of a bill typed by blocks: checks it and,
// once the four blocks are complete, returns the 44-digit barcode they make;
// empty while a block is still missing or the block left is empty.
QString VerificaBloco(const std::array<QString, 4> &Blocos, int Indice);

} // namespace CodigoBarras
