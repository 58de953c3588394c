#pragma once
// A title's boleto out of the engine: preview, print, PDF and pictures. Each
// call builds and fills its own layout and frees it before returning.

#include "boleto/kbBoletoLeiaute.h"
#include "boleto/kbCobranca.h"
#include "platform/report/Document.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace kavra::boleto {

// The layout a title prints on, by its bank: 399 unregistered, 104 and 021
// have their own; every other bank the standard one.
enum class TkbTipoLeiaute { Padrao, SemRegistro, Caixa, Banestes };
TkbTipoLeiaute EscolherLeiaute(const TkbTitulo &Titulo);

// The chosen layout, created and filled.
std::unique_ptr<TkbLeiauteBoleto> CriarLeiauteBoleto(TkbTitulo &Titulo);
// Its pages.
kavra::report::Document DocumentoBoleto(TkbTitulo &Titulo);

// The report preview of the title's pages, through the application's dialogs.
void Visualizar(TkbTitulo &Titulo);
// Straight to the report's printer.
void Imprimir(TkbTitulo &Titulo);

// Writes the boleto as a PDF in the temporary folder and returns its path;
// Operacao "I" also prints it, "V" also previews it. Unless OrigemGeracao is
// "A", printing goes to the first printer whose name holds "PDF".
// MensagemInstrucao comes back with the instruction lines as printed.
// Failures are exceptions; no file is left behind by a failed call.
QString GerarPDF(TkbTitulo &Titulo, const QString &Operacao, const QString &OrigemGeracao,
                 QStringList &MensagemInstrucao);
// The file name GerarPDF uses: "Tit" + nosso número + document number + the
// date and time digits, without characters a path would take for its own.
QString NomeArquivoPDF(const TkbTitulo &Titulo, kavra::DateTime Momento);

// Page 1 of the standard layout, black and white, at 96 dots per inch.
QImage ImagemBoleto(TkbTitulo &Titulo);
// The compensation stub cut from that page.
QImage ImagemFichaCompensacao(TkbTitulo &Titulo);

// The sum of three numbers written in the user's format ("1", "2", "3,5" -> "6,5").
QString ModuloHsbc(const QString &Valor1, const QString &Valor2, const QString &Valor3);

// Several titles, each on its own pages, into one PDF written a page at a
// time; returns the page count.
int GerarPDFBoletos(const QList<TkbTitulo *> &Titulos, const QString &Caminho);

} // namespace kavra::boleto
