/*
 * Builds the landscape listing of payables from the rows of an open list and shows it in a
 * preview. Listagem sets up the title band and columns, then generates the document while the
 * list's controls are off, putting the list back on its row whether or not that succeeds.
 * ImprimeListagem wraps the finished document for the preview dialog.
 */
#include "payables/ListagemTituloPagar.h"

#include "frame/U_KAVRA.h"
#include "frame/U_Relatorio_Default.h"
#include "payables/ColunasRelatorio.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Application.h"

namespace ListagemTituloPagar {

kavra::report::Document Listagem(kavra::db::DataSet &Lista, const Marcas &M, const QString &Empresa) {
    TF_Relatorio_Default r;
    r.title = QStringLiteral("Listagem de Títulos a Pagar");
    r.QRLabel1().item.text = r.title;
    r.Paisagem();
    r.titleBand.emplace(QStringLiteral("Cabecalho"), 32);
    r.titleBand->addLabel(QStringLiteral("Empresa"), {0, 0, 500, 14}, Empresa);
    r.titleBand->addLabel(QStringLiteral("Usuario"), {760, 0, 250, 14}, u"Usuário: "_qs + UsuarioAtual());
    // Shows a filter as a ticked or empty box: "[X] Abertos" when set, "[ ] Abertos" when not.
    auto marca = [](bool m, const QString &t) { return (m ? u"[X] "_qs : u"[ ] "_qs) + t; };
    r.titleBand->addLabel(QStringLiteral("Marcas"), {0, 16, 700, 14},
                          marca(M.abertos, u"Abertos"_qs) + u"   "_qs + marca(M.liquidados, u"Liquidados"_qs) + u"   "_qs
                              + marca(M.vencidos, u"Vencidos"_qs) + u"   "_qs + marca(M.pagFor, u"PagFor"_qs));
    // The numbers are left edge and width. Each column starts two units after the one before ends,
    // as in 32 + 55 + 2 = 89, so a new width moves all columns to its right.
    static const QList<ColunaRelatorio> colunas{
        {"Emp.", "CODIGO_EMPRESA", 0, 30, false},
        {"Chave", "SEQUENCIAL_TITULO_PAGAR", 32, 55, false},
        {"Esp.", "CODIGO_ESPECIE", 89, 30, false},
        {"Número", "NUMERO_TITULO", 121, 80, false},
        {"Favorecido", "RAZAO_SOCIAL_FORNECEDOR", 203, 220, false},
        {"Emissão", "DATA_EMISSAO", 425, 62, false},
        {"Vencimento", "DATA_VENCIMENTO", 489, 62, false},
        {"Vr. Original", "VALOR", 553, 80, true},
        {"Vr. Aberto", "VALOR_ABERTO", 635, 80, true},
        {"Vr. Atualizado", "VALOR_ATUALIZADO", 717, 80, true},
        {"Vr.Pago", "VALOR_PAGO", 799, 80, true},
    };
    MontaColunasRelatorio(r, Lista, colunas);
    r.CarregaLogotipo();
    // The grid stays still while the report walks its rows.
    const auto marcador = Lista.bookmark();
    Lista.disableControls();
    kavra::report::Document d;
    try {
        d = r.Gera();
    } catch (...) {
        // Both ways out restore the row before the controls, so the grid does not wake on the row
        // where the walk stopped. The bare throw passes the same exception on.
        Lista.gotoBookmark(marcador);
        Lista.enableControls();
        throw;
    }
    Lista.gotoBookmark(marcador);
    Lista.enableControls();
    return d;
}

void ImprimeListagem(kavra::db::DataSet &Lista, const Marcas &M, const QString &Empresa) {
    // The document is complete here, with the list's row and controls restored, before the preview
    // opens.
    TRelatorioVisualizacao documento(Listagem(Lista, M, Empresa));
    kavra::ui::Application::instance().dialogs().preview(documento);
}

} // namespace ListagemTituloPagar
