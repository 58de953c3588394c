#include "boleto/kbBoletoSaida.h"

#include "boleto/kbBoleto021.h"
#include "boleto/kbBoleto104.h"
#include "boleto/kbBoleto5.h"
#include "boleto/kbBoleto5SemRegistro.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Temporarios.h"
#include "platform/desktop/Desktop.h"
#include "platform/report/PdfFile.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

namespace kavra::boleto {

using namespace kavra::report;

namespace {

// What the preview shows; a headless run reads the pages' text.
class VisualizacaoBoleto : public ui::PreviewDocument {
public:
    explicit VisualizacaoBoleto(Document documento) : m_documento(std::move(documento)) {}
    QString title() const override { return m_documento.title; }
    QString text() const override { return documentText(m_documento); }
    void showPreview(QWidget *parent) override { PreviewWindow::preview(m_documento, parent); }

private:
    Document m_documento;
};

template <class Leiaute, void (*Preparar)(TkbTitulo &, Leiaute &)>
std::unique_ptr<TkbLeiauteBoleto> criar(TkbTitulo &titulo) {
    auto leiaute = std::make_unique<Leiaute>();
    Preparar(titulo, *leiaute);
    return leiaute;
}

void imprimirEm(const Document &documento, QPrinter &impressora) {
    if (impressora.printerName().isEmpty() && impressora.outputFileName().isEmpty())
        throw Exception(u"Nenhuma impressora instalada para imprimir o boleto"_qs);
    printDocument(documento, impressora);
}

void visualizar(Document documento) {
    VisualizacaoBoleto visualizacao(std::move(documento));
    ui::Application::instance().dialogs().preview(visualizacao);
}

} // namespace

TkbTipoLeiaute EscolherLeiaute(const TkbTitulo &Titulo) {
    const QString banco = Titulo.Cedente.ContaBancaria.Banco.Codigo();
    if (banco == u"399"_qs && Titulo.CobrancaRegistrada == 0) return TkbTipoLeiaute::SemRegistro;
    if (banco == u"104"_qs) return TkbTipoLeiaute::Caixa;
    if (banco == u"021"_qs) return TkbTipoLeiaute::Banestes;
    return TkbTipoLeiaute::Padrao;
}

std::unique_ptr<TkbLeiauteBoleto> CriarLeiauteBoleto(TkbTitulo &Titulo) {
    switch (EscolherLeiaute(Titulo)) {
    case TkbTipoLeiaute::SemRegistro: return criar<TBoletoSemRegistro, PrepararBoletoSemRegistro>(Titulo);
    case TkbTipoLeiaute::Caixa: return criar<TBoleto104, PrepararBoleto104>(Titulo);
    case TkbTipoLeiaute::Banestes: return criar<TBoleto021, PrepararBoleto021>(Titulo);
    case TkbTipoLeiaute::Padrao: break;
    }
    return criar<TBoleto, PrepararBoleto>(Titulo);
}

Document DocumentoBoleto(TkbTitulo &Titulo) { return CriarLeiauteBoleto(Titulo)->Preparar(); }

void Visualizar(TkbTitulo &Titulo) { visualizar(DocumentoBoleto(Titulo)); }

void Imprimir(TkbTitulo &Titulo) {
    const Document documento = DocumentoBoleto(Titulo);
    QPrinter impressora(QPrinter::HighResolution);
    imprimirEm(documento, impressora);
}

QString NomeArquivoPDF(const TkbTitulo &Titulo, DateTime Momento) {
    QString nome = u"Tit"_qs + Titulo.NossoNumero + Titulo.NumeroDocumento +
                   ptbr::formatDateTime(u"ddmmyyyyhhnnss"_qs, Momento) + u".pdf"_qs;
    // a number typed with a slash or two dots must not leave the folder
    static const QString proibidos = u"/\\:*?\"<>|"_qs;
    QString limpo;
    for (QChar c : nome)
        if (!proibidos.contains(c) && c.unicode() >= 32) limpo += c;
    while (limpo.startsWith(u'.')) limpo.remove(0, 1);
    return limpo;
}

QString GerarPDF(TkbTitulo &Titulo, const QString &Operacao, const QString &OrigemGeracao,
                 QStringList &MensagemInstrucao) {
    // The name is taken by creating the file, so two boletos of the same
    // second never write over each other. It holds the payer's data: the
    // owner's alone, and removed once used (at exit at the latest).
    const QString caminho = arquivo::reservaTemporario(NomeArquivoPDF(Titulo, DateTime::now()));

    try {
        std::unique_ptr<TkbLeiauteBoleto> leiaute = CriarLeiauteBoleto(Titulo);
        MensagemInstrucao.clear();
        const QString instrucoes = leiaute->Texto(u"txtInstrucoes"_qs);
        if (!instrucoes.isEmpty()) MensagemInstrucao = instrucoes.split(u'\n');
        Document documento = leiaute->Preparar();
        leiaute.reset();
        writePdfFile(documento, caminho, arquivo::Acesso::Privado);

        const QChar operacao = Operacao.isEmpty() ? QChar() : Operacao.at(0);
        if (operacao == u'I') {
            QPrinter impressora(QPrinter::HighResolution);
            if (OrigemGeracao != u"A"_qs) {
                for (const QString &nomeImpressora : QPrinterInfo::availablePrinterNames()) {
                    if (nomeImpressora.toUpper().contains(u"PDF"_qs)) {
                        impressora.setPrinterName(nomeImpressora);
                        break;
                    }
                }
            }
            imprimirEm(documento, impressora);
        } else if (operacao == u'V') {
            visualizar(std::move(documento));
        }
    } catch (...) {
        arquivo::descartaTemporario(caminho);
        throw;
    }
    return caminho;
}

QImage ImagemBoleto(TkbTitulo &Titulo) {
    TBoleto boleto;
    PrepararBoleto(Titulo, boleto);
    const Document documento = boleto.Preparar();
    return pageImage(documento.pages.at(0), kUnitsPerInch).convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
}

QImage ImagemFichaCompensacao(TkbTitulo &Titulo) {
    TBoleto boleto;
    PrepararBoleto(Titulo, boleto);
    const Document documento = boleto.Preparar();
    const Page &pagina = documento.pages.at(0);
    const QImage imagem = pageImage(pagina, kUnitsPerInch).convertToFormat(QImage::Format_Mono, Qt::MonoOnly | Qt::ThresholdDither);
    // The stub starts where it was laid out, which depends on the sections
    // printed above it.
    const PageItem *codigo = pagina.find(u"txtCodigoBanco3"_qs);
    const int topo = codigo ? qMax(0, int(codigo->rect.top()) - 4) : 0;
    return imagem.copy(QRect(QPoint(35, topo), QPoint(qMin(762, imagem.width() - 1), imagem.height() - 1)));
}

QString ModuloHsbc(const QString &Valor1, const QString &Valor2, const QString &Valor3) {
    double soma = 0;
    for (const QString &valor : {Valor1, Valor2, Valor3}) {
        const std::optional<double> numero = ptbr::parseFloat(valor);
        if (!numero) throw Exception(u"'%1' não é um valor de ponto flutuante válido"_qs.arg(valor));
        soma += *numero;
    }
    return QString::number(soma, 'g', 15).replace(u'.', ptbr::kDecimalSeparator);
}

int GerarPDFBoletos(const QList<TkbTitulo *> &Titulos, const QString &Caminho) {
    PdfFile pdf(Caminho, u"Boletos"_qs);
    for (TkbTitulo *titulo : Titulos)
        for (const Page &pagina : DocumentoBoleto(*titulo).pages) pdf.addPage(pagina);
    pdf.finish();
    return pdf.pageCount();
}

} // namespace kavra::boleto
