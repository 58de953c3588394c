// The RDprint duplicata: one document per title, with the producer's address
// when the title came from a point-of-sale sale of a rural property.
#include "receivables/ImpressaoDuplicata.h"

#include "frame/Extenso.h"
#include "frame/Rotinas.h"
#include "host_api/TF_Nota_Fiscal_Saida.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

using kavra::db::Query;
using kavra::host_api::kComp12;
using kavra::host_api::kComp17;
namespace ptbr = kavra::ptbr;

namespace receivables {

namespace {

// Key list 2 must be filled beforehand. The cfg table has no join condition, so the query counts
// on exactly one row there: none would empty the list, two would print each title twice. The (+)
// joins keep titles without city, representative, bank or invoice, while customer and collection
// kind are required. Each DECODE on NULL drops the separator along with the missing value, so an
// address without a postal code shows no " - CEP.".
const char *kDuplicatas = R"(SELECT /*PRG #4049*/ tr.sequencial_titulo_receber, tr.numero_titulo, tr.data_emissao,
       DECODE(cfg.impressao_vencimento_fat, 'O', tr.data_vencimento_original, tr.data_vencimento) data_vencimento,
       tr.valor, tr.desconto, tr.data_desconto, tr.abatimento, esp.descricao descricao_especie_cobranca,
       cli.razao_social, cli.cep, cli.cgc, cli.tipo_pessoa, cli.inscricao_estadual, cid.uf,
       cli.endereco || ' ' || cli.numero endereco,
       cli.endereco_cobranca || ' ' || cli.numero_cobranca
         || DECODE(cli.cep_cobranca, NULL, NULL, ' - CEP.' || cli.cep_cobranca)
         || DECODE(cli.cidade_cobranca, NULL, NULL, ' - ' || cli.cidade_cobranca)
         || DECODE(cli.uf_cobranca, NULL, NULL, '-' || cli.uf_cobranca) praca_pagamento,
       NVL(cli.bairro_cobranca, NVL(cli.bairro, ' - ')) bairro_cobranca,
       cid.descricao,
       DECODE(tr.codigo_representante, NULL, NULL, tr.codigo_representante || ' - ' || rep.razao_social) representante,
       DECODE(tr.codigo_banco, NULL, NULL, tr.codigo_banco || ' - ' || ban.nome) banco,
       TO_CHAR(nf.data_saida, 'DD') nota_dia_saida
  FROM KAVRA_FIN.TITULO_RECEBER tr, KAVRA_FIN.CLIENTE cli, KAVRA_FIN.CIDADE cid, KAVRA_FIN.REPRESENTANTE rep,
       KAVRA_FIN.BANCO ban, KAVRA_FIN.ESPECIE_COBRANCA esp, KAVRA.CONFIG_KAVRA cfg,
       KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER rel, KAVRA_MAT.NOTA_SAIDA nf
 WHERE tr.sequencial_titulo_receber IN (SELECT NUMERO FROM KAVRA.CLAUSULA_IN WHERE CHAVE = 2)
   AND tr.data_baixa IS NULL
   AND cli.codigo_cliente = tr.codigo_cliente
   AND cid.codigo_cidade (+) = cli.codigo_cidade
   AND rep.codigo_representante (+) = tr.codigo_representante
   AND ban.codigo_banco (+) = tr.codigo_banco
   AND esp.id_especie_cobranca = tr.id_especie_cobranca
   AND rel.sequencial_titulo_receber (+) = tr.sequencial_titulo_receber
   AND nf.sequencial_nota_saida (+) = rel.sequencial_nota_saida
 ORDER BY tr.sequencial_titulo_receber)";

// The order by id decides which observation takes which line, as imprimeObservacoes puts one row
// on each line.
const char *kObservacoes = R"(SELECT id_titulo_receber_observacao, sequencial_titulo_receber, observacao1, observacao2,
       observacao3, observacao4
  FROM KAVRA_FIN.TITULO_RECEBER_OBSERVACAO
 WHERE sequencial_titulo_receber = :sequencial_titulo_receber
 ORDER BY id_titulo_receber_observacao)";

// Inner joins all the way from title to sale to property: without a sale or a property the result
// is empty, and ouCliente then falls back to the customer.
const char *kProdutor = R"(SELECT pr.inscricao_produtor, pr.endereco, pr.cidade, pr.cep, pr.uf
  FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER rel, KAVRA_FIN.VENDA_PDV v, KAVRA_COOP.PROPRIEDADE_RURAL pr
 WHERE rel.sequencial_titulo_receber = :sequencial_titulo_receber
   AND v.id_venda_pdv = rel.id_venda_pdv
   AND pr.id_propriedade_rural = v.id_propriedade_rural)";

// A discount agreed by contract on the sales order, applied by an
// instruction that changes the abatement.
const char *kAcordoComercial = R"(SELECT 1
  FROM KAVRA_FIN.INSTRUCAO_TITULO it, KAVRA_FIN.INSTRUCAO_COBRANCA ic
 WHERE it.sequencial_titulo_receber = :sequencial_titulo_receber
   AND ic.codigo_instrucao_cobranca = it.codigo_instrucao_cobranca
   AND ic.campo_modificacao = 'A'
   AND EXISTS (SELECT 1
                 FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER rel, KAVRA_VEN.ITEM_PEDIDO ip
                WHERE rel.sequencial_titulo_receber = it.sequencial_titulo_receber
                  AND ip.sequencial_pedido = rel.sequencial_pedido
                  AND ip.desconto_contratual > 0))";

// Keeps the answer on the form, where imprimePagina reads it for each title. An answer of "2,5%"
// gives "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 2,5% AO MES"; an empty or all-space answer gives no
// text but still counts as asked.
void perguntaCondicoes(kavra::host_api::TF_Nota_Fiscal_Saida &Form) {
    if (Form.CondicoesPerguntadas) return;
    const QString resposta = kavra::ui::Application::instance().dialogs().inputBox(
        QStringLiteral("Condições Especiais"), QString(), QStringLiteral("5,00%"));
    Form.CondicoesEspeciais = QString(resposta).remove(u' ').isEmpty()
                                  ? QString()
                                  : QStringLiteral("APOS VCTO COBRAR COMIS.DE PERMANEN.DE %1 AO MES").arg(resposta);
    // Set after the dialog, so a dialog that raises leaves the question to be asked again.
    Form.CondicoesPerguntadas = true;
}

// The digit test comes first because the masks raise on text without digits; "ISENTO", for
// example, is returned unchanged. The masks also write into their argument, hence the local copy.
QString cgcMascarado(const QString &cgc, bool pessoaJuridica) {
    if (SomenteNumeros(cgc).isEmpty()) return cgc;   // nothing to mask: as registered
    QString texto = cgc, resultado;
    pessoaJuridica ? MascaraCNPJ(texto, resultado) : MascaraCPF(texto, resultado);
    return resultado;
}

// The producer's value when the title has one, else the customer's.
QString ouCliente(Query &produtor, const char *campoProdutor, const QString &doCliente) {
    // The choice is made field by field: a producer row with an empty postal code still takes the
    // customer's.
    if (produtor.isEmpty()) return doCliente;
    const QString v = produtor.fieldByName(QString::fromLatin1(campoProdutor)).asString();
    return v.isEmpty() ? doCliente : v;
}

// Places the current row of Q_Duplicata by line and column in a document that must already be
// open, and leaves it open so the observations can be added. Closing or discarding it is up to
// ImprimeDuplicataLorvanta.
void imprimePagina(kavra::host_api::TF_Nota_Fiscal_Saida &Form, Query &produtor, const QString &acordo) {
    kavra::db::DataSet &q = Form.Q_Duplicata;
    kavra::host_api::TRDprint &rd = Form.Impressora;
    auto txt = [&q](const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asString(); };
    auto num = [&q](const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asFloat(); };

    const kavra::DateTime emissao = q.fieldByName(QStringLiteral("data_emissao")).asDateTime();
    const QDate data = emissao.date();
    const QString mes = MaiusculasAZ(NomeMes(data.month()));
    rd.Imp(7, 56, ptbr::formatFloat(QStringLiteral("00"), data.day()) + u" DE "_qs + mes + u" DE "_qs
                      + QString::number(data.year()));
    rd.Imp(9, 7, mes);
    rd.Imp(9, 22, QString::number(data.year()));
    rd.ImpF(11, 29, txt("numero_titulo"), kComp17);
    rd.Imp(11, 38, QStringLiteral("R$"));
    // Right-aligned in 10 characters so the decimals line up: 1234.5 becomes "1.234,50" with two
    // spaces before it.
    rd.Imp(11, 41, AlinhaDireitaEspacos(ptbr::formatFloat(QStringLiteral(",0.00"), num("valor")), 10));
    rd.ImpF(11, 53, txt("numero_titulo"), kComp17);
    // The due date comes out of a DECODE, so it is read as a day count.
    const kavra::DateTime vencimento = q.fieldByName(QStringLiteral("data_vencimento")).asDateTime();
    // A null due date gives empty text instead of a formatted date that the title does not have.
    const QString textoVencimento = q.fieldByName(QStringLiteral("data_vencimento")).isNull() ? QString()
                                                                                               : ptbr::formatDate(vencimento);
    // A title due on its issue date shows "C/Apresen." instead of the date.
    rd.ImpF(11, 62, emissao.days() == vencimento.days() ? QStringLiteral("C/Apresen.") : textoVencimento, kComp12);
    // Abatement and discount exclude each other, and the abatement wins: with 50 and 20 only the
    // 50 is printed. The agreement text depends on this branch too, so it does not appear without
    // an abatement.
    if (num("abatimento") > 0) {
        rd.ImpF(13, 36, u"R$ "_qs + txt("abatimento") + u' ' + acordo, kComp17);
    } else if (num("desconto") > 0) {
        rd.Imp(13, 38, txt("desconto"));
        rd.Imp(13, 60, txt("data_desconto"));
    }
    rd.ImpF(14, 38, Form.CondicoesEspeciais, kComp17);
    rd.Imp(14, 40 + int(Form.CondicoesEspeciais.size()), QStringLiteral(" "));
    rd.Imp(15, 39, txt("razao_social"));
    // From here the producer's address, city, postal code, state and registration replace the
    // customer's where present. The name, the tax number and the place of payment stay the
    // customer's.
    rd.Imp(16, 39, ouCliente(produtor, "ENDERECO", txt("endereco")));
    rd.Imp(17, 39, ouCliente(produtor, "CIDADE", txt("descricao")));
    rd.ImpF(17, 66, ouCliente(produtor, "CEP", txt("cep")), kComp17);
    rd.ImpF(17, 77, ouCliente(produtor, "UF", txt("uf")) + u' ', kComp17);
    rd.ImpF(18, 39, txt("praca_pagamento").left(70), kComp17);
    rd.ImpF(19, 39, txt("bairro_cobranca").left(50), kComp17);
    // Any person type other than "J" gets the CPF mask.
    rd.ImpF(20, 39, cgcMascarado(txt("cgc"), txt("Tipo_Pessoa") == u"J"), kComp17);
    rd.ImpF(20, 66, ouCliente(produtor, "INSCRICAO_PRODUTOR", txt("inscricao_estadual")), kComp17);

    TExtenso extenso;
    extenso.setValue(num("valor"));
    // The 135 asterisks exceed the 129 characters of three lines of 43, so the unused space is
    // filled whatever the length of the words. A 50-character amount gives a full first line, then
    // 7 characters, a space and 35 asterisks, then 43 asterisks.
    const ExtensoPartes partes = PartesExtenso(TrimEspacos(extenso.Text() + u' ' + ReplicaCaractere(u'*', 135)), 43);
    Form.Extenso = partes.texto;
    // Accents go before the capitals because MaiusculasAZ changes only a to z: "três" becomes
    // "TRES", where the reverse order would leave a small e.
    Form.Extenso1 = MaiusculasAZ(RemoveAcentos(partes.parte1));
    Form.Extenso2 = MaiusculasAZ(RemoveAcentos(partes.parte2));
    Form.Extenso3 = MaiusculasAZ(RemoveAcentos(partes.parte3));
    rd.Imp(22, 38, Form.Extenso1);
    rd.Imp(23, 38, Form.Extenso2);
    rd.Imp(24, 38, Form.Extenso3);
    // A title with no linked invoice has no exit day, and the position is then left alone.
    if (!TrimEspacos(txt("nota_dia_saida")).isEmpty()) rd.Imp(31, 29, txt("nota_dia_saida"));
    rd.Imp(32, 29, txt("descricao_especie_cobranca"));
    // The limit of 52 includes the 16 characters of the label, which leaves 36 for the
    // representative.
    rd.Imp(33, 29, (u"REPRESENTANTE.: "_qs + txt("representante")).left(52));
}

void imprimeObservacoes(kavra::host_api::TF_Nota_Fiscal_Saida &Form, double chave) {
    Query &obs = Form.Q_Observacao;
    obs.close();
    obs.paramByName(QStringLiteral("sequencial_titulo_receber")).setValue(chave);
    obs.open();
    int linha = 13;
    for (obs.first(); !obs.eof(); obs.next(), ++linha) {
        Form.Impressora.Imp(linha, 2, obs.fieldByName(QStringLiteral("observacao1")).asString());
        Form.Impressora.Imp(linha, 5, obs.fieldByName(QStringLiteral("observacao2")).asString());
        Form.Impressora.Imp(linha, 13, obs.fieldByName(QStringLiteral("observacao3")).asString());
        // This mask has no thousands mark, so 1234.5 prints as "1234,50"; ten characters from
        // column 17 end at column 26.
        Form.Impressora.Imp(linha, 17, AlinhaDireitaEspacos(
            ptbr::formatFloat(QStringLiteral("0.00"), obs.fieldByName(QStringLiteral("observacao4")).asFloat()), 10));
    }
}

} // namespace

// Each title goes through the same steps: open a document, look up agreement and producer, compose
// page and observations, show the printer dialog, close the document, mark the title. The
// composition comes before the dialog, so a cancelled title has a document to discard.
void ImprimeDuplicataLorvanta(kavra::host_api::TF_Nota_Fiscal_Saida &Form) {
    perguntaCondicoes(Form);
    Form.Q_Duplicata.close();
    Form.Q_Duplicata.sql().setText(QString::fromUtf8(kDuplicatas));
    Form.Q_Duplicata.open();
    Form.Q_Duplicata.first();
    Form.Q_Observacao.close();
    Form.Q_Observacao.sql().setText(QString::fromUtf8(kObservacoes));
    // Both lookup queries live outside the loop and are only closed, given the next key and
    // reopened for each title.
    Query produtor;
    produtor.sql().setText(QString::fromUtf8(kProdutor));
    Query acordo;
    acordo.sql().setText(QString::fromUtf8(kAcordoComercial));

    for (; !Form.Q_Duplicata.eof(); Form.Q_Duplicata.next()) {
        const double chave = Form.Q_Duplicata.fieldByName(QStringLiteral("sequencial_titulo_receber")).asFloat();
        Form.Impressora.Abrir();
        acordo.close();
        acordo.paramByName(QStringLiteral("sequencial_titulo_receber")).setValue(chave);
        acordo.open();
        produtor.close();
        produtor.paramByName(QStringLiteral("sequencial_titulo_receber")).setValue(chave);
        produtor.open();
        // Only the existence of a row matters; kAcordoComercial selects a constant.
        imprimePagina(Form, produtor, acordo.isEmpty() ? QString() : QStringLiteral("REF. ACORDO COMERCIAL"));
        imprimeObservacoes(Form, chave);
        // A cancelled printer dialog prints nothing and the title stays "G".
        if (!Form.Impressora.Setup()) {
            // Drops the composed page so that it cannot stay behind when the next title opens its
            // document. Cancelling skips this title only, and the loop goes on with the next.
            Form.Impressora.Descartar();
            continue;
        }
        try {
            Form.Impressora.Fechar();
        } catch (const kavra::Exception &e) {
            // Ends the whole run: titles closed earlier have already been marked, while this one
            // and the later ones have not.
            throw kavra::Exception(QStringLiteral("A duplicata %1 não foi impressa e continua como estava.\n%2")
                                       .arg(Form.Q_Duplicata.fieldByName(QStringLiteral("numero_titulo")).asString(),
                                            e.message()));
        }
        // Marked one by one, right after its own document, so a failure further on does not lose
        // the state of titles already on paper.
        MarcaDuplicataImpressa(chave);
    }
}

} // namespace receivables
