/*
 * Prints promissory notes, with the settled titles listed under each one. The constructor stores
 * two queries and describes the bands in millimetres: Q_Relatorio drives the master detail band,
 * one note per row, and Q_Titulos drives the list below it. Just before a note is printed,
 * DetailBand1BeforePrint() reopens Q_Titulos for that note and writes the due date and the value
 * in words. LinhasPorExtenso() splits those words over two labels, using the labels' own font and
 * widths. Bands and labels are found by name or position, so the layout and the handler must
 * change together.
 */
#include "receivables/U_RRelatorioNotaPromissoria.h"

#include "frame/Rotinas.h"
#include "platform/report/Render.h"

using namespace kavra::report;

namespace {

constexpr double mm(double v) { return mmToUnits(v); }
const Font kFonte{QStringLiteral("Arial"), 9.75};
const Font kNegrito{QStringLiteral("Arial"), 11.25, true};

// Takes millimetres and returns report units. The default height of 4.2 suits one line in kFonte;
// the items in kNegrito pass 5 instead.
QRectF ret(double esquerda, double topo, double largura, double altura = 4.2) {
    return {mm(esquerda), mm(topo), mm(largura), mm(altura)};
}

// The longest head of `texto` that fits `largura`, cut at a blank when `palavra`.
int cabe(const QString &texto, const Font &fonte, double largura, bool palavra) {
    // Drops one character at a time from the end until the rest fits, so n may reach 0 when not
    // even one character does.
    int n = int(texto.size());
    while (n > 0 && textWidth(fonte, texto.left(n)) > largura) --n;
    // When the whole text fits there is no word to protect, and it is returned uncut.
    if (!palavra || n >= texto.size()) return n;
    // The search starts at index n, the first character that did not fit, so a word ending exactly
    // at the limit is kept whole. For "cem reais" and n = 3 the blank at 3 gives "cem"; n = 5 goes
    // back to the same blank. With no blank, or just one at the start, the text is cut at n inside
    // the word.
    const int espaco = int(texto.lastIndexOf(u' ', n));
    return espaco > 0 ? espaco : n;
}

} // namespace

QStringList LinhasPorExtenso(const QString &Texto, const Font &Fonte, double LarguraLinha1, double LarguraLinha2) {
    // The filler is added before wrapping so that a short text still leaves something for the
    // second line, which then prints as asterisks and leaves no room to write in.
    QString resto = Texto + ReplicaTexto(QStringLiteral(" *"), 300);
    QStringList linhas;
    // Two passes give exactly two lines; whatever is still in resto after the second is not
    // returned.
    for (double corte : {LarguraLinha1, LarguraLinha2}) {
        // Both lines wrap at the first label's width, then fill and cut at their own.
        const int n = cabe(resto, Fonte, LarguraLinha1, true);
        // Trimming removes the blank at the cut, and more filler is added because a line wrapped
        // at a word is usually shorter than its label.
        const QString linha = resto.left(n).trimmed() + ReplicaTexto(QStringLiteral(" *"), 80);
        // The second line would otherwise begin with the blank at which the first was cut.
        resto = resto.mid(n).trimmed();
        // This cut ignores words, since at the right edge it normally falls in the filler.
        linhas << linha.left(cabe(linha, Fonte, corte, false));
    }
    return linhas;
}

// Sets up queries and layout without reading data. The words in the note are not known yet, so
// their labels start empty.
TF_RRelatorioNotaPromissoria::TF_RRelatorioNotaPromissoria() {
    title = QStringLiteral("Nota Promissória");
    printIfEmpty = true;
    QRBand2().enabled = false;
    QRBand4().enabled = false;
    page.paperWidthMm = 210.08;
    page.paperHeightMm = 137.58;
    // The currency names of Extenso2 are replaced by blanks because it spells the day and the
    // year, which are plain numbers. Extenso1 keeps its own names for the value.
    Extenso2.setCurrency({QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")});
    // The titles come from the rows of kavra.clausula_in with chave 0, which must be filled before
    // the report runs. The outer joins keep a title whose client or company is not found. Oracle
    // pads 'Month' with blanks to the longest name, hence the rtrim, and the language is given so
    // that the month does not follow the session's setting.
    Q_Relatorio.sql().setText(QStringLiteral(
        "select t.sequencial_titulo_receber,\n"
        "       to_char(t.data_vencimento, 'DD') dia_vencimento,\n"
        "       rtrim(to_char(t.data_vencimento, 'Month', 'NLS_DATE_LANGUAGE=PORTUGUESE')) mes_vencimento,\n"
        "       to_char(t.data_vencimento, 'YYYY') ano_vencimento,\n"
        "       t.numero_titulo, t.valor,\n"
        "       e.razao_social razao_social_empresa, e.cnpj cgc_empresa,\n"
        "       e.cidade || '/' || e.uf cidade_uf,\n"
        "       c.razao_social razao_social_cliente, c.cgc cgc_cliente,\n"
        "       'RG: ' || c.inscricao_estadual rg_cliente,\n"
        "       c.endereco || ' ' || c.numero || ' - ' || c.bairro || ' - ' || c.cidade || '/' || c.uf endereco_cliente,\n"
        "       e.cidade || '/' || e.uf || ', ' || to_char(t.data_emissao, 'DD/MM/YYYY') data_emissao\n"
        "  from kavra_fin.titulo_receber t, kavra_fin.cliente c, kavra_fis.empresa e\n"
        " where c.codigo_cliente (+) = t.codigo_cliente\n"
        "   and e.codigo_empresa (+) = t.codigo_empresa\n"
        "   and t.sequencial_titulo_receber in (select numero from kavra.clausula_in where chave = 0)"));
    // Goes from the note to the receipts linked to it, and from those to the titles they settled.
    // The parameter is the key of the note being printed, set in DetailBand1BeforePrint().
    Q_Titulos.sql().setText(QStringLiteral(
        "select t.numero_titulo, t.valor, r.valor_liquido\n"
        "  from kavra_fin.link_recebimento_nota lr, kavra_fin.recebimento_titulo r, kavra_fin.titulo_receber t\n"
        " where lr.sequencial_titulo_receber = :sequencial_titulo_receber\n"
        "   and r.id_recebimento_titulo = lr.id_recebimento_titulo\n"
        "   and t.sequencial_titulo_receber = r.sequencial_titulo_receber\n"
        " order by t.numero_titulo"));

    master.dataSet = &Q_Relatorio;
    Band nota(QStringLiteral("DetailBand1"), mm(79.11));
    nota.frameSides = TopSide | LeftSide | RightSide;
    // The frame is inset 1.06 mm on each side, which is why 2.12 is taken off both measures:
    // 189.97 - 2.12 = 187.85 wide.
    nota.addFrame(QStringLiteral("QRShape1"), QRectF(mm(1.06), mm(1.06), mm(189.97 - 2.12), mm(79.11 - 2.12)));
    nota.addLabel(QStringLiteral("QRLabel2"), ret(106.9, 3.2, 19), QStringLiteral("Vencimento"), kFonte);
    nota.addField(QStringLiteral("QRDBText1"), ret(126.2, 3.2, 5.8), QStringLiteral("DIA_VENCIMENTO"), kFonte, Qt::AlignHCenter);
    nota.addLabel(QStringLiteral("QRLabel3"), ret(132.8, 3.2, 5), QStringLiteral("de"), kFonte);
    nota.addField(QStringLiteral("QRDBText2"), ret(138.4, 3.2, 33.3), QStringLiteral("MES_VENCIMENTO"), kFonte, Qt::AlignHCenter);
    nota.addLabel(QStringLiteral("QRLabel4"), ret(172.0, 3.2, 4.5), QStringLiteral("de"), kFonte);
    nota.addField(QStringLiteral("QRDBText3"), ret(176.7, 3.2, 9.8), QStringLiteral("ANO_VENCIMENTO"), kFonte, Qt::AlignRight);
    nota.addLabel(QStringLiteral("QRLabel5"), ret(3.7, 11.9, 5.5, 5), QStringLiteral("Nº"), kNegrito);
    nota.addField(QStringLiteral("QRDBText4"), ret(9.3, 11.9, 60, 5), QStringLiteral("NUMERO_TITULO"), kNegrito);
    nota.addField(QStringLiteral("QRDBText5"), ret(150.3, 11.9, 36.2, 5), QStringLiteral("VALOR"), kNegrito, Qt::AlignRight,
                  QStringLiteral("R$,0.00"));
    nota.addLabel(QStringLiteral("QRLabel6"), ret(3.7, 19.8, 10), QStringLiteral("Ao (s)"), kFonte);
    // The empty labels are filled before each note is printed. Their widths decide the wrapping as
    // well as the position: here 171.7 mm for the first line and 100.5 for the second, so resizing
    // one changes where the text breaks.
    nota.addLabel(QStringLiteral("Linha1ExtensoData"), ret(14.3, 19.8, 171.7), {}, kFonte);
    nota.addLabel(QStringLiteral("Linha2ExtensoData"), ret(3.7, 25.4, 100.5), {}, kFonte);
    nota.addLabel(QStringLiteral("QRLabel7"), ret(105.8, 25.7, 80.7), QStringLiteral("pagarei por esta única via de NOTA PROMISSÓRIA"),
                  kFonte, Qt::AlignRight);
    nota.addLabel(QStringLiteral("QRLabel8"), ret(3.7, 31.0, 5), QStringLiteral("ao"), kFonte);
    nota.addField(QStringLiteral("QRDBText6"), ret(9.0, 31.0, 97.6), QStringLiteral("RAZAO_SOCIAL_EMPRESA"), kFonte);
    nota.addLabel(QStringLiteral("QRLabel9"), ret(109.5, 31.0, 19), QStringLiteral("CPF/CNPJ"), kFonte);
    nota.addField(QStringLiteral("QRDBText7"), ret(129.1, 31.0, 53.2), QStringLiteral("CGC_EMPRESA"), kFonte);
    nota.addLabel(QStringLiteral("QRLabel10"), ret(3.7, 38.1, 47), QStringLiteral("ou à sua ordem, a quantia de"), kFonte);
    nota.addLabel(QStringLiteral("Linha1ValorExtenso"), ret(50.8, 38.1, 135.7), {}, kFonte);
    nota.addLabel(QStringLiteral("Linha2ValorExtenso"), ret(3.7, 43.7, 182.8), {}, kFonte);
    nota.addLabel(QStringLiteral("QRLabel11"), ret(3.7, 50.0, 69), QStringLiteral("em moeda corrente deste país, pagável em "), kFonte);
    nota.addField(QStringLiteral("QRDBText8"), ret(72.8, 50.0, 113.0), QStringLiteral("CIDADE_UF"), kFonte);
    nota.addLabel(QStringLiteral("QRLabel12"), ret(3.7, 59.5, 15.5), QStringLiteral("Emitente:"), kFonte);
    nota.addField(QStringLiteral("QRDBText9"), ret(19.6, 59.5, 90.2), QStringLiteral("RAZAO_SOCIAL_CLIENTE"), kFonte);
    nota.addField(QStringLiteral("QRDBText10"), ret(115.1, 59.0, 70.4), QStringLiteral("DATA_EMISSAO"), kFonte, Qt::AlignHCenter);
    nota.addLabel(QStringLiteral("QRLabel13"), ret(3.7, 64.6, 19), QStringLiteral("CPF/CNPJ:"), kFonte);
    nota.addField(QStringLiteral("QRDBText11"), ret(23.3, 64.6, 41.0), QStringLiteral("CGC_CLIENTE"), kFonte);
    nota.addField(QStringLiteral("QRDBText12"), ret(65.6, 64.6, 44.5), QStringLiteral("RG_CLIENTE"), kFonte);
    nota.addLabel(QStringLiteral("QRLabel14"), ret(3.7, 70.1, 16.5), QStringLiteral("Endereço:"), kFonte);
    nota.addField(QStringLiteral("QRDBText13"), ret(20.4, 70.1, 89.7), QStringLiteral("ENDERECO_CLIENTE"), kFonte);
    nota.addLine(QStringLiteral("QRShape2"), QPointF(mm(115.4), mm(69.6)), QPointF(mm(185.5), mm(69.6)));
    // The handler works on the band it receives, because nota itself is moved into master on the
    // next line.
    nota.beforePrint = [this](Band &band, bool &) { DetailBand1BeforePrint(band); };
    master.detail = std::move(nota);

    Section titulos;
    titulos.name = QStringLiteral("QRSubDetail1");
    titulos.dataSet = &Q_Titulos;
    // A note with no linked receipts asks for no list at all, heading included.
    titulos.printIfEmpty = false;
    Band cabecalho(QStringLiteral("GroupHeaderBand1"), mm(5.56));
    cabecalho.frameSides = AllSides;
    cabecalho.addLabel(QStringLiteral("QRLabel15"), ret(76.2, 0.5, 30.7), QStringLiteral("Número Título"), kFonte);
    cabecalho.addLabel(QStringLiteral("QRLabel16"), ret(116.4, 0.5, 30.7), QStringLiteral("Valor Título"), kFonte, Qt::AlignRight);
    cabecalho.addLabel(QStringLiteral("QRLabel17"), ret(154.5, 0.5, 30.7), QStringLiteral("Valor Liquidado"), kFonte, Qt::AlignRight);
    cabecalho.beforePrint = [](Band &, bool &) {};
    titulos.header = std::move(cabecalho);
    Band linha(QStringLiteral("QRSubDetail1"), mm(4.76));
    // The sides add up to one box around the list: the heading has all four, the rows just left
    // and right, and the footer closes the bottom.
    linha.frameSides = LeftSide | RightSide;
    // Both the hook below and DetailBand1BeforePrint() find this label by its name, so a new name
    // has to be changed there too.
    linha.addLabel(QStringLiteral("qrl_mensagem"), ret(5.3, 0.3, 70), QStringLiteral("Nota Promissória referente ao(s) Título(s) :"), kFonte);
    linha.addField(QStringLiteral("QRDBText14"), ret(76.2, 0.3, 29.9), QStringLiteral("NUMERO_TITULO"), kFonte);
    linha.addField(QStringLiteral("QRDBText15"), ret(116.4, 0.3, 30.7), QStringLiteral("VALOR"), kFonte, Qt::AlignRight, QStringLiteral(",0.00"));
    linha.addField(QStringLiteral("QRDBText16"), ret(154.5, 0.3, 30.7), QStringLiteral("VALOR_LIQUIDO"), kFonte, Qt::AlignRight,
                   QStringLiteral(",0.00"));
    // The sentence goes beside the first settled title of each note only.
    linha.afterPrint = [](Band &band) { band.item(QStringLiteral("qrl_mensagem")).enabled = false; };
    titulos.detail = std::move(linha);
    Band rodape(QStringLiteral("GroupFooterBand1"), mm(1.59));
    rodape.frameSides = BottomSide;
    titulos.footer = std::move(rodape);
    // DetailBand1BeforePrint() takes this section with subDetails.front(), so it has to stay the
    // first one.
    master.subDetails.push_back(std::move(titulos));
}

void TF_RRelatorioNotaPromissoria::DetailBand1BeforePrint(Band &band) {
    // The query is closed, given the key of the current note and opened again, so that the list
    // printed after this band belongs to this note and not to the one before.
    Q_Titulos.close();
    Q_Titulos.paramByName(QStringLiteral("sequencial_titulo_receber"))
        .setAsFloat(Q_Relatorio.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat());
    Q_Titulos.open();
    // The row's afterPrint switched the sentence off during the previous note, so each new note
    // has to switch it on again.
    master.subDetails.front().detail->item(QStringLiteral("qrl_mensagem")).enabled = true;

    // The day arrives as text such as "05" and becomes the number 5 before it is spelled. The
    // literal that follows has no leading blank, so a gap before "dia(s)" has to come from the
    // spelled text itself.
    Extenso2.setValue(Q_Relatorio.fieldByName(QStringLiteral("DIA_VENCIMENTO")).asString().toDouble());
    QString data = Extenso2.Text() + QStringLiteral("dia(s) do mês de ") + Q_Relatorio.fieldByName(QStringLiteral("MES_VENCIMENTO")).asString()
                   + QStringLiteral(" do ano de ");
    // Extenso2 is used again for the year, which works because the words for the day are already
    // copied into data.
    Extenso2.setValue(Q_Relatorio.fieldByName(QStringLiteral("ANO_VENCIMENTO")).asString().toDouble());
    data += Extenso2.Text();
    // Writes one text over a pair of labels, taking the font of the first and the width of each.
    // value() gives an empty string if a line is absent.
    const auto preenche = [&band](const QString &texto, const char *linha1, const char *linha2) {
        BandItem &l1 = band.item(QString::fromLatin1(linha1));
        BandItem &l2 = band.item(QString::fromLatin1(linha2));
        const QStringList linhas = LinhasPorExtenso(texto, l1.item.font, l1.item.rect.width(), l2.item.rect.width());
        l1.item.text = linhas.value(0);
        l2.item.text = linhas.value(1);
    };
    preenche(data, "Linha1ExtensoData", "Linha2ExtensoData");
    // The value goes through Extenso1, whose currency names were left in place, while the day and
    // year above use the bare numbers of Extenso2.
    Extenso1.setValue(Q_Relatorio.fieldByName(QStringLiteral("VALOR")).asFloat());
    preenche(Extenso1.Text(), "Linha1ValorExtenso", "Linha2ValorExtenso");
}
