#pragma once
// What the four layouts' fillings share: the texts of a title as a boleto
// prints them, and writing them into a section.

#include "boleto/kbBoletoLeiaute.h"
#include "boleto/kbCobranca.h"

namespace kavra::boleto {

QString TextoData(kavra::DateTime Data);   // dd/mm/yyyy; empty when not set
QString TextoValor(double Valor);          // #,##0.00
QString ValorPositivo(double Valor);       // TextoValor, or empty for zero and below

// "Nosso Número em branco ou Inválido (...)!" for an empty or zero number; a
// conversion error for one that is no number.
void ConferirNossoNumero(const TkbTitulo &Titulo);
// The number, with "-" and its check digit when the account asks for it.
QString TextoNossoNumeroPadrao(const TkbTitulo &Titulo);
// The date printed as processing date: the title's own when it has one (a
// reprint shows the original), else today.
kavra::DateTime DataProcessamentoImpressa(const TkbTitulo &Titulo);

// The lines a title's values generate when it asks for the standard
// observation (protest, rebate, discount, interest).
QStringList LinhasGeradas(const TkbTitulo &Titulo);
// The fiduciary-assignment lines of correspondent 320; the notice "Titulo
// cedido fiduciariamente ..." first when asked.
QStringList LinhasCessaoFiduciaria(const TkbTitulo &Titulo, bool ComAviso);

// "CPF: 000.000.000-00", "CNPJ: 00.000.000/0000-00" or the number as stored.
QString TextoInscricao(TTipoInscricao Tipo, const QString &Numero);
QString TextoCNPJ(const QString &Numero);

// The five texts a bank writes its own way, after the nosso-número check:
// the caller's defaults for the agency/payee code and the number, as the
// bank's rule class rewrote them.
struct TkbTextosBanco {
    QString AgenciaCodigoCedente;
    QString NossoNumero;
    QString Carteira;
    QString Especie;
    QString UsoBanco;
};
TkbTextosBanco TextosBanco(TkbTitulo &Titulo, const QString &AgenciaCodigoCedente, bool ComDigito);
// " Cobrança - <document>  <bank> - Sacado: <payer>"
QString TituloRelatorio(const TkbTitulo &Titulo, const QString &NomeBanco);

// The values every section of the grid shows. Left empty, a field is
// emptied.
struct TkbCamposBoleto {
    QString LocalPagamento;
    QString LegendaLocalPagamento;
    QString DataVencimento;
    QString NomeCedente;
    QString EnderecoCedente;   // empty: the name takes the place without address
    QString AgenciaCodigoCedente;
    QString LegendaInstrucoes;
    QString DataDocumento;
    QString NumeroDocumento;
    QString CIP;
    QString EspecieDocumento;
    QString Aceite;
    QString DataProcessamento;
    QString NossoNumero;
    QString UsoBanco;
    QString EspecieMoeda;
    QString Carteira;
    QString ValorDocumento;
    QString ValorDescontoAbatimento;
    QString ValorCobrado;
    QString ValorOutrosAcrescimos;
    bool LegendasDeducoes = true;   // "(-) Outras Deduções", "(+) Outros Acréscimos" shown
    QString Parcela;
    QString CodigoBaixa;
    QStringList Instrucoes;
    double FonteLocalPagamento = 0;   // 0: as designed
};

// The texts the standard rules make of a title, before any layout's own
// differences; the bank's rule class has rewritten its five texts.
TkbCamposBoleto CamposPadrao(TkbTitulo &Titulo, const QString &AgenciaCodigoCedente, const QString &NossoNumero);

// Writes the fields of a grid section (payer's receipt, registration or
// compensation stub), the payer included; fields the layout lacks are
// passed over.
void PreencherGrade(TkbLeiauteBoleto &Boleto, TkbSecao Secao, const TkbCamposBoleto &Campos,
                    const TkbTitulo &Titulo);
// The delivery receipt's fields.
void PreencherEntrega(TkbLeiauteBoleto &Boleto, const TkbCamposBoleto &Campos, const TkbTitulo &Titulo);
// Guarantor's name and CNPJ, or the row emptied when there is none.
void PreencherAvalista(TkbLeiauteBoleto &Boleto, TkbSecao Secao, const TkbTitulo &Titulo);
// The digitable line and the bars of the compensation stub.
void PreencherCodigoBarras(TkbLeiauteBoleto &Boleto, TkbTitulo &Titulo);

// The four sections in order: the delivery receipt and the registration
// stub switched on and filled only when the title asks for them, the
// guarantor on the two receipts that have the row, the compensation stub's
// digitable line and bars.
void PreencherSecoes(TkbLeiauteBoleto &Boleto, TkbTitulo &Titulo, const TkbCamposBoleto &Entrega,
                     const TkbCamposBoleto &Recibo, const TkbCamposBoleto &Ficha,
                     const TkbCamposBoleto &Compensacao);

// A section's bank box: the logo of the bank when the layout has one for it
// and the site installed its picture, else the bank's name; the other logos
// are hidden. NomeSobLogo keeps the name under a logo that shows.
void MostrarBanco(TkbLeiauteBoleto &Boleto, TkbSecao Secao, const QString &Logo, const QString &NomeBanco,
                  double TamanhoNome, bool NomeSobLogo);

} // namespace kavra::boleto
