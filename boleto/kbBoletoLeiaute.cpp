/*
 * Builds the printed boleto page as bands of labels, lines, images and a barcode, and gives access
 * to those components by name. A layout starts with its bands empty; Desenhar then either runs a
 * design function, which can use the Adicionar builders here, or copies a design that an earlier
 * instance left in a process-wide cache. The builders create value fields with empty text, named
 * by a base plus the suffix of their section, and code that fills or moves them finds them through
 * an index rebuilt on demand. Bank logos have a cache of their own, and each cache is guarded by
 * its own mutex.
 */
#include "boleto/kbBoletoLeiaute.h"

#include "platform/core/Exception.h"
#include "platform/report/Render.h"

#include <QDir>

#include <algorithm>
#include <memory>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace kavra::boleto {

using namespace kavra::report;

// The suffix keeps one base name distinct in each section: "txtAceite" is "txtAceite" on the
// receipt, "txtAceite2" on the registration stub and "txtAceite3" on the compensation stub.
// Builders and fillers must both take it from here, since lookup is by the exact name.
QString SufixoSecao(TkbSecao Secao) {
    switch (Secao) {
    case TkbSecao::Entrega: return QStringLiteral("Entrega");
    case TkbSecao::Recibo: return {};
    case TkbSecao::Ficha: return QStringLiteral("2");
    case TkbSecao::Compensacao: return QStringLiteral("3");
    }
    return {};
}

Font FonteArial(double Pontos, bool Negrito) { return Font{QStringLiteral("Arial"), Pontos, Negrito}; }

// ------------------------------------------------------------------ logos

QString PastaLogos() {
    // The first data folder that has the logo folder, else the machine-wide one.
    const QStringList pastas = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    for (const QString &pasta : pastas) {
        const QString logos = QDir(pasta).filePath(QStringLiteral("kavra/logos"));
        if (QFileInfo(logos).isDir()) return logos;
    }
    // Reached when no data folder holds the logos. The path is still formed, under the first
    // location listed or /usr/local/share when the list is empty, so callers may get a folder that
    // does not exist.
    return QDir(pastas.value(0, QStringLiteral("/usr/local/share"))).filePath(QStringLiteral("kavra/logos"));
}

// The cache key is the full path, so a change of logo folder leads to a fresh read. The lock is
// held while the file loads, which keeps two threads from reading the same logo twice.
QImage LogoBanco(const QString &CodigoBanco) {
    static QMutex mutex;
    static QHash<QString, QImage> lidos;
    const QString caminho = QDir(PastaLogos()).filePath(CodigoBanco + QStringLiteral(".png"));
    QMutexLocker lock(&mutex);
    auto it = lidos.constFind(caminho);
    if (it != lidos.constEnd()) return *it;
    QImage imagem;
    if (QFileInfo::exists(caminho)) imagem.load(caminho);
    // An absent or unreadable logo is stored too, as a null image. The disk is then not asked
    // again, and a file installed later is not seen until the process restarts.
    lidos.insert(caminho, imagem);
    return imagem;
}

// ------------------------------------------------------------------ the layout

TkbLeiauteBoleto::TkbLeiauteBoleto(double AlturaEntrega, double AlturaRecibo, double AlturaFicha,
                                   double AlturaCompensacao) {
    // A width of 210 mm less the two 10 mm margins leaves 190 mm, about 718 units of 1/96 inch.
    // The grid's default right edge, 706, and the cut line, 718, both fit in that.
    Relatorio.page.paperWidthMm = 210;
    Relatorio.page.paperHeightMm = 297;
    Relatorio.page.marginTopMm = 5;
    Relatorio.page.marginLeftMm = 10;
    Relatorio.page.marginRightMm = 10;
    Relatorio.page.marginBottomMm = 0;
    Relatorio.printIfEmpty = true;
    Relatorio.titleBand.emplace(QStringLiteral("QRBandComprovanteEntrega"), AlturaEntrega);
    Section recibo;
    recibo.name = QStringLiteral("QRSubDetail1");
    recibo.detail.emplace(QStringLiteral("QRSubDetail1"), AlturaRecibo);
    Section ficha;
    ficha.name = QStringLiteral("QRFichaRegistro");
    ficha.detail.emplace(QStringLiteral("QRFichaRegistro"), AlturaFicha);
    // The order matters: QRSubDetail1() and QRFichaRegistro() reach their bands as sub-details 0
    // and 1, so the receipt has to be pushed before the registration stub.
    Relatorio.master.subDetails.push_back(std::move(recibo));
    Relatorio.master.subDetails.push_back(std::move(ficha));
    Relatorio.summary.emplace(QStringLiteral("bandDetalhe"), AlturaCompensacao);
}

// The compensation stub lives in the summary band, so it leaves the switch and takes the final
// return.
Band &TkbLeiauteBoleto::Banda(TkbSecao Secao) {
    switch (Secao) {
    case TkbSecao::Entrega: return QRBandComprovanteEntrega();
    case TkbSecao::Recibo: return QRSubDetail1();
    case TkbSecao::Ficha: return QRFichaRegistro();
    case TkbSecao::Compensacao: break;
    }
    return bandDetalhe();
}

namespace {

// Lugar::secao is a position in this array, and the enum's own value indexes TkbGrade::Logos. Both
// follow the order delivery, receipt, registration, compensation.
constexpr TkbSecao kSecoes[] = {TkbSecao::Entrega, TkbSecao::Recibo, TkbSecao::Ficha, TkbSecao::Compensacao};

// A finished design, copied into every layout of its kind.
struct Desenho {
    BandReport relatorio;
    TkbGrade grade;
};

} // namespace

// Montar must fill this object's Relatorio and Grade, and its result may depend only on Tipo and
// the logo folder, because later instances with the same key receive a copy and never run their
// own Montar.
void TkbLeiauteBoleto::Desenhar(const QString &Tipo, const std::function<void()> &Montar) {
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const Desenho>> desenhos;
    // The logo folder is part of the key because the design carries the loaded logo pictures.
    const QString chave = Tipo + u'|' + PastaLogos();
    std::shared_ptr<const Desenho> desenho;
    {
        QMutexLocker lock(&mutex);
        desenho = desenhos.value(chave);
    }
    if (!desenho) {
        // Montar runs without the lock, so other layouts can be designed meanwhile. Two threads
        // may both miss and build the same kind; each keeps its own result and the later insert
        // replaces the earlier one in the cache.
        Montar();
        auto novo = std::make_shared<Desenho>();
        novo->relatorio = Relatorio;
        novo->grade = Grade;
        QMutexLocker lock(&mutex);
        desenhos.insert(chave, novo);
        return;
    }
    // The copy replaces the whole report and grid, so anything set on them before Desenhar is
    // lost. Changes to individual components belong after it.
    Relatorio = desenho->relatorio;
    Grade = desenho->grade;
    FIndice.clear();
    // The index held places in the replaced bands. A count of -1 equals no real count, so the next
    // lookup indexes again.
    FItensIndexados = -1;
}

int TkbLeiauteBoleto::ContarItens() {
    int n = 0;
    for (TkbSecao s : kSecoes) n += int(Banda(s).items.size());
    return n;
}

// Rewrites the places of one band's components without clearing the others. Unnamed items, such as
// the grid's rules, cannot be looked up. When a name occurs twice, the one indexed last wins, so
// names need to be unique across all four bands.
void TkbLeiauteBoleto::IndexarBanda(int Secao) {
    const Band &band = Banda(kSecoes[Secao]);
    for (int i = 0; i < int(band.items.size()); ++i) {
        const QString &nome = band.items[size_t(i)].item.name;
        if (!nome.isEmpty()) FIndice.insert(nome, {Secao, i});
    }
}

void TkbLeiauteBoleto::Indexar() {
    FIndice.clear();
    FIndice.reserve(1024);
    for (int s = 0; s < 4; ++s) IndexarBanda(s);
    FItensIndexados = ContarItens();
}

// The index is rebuilt only after a miss, and only if the number of items has changed since it was
// made. Appending keeps existing places valid, but code that reorders items has to reindex the
// band itself, as Frente and Fundo do. The pointer returned refers into the band's vector, so
// adding components to that band can invalidate it.
BandItem *TkbLeiauteBoleto::Procurar(const QString &Nome) {
    auto it = FIndice.constFind(Nome);
    if (it == FIndice.constEnd()) {
        // the design may have grown since the last look
        if (FItensIndexados == ContarItens()) return nullptr;
        Indexar();
        it = FIndice.constFind(Nome);
        if (it == FIndice.constEnd()) return nullptr;
    }
    return &Banda(kSecoes[it->secao]).items[size_t(it->item)];
}

BandItem &TkbLeiauteBoleto::Componente(const QString &Nome) {
    if (BandItem *item = Procurar(Nome)) return *item;
    throw Exception(QStringLiteral("Componente %1 não encontrado no boleto").arg(Nome));
}

// Moves the top-left corner and keeps the width and height.
void TkbLeiauteBoleto::Posicao(const QString &Nome, double Left, double Top) {
    Componente(Nome).item.rect.moveTo(Left, Top);
}

void TkbLeiauteBoleto::Frente(const QString &Nome) {
    // The result is dropped on purpose: the call throws for an unknown name and brings the index
    // up to date, so the value() below yields a real place.
    Componente(Nome);
    const auto [secao, i] = FIndice.value(Nome);
    std::vector<BandItem> &items = Banda(kSecoes[secao]).items;
    // Moves item i to the end and closes the gap, keeping the order of the rest: with i = 1, A B C
    // D becomes A C D B. Every item from i onward changes place, hence the reindexing that
    // follows.
    std::rotate(items.begin() + i, items.begin() + i + 1, items.end());
    IndexarBanda(secao);
}

void TkbLeiauteBoleto::Fundo(const QString &Nome) {
    Componente(Nome);
    const auto [secao, i] = FIndice.value(Nome);
    std::vector<BandItem> &items = Banda(kSecoes[secao]).items;
    // The mirror of Frente: only items 0 to i take part, so with i = 2, A B C D becomes C A B D.
    std::rotate(items.begin(), items.begin() + i, items.begin() + i + 1);
    IndexarBanda(secao);
}

void TkbLeiauteBoleto::TrocarLegendas(std::initializer_list<Legenda> Legendas) {
    // The delivery receipt is left out. The setter throws if one of the three sections lacks the
    // caption, so a base must exist in all of them. Bases are plain Latin-1 names, while the texts
    // are read as UTF-8 because they carry accents.
    for (TkbSecao s : {TkbSecao::Recibo, TkbSecao::Ficha, TkbSecao::Compensacao})
        for (const Legenda &l : Legendas) Texto(QString::fromLatin1(l.Base) + SufixoSecao(s), QString::fromUtf8(l.Texto));
}

QStringList TkbLeiauteBoleto::LinhasInstrucoes() {
    const QString texto = Texto(QStringLiteral("txtInstrucoes3"));
    // Splitting an empty text would give one empty line, so that case returns an empty list
    // instead.
    return texto.isEmpty() ? QStringList() : texto.split(u'\n');
}

// ------------------------------------------------------------------ builders

namespace {

const Font kLegenda = FonteArial(6);
const Font kCampo = FonteArial(8);

// Captions of the value column start at 516, four units inside this rule.
constexpr double kColunaDireita = 512;   // the value column's left rule
constexpr double kLegendaDireita = 516;

void legenda(Band &b, const QString &nome, double x, double y, double w, const QString &texto,
             const Font &fonte = kLegenda) {
    b.addLabel(nome, QRectF(x, y, w, 9), texto, fonte);
}

// Fields are created empty and get their text later by name. The returned reference is good only
// until another item is added to the band.
BandItem &campo(Band &b, const QString &nome, QRectF r, const Font &fonte = kCampo,
                Qt::Alignment a = Qt::AlignLeft) {
    return b.addLabel(nome, r, QString(), fonte, a);
}

// Rules get an empty name, which keeps them out of the component index.
void horizontal(Band &b, double x1, double x2, double y) { b.addLine(QString(), QPointF(x1, y), QPointF(x2, y)); }
void vertical(Band &b, double x, double y1, double y2) { b.addLine(QString(), QPointF(x, y1), QPointF(x, y2)); }

// A row of boxes split at the given x positions, ending at the value column:
// caption over a centred field in each.
void linhaCaixas(Band &b, const QString &s, double top, const QList<double> &cortes,
                 const QList<std::pair<QString, QString>> &caixas) {
    // The borders are 0, the cuts, and 512. The default document cuts 125, 229, 309 and 381 give
    // five boxes; the second starts at x = 125 and is 104 wide. There must be at least one cut
    // fewer than boxes exist, or bordas[i + 1] runs past the end; with spare cuts the last box
    // stops short of the value column.
    QList<double> bordas{0};
    bordas += cortes;
    bordas << kColunaDireita;
    for (qsizetype i = 0; i < caixas.size(); ++i) {
        const double x = bordas[i];
        const double w = bordas[i + 1] - x;
        // The first box has no rule at its left, since it begins at the edge of the grid.
        if (i > 0) vertical(b, x, top, top + 24);
        legenda(b, u"lbl"_qs + caixas[i].first + s, x + 3, top + 1, w - 4, caixas[i].second);
        campo(b, u"txt"_qs + caixas[i].first + s, QRectF(x + 2, top + 10, w - 4, 13), kCampo, Qt::AlignHCenter);
    }
}

// A box of the value column: caption, right-aligned value, rule below.
void caixaValor(Band &b, const QString &nomeLegenda, const QString &legendaTexto, const QString &nomeCampo,
                double top, double borda, const Font &fonte = kCampo, double altura = 24) {
    // With the default edge of 706 the caption is 706 - 516 - 2 = 188 wide. The value is
    // right-aligned to x = 689, whatever the edge.
    legenda(b, nomeLegenda, kLegendaDireita, top + 1, borda - kLegendaDireita - 2, legendaTexto);
    campo(b, nomeCampo, QRectF(510, top + 10, 179, 13), fonte, Qt::AlignRight);
    horizontal(b, kColunaDireita, borda, top + altura);
}

} // namespace

void AdicionarCorte(Band &Banda, const QString &Nome, double Y) {
    // 718 is the printable width, so the cut line runs past the grid's right edge to the margin.
    Banda.addLine(Nome, QPointF(0, Y), QPointF(718, Y), Pen{1, Qt::black, Qt::DashLine});
}

void AdicionarCabecalho(Band &Banda, TkbSecao Secao, const TkbGrade &Grade, double Altura) {
    const QString s = SufixoSecao(Secao);
    const bool entrega = Secao == TkbSecao::Entrega;
    // All logos of the section are stacked on the same rectangle. MostrarBanco later enables the
    // chosen one, if its picture was loaded, and disables the others.
    for (const auto &[nome, banco] : Grade.Logos[int(Secao)])
        Banda.addImage(nome, QRectF(2, 2, 132, Altura - 4), LogoBanco(banco), ImageFit::Proportional);
    // The name field shares the logos' area, which is why MostrarBanco blanks it when a logo is
    // shown, unless the caller wants both.
    if (Grade.NomeBanco)
        campo(Banda, u"txtNomeBanco"_qs + s, QRectF(0, 10, 136, 19), FonteArial(entrega ? 9 : 10, true),
              Qt::AlignHCenter | Qt::AlignVCenter);
    Banda.addFrame(QString(), QRectF(136, 0, 84, Altura), LeftSide | RightSide, Pen{1.5});
    campo(Banda, u"txtCodigoBanco"_qs + s, QRectF(136, 2, 84, Altura - 4), FonteArial(entrega ? 16 : 18, true),
          Qt::AlignHCenter | Qt::AlignVCenter);
    // This heavy rule is the top edge of the grid, so Altura should equal 37 + DyTopo of the
    // following AdicionarGrade call: 37 with 0, or 33 with -4.
    Banda.addLine(QString(), QPointF(0, Altura), QPointF(Grade.Borda, Altura), Pen{1.5});
}

// With both offsets at 0 the rows start at 37, 60, 85, 109, 133 and 253, and the last line is at
// 310. DyTopo moves the first two and DyBaixo the rest, so unequal offsets stretch or shrink the
// payee row between them.
double AdicionarGrade(Band &Banda, TkbSecao Secao, const TkbGrade &Grade, double DyTopo, double DyBaixo) {
    const QString s = SufixoSecao(Secao);
    const double borda = Grade.Borda;
    Band &b = Banda;

    // Local of payment and due date.
    double top = 37 + DyTopo;
    legenda(b, u"lblLocalPagamento"_qs + s, 3, top + 1, kColunaDireita - 5, u"Local de Pagamento"_qs);
    campo(b, u"txtLocalPagamento"_qs + s, QRectF(4, top + 10, kColunaDireita - 8, 13));
    if (Grade.Parcela) {
        vertical(b, 603, top, top + 23);
        legenda(b, u"lblParcela"_qs + s, kLegendaDireita, top + 1, 80, u"Parcela"_qs);
        campo(b, u"txtParcela"_qs + s, QRectF(519, top + 10, 78, 13), FonteArial(9, true), Qt::AlignHCenter);
        legenda(b, u"lblVencimento"_qs + s, 607, top + 1, 90, u"Vencimento"_qs);
        campo(b, u"txtDataVencimento"_qs + s, QRectF(615, top + 10, 88, 13), FonteArial(9, true), Qt::AlignHCenter);
        horizontal(b, kColunaDireita, borda, top + 23);
    } else {
        // caixaValor draws its rule 24 below the top it is given. Passing top - 1 puts that rule
        // at 36 + 24 = 60, level with the line drawn at top + 23 across the left part.
        caixaValor(b, u"lblVencimento"_qs + s, u"Vencimento"_qs, u"txtDataVencimento"_qs + s, top - 1, borda,
                   FonteArial(9, true));
    }
    horizontal(b, 0, kColunaDireita, top + 23);

    // Payee and agency / payee code.
    top = 60 + DyTopo;
    if (Grade.EnderecoCedente) {
        // caption beside the name, the address under it
        legenda(b, u"lblCedente"_qs + s, 3, top + 5, 44, u"Beneficiário"_qs);
        campo(b, u"txtNomeCedente"_qs + s, QRectF(48, top + 3, 460, 12));
        campo(b, u"txtEnderecoCedente"_qs + s, QRectF(48, top + 16, 460, 8), FonteArial(5));
    } else {
        // Without an address the caption and name stand at fixed heights per section, and DyTopo
        // is not added to them. They are the same tops that posicionarCedente uses for a payee
        // without an address.
        const bool ficha = Secao == TkbSecao::Ficha;
        legenda(b, u"lblCedente"_qs + s, 3, ficha ? 59 : 61, 100, u"Beneficiário"_qs);
        campo(b, u"txtNomeCedente"_qs + s,
              QRectF(8, ficha ? 68 : Secao == TkbSecao::Recibo ? 71 : 72, 502, 12));
    }
    // This row is 25 high rather than 24, so with equal offsets its rule falls on the next row's
    // top: 60 + 25 = 85.
    caixaValor(b, u"lblAgenciaCodigoCedente"_qs + s, u"Agência/Código Beneficiário"_qs,
               u"txtAgenciaCodigoCedente"_qs + s, top, borda, kCampo, 25);

    // Document row.
    top = 85 + DyBaixo;
    horizontal(b, 0, kColunaDireita, top);
    linhaCaixas(b, s, top, Grade.ColunasDocumento,
                {{u"DataDocumento"_qs, u"Data do Documento"_qs}, {u"NumeroDocumento"_qs, u"Número do Documento"_qs},
                 {u"EspecieDocumento"_qs, u"Espécie Doc."_qs}, {u"Aceite"_qs, u"Aceite"_qs},
                 {u"DataProcessamento"_qs, u"Data do Processamento"_qs}});
    caixaValor(b, u"lblNossoNumero"_qs + s, u"Nosso Número"_qs, u"txtNossoNumero"_qs + s, top, borda);

    // Currency row.
    top = 109 + DyBaixo;
    horizontal(b, 0, kColunaDireita, top);
    // The number of cuts in ColunasMoeda has to follow the CIP flag: six boxes with CIP need five
    // cuts, and five boxes without it need four. If the five default cuts stayed with CIP off, the
    // last box would end at 381 instead of 512.
    QList<std::pair<QString, QString>> moeda{{u"UsoBanco"_qs, u"Uso do Banco"_qs}};
    // The registration stub spells the name "Cip", and lookup is case-sensitive. PreencherGrade
    // makes the same distinction, so both places must change together.
    if (Grade.CIP) moeda.append({Secao == TkbSecao::Ficha ? u"Cip"_qs : u"CIP"_qs, u"CIP"_qs});
    moeda.append({{u"Carteira"_qs, u"Carteira"_qs}, {u"EspecieMoeda"_qs, u"Espécie"_qs},
                  {u"QuantidadeMoeda"_qs, u"Quantidade"_qs}, {u"ValorMoeda"_qs, u"Valor"_qs}});
    linhaCaixas(b, s, top, Grade.ColunasMoeda, moeda);
    caixaValor(b, u"lblValorDocumento"_qs + s, u"(=) Valor do Documento"_qs, u"txtValorDocumento"_qs + s, top,
               borda, FonteArial(9, true));

    // Instructions and the value boxes beside them.
    top = 133 + DyBaixo;
    horizontal(b, 0, kColunaDireita, top);
    legenda(b, u"lblInstrucoes"_qs + s, 3, top + 1, kColunaDireita - 5, u"Instruções"_qs);
    double alturaMemo = Grade.AlturaInstrucoes;
    // The key line needs room below the instructions, so the memo is shortened and
    // AlturaInstrucoes is ignored. On a receipt with DyBaixo 0 it ends at 145 + 95 = 240, where
    // the key starts by default.
    if (Grade.ChaveASBACE) alturaMemo = Secao == TkbSecao::Recibo ? 95 : 96;
    b.addMemo(u"txtInstrucoes"_qs + s, QRectF(8, 145 + DyBaixo, Grade.LarguraInstrucoes, alturaMemo),
              QString(), FonteArial(Grade.FonteInstrucoes));
    if (Grade.ChaveASBACE) {
        // These names end in 1, 2 and 3, unlike the usual suffixes, where the receipt has none.
        // TopoChaveASBACE is read by the same index, needs three entries and is not moved by
        // DyBaixo.
        const int i = Secao == TkbSecao::Recibo ? 0 : Secao == TkbSecao::Ficha ? 1 : 2;
        const QString nome = u"txtChaveASBACE"_qs + QString::number(i + 1);
        campo(b, nome, QRectF(5, Grade.TopoChaveASBACE[i], 504, 12), FonteArial(6, true));
    }
    // Caption and field names do not always match: the other-deductions box holds
    // txtValorDescontoAbatimentoB, and the other-additions box holds txtValorMoraMultaB.
    const struct {
        const char *legendaNome, *legenda, *campoNome;
    } valores[] = {
        {"lblDescontoAbatimento", "(-) Desconto/Abatimento", "txtValorDescontoAbatimento"},
        {"lblOutrasDeducoes", "(-) Outras Deduções", "txtValorDescontoAbatimentoB"},
        {"lblMoraMulta", "(+) Mora/Multa", "txtValorMoraMulta"},
        {"lblOutrosAcrescimos", "(+) Outros Acréscimos", "txtValorMoraMultaB"},
        {"lblValorCobrado", "(=) Valor Cobrado", "txtValorCobrado"},
    };
    // Five boxes of 24 fill the column exactly: 133 + 5 * 24 = 253, the top of the payer row.
    for (const auto &v : valores) {
        caixaValor(b, QString::fromLatin1(v.legendaNome) + s, QString::fromUtf8(v.legenda),
                   QString::fromLatin1(v.campoNome) + s, top, borda);
        top += 24;
    }

    // Payer, guarantor, payer's number and the write-off code.
    top = 253 + DyBaixo;
    horizontal(b, 0, kColunaDireita, top);
    legenda(b, u"lblSacado"_qs + s, 1, top + 2, 31, u"Pagador"_qs);
    campo(b, u"txtSacadoNome"_qs + s, QRectF(32, top + 1, 476, 12));
    campo(b, u"txtSacadoRuaNumeroComplemento"_qs + s, QRectF(32, top + 13, 476, 12));
    campo(b, u"txtSacadoCEPBairroCidadeEstado"_qs + s, QRectF(32, top + 25, 476, 12));
    // The registration stub has no guarantor components, so PreencherAvalista, which throws on a
    // missing name, must not be called for it.
    if (Secao != TkbSecao::Ficha) {
        legenda(b, u"lblSacadoAvalista"_qs + s, 3, top + 42, 66, u"Sacador / Avalista "_qs);
        campo(b, u"txtSacadoAvalistaNome"_qs + s, QRectF(70, top + 42, 300, 10), FonteArial(6, true));
        campo(b, u"txtSacadoAvalistaCPFCGC"_qs + s, QRectF(381, top + 42, 128, 10), FonteArial(6, true));
    }
    legenda(b, u"lblSacadoCPFCGC"_qs + s, kLegendaDireita, top + 2, 150, u"CPF/CNPJ do Pagador"_qs);
    campo(b, u"txtSacadoCPFCGC"_qs + s, QRectF(528, top + 11, borda - 530, 12));
    legenda(b, u"lblCodigoBaixa"_qs + s, kLegendaDireita, top + 29, 150, u"Código de Baixa"_qs);
    campo(b, u"txtCodigoBaixa"_qs + s, QRectF(528, top + 38, borda - 530, 12));
    vertical(b, kColunaDireita, 37 + DyTopo, 253 + DyBaixo);
    // The registration stub ends 4 units earlier: with DyBaixo -4 its last line is at 310 - 4 - 4
    // = 302. Callers place the authentication caption just below the returned value.
    top = 310 + DyBaixo - (Secao == TkbSecao::Ficha ? 4 : 0);
    horizontal(b, 0, borda, top);
    return top;
}

void AdicionarClausulaCheque(Band &Banda, double Y, const QString &UltimaLinha) {
    const QStringList linhas{u"Recebimento através do cheque núm.                             do banco"_qs,
                             u"Esta quitação só terá validade após o pagamento do cheque pelo"_qs, UltimaLinha};
    // The step of 9 equals the height legenda gives each caption, so the three lines touch without
    // overlapping.
    for (int i = 0; i < linhas.size(); ++i)
        legenda(Banda, u"lblCheque"_qs + QString::number(i + 1), 3, Y + 2 + 9 * i, 400, linhas[i]);
    legenda(Banda, u"lblAutenticacao"_qs, kLegendaDireita, Y + 2, 190, u"Autenticação mecânica"_qs);
}

void AdicionarFichaRegistro(Band &Banda, const TkbGrade &Grade) {
    AdicionarCabecalho(Banda, TkbSecao::Ficha, Grade, 33);
    Banda.addLabel(u"lblFichaRegistro"_qs, QRectF(225, 8, Grade.Borda - 225, 20), u"Ficha de Registro"_qs,
                   FonteArial(12), Qt::AlignRight);
    // Both offsets are -4 because this section's heading is 33 high instead of 37.
    const double fim = AdicionarGrade(Banda, TkbSecao::Ficha, Grade, -4, -4);
    legenda(Banda, u"lblAutenticacao2"_qs, kLegendaDireita, fim + 2, 190, u"Autenticação mecânica"_qs);
    // The cut line is measured from the bottom of the band, so it follows the height passed to the
    // layout's constructor.
    AdicionarCorte(Banda, u"QRShapeFicha"_qs, Banda.height - 5);
}

void AdicionarFichaCompensacao(Band &Banda, const TkbGrade &Grade) {
    AdicionarCabecalho(Banda, TkbSecao::Compensacao, Grade, 37);
    campo(Banda, u"txtLinhaDigitavel3"_qs, QRectF(225, 12, 481, 20), FonteArial(12), Qt::AlignHCenter);
    const double fim = AdicionarGrade(Banda, TkbSecao::Compensacao, Grade, 0, 0);
    // The barcode starts with no bars; PreencherCodigoBarras finds it by this name and sets them.
    Banda.addBarcode(u"imgCodigoBarras3"_qs, Grade.CodigoBarras, {});
    legenda(Banda, u"lblAutenticacao3"_qs, kLegendaDireita, fim + 2, 190,
            u"Autenticação mecânica - Ficha de Compensação"_qs);
}

void AdicionarComprovanteEntrega(Band &Banda, const TkbGrade &Grade) {
    Band &b = Banda;
    const QString s = SufixoSecao(TkbSecao::Entrega);
    const Font campo7 = FonteArial(7);
    const double borda = Grade.Borda;
    constexpr double motivos = 440;
    AdicionarCabecalho(b, TkbSecao::Entrega, Grade, 37);
    b.addLabel(u"lblComprovanteEntrega"_qs, QRectF(motivos, 14, borda - motivos, 18), u"Comprovante de Entrega"_qs,
               FonteArial(11), Qt::AlignRight);

    // A box: caption over the field.
    auto caixa = [&](const QString &base, const QString &texto, double x1, double x2, double top) {
        if (x1 > 0) vertical(b, x1, top, top + 24);
        legenda(b, u"lbl"_qs + base + s, x1 + 3, top + 1, x2 - x1 - 4, texto);
        if (!base.isEmpty()) campo(b, u"txt"_qs + base + s, QRectF(x1 + 3, top + 10, x2 - x1 - 5, 12), campo7);
        horizontal(b, 0, x2, top + 24);
    };
    caixa(u"NomeCedente"_qs, u"Beneficiário"_qs, 0, 300, 37);
    caixa(u"AgenciaCodigoCedente"_qs, u"Agência/Código Beneficiário"_qs, 300, motivos, 37);
    caixa(u"SacadoNome"_qs, u"Pagador"_qs, 0, 300, 61);
    caixa(u"NossoNumero"_qs, u"Nosso Número"_qs, 300, motivos, 61);
    caixa(u"DataVencimento"_qs, u"Vencimento"_qs, 0, 90, 85);
    caixa(u"NumeroDocumento"_qs, u"N. do Documento"_qs, 90, 200, 85);
    caixa(u"EspecieMoeda"_qs, u"Espécie Moeda"_qs, 200, 280, 85);
    caixa(u"ValorDocumento"_qs, u"Valor do Documento"_qs, 280, motivos, 85);

    vertical(b, motivos, 37, 109);
    legenda(b, u"lblMotivos"_qs, motivos + 4, 39, borda - motivos - 6,
            u"Motivos de não entrega(para uso da empresa entregadora)"_qs);
    const char *const razoes[] = {"(  ) Mudou-se",        "(  ) Recusado",          "(  ) Desconhecido",
                                  "(  ) Ausente",         "(  ) Não Procurado",     "(  ) Endereço insuficiente",
                                  "(  ) Não existe n. indicado", "(  ) Falecido", "(  ) Outros(anotar no verso)"};
    // three columns, each as wide as its longest reason
    double x = motivos + 4;
    // The reasons are listed row by row but placed column by column, so the index is linha * 3 +
    // coluna. Column 1, row 2 gives index 7, "Falecido", named lblMotivo8 and placed at y = 54 +
    // 36 = 90.
    for (int coluna = 0; coluna < 3; ++coluna) {
        double largura = 0;
        for (int linha = 0; linha < 3; ++linha)
            largura = qMax(largura, textWidth(kLegenda, QString::fromUtf8(razoes[linha * 3 + coluna])));
        for (int linha = 0; linha < 3; ++linha)
            legenda(b, u"lblMotivo"_qs + QString::number(linha * 3 + coluna + 1), x, 54 + 18 * linha, largura + 2,
                    QString::fromUtf8(razoes[linha * 3 + coluna]));
        // Each label is largura + 2 wide, so this leaves one unit between columns.
        x += largura + 3;
    }
    horizontal(b, motivos, borda, 109);

    const struct {
        const char *texto;
        double x1, x2;
    } assinaturas[] = {{"Recebi(emos) o bloqueto", 0, 150}, {"Data", 150, 250}, {"Assinatura", 250, 480},
                       {"Data", 480, 580}, {"Entregador", 580, 706}};
    int n = 0;
    // The boxes share edges, so each draws only its left rule, and the one starting at 0 draws
    // none.
    for (const auto &a : assinaturas) {
        if (a.x1 > 0) vertical(b, a.x1, 110, 134);
        legenda(b, u"lblAssinatura"_qs + QString::number(++n), a.x1 + 3, 111, a.x2 - a.x1 - 4,
                QString::fromUtf8(a.texto));
    }
    horizontal(b, 0, borda, 134);
    legenda(b, u"lblLocalPagamento"_qs + s, 3, 135, kColunaDireita - 5, u"Local de Pagamento"_qs);
    campo(b, u"txtLocalPagamento"_qs + s, QRectF(4, 145, kColunaDireita - 8, 12), campo7);
    vertical(b, kColunaDireita, 134, 160);
    legenda(b, u"lblDataProcessamento"_qs + s, kLegendaDireita, 135, 150, u"Data Processamento"_qs);
    campo(b, u"txtDataProcessamento"_qs + s, QRectF(kLegendaDireita, 145, borda - kLegendaDireita - 2, 12), campo7);
    horizontal(b, 0, borda, 160);
    AdicionarCorte(b, u"QRShapeEntrega"_qs, 173);
}

} // namespace kavra::boleto
