#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace kavra::db {
class DataSet;
}

// The rules of the bank register that the screens bind to their queries;
// each one runs headless on "Data_Base". A refusal shows its message and
// ends with kavra::Abort.
namespace BancoRegras {

inline const QString CaptionAdvertencia = QStringLiteral(".:: Advertência ::.");
inline const QString CaptionConfirmacao = QStringLiteral(".:: Confirmação ::.");
inline const QString CaptionInformacao = QStringLiteral(".:: Informação ::.");

// Runs a change of a cached data set (an insert posted, a delete) and
// writes it at once in a transaction of its own (joined when one is open);
// on failure the change is undone.
void GravaAgora(kavra::db::DataSet &Dados, const std::function<void()> &Alteracao);

// --- the bank row
// Defaults of a new bank: cheque positions 0, layout "CNAB 240", year of 4
// digits, "BOM PARA " before the due date, first remittance number 1.
void NovoBanco(kavra::db::DataSet &Banco);
// Before a bank is saved: the first remittance number is at least 1, and an
// existing bank's code may change only while no row refers to it.
void AntesGravarBanco(kavra::db::DataSet &Banco);
// Some collection account of the bank, directly or as correspondent, has a
// boleto configuration under homologation control.
bool BancoPossuiHomologacao(int CodigoBanco);
// Rows of other tables that carry the bank's code.
bool BancoReferenciado(double CodigoBanco);
// The ISPB edit takes digits and backspace only, at most 8 of them.
bool AceitaTeclaIspb(const QString &Atual, QChar Tecla);
// The remittance layouts a bank may use.
const QStringList &Leiautes();

// --- financial products
// The products not yet linked to the bank (:CODIGO_BANCO), as "Código" and
// "Descrição".
QString SqlProdutosDisponiveis();

// --- barcode types and their field positions
void NovoTipoCodBar(kavra::db::DataSet &Tipo, double CodigoBanco);
// Refuses a second default type of one bank; a ticked "Padrão" stores 1.
void AntesGravarTipoCodBar(kavra::db::DataSet &Tipo);
bool ExisteCodigoBarraPadrao(double CodigoBanco, double IdTipoCodBar);
// Deletes the current type with its fields in one transaction, after one
// question; false when refused (nothing is deleted).
bool ExcluiTipoCodBar(kavra::db::DataSet &Tipos);
int QuantidadeCamposTipo(double IdTipoCodBar);
// A field row starts as a barcode field, after the type's last one.
void NovoCampoBoleto(kavra::db::DataSet &Campo, double IdTipoCodBar);
void AntesGravarCampoBoleto(kavra::db::DataSet &Campo);
// The payment modality's boleto columns that a barcode split may fill.
const QStringList &CamposBoleto();
bool CampoBoletoValido(const QString &Nome);
// The lookup of the field names, one row per column from DUAL.
QString SqlCamposBoleto();
// Copies the type with its fields to another bank, in a transaction of its
// own; returns the new type's id. Raises on failure (nothing is kept).
double CopiaTipoCodBar(double IdTipoCodBarOrigem, double CodigoBancoDestino);

// --- statement history mapping
enum class Natureza { Credito, Debito };
void NovoMapeamento(kavra::db::DataSet &Mapa, double CodigoBanco);
void AntesGravarMapeamento(kavra::db::DataSet &Mapa);
// The description of a credit or debit history; an unknown code or one of
// the other nature is refused with its message.
QString DescricaoHistorico(const QVariant &Codigo, Natureza Tipo);
// The lookup of the histories of one nature, by :WordSearch.
QString SqlHistoricos(Natureza Tipo);

} // namespace BancoRegras
