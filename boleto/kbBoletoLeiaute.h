#pragma once
// What the four boleto layouts share: the A4 page with its four bands, the
// lookup of components by name, and the builders of the sections' grids.

#include "platform/report/BandReport.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

#include <utility>

namespace kavra::boleto {

// The printed sections, in band order, and their components' name suffixes.
enum class TkbSecao { Entrega, Recibo, Ficha, Compensacao };
QString SufixoSecao(TkbSecao Secao);   // "Entrega", "", "2", "3"

// A bank's logo as a site installed it (<data folder>/kavra/logos/<code>.png);
// a null image when there is none. Read once per process and path.
QImage LogoBanco(const QString &CodigoBanco);
QString PastaLogos();

// The differences between the layouts' grids.
struct TkbGrade {
    bool CIP = true;                                  // the CIP box in the currency row
    QList<double> ColunasDocumento{125, 229, 309, 381};
    QList<double> ColunasMoeda{96, 125, 180, 229, 381};
    bool EnderecoCedente = true;                      // the payee's address under the name
    bool NomeBanco = true;                            // the bank-name field under the logos
    bool Parcela = false;                             // "Parcela" beside the due date
    double FonteInstrucoes = 7;
    double LarguraInstrucoes = 502;
    double AlturaInstrucoes = 105;
    bool ChaveASBACE = false;
    QList<double> TopoChaveASBACE{240, 236, 239};     // receipt, registration, compensation
    QRectF CodigoBarras{0, 316, 415, 49};
    double Borda = 706;                               // right edge of the grid
    // Logo components per section (Entrega, Recibo, Ficha, Compensacao) with
    // the bank code whose picture each shows.
    QList<std::pair<QString, QString>> Logos[4];
};

class TkbLeiauteBoleto {
public:
    virtual ~TkbLeiauteBoleto() = default;
    TkbLeiauteBoleto(const TkbLeiauteBoleto &) = delete;
    TkbLeiauteBoleto &operator=(const TkbLeiauteBoleto &) = delete;

    kavra::report::BandReport Relatorio;
    TkbGrade Grade;   // how the layout's sections were built
    QString &ReportTitle() { return Relatorio.title; }

    kavra::report::Band &QRBandComprovanteEntrega() { return *Relatorio.titleBand; }
    kavra::report::Band &QRSubDetail1() { return *Relatorio.master.subDetails[0].detail; }
    kavra::report::Band &QRFichaRegistro() { return *Relatorio.master.subDetails[1].detail; }
    kavra::report::Band &bandDetalhe() { return *Relatorio.summary; }
    kavra::report::Band &Banda(TkbSecao Secao);

    // A component of any band; kavra::Exception when the layout has none.
    kavra::report::BandItem &Componente(const QString &Nome);
    kavra::report::BandItem *Procurar(const QString &Nome);
    bool Existe(const QString &Nome) { return Procurar(Nome) != nullptr; }

    void Texto(const QString &Nome, const QString &Valor) { Componente(Nome).item.text = Valor; }
    QString Texto(const QString &Nome) { return Componente(Nome).item.text; }
    void Visivel(const QString &Nome, bool Valor) { Componente(Nome).enabled = Valor; }
    void TamanhoFonte(const QString &Nome, double Pontos) { Componente(Nome).item.font.pointSize = Pontos; }
    void Posicao(const QString &Nome, double Left, double Top);
    // Z-order inside the component's band: drawn last, or first.
    void Frente(const QString &Nome);
    void Fundo(const QString &Nome);

    // Captions rewritten in the three grid sections: base name and text.
    struct Legenda {
        const char *Base;
        const char *Texto;
    };
    void TrocarLegendas(std::initializer_list<Legenda> Legendas);

    // The lines of the instruction box of the compensation stub.
    QStringList LinhasInstrucoes();

    // Lays out the pages: the title band, the two sub-details, the summary.
    kavra::report::Document Preparar() { return Relatorio.build(); }

protected:
    // A4 portrait, margins 5 mm at the top, 10 mm at the sides, none at the
    // bottom; the four bands, all empty.
    TkbLeiauteBoleto(double AlturaEntrega, double AlturaRecibo, double AlturaFicha, double AlturaCompensacao);
    // Designs the layout with Montar the first time this kind of layout is
    // made (for the current logo folder) and copies that design afterwards:
    // a boleto run builds each design once.
    void Desenhar(const QString &Tipo, const std::function<void()> &Montar);

private:
    struct Lugar {
        int secao;
        int item;
    };
    void Indexar();
    void IndexarBanda(int Secao);
    int ContarItens();
    QHash<QString, Lugar> FIndice;
    int FItensIndexados = -1;
};

// --------------------------------------------------------------------------
// Builders of the sections. Positions are in report units (1/96 inch) from
// the band's top-left corner, as the layouts are designed.

// The bank box of a section's first row: logos, name and code box.
void AdicionarCabecalho(kavra::report::Band &Banda, TkbSecao Secao, const TkbGrade &Grade, double Altura);

// The grid of the payer's receipt, registration stub and compensation stub,
// from the local-payment row down to the payer: rows up to the payee's are
// moved by DyTopo, the later ones by DyBaixo. Returns the y of its last line.
double AdicionarGrade(kavra::report::Band &Banda, TkbSecao Secao, const TkbGrade &Grade, double DyTopo,
                      double DyBaixo);

// The delivery receipt, whole.
void AdicionarComprovanteEntrega(kavra::report::Band &Banda, const TkbGrade &Grade);

// The dashed line where a section is cut from the next.
void AdicionarCorte(kavra::report::Band &Banda, const QString &Nome, double Y);

// The cheque clause of the payer's receipt (last line: "banco pagador." or
// "banco sacado.") and its authentication caption.
void AdicionarClausulaCheque(kavra::report::Band &Banda, double Y, const QString &UltimaLinha);

// The registration stub and the compensation stub, whole; the receipts
// differ too much between layouts to share more than the grid.
void AdicionarFichaRegistro(kavra::report::Band &Banda, const TkbGrade &Grade);
void AdicionarFichaCompensacao(kavra::report::Band &Banda, const TkbGrade &Grade);

// Shared fonts of the layouts.
kavra::report::Font FonteArial(double Pontos, bool Negrito = false);

} // namespace kavra::boleto
