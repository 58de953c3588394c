/*
 * Previews or prints receipts for the movements selected on the cheque screen. Both buttons end in
 * executa, which reads the selection and the account from that screen, fills a receipt report that
 * lives for one run, and shows or prints it. FTela is borrowed and read on each run, so the cheque
 * screen must outlive this form.
 */
#include "payables/U_Relatorio_Recibo.h"

#include "frame/U_KAVRA.h"
#include "payables/U_Impressao_Cheque_Brisoma.h"
#include "payables/U_Recibo_Cheque.h"
#include "platform/report/Render.h"

#include <QPrintDialog>
#include <QPrinter>

using namespace kavra;

TF_Relatorio_Recibo::TF_Relatorio_Recibo(QWidget *parent, TF_Impressao_Cheque_Brisoma *Tela) : TF_Print_Form(parent), FTela(Tela) {
    setObjectName(QStringLiteral("F_Relatorio_Recibo"));
    setCaption(QStringLiteral("Impressão de Recibos"));
    resize(360, 80);
    EscolheImpressora = [this] { return DialogoImpressao(this, Impressora, PrintDialog1)->exec() == QDialog::Accepted; };
    B_Visualiza->onClick = [this](QObject *s) { B_VisualizaClick(s); };
    B_Imprime->onClick = [this](QObject *s) { B_ImprimeClick(s); };
}

void TF_Relatorio_Recibo::B_VisualizaClick(QObject *) { executa(false); }

void TF_Relatorio_Recibo::B_ImprimeClick(QObject *) { executa(true); }

void TF_Relatorio_Recibo::executa(bool Imprime) {
    if (!EscolheImpressora()) return;
    const QList<double> movimentos = FTela->MovimentosSelecionados();
    if (Imprime && !EscolheImpressora()) return;
    TF_Recibo_Cheque recibo;
    if (movimentos.isEmpty()) return;
    recibo.PreparaConsulta(movimentos, EmpresaAtual().toDouble(),
                           FTela->Q_Work.fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).asFloat());
    recibo.Q_Recibo.open();
    if (!Imprime) {
        recibo.Visualiza();
        return;
    }
    const report::Document documento = recibo.Gera();
    // A receipt with no pages prints nothing; the printer is tested because it is dereferenced
    // just below.
    if (documento.pageCount() == 0 || !Impressora) return;
    report::printDocument(documento, *Impressora);
}
