/*
 * Prints the differences recorded when bank slips were approved, showing the old and new value of
 * each changed field. The form holds the query, and a report class private to this file lays out
 * the page and takes its rows from that query. Pr_ImprimeDivergenciaHomologacao ties them
 * together: it opens the query, builds the report over it, shows it and closes the query again.
 * The field names in the layout must match the column aliases in the SQL.
 */
#include "receivables/U_Rel_DivergenciaHomologacao.h"

#include "frame/U_KAVRA.h"
#include "frame/U_Relatorio_Default.h"

using namespace kavra;
using kavra::report::Band;
using kavra::report::Font;
using kavra::report::Source;

namespace {

class RelatorioDivergencias : public TRelatorioBanda {
public:
    // Keeps a pointer to rows, not a copy, so the data set must outlive the report.
    explicit RelatorioDivergencias(db::DataSet &rows) {
        title = QStringLiteral("Divergências Homologação Boleto");
        // The page is US Letter, 8.5 by 11 inches, with margins of a quarter inch (6.35 mm).
        page.paperWidthMm = 215.9;
        page.paperHeightMm = 279.4;
        page.marginTopMm = page.marginLeftMm = page.marginRightMm = page.marginBottomMm = 6.35;
        // Read after the page size and margins are set; positions on the right-hand side are
        // worked out from this width.
        const double w = bandWidth();
        const Font italic{QStringLiteral("Arial"), 7, false, true};
        const Font plain{QStringLiteral("Arial"), 7};
        const Font bold{QStringLiteral("Arial"), 7, true};
        pageHeader = Band(QStringLiteral("Cabecalho"), 130);
        // Starting at w / 2 - 60 centres the box, which is 120 wide.
        pageHeader->addImage(QStringLiteral("QRImage1"), {w / 2 - 60, 0, 120, 40}, LogotipoPadrao(), report::ImageFit::Proportional);
        pageHeader->addLabel(QStringLiteral("ppLbl_TituRelatorio"), {w - 300, 42, 300, 16}, title, {QStringLiteral("Arial"), 11, true},
                             Qt::AlignRight);
        // The five rows of 11 take y from 60 to 115, so the first rule falls at 117 and the
        // headings at 119. Another row moves these down, but the band height is fixed and has to
        // be raised by hand.
        double y = 60;
        for (const auto &[rotulo, campo] : {std::pair{"Empresa:", "RAZAO_SOCIAL"}, std::pair{"Banco:", "BANCO_DESCRICAO"},
                                           std::pair{"Agência:", "AGENCIA_DESCRICAO"}, std::pair{"Conta Corrente:", "CONTA_DESCRICAO"},
                                           std::pair{"Espécie Cobrança:", "ESPECIE_COBRANCA_DESCRICAO"}}) {
            pageHeader->addLabel(u"L_"_qs + QString::fromLatin1(campo), {0, y, 90, 11}, QString::fromUtf8(rotulo), italic);
            pageHeader->addField(QString::fromLatin1(campo), {92, y, w - 92, 11}, QString::fromLatin1(campo), plain);
            y += 11;
        }
        pageHeader->addLine(QStringLiteral("Regua1"), {0, y + 2}, {w, y + 2});
        pageHeader->addLabel(QStringLiteral("H_Campo"), {0, y + 4, 200, 11}, QStringLiteral("Campo Alterado"), bold);
        pageHeader->addLabel(QStringLiteral("H_Antigo"), {205, y + 4, 250, 11}, QStringLiteral("Valor Antigo"), bold);
        pageHeader->addLabel(QStringLiteral("H_Novo"), {460, y + 4, w - 460, 11}, QStringLiteral("Valor Novo"), bold);
        pageHeader->addLine(QStringLiteral("Regua2"), {0, y + 17}, {w, y + 17});
        master.dataSet = &rows;
        master.detail = Band(QStringLiteral("Detalhe"), 24);
        // The three columns start at 0, 205 and 460 like their headings, and the last takes the
        // width that is left. Move a heading and its field together.
        master.detail->addField(QStringLiteral("CAMPO_ALTERADO"), {0, 1, 200, 22}, QStringLiteral("CAMPO_ALTERADO"), plain);
        master.detail->addField(QStringLiteral("VALOR_ANTIGO"), {205, 1, 250, 22}, QStringLiteral("VALOR_ANTIGO"), plain);
        master.detail->addField(QStringLiteral("VALOR_NOVO"), {460, 1, w - 460, 22}, QStringLiteral("VALOR_NOVO"), plain);
        const Font footer{QStringLiteral("Arial"), 8};
        pageFooter = Band(QStringLiteral("Rodape"), 20);
        pageFooter->addLabel(QStringLiteral("Sistema"), {0, 4, 130, 12}, QStringLiteral("TARVOLEN Software"), footer);
        pageFooter->addLabel(QStringLiteral("ppabl_USUARIO"), {135, 4, 200, 12}, u"Usuário: "_qs + UsuarioAtual(), footer);
        pageFooter->addSystem(QStringLiteral("Emissao"), {340, 4, 160, 12}, Source::PrintDateTime, QStringLiteral("Emissão: "), footer)
            .format = QStringLiteral("dd/mm/yyyy h:nn");
        // The page number is right-aligned and ends at w - 40, where the next field starts with
        // its slash, so the two read as one, such as 2/5.
        pageFooter->addSystem(QStringLiteral("Pagina"), {w - 90, 4, 50, 12}, Source::PageNumber, {}, footer, Qt::AlignRight);
        pageFooter->addSystem(QStringLiteral("Paginas"), {w - 40, 4, 40, 12}, Source::PageCount, QStringLiteral("/"), footer);
    }
};

} // namespace

TF_Rel_DivergenciaHomologacao::TF_Rel_DivergenciaHomologacao(QWidget *parent) : TFilter(parent) {
    setObjectName(QStringLiteral("F_Rel_DivergenciaHomologacao"));
    Q_DivergenciaHomologacaoBoleto.name = QStringLiteral("Q_DivergenciaHomologacaoBoleto");
    // There are no parameters, so each print covers the whole table. The inner joins drop a
    // difference whose title, account, company, agency, bank or collection type is not found. The
    // agency is matched on bank and agency code together. lpad writes company 7 as (07).
    Q_DivergenciaHomologacaoBoleto.sql().setText(QStringLiteral(
        "select d.sequencial_conta_corrente,\n"
        "       ec.id_especie_cobranca || ' - ' || ec.descricao especie_cobranca_descricao,\n"
        "       d.sequencial_titulo_receber,\n"
        "       '(' || lpad(tr.codigo_empresa, 2, '0') || ')' || e.razao_social razao_social,\n"
        "       tr.codigo_banco || ' - ' || b.nome banco_descricao,\n"
        "       ag.codigo_agencia || ' - ' || ag.nome agencia_descricao,\n"
        "       cc.numero_conta || '-' || cc.digito_conta || ' - ' || cc.nome conta_descricao,\n"
        "       d.campo_alterado, d.valor_antigo, d.valor_novo\n"
        "  from kavra_fin.divergencia_homologacao_boleto d\n"
        " inner join kavra_fin.conta_corrente cc on cc.sequencial_conta_corrente = d.sequencial_conta_corrente\n"
        " inner join kavra_fin.titulo_receber tr on tr.sequencial_titulo_receber = d.sequencial_titulo_receber\n"
        " inner join kavra_fis.empresa e on e.codigo_empresa = tr.codigo_empresa\n"
        " inner join kavra_fin.especie_cobranca ec on ec.id_especie_cobranca = d.id_especie_cobranca\n"
        " inner join kavra_fin.agencia ag on ag.codigo_banco = cc.codigo_banco and ag.codigo_agencia = cc.codigo_agencia\n"
        " inner join kavra_fin.banco b on b.codigo_banco = ag.codigo_banco\n"
        " order by d.campo_alterado"));
}

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao() {
    // Closes the query on the way out, also when opening or showing throws. It is declared before
    // the report and is therefore destroyed after it, so the rows stay open for as long as the
    // report exists.
    struct Fecha {
        db::Query &q;
        ~Fecha() { q.close(); }
    } fecha{Q_DivergenciaHomologacaoBoleto};
    // Forces a fresh read if the query was left open elsewhere.
    Q_DivergenciaHomologacaoBoleto.close();
    Q_DivergenciaHomologacaoBoleto.open();
    RelatorioDivergencias relatorio(Q_DivergenciaHomologacaoBoleto);
    relatorio.Visualiza();
}
