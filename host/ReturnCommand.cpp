/*
 * Runs a bank's return-file job and prints the resulting rows as a text table. The command builds
 * the form on the host's connection, fills in layout and path, then calls the export named after
 * the layout with that form; the printer reads the form's query, labels and summary, so it must
 * come after the job. With windows visible the form is also shown, and its handlers run the job
 * again for a new path.
 */
#include "host/ReturnCommand.h"

#include "host_api/TF_Processar_Retorno.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace kavra::host {

namespace {

// The columns printed, with their captions and widths.
struct ColunaImpressa {
    const char *campo;
    const char *titulo;
    int largura;
};
// Printed in this order; largura counts characters. The IR1 entry stands for all five occurrence
// fields, which ImprimeRetorno joins into one cell.
constexpr ColunaImpressa kImpressas[] = {
    {"ID", "ID", 4},
    {"SITUACAO", "Situação", 10},
    {"FORNECEDOR", "Nome Fornecedor", 30},
    {"CAMPO_TOTAL", "Campo Total", 51},   // the column's width: a payee's name is not cut
    {"NUMERO_PAGAMENTO", "Nr. Pagamento", 14},
    {"VALOR_PAGAMENTO", "Valor Pagamento", 16},
    {"DATA_VENCIMENTO", "Vencimento", 11},
    {"DATA_PAGAMENTO", "Pagamento", 11},
    {"IR1", "Ocorrências", 12},
    {"NUMERO_TITULO", "Chave Título", 12},
    {"AGENDAMENTO", "Agendado", 8},
};

QString texto(kavra::db::Field &f) {
    if (f.isNull()) return {};
    if (f.fieldName() == u"VALOR_PAGAMENTO") return ptbr::formatMoney(f.asFloat());
    return f.asString();
}

// IR1 to IR5 in one cell.
QString ocorrencias(kavra::db::Query &q) {
    QStringList codigos;
    for (int i = 1; i <= 5; ++i) {
        const QString c = q.fieldByName(u"IR"_qs + QString::number(i)).asString();
        // Empty codes are skipped, so "00" in IR1 and "BD" in IR3 give "00 BD".
        if (!c.isEmpty()) codigos << c;
    }
    return codigos.join(u' ');
}

ProcessarRetornoProc exportacao(HostContext &context, const QString &leiaute) {
    const QByteArray nome = NomeExportacaoRetorno(leiaute).toLatin1();
    return context.proc<ProcessarRetornoProc>(nome.constData());
}

int retorno(HostContext &context) {
    QString leiaute, arquivo;
    const QStringList &args = context.arguments;
    for (int i = 0; i + 1 < args.size(); ++i) {
        // The inner ++i steps over the value, so it is not taken for a flag; a flag in last place
        // has no value and is ignored.
        if (args[i] == u"--banco") leiaute = args[++i];
        else if (args[i] == u"--arquivo") arquivo = args[++i];
    }
    // Declared before the form, so it is destroyed after it.
    kavra::db::Database base(QStringLiteral("Host_Retorno"));
    base.attach(&context.connection);
    TF_Processar_Retorno tela(nullptr, &base);
    TF_Processar_Retorno *variavel = &tela;
    const bool janela = telasVisiveis();
    // A file picked or typed runs the job of the bank on the screen, as the
    // host does; the same file is read once.
    QString lido;
    auto processa = [&] {
        const QString caminho = tela.Edit2->text().trimmed();
        if (caminho.isEmpty() || caminho == lido || !tela.isVisible()) return;
        // Noted before the job runs: Qt can emit editingFinished on Enter and again on focus loss,
        // and the second must not read the file again.
        lido = caminho;
        exportacao(context, tela.edtBanco->text())(&variavel);
    };
    auto escolhe = tela.b_arquivo->onClick;
    tela.b_arquivo->onClick = [&](QObject *sender) {
        escolhe(sender);
        // Forgets the last path, so picking the same file again does run the job.
        lido.clear();
        processa();
    };
    QObject::connect(tela.Edit2, &QLineEdit::editingFinished, &tela,
                     [&] { ui::Application::instance().guard(processa); });
    // Filled before the check below, so a window opened with one argument missing still shows the
    // other.
    tela.edtBanco->setText(leiaute);
    tela.Edit2->setText(arquivo);
    if (leiaute.isEmpty() || arquivo.isEmpty()) {
        if (janela) {
            tela.showModal();
            return 0;
        }
        context.out << "uso: retorno --banco LEIAUTE --arquivo ARQUIVO\n";
        return 2;
    }
    exportacao(context, leiaute)(&variavel);   // an Abort (refused file) goes on to the host
    ImprimeRetorno(tela, context.out);
    if (janela) tela.showModal();
    return 0;
}

} // namespace

QString NomeExportacaoRetorno(const QString &Leiaute) {
    // " BRASIL " gives "ex_processar_retorno_brasil".
    return QStringLiteral("ex_processar_retorno_") + Leiaute.trimmed().toLower();
}

void ImprimeRetorno(TF_Processar_Retorno &Tela, QTextStream &Saida) {
    kavra::db::Query &q = *Tela.Q_Retorno;
    Saida << Tela.Label8->text() << " (TipoArquivoRetorno " << Tela.TipoArquivoRetorno << ", Processa Retorno "
          << (Tela.b_processa->isEnabled() ? "habilitado" : "desabilitado") << ")\n";
    QString linha;
    for (const ColunaImpressa &c : kImpressas) linha += QString::fromUtf8(c.titulo).leftJustified(c.largura) + u' ';
    Saida << linha.trimmed() << '\n';
    // The loop moves the query's cursor; the row is restored afterwards for the form that may be
    // shown next.
    const int atual = q.recNo();
    int registros = 0;
    for (q.first(); q.isActive() && !q.eof(); q.next(), ++registros) {
        linha.clear();
        for (const ColunaImpressa &c : kImpressas) {
            const QString valor = qstrcmp(c.campo, "IR1") == 0 ? ocorrencias(q) : texto(q.fieldByName(QLatin1String(c.campo)));
            // The true cuts longer values to keep the columns aligned: a 35-character supplier
            // name prints its first 30.
            linha += valor.leftJustified(c.largura, u' ', true) + u' ';
        }
        Saida << linha.trimmed() << '\n';
    }
    if (q.isActive()) q.setRecNo(atual);
    Saida << registros << (registros == 1 ? " registro\n" : " registros\n");
    for (const QString &s : Tela.SemPagamento) Saida << s << '\n';
    if (!Tela.Resumo.isEmpty()) Saida << Tela.Resumo << '\n';
}

HostCommand ComandoRetorno() {
    return {QStringLiteral("retorno"),
            QStringLiteral("--banco LEIAUTE --arquivo ARQUIVO: lê o arquivo de retorno do banco e mostra o resultado"), retorno};
}

} // namespace kavra::host
