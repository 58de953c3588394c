/*
 * Turns amounts, payees and dates into fixed-width text and prints it at the character positions
 * of a bank's cheque form. For the fronts, an amount becomes figures and upper-case words,
 * LinhasExtenso splits the words over two lines, and ImprimeFrentes places them. ImprimeVersos
 * prints the lists of paid titles as a separate job. Both place cheques side by side and return
 * false only when the printer set-up is cancelled.
 */
#include "payables/ImpressaoCheque.h"

#include "frame/Extenso.h"
#include "host_api/TRDprint.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"

#include <algorithm>
#include <optional>

namespace ImpressaoCheque {

namespace {

// The last character position the two lines of words reach.
constexpr int kFimExtenso = 110;
// Padding width for the payee, not a limit: NominalCheque leaves longer names uncut.
constexpr int kLarguraNominal = 55;

// Appends the characters of E at positions Inicio..Fim. Past the end of E the
// first empty position adds nothing and the second closes the line with
// asterisks up to Limite and ")"; returns that closing position.
std::optional<int> percorre(const QString &E, int Inicio, int Fim, int Limite, QString &Linha) {
    int vazias = 0;
    for (int i = Inicio; i <= Fim; ++i) {
        if (i <= E.size()) {
            Linha += E.at(i - 1);
        } else if (++vazias == 2) {
            Linha += QString(std::max(0, Limite - i), u'*') + u')';
            return i;
        }
    }
    return std::nullopt;
}

// A page as wide as the cheques side by side and as long as the bank's form;
// false when the user cancels the printer set-up (the document is dropped).
bool abreFolhas(kavra::host_api::TRDprint &Impressora, const LeiauteCheque &Leiaute) {
    Impressora.TamanhoQteColunas = Leiaute.Largura * std::max(1, Leiaute.QuantidadeCheques);
    Impressora.TamanhoQteLinhas = Leiaute.QuantidadeLinhas;
    Impressora.Abrir();
    if (Impressora.Setup()) return true;
    // Setup runs on a job that is already open, so a cancel must drop it here; the callers just
    // return.
    Impressora.Descartar();
    return false;
}

} // namespace

QString NomeMesPortugues(int Mes) {
    static const char *const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                        "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    return Mes >= 1 && Mes <= 12 ? QString::fromUtf8(nomes[Mes - 1]) : QString();
}

QString FiguraCheque(double Valor) { return kavra::ptbr::formatFloat(QStringLiteral("###,###,##0.00"), Valor); }

// Only a to z are raised, so accented letters stay small: "três" becomes "TRêS". The length does
// not change.
QString ExtensoMaiusculo(double Valor) {
    QString E = TExtenso::GetExtensoFmt(Valor, QStringLiteral("real"), QStringLiteral("reais"),
                                        QStringLiteral("centavo"), QStringLiteral("centavos"));
    for (QChar &c : E)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - (u'a' - u'A'));
    return E;
}

Extenso LinhasExtenso(const QString &E, const QString &V, bool RepeteValor) {
    if (E.size() > kFimExtenso)
        throw kavra::Exception(QStringLiteral("Valor por extenso não cabe nas duas linhas do cheque !"));
    const int n = int(V.size());
    const int fim1 = RepeteValor ? 52 - n : 55;
    const int limite2 = RepeteValor ? 107 - n : kFimExtenso;

    Extenso linhas;
    linhas.Linha1 = RepeteValor ? u'(' + V + u")("_qs : u"("_qs;
    if (const auto fecho = percorre(E, 1, fim1, fim1, linhas.Linha1)) {
        const int asteriscos = (RepeteValor ? 57 : 54) + (*fecho == fim1 ? 1 : 0);
        linhas.Linha2 = u'(' + QString(asteriscos, u'*') + u')';
    } else {
        percorre(E, fim1 + 1, kFimExtenso, limite2, linhas.Linha2);
    }
    return linhas;
}

QString NominalCheque(const QString &Nominal) {
    return Nominal + QString(std::max(0, kLarguraNominal - int(Nominal.size())), u'*');
}

// The year is left out because ImprimeFrentes prints it at its own position.
QString LinhaData(const QString &Cidade, kavra::DateTime Data) {
    return Cidade + u", "_qs + kavra::ptbr::formatDateTime(QStringLiteral("dd"), Data) + u"    "_qs +
           NomeMesPortugues(Data.month());
}

bool ImprimeFrentes(kavra::host_api::TRDprint &Impressora, const LeiauteCheque &Leiaute, const QString &Cidade,
                    const std::vector<Cheque> &Cheques) {
    if (Cheques.empty()) return true;
    const int porPagina = std::max(1, Leiaute.QuantidadeCheques);

    // Every cheque's words are checked before the job opens.
    std::vector<Extenso> extensos;
    extensos.reserve(Cheques.size());
    for (const Cheque &c : Cheques)
        extensos.push_back(LinhasExtenso(ExtensoMaiusculo(c.Valor), FiguraCheque(c.Valor), c.RepeteValorNoExtenso));

    // The line pitch is set before abreFolhas opens the job.
    Impressora.TamanhoQteLPP = Leiaute.Oitavos ? kavra::host_api::Oito : kavra::host_api::Seis;
    if (!abreFolhas(Impressora, Leiaute)) return false;
    for (std::size_t i = 0; i < Cheques.size(); ++i) {
        // With three cheques of width 80 per page, index 4 falls in slot 1, shifted by 80 columns,
        // and index 3 starts the second page.
        const int k = int(i % std::size_t(porPagina));
        if (i > 0 && k == 0) Impressora.Novapagina();
        const int desloca = Leiaute.Largura * k;
        const auto imp = [&](const Posicao &p, const QString &texto) {
            Impressora.Imp(p.Linha, p.Coluna + desloca, texto);
        };
        const Cheque &c = Cheques[i];
        imp(Leiaute.Valor, u'(' + FiguraCheque(c.Valor) + u')');
        imp(Leiaute.Extenso1, extensos[i].Linha1);
        imp(Leiaute.Extenso2, extensos[i].Linha2);
        imp(Leiaute.Nominal, NominalCheque(c.Nominal));
        imp(Leiaute.Data, LinhaData(Cidade, c.Data));
        imp(Leiaute.Ano, QString::number(c.Data.year()));
    }
    Impressora.Fechar();
    return true;
}

QString RelacaoTitulos(const std::vector<TituloVerso> &Titulos) {
    QStringList itens;
    for (const TituloVerso &t : Titulos) {
        const QString banco = t.NumeroTituloBanco.trimmed();
        // A lone "." or "-" counts as no bank number, so kind "DP" with own number 123 gives
        // "DP-123".
        const bool semNumeroBanco = banco.isEmpty() || banco == u"." || banco == u"-";
        itens << t.Especie.trimmed() + u'-' + (semNumeroBanco ? t.NumeroTitulo.trimmed() : banco);
    }
    return itens.join(u", "_qs);
}

bool ImprimeVersos(kavra::host_api::TRDprint &Impressora, const LeiauteCheque &Leiaute,
                   const std::vector<std::vector<TituloVerso>> &TitulosPorCheque) {
    QStringList relacoes;
    // Cheques without titles take up no slot on the page.
    for (const auto &titulos : TitulosPorCheque)
        if (!titulos.empty()) relacoes << RelacaoTitulos(titulos);
    if (relacoes.isEmpty()) return true;
    const int porPagina = std::max(1, Leiaute.QuantidadeCheques);

    if (!abreFolhas(Impressora, Leiaute)) return false;
    const int L = Leiaute.Extenso1.Linha;
    for (int i = 0; i < relacoes.size(); ++i) {
        const int k = i % porPagina;
        if (i > 0 && k == 0) Impressora.Novapagina();
        const int C = Leiaute.Largura * k + 5;
        const QString &relacao = relacoes[i];
        Impressora.Imp(L, C, QStringLiteral("Este cheque destina-se ao pagamento de: "));
        // The heading fills 40 columns, leaving room for 20 characters beside it. A list of 150
        // characters continues in rows of 60, 60 and 10.
        Impressora.Imp(L, C + 41, relacao.left(20));
        // Characters 21 to 320 follow in five lines of 60; the rest is not printed.
        for (int n = 0; n < 5 && 20 + 60 * n < relacao.size(); ++n)
            Impressora.Imp(L + 1 + n, C, relacao.mid(20 + 60 * n, 60));
    }
    Impressora.Fechar();
    return true;
}

} // namespace ImpressaoCheque
