/*
 * Builds the generation 5 page header and footer in the constructor, leaving generation and output
 * to the base class. The title and both lines are registered for stretching, so they follow the
 * band width when Gera runs.
 */
#include "frame/U_Relatorio_Default5.h"

using namespace kavra::report;

TF_Relatorio_Default5::TF_Relatorio_Default5() {
    title = QStringLiteral("Visualização");
    printIfEmpty = true;
    const double width = bandWidth();

    Band &header = pageHeader.emplace(QStringLiteral("QRBand2"), 56);
    header.addLabel(QStringLiteral("QRLabel1"), QRectF(0, 12, width, 24), QStringLiteral("Título do Relatório"),
                    Font{QStringLiteral("Arial"), 14}, Qt::AlignRight);
    header.addImage(QStringLiteral("QRImage1"), QRectF(0, 0, 145, 47), LogotipoPadrao(), ImageFit::Stretch);
    header.addLine(QStringLiteral("QRShape2"), QPointF(0, 52), QPointF(width, 52));
    // After Gera has read the logo, QRImage1Tag makes this call return at once. Capturing this is
    // sound because the report cannot be copied.
    header.beforePrint = [this](Band &, bool &) { CarregaLogotipo(); };
    EsticaAteBanda(header, QStringLiteral("QRLabel1"));
    EsticaAteBanda(header, QStringLiteral("QRShape2"));

    Band &footer = pageFooter.emplace(QStringLiteral("QRBand4"), 33);
    footer.addLabel(QStringLiteral("QRLabel4"), QRectF(0, 10, 250, 16),
                    QStringLiteral(" KAVRA - Sistemas Corporativos"));
    footer.addLabel(QStringLiteral("QRLabel5"), QRectF(330, 10, 60, 16), QStringLiteral("Emissão:"));
    footer.addSystem(QStringLiteral("QRSysData1"), QRectF(392, 10, 150, 16), Source::PrintDateTime);
    footer.addLabel(QStringLiteral("QRLabel6"), QRectF(590, 10, 55, 16), QStringLiteral("Página:"));
    // Not registered for alignment, so Paisagem alone moves it, from 648 to 976.
    footer.addSystem(QStringLiteral("QRSysData2"), QRectF(648, 10, 60, 16), Source::PageNumber);
    footer.addLine(QStringLiteral("ShapeRodape"), QPointF(0, 1), QPointF(width, 1));
    EsticaAteBanda(footer, QStringLiteral("ShapeRodape"));
}
