/*
 * Builds the whole run of duplicatas as text in memory, sends it to the printer in one piece and
 * marks the titles afterwards. ImprimeDuplicataQuarnel opens the titles through the form's query,
 * turns each row into a block of fixed height and keeps the title keys aside until the send has
 * returned. The cutting of the amount, the capitals, the masks and the marking are also used by
 * the RDprint duplicata. Key list 0 must be filled before the call, since the title query reads
 * it.
 */
#include "receivables/ImpressaoDuplicata.h"

#include "frame/Extenso.h"
#include "frame/Rotinas.h"
#include "host_api/TF_Nota_Fiscal_Saida.h"
#include "platform/core/ArquivoInteiro.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>

#include <vector>

namespace ptbr = kavra::ptbr;

namespace receivables {

namespace {

QString S(int n) { return QString(n, u' '); }

// One digit group of a mask: how many digits, then the separator after them.
struct Grupo {
    int digitos;
    QChar separador;
};

// Leading zeros are dropped before the padding, so input padded too wide still fits:
// "00012345678901" under the CPF groups becomes 123.456.789-01.
QString mascara(QString &Texto, std::initializer_list<Grupo> grupos) {
    int total = 0;
    for (const Grupo &g : grupos) total += g.digitos;
    const QString digitos = SomenteNumeros(Texto).remove(QRegularExpression(QStringLiteral("^0+(?=\\d)")));
    if (digitos.isEmpty())
        throw kavra::Exception(QStringLiteral("'%1' não é um CNPJ/CPF válido").arg(Texto));
    const QString cheio = digitos.rightJustified(total, u'0');
    QString out;
    int pos = 0;
    for (const Grupo &g : grupos) {
        out += cheio.mid(pos, g.digitos);
        pos += g.digitos;
        // The last group carries a null separator, so nothing trails the final digits.
        if (!g.separador.isNull()) out += g.separador;
    }
    out += cheio.mid(pos);   // a number wider than the mask keeps its extra digits
    Texto = out;
    return out;
}

// The 36 lines of one title on the form.
QStringList linhasDuplicata(kavra::db::DataSet &q, const ExtensoPartes &extenso) {
    auto txt = [&q](const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asString(); };
    auto num = [&q](const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asFloat(); };
    // Entries left untouched still go out as empty lines, which keeps every title at the same
    // height on the continuous form.
    QStringList l(36);
    l[0] = QString::fromLatin1("\x1B\x0F");
    l[5] = S(90) + txt("data_emissao");
    // The S(n) runs are gaps between values, not columns: a longer value pushes the rest of its
    // line to the right.
    l[9] = S(38) + ptbr::formatFloat(QStringLiteral("000000"), num("nota_saida")) + S(17)
           + ptbr::formatFloat(QStringLiteral("###,###,##0.00"), num("valor")) + S(17) + txt("numero_titulo") + S(9)
           + txt("data_vencimento");
    l[16] = S(47) + txt("razao_social");
    l[17] = S(47) + txt("endereco");
    l[18] = S(47) + TrimEspacos(txt("descricao")) + S(54) + txt("uf");
    l[19] = S(47) + txt("descricao") + u" - "_qs + txt("uf") + S(43) + txt("cep");
    l[20] = S(47) + txt("endereco");
    l[21] = S(47) + txt("cgc") + S(43) + txt("inscricao_estadual");
    l[24] = S(47) + MaiusculasAZ(extenso.parte1);
    l[25] = S(47) + MaiusculasAZ(extenso.parte2);
    l[26] = S(47) + MaiusculasAZ(extenso.parte3);
    return l;
}

// SqlDuplicata must end inside a WHERE clause, use the aliases nf and t and have no ORDER BY,
// because a condition and the ordering are appended to it.
void abreDuplicatas(kavra::host_api::TF_Nota_Fiscal_Saida &Form) {
    Form.Q_Duplicata.close();
    Form.Q_Duplicata.sql().setText(Form.SqlDuplicata);
    Form.Q_Duplicata.sql().add(
        QStringLiteral("and nf.sequencial_nota_saida in ( SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 0) "));
    // The titles of one invoice in the order they were created, whatever
    // order the engine's plan would give them.
    Form.Q_Duplicata.sql().add(QStringLiteral("order by nf.nota_saida, t.sequencial_titulo_receber"));
    Form.Q_Duplicata.open();
}

} // namespace

// The state test is part of the WHERE, so marking a title twice matches no row the second time.
void MarcaDuplicataImpressa(double chave) {
    kavra::db::Query q;
    q.sql().add(QStringLiteral("UPDATE KAVRA_FIN.TITULO_RECEBER SET situacao_duplicata = 'I'"));
    q.sql().add(QStringLiteral(" WHERE sequencial_titulo_receber = :p_sequencial_titulo_receber"));
    q.sql().add(QStringLiteral("   AND situacao_duplicata = 'G'"));
    q.paramByName(QStringLiteral("p_sequencial_titulo_receber")).setValue(chave);
    q.execSql();
}

// With 200 characters and a width of 90 the parts hold 90, 90 and 20; a part that starts past the
// end is empty. The cut ignores word limits.
ExtensoPartes PartesExtenso(const QString &texto, int largura) {
    return {texto, texto.mid(0, largura), texto.mid(largura, largura), texto.mid(2 * largura, largura)};
}

QString MaiusculasAZ(const QString &texto) {
    QString out = texto;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return out;
}

void MascaraCNPJ(QString &Texto, QString &Resultado) {
    Resultado = mascara(Texto, {{2, u'.'}, {3, u'.'}, {3, u'/'}, {4, u'-'}, {2, QChar()}});
}

void MascaraCPF(QString &Texto, QString &Resultado) {
    Resultado = mascara(Texto, {{3, u'.'}, {3, u'.'}, {3, u'-'}, {2, QChar()}});
}

void ImprimeDuplicataQuarnel(kavra::host_api::TF_Nota_Fiscal_Saida &Form) {
    const QString arquivo = QDir::current().absoluteFilePath(QStringLiteral("Dup.txt"));
    abreDuplicatas(Form);
    if (Form.Q_Duplicata.isEmpty()) {
        // Titles billed by load rather than by invoice.
        Form.Q_Quantidade_Romaneio.close();
        Form.Q_Quantidade_Romaneio.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
            .setValue(Form.Q_Nota_Saida.fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).value());
        Form.Q_Quantidade_Romaneio.open();
        if (Form.Q_Quantidade_Romaneio.fieldByName(QStringLiteral("QUANTIDADE")).asFloat() > 0) {
            // abreDuplicatas reads its text from the form, so the load query has to replace
            // SqlDuplicata before the second opening.
            Form.SqlDuplicata = Form.Q_Duplicata_Romaneio.sql().text();
            abreDuplicatas(Form);
        }
    }

    TExtenso extenso;
    QStringList linhas;
    // Keys are collected here because no title may be marked before the whole run has been sent.
    std::vector<double> titulos;
    for (Form.Q_Duplicata.first(); !Form.Q_Duplicata.eof(); Form.Q_Duplicata.next()) {
        extenso.setValue(Form.Q_Duplicata.fieldByName(QStringLiteral("valor")).asFloat());
        const ExtensoPartes partes = PartesExtenso(extenso.Text(), 90);
        Form.Extenso = partes.texto;
        Form.Extenso1 = partes.parte1;
        Form.Extenso2 = partes.parte2;
        Form.Extenso3 = partes.parte3;
        linhas << linhasDuplicata(Form.Q_Duplicata, partes);
        titulos.push_back(Form.Q_Duplicata.fieldByName(QStringLiteral("sequencial_titulo_receber")).asFloat());
    }
    // Ends the condensed print that each title's first line switches on. Without titles this is
    // the only line written and sent.
    linhas << QString::fromLatin1("\x1B\x12");

    QByteArray bytes;
    for (const QString &l : linhas) bytes += kavra::cp1252::encode(l) + "\r\n";
    // Written before the send, so the file still holds the run when the printer fails.
    kavra::arquivo::gravaInteiro(arquivo, bytes);
    try {
        Form.Impressora.EnviaBruto(bytes);
    } catch (const kavra::Exception &e) {
        throw kavra::Exception(u"As duplicatas não foram impressas e os títulos continuam como estavam.\n"_qs + e.message());
    }
    // Reached only when EnviaBruto did not raise.
    for (const double chave : titulos) MarcaDuplicataImpressa(chave);
}

} // namespace receivables
