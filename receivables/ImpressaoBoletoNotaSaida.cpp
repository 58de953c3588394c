/*
 * Prints boletos on pre-printed forms, one page per title, and records the bank number each title
 * received. A form is a table of fields, each with a position, an optional font and a function
 * that takes its text from the current row. A run numbers the titles in dataset order, checks
 * those numbers against the stored ones, prints, and only then updates the titles. That order
 * matters: a conflict, a cancelled printer dialog or a failed print leaves the titles unchanged.
 */
#include "receivables/ImpressaoBoletoNotaSaida.h"

#include "frame/U_KAVRA.h"
#include "host_api/TRDprint.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

#include <functional>
#include <map>
#include <optional>
#include <vector>

using kavra::db::DataSet;
using kavra::db::Query;
using kavra::host_api::TRDprint;
using kavra::textprint::Fonte;
namespace ptbr = kavra::ptbr;

namespace receivables {

namespace {

// What a form prints of the current row, with the run's bank number.
struct Linha {
    // A reference to the live dataset, so the fields follow its cursor: a Linha is valid only
    // while the cursor stays on its row.
    DataSet &ds;
    double numeroBanco;
    // Fetched beforehand by the caller, and empty for forms that have no place for it.
    QString notaFiscal;
    QString txt(const char *campo) const { return ds.fieldByName(QString::fromLatin1(campo)).asString(); }
    double num(const char *campo) const { return ds.fieldByName(QString::fromLatin1(campo)).asFloat(); }
};

QString numero(double v) { return ptbr::formatFloat(QStringLiteral("#,##0.00"), v); }
QString moeda(double v) { return u"R$ "_qs + numero(v); }
QString numeroBanco(const Linha &l) { return ptbr::formatFloat(QStringLiteral("#,##0"), l.numeroBanco); }
QString enderecoBairro(const Linha &l) { return l.txt("ENDERECO") + u" - "_qs + l.txt("BAIRRO"); }
QString cepCidade(const Linha &l) { return l.txt("CEP") + u" - "_qs + l.txt("CIDADE"); }
QString cepCidadeUf(const Linha &l) { return cepCidade(l) + u" - "_qs + l.txt("UF"); }
QString sacado(const Linha &l) { return l.txt("RAZAO_SOCIAL") + u" - "_qs + l.txt("CNPJ_CLIENTE"); }
// The invoice text on two lines of the form.
QString notaFiscal1(const Linha &l) { return l.notaFiscal.left(55); }
// Takes up where the first line stops, at position 55, and holds up to 111 characters. Together
// they print the first 166; of a 200-character text the last 34 do not appear.
QString notaFiscal2(const Linha &l) { return l.notaFiscal.mid(55, 111); }
// The fixed texts contain accented letters, so their bytes are read as UTF-8.
QString texto(const char *t) { return QString::fromUtf8(t); }

enum Alinha { Esquerda, DireitaAte };   // DireitaAte: the text ends just before the column

// One printed item. The content is a function rather than a text because the tables are built once
// and evaluated again for each title.
struct Campo {
    int linha;
    int coluna;
    Alinha alinha;
    std::optional<Fonte> fonte;
    std::function<QString(const Linha &)> conteudo;
};

// The closure keeps the pointer, not a copy of the name, so it must be given a string literal or
// something that lives as long as the tables.
auto campo(const char *nome) {
    return [nome](const Linha &l) { return l.txt(nome); };
}
auto fixo(const char *t) {
    return [t](const Linha &) { return texto(t); };
}
auto valor = [](const Linha &l) { return numero(l.num("VALOR")); };

const auto N12 = std::optional<Fonte>(kavra::host_api::kNegrito12);
const auto C12 = std::optional<Fonte>(kavra::host_api::kComp12);
const auto C17 = std::optional<Fonte>(kavra::host_api::kComp17);
const auto C20 = std::optional<Fonte>(kavra::host_api::kComp20);
const std::optional<Fonte> P;   // the page's own font

struct Layout {
    std::optional<kavra::textprint::Formato> pagina;   // none: the host's set-up stays
    // Set for forms with invoice lines; for the others the observation query is skipped.
    bool notaFiscal;
    std::vector<Campo> campos;
};

// The tables are built on the first call and live until the program ends, so the returned
// reference can be kept. Fields need not be listed in line order, since each carries its own
// position. A new form needs its table here and a case in the switch below.
const Layout &layout(FormularioBoleto f) {
    static const Layout mirasco{std::nullopt, false, {
        {2, 2, Esquerda, P, campo("CIDADE")},
        {2, 62, Esquerda, P, campo("DATA_VENCIMENTO")},
        {6, 2, Esquerda, P, campo("DATA_EMISSAO")},
        {6, 14, Esquerda, P, campo("NUMERO_TITULO")},
        {6, 30, Esquerda, P, fixo("DUPL.")},
        {6, 39, Esquerda, P, fixo("N")},
        {9, 36, Esquerda, P, [](const Linha &l) { return moeda(l.num("VALOR") * l.num("MORA")); }},
        {7, 72, DireitaAte, P, valor},
        {11, 2, Esquerda, P, fixo("PROTESTAR APOS 03 DIAS DO VENCIMENTO")},
        {12, 2, Esquerda, P, fixo("NAO EFETUAR DEPOSITOS")},
        {16, 9, Esquerda, P, campo("NOME_CGC_CLIENTE")},
        {17, 9, Esquerda, P, enderecoBairro},
        {18, 9, Esquerda, P, cepCidade},
    }};
    static const Layout bancoDoBrasil{kavra::textprint::Formato{12, 82, 24, 6}, false, {
        {2, 67, Esquerda, N12, campo("DATA_VENCIMENTO")},
        {5, 2, Esquerda, P, campo("DATA_EMISSAO")},
        {5, 14, Esquerda, P, campo("NUMERO_TITULO")},
        {5, 38, Esquerda, P, fixo("DM")},
        {5, 47, Esquerda, P, fixo("N")},
        {5, 51, Esquerda, P, campo("DATA_EMISSAO")},
        {6, 81, DireitaAte, P, valor},
        {8, 2, Esquerda, P, numeroBanco},
        {9, 2, Esquerda, P, [](const Linha &l) { return u"Permanencia por dia: "_qs + moeda(l.num("MORA_DIARIA")); }},
        {10, 2, Esquerda, P, fixo("Apos o vencimento pagar somente no Banco do Brasil.")},
        {11, 2, Esquerda, P, [](const Linha &l) { return u"CNPJ cedente : "_qs + l.txt("CNPJ"); }},
        {12, 2, Esquerda, P, fixo("PROTESTAR 05 DIAS APÓS O VENCIMENTO")},
        {15, 6, Esquerda, P, campo("NOME_CGC_CLIENTE")},
        {16, 6, Esquerda, P, enderecoBairro},
        {17, 6, Esquerda, P, cepCidade},
        {17, 81, DireitaAte, P, campo("CODIGO_CLIENTE_REPRESENTANTE")},
    }};
    static const Layout bradesco{kavra::textprint::Formato{12, 82, 24, 6}, false, {
        {2, 1, Esquerda, P, campo("CIDADE")},
        {1, 68, Esquerda, N12, campo("DATA_VENCIMENTO")},
        {5, 1, Esquerda, P, campo("DATA_EMISSAO")},
        {5, 13, Esquerda, P, campo("NUMERO_TITULO")},
        {5, 43, Esquerda, P, campo("DATA_EMISSAO")},
        {8, 1, Esquerda, P, [](const Linha &l) { return moeda(l.num("VALOR_DESCONTO")); }},
        {8, 23, Esquerda, P, campo("DATA_DESCONTO")},
        {8, 35, Esquerda, P, [](const Linha &l) { return moeda(l.num("MORA_DIARIA")); }},
        {6, 78, DireitaAte, P, valor},
        {10, 1, Esquerda, P, numeroBanco},
        {11, 1, Esquerda, P, [](const Linha &l) { return u"CNPJ cedente: "_qs + l.txt("CNPJ"); }},
        {12, 1, Esquerda, P, fixo("PROTESTAR 05 DIAS APÓS O VENCIMENTO")},
        {13, 1, Esquerda, P, [](const Linha &l) {
             // The fee line appears only when the title is below the minimum: with a minimum of
             // 50,00 a title of 30,00 shows it and one of exactly 50,00 leaves the line blank.
             return l.num("VALOR_MINIMO_BOLETO") > l.num("VALOR")
                        ? u"Taxa Adicional: "_qs + ptbr::formatFloat(QStringLiteral("###,##0.00"), l.num("TAXA_ADICIONAL"))
                        : QString();
         }},
        {14, 1, Esquerda, P, campo("observacao_especie")},
        {15, 5, Esquerda, P, sacado},
        {16, 5, Esquerda, P, enderecoBairro},
        {17, 5, Esquerda, P, cepCidadeUf},
        {17, 78, DireitaAte, P, [](const Linha &l) { return l.txt("CODIGO_CLIENTE") + u'/' + l.txt("CODIGO_REPRESENTANTE"); }},
    }};
    // Thirty-two lines at eight per inch make the same four-inch page as the other forms'
    // twenty-four at six, so line numbers do not carry over from one table to another.
    static const Layout credinosp{kavra::textprint::Formato{12, 82, 32, 8}, true, {
        {3, 62, Esquerda, N12, campo("DATA_VENCIMENTO")},
        {7, 1, Esquerda, P, campo("DATA_EMISSAO")},
        {7, 13, Esquerda, P, campo("NUMERO_TITULO")},
        {7, 44, Esquerda, C17, campo("DATA_EMISSAO")},
        {9, 70, DireitaAte, P, valor},
        {12, 1, Esquerda, C12, fixo("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA")},
        {13, 1, Esquerda, C12, fixo("DE 5% AO MES")},
        {15, 1, Esquerda, C20, notaFiscal1},
        {16, 1, Esquerda, C20, notaFiscal2},
        {21, 3, Esquerda, C20, sacado},
        {22, 3, Esquerda, C20, enderecoBairro},
        {23, 3, Esquerda, C20, cepCidadeUf},
    }};
    static const Layout real{kavra::textprint::Formato{12, 82, 24, 6}, true, {
        {2, 1, Esquerda, P, campo("CIDADE")},
        {2, 68, Esquerda, N12, campo("DATA_VENCIMENTO")},
        {6, 1, Esquerda, P, campo("DATA_EMISSAO")},
        {6, 13, Esquerda, P, campo("NUMERO_TITULO")},
        {6, 47, Esquerda, P, campo("DATA_EMISSAO")},
        {7, 78, DireitaAte, P, valor},
        {9, 1, Esquerda, P, fixo("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA DE 5%")},
        {10, 1, Esquerda, P, fixo("AO MES")},
        {12, 1, Esquerda, C20, notaFiscal1},
        {13, 1, Esquerda, C20, notaFiscal2},
        {15, 5, Esquerda, C20, sacado},
        {16, 5, Esquerda, C20, enderecoBairro},
        {17, 5, Esquerda, C20, cepCidadeUf},
    }};
    // Real leaves the switch for the final return, which gives the function a result on every
    // path.
    switch (f) {
    case FormularioBoleto::Mirasco: return mirasco;
    case FormularioBoleto::BancoDoBrasil: return bancoDoBrasil;
    case FormularioBoleto::Bradesco: return bradesco;
    case FormularioBoleto::Credinosp: return credinosp;
    case FormularioBoleto::Real: break;
    }
    return real;
}

void imprimeFormulario(const Layout &layout, const Linha &linha, TRDprint &impressora) {
    for (const Campo &c : layout.campos) {
        const QString t = c.conteudo(linha);
        // Right alignment subtracts the text's length from the column: "1.234,56" has 8
        // characters, so with column 72 it starts at 64 and ends at 71. This counts characters, so
        // it holds only where each takes one column.
        const int coluna = c.alinha == DireitaAte ? c.coluna - int(t.size()) : c.coluna;
        if (c.fonte)
            impressora.ImpF(c.linha, coluna, t, *c.fonte);
        else
            impressora.Imp(c.linha, coluna, t);
    }
}

// Ties a title's key to the bank number it gets in this run. The same list serves the check, the
// printing and the update, so all three work with identical numbers.
struct Numerado {
    double chave;
    double numeroBanco;
};

// A bank number is the title's identity at its bank: another title of the
// same company and account must not hold it already, zero-filled or not.
// One pass over the numbered titles, whatever the size of the run.
void verificaNumerosBanco(const std::vector<Numerado> &titulos) {
    // The title that is to receive a number, with its company and account joined in one text for
    // comparison.
    struct Dono {
        double chave;
        QString empresaConta;
    };
    std::map<QString, Dono> porNumero;   // the run's numbers, as written without zero fill
    // One statement serves the whole run; only its parameter changes, which is why it is closed
    // before each new value.
    Query titulo;
    titulo.sql().add(QStringLiteral("SELECT NVL(CODIGO_EMPRESA, -1) || '/' || NVL(SEQUENCIAL_CONTA_CORRENTE, -1) EMPRESA_CONTA"));
    titulo.sql().add(QStringLiteral("  FROM KAVRA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"));
    for (const Numerado &t : titulos) {
        titulo.close();
        titulo.paramByName(QStringLiteral("CHAVE")).setValue(t.chave);
        titulo.open();
        // The key is the number as plain digits, without grouping, to match the stored form once
        // its zeros are removed. Numbers rise by one within a run, so no entry overwrites another.
        // A missing company or account reads as -1, so two titles that both lack them count as
        // equal.
        porNumero[ptbr::formatFloat(QStringLiteral("0"), t.numeroBanco)] = {
            t.chave, titulo.fieldByName(QStringLiteral("EMPRESA_CONTA")).asString()};
    }
    // With no titles there is nothing to compare, and the read of every numbered title is spared.
    if (porNumero.empty()) return;
    Query q;
    q.sql().add(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, NUMERO_TITULO_BANCO,"));
    q.sql().add(QStringLiteral("       NVL(CODIGO_EMPRESA, -1) || '/' || NVL(SEQUENCIAL_CONTA_CORRENTE, -1) EMPRESA_CONTA"));
    q.sql().add(QStringLiteral("  FROM KAVRA_FIN.TITULO_RECEBER WHERE NUMERO_TITULO_BANCO IS NOT NULL"));
    q.open();
    // The lookahead demands a digit after the zeros, so "000123" becomes "123" while "000" keeps
    // its last zero instead of turning empty.
    static const QRegularExpression zeros(QStringLiteral("^0+(?=\\d)"));
    for (q.first(); !q.eof(); q.next()) {
        const QString numero = q.fieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).asString().trimmed().remove(zeros);
        const auto dono = porNumero.find(numero);
        // Three cases are no conflict: a number outside this run, the same title printed again
        // with the number it already has, and a number held under another company or account.
        if (dono == porNumero.end() || dono->second.chave == q.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat()
            || dono->second.empresaConta != q.fieldByName(QStringLiteral("EMPRESA_CONTA")).asString())
            continue;
        // The first conflict ends the whole run. The printer has not been opened yet, so the
        // message's claim that nothing was printed holds.
        throw kavra::Exception(QStringLiteral("O número bancário %1 já pertence ao título %2. Nenhum boleto foi impresso.")
                                   .arg(numero, q.fieldByName(QStringLiteral("NUMERO_TITULO")).asString()));
    }
}

void marcaImpressos(kavra::db::DataSet &Titulos, const std::vector<Numerado> &titulos) {
    // The transaction state is asked of the titles' own database, the one the host may already be
    // working in.
    kavra::db::Database &db = *Titulos.database();
    // The host's transaction stays the host's to commit.
    const bool proprio = !db.inTransaction();
    // Without a host transaction one is opened here, so that the titles are marked together or not
    // at all.
    if (proprio) db.startTransaction();
    try {
        Query q;
        q.sql().add(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER"));
        q.sql().add(QStringLiteral("   SET NUMERO_TITULO_BANCO = :NUMERO_TITULO_BANCO, SITUACAO = 'I'"));
        q.sql().add(QStringLiteral(" WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER"));
        for (const Numerado &t : titulos) {
            // Written without leading zeros, in the same format the duplicate check uses for its
            // keys.
            q.paramByName(QStringLiteral("NUMERO_TITULO_BANCO")).setValue(ptbr::formatFloat(QStringLiteral("0"), t.numeroBanco));
            q.paramByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).setValue(t.chave);
            q.execSql();
        }
        if (proprio) db.commit();
    } catch (...) {
        // Within a host transaction the updates already made stay pending, and the rethrown error
        // leaves the host to decide about them.
        if (proprio) db.rollback();
        throw;
    }
}

} // namespace

QString TextoNotaFiscal(double SequencialTituloReceber) {
    // Only installations with a positive cooperative code print this text. A setting that is not a
    // number converts to 0 and gives an empty result without a query.
    if (LeConfiguracao(QStringLiteral("CODIGO_COOPERATIVA")).toDouble() <= 0) return {};
    Query q;
    q.sql().add(QStringLiteral("SELECT Observacao2 FROM KAVRA_FIN.TITULO_RECEBER_OBSERVACAO"));
    q.sql().add(QStringLiteral(" WHERE sequencial_titulo_receber = :sequencial_titulo_receber"));
    q.paramByName(QStringLiteral("sequencial_titulo_receber")).setValue(qlonglong(SequencialTituloReceber));
    q.open();
    QString texto;
    // Joins the observations into one text with the label only at the start: rows "123" and "124"
    // give "Nota Fiscal: 123/124", and no rows give an empty text.
    for (q.first(); !q.eof(); q.next())
        texto += (texto.isEmpty() ? u"Nota Fiscal: "_qs : u"/"_qs) + q.fieldByName(QStringLiteral("Observacao2")).asString();
    return texto;
}

void ImprimeBoletosNotaSaida(FormularioBoleto Formulario, Query &Titulos, TRDprint &Impressora) {
    const Layout &form = layout(Formulario);
    Titulos.open();
    // The first number is read once, from the first row; later titles count up from it. Starting
    // at 1001, three titles get 1001, 1002 and 1003, whatever the field holds in the other rows.
    double n = Titulos.fieldByName(QStringLiteral("numero_primeiro_boleto")).asFloat();
    if (form.pagina) {
        // The page is set up before the printer is opened. A form without a page format skips this
        // and prints with whatever the host has set.
        Impressora.FonteTamanhoPadrao = kavra::host_api::TFonteTamanho(form.pagina->cpi);
        Impressora.TamanhoQteColunas = form.pagina->colunas;
        Impressora.TamanhoQteLinhas = form.pagina->linhas;
        if (form.pagina->linhasPorPolegada == 8) Impressora.TamanhoQteLPP = kavra::host_api::Oito;
    }
    std::vector<Numerado> impressos;
    // A first pass only collects keys and numbers, so the whole run can be checked before any page
    // is composed.
    for (Titulos.first(); !Titulos.eof(); Titulos.next(), n += 1)
        impressos.push_back({Titulos.fieldByName(QStringLiteral("sequencial_titulo_receber")).asFloat(), n});
    verificaNumerosBanco(impressos);

    Impressora.Abrir();
    // The index moves in step with the cursor. The dataset is not reopened between the passes, so
    // entry i belongs to the current row.
    std::size_t i = 0;
    for (Titulos.first(); !Titulos.eof(); ++i) {
        const QString nota = form.notaFiscal
                                 ? TextoNotaFiscal(Titulos.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).asFloat())
                                 : QString();
        imprimeFormulario(form, Linha{Titulos, impressos[i].numeroBanco, nota}, Impressora);
        Titulos.next();
        // The page break depends on there being another title, so the last one is not followed by
        // a blank page.
        if (!Titulos.eof()) Impressora.Novapagina();
    }
    // A printer dialog the user cancelled prints nothing and numbers nothing.
    if (!Impressora.Setup()) {
        Impressora.Descartar();
        return;
    }
    try {
        // A failure here never reaches the update below, which is what makes the message true; the
        // original text is kept as its second part.
        Impressora.Fechar();
    } catch (const kavra::Exception &e) {
        throw kavra::Exception(u"Os boletos não foram impressos e os títulos continuam como estavam.\n"_qs + e.message());
    }
    // Must stay last: it stores the numbers and sets SITUACAO to 'I', which should happen only
    // once the print job has closed without an error.
    marcaImpressos(Titulos, impressos);
}

} // namespace receivables
