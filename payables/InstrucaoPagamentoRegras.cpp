/*
 * Checks a payment instruction row before it is stored and computes the title balances behind
 * those checks. AntesDeGravar runs the rules in a fixed order: PIX and payee document by paying
 * bank, then the title's total, the boleto amount, and the account, transfer and barcode rules. A
 * failed rule leaves by an exception, so a later rule sees only a row that passed the earlier
 * ones. Several rules also write into the row, widening a code, computing check digits or clearing
 * columns. Bank-keyed rules sit in two tables, where a bank without an entry is passed over.
 */
#include "payables/InstrucaoPagamentoRegras.h"

#include "frame/Rotinas.h"
#include "frame/U_KAVRA.h"
#include "payables/Mensagens.h"
#include "platform/core/Rounding.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/CheckCGC.h"
#include "platform/ui/CheckCPF.h"

#include <QSet>

#include <algorithm>

using kavra::db::DataSet;
using kavra::ui::MessageKind;

namespace InstrucaoPagamentoRegras {
namespace {

const QString kQuebra = QStringLiteral("\n");

QString texto(DataSet &d, const char *coluna) { return d.fieldByName(QString::fromLatin1(coluna)).asString(); }
// Text that is not a whole number, empty included, gives 0, which matches no bank in the tables.
// Leading zeros vanish, so modality "05" is 5 here, while rules that compare through texto need
// the two-digit form.
int numero(DataSet &d, const char *coluna) { return texto(d, coluna).trimmed().toInt(); }
void grava(DataSet &d, const char *coluna, const QVariant &v) { d.fieldByName(QString::fromLatin1(coluna)).setValue(v); }

// Modalities (or, for 399, service purposes) for which a paying bank does not
// check the payee's document: tax and bill payments carry no payee.
struct IsencaoDocumento {
    int banco;
    bool porFinalidade;          // the list holds FINALIDADE_DOC values instead of modalities
    // Key values that skip the document check; an empty set exempts nothing.
    QSet<int> isentas;
};
// An empty set and a missing bank are opposites: 237 has the document checked for every modality,
// a bank without an entry is not checked through this table at all. The 22 under 399 is a
// FINALIDADE_DOC, not a modality.
const IsencaoDocumento kDocumento[] = {
    {237, false, {}},
    {399, true, {22}},
    {1, false, {11, 16, 17, 18, 21, 22, 23, 24}},
    {275, false, {16, 17, 18, 22, 23, 24, 25, 26, 27}},
    {409, false, {5, 6, 7}},
    {341, false, {16, 17, 18, 19, 22, 25, 27, 28}},
};

// The PIX rules of the banks that take PIX instructions: which columns each
// kind needs and the message naming them.
struct RegraPix {
    int banco;
    // Columns that must be filled for modality 45. The message beside them names the same columns
    // in words, so the two change together.
    QStringList exigidas45;
    QString mensagem45;
    // The same pair for modality 47, which asks for the QR code instead of a key.
    QStringList exigidas47;
    QString mensagem47;
};
// Bank 237 needs TIPO_CONTA for both kinds, 341 for neither. AntesDeGravar calls verificaPix for
// these two bank numbers by name, so a new entry takes effect only with a call there.
const RegraPix kPix[] = {
    {237,
     {QStringLiteral("TIPO_CHAVE"), QStringLiteral("CHAVE_PIX"), QStringLiteral("TIPO_CONTA"), QStringLiteral("FINALIDADE_DOC")},
     u"Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 45."_qs,
     {QStringLiteral("PIX_QRCODE"), QStringLiteral("TIPO_CONTA"), QStringLiteral("FINALIDADE_DOC")},
     u"Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade 47."_qs},
    {341,
     {QStringLiteral("TIPO_CHAVE"), QStringLiteral("CHAVE_PIX"), QStringLiteral("FINALIDADE_DOC")},
     u"Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a modalidade 45."_qs,
     {QStringLiteral("PIX_QRCODE"), QStringLiteral("FINALIDADE_DOC")},
     u"Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47."_qs},
};

// PIX rows store the account type in two digits.
void alargaTipoConta(DataSet &d) {
    const QString tipo = texto(d, "TIPO_CONTA");
    // "1" becomes "01"; an empty or already widened value stays, so a second run changes nothing.
    if (tipo == u"1" || tipo == u"2") grava(d, "TIPO_CONTA", u'0' + tipo);
}

// The first blank column ends the check with the message for the whole set, so one message appears
// however many columns are missing. A value of blanks alone counts as missing.
void exigeCampos(DataSet &d, const QStringList &colunas, const QString &mensagem) {
    for (const QString &c : colunas)
        if (d.fieldByName(c).asString().trimmed().isEmpty())
            Mensagens::Recusa(MessageKind::Warning, mensagem + kQuebra + u"Favor Verificar!"_qs);
}

// Tests the key against its type, then widens the account type. A row with no key type passes here
// and is caught by the required columns that verificaPix tests next.
void verificaChavePix(DataSet &d) {
    const QString tipo = texto(d, "TIPO_CHAVE");
    const QString chave = texto(d, "CHAVE_PIX");
    if (!tipo.isEmpty() && chave.isEmpty())
        Mensagens::Recusa(MessageKind::Warning, u"O tipo de chave está marcado, necessário informar a chave pix."_qs);
    if (tipo == u"02" && !chave.contains(u'@'))
        Mensagens::Recusa(MessageKind::Error, u"O padrão do Tipo Chave E-mail está incorreto"_qs + kQuebra + u"Favor verificar."_qs);
    // Outer blanks do not count. A bare CPF has 11 characters and a bare CNPJ 14; a CNPJ with its
    // punctuation has 18 and is refused.
    const qsizetype tamanho = chave.trimmed().size();
    if (tipo == u"03" && tamanho != 14 && tamanho != 11)
        Mensagens::Recusa(MessageKind::Error,
                          u"Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!"_qs + kQuebra + u"Favor verificar."_qs);
    alargaTipoConta(d);
}

// Only modalities 45 and 47 are PIX kinds here; a row of another modality leaves unchanged.
void verificaPix(DataSet &d, int banco) {
    const auto regra = std::find_if(std::begin(kPix), std::end(kPix), [&](const RegraPix &r) { return r.banco == banco; });
    if (regra == std::end(kPix)) return;
    const QString modalidade = texto(d, "MODALIDADE_PAGAMENTO");
    if (modalidade == u"45") {
        // With the key check first, a key type without a key gets its own message instead of the
        // general list of required columns.
        verificaChavePix(d);
        exigeCampos(d, regra->exigidas45, regra->mensagem45);
    } else if (modalidade == u"47") {
        // This kind has no key to test, so only the account type is brought to two digits.
        alargaTipoConta(d);
        exigeCampos(d, regra->exigidas47, regra->mensagem47);
    }
}

// Bank 1 with modality 11 finds 11 in its set and skips the document; with modality 5 it goes on
// to ValidaDocumentoFavorecido, which may still pass the row by configuration.
void verificaDocumentoPorBanco(DataSet &d, int banco) {
    const auto regra =
        std::find_if(std::begin(kDocumento), std::end(kDocumento), [&](const IsencaoDocumento &r) { return r.banco == banco; });
    if (regra == std::end(kDocumento)) return;
    const int chave = regra->porFinalidade ? numero(d, "FINALIDADE_DOC") : numero(d, "MODALIDADE_PAGAMENTO");
    if (!regra->isentas.contains(chave)) ValidaDocumentoFavorecido(d);
}

// Both sides of a comparison go through this, so a binary residue, as in 0.1 + 0.2 against 0.3,
// does not count as a difference.
double centavos(double v) { return ArredondaValor(2, v); }

// Keeps the title's instructions, this row included, within its net value; rejected and settled
// ones are taken off first. With 100 stored, 30 of it rejected, a new row of 40 makes 110 and is
// refused against a net value of 100.
void verificaValorTitulo(DataSet &d, const Titulo &t, const Editor &e) {
    const Totais totais = TotaisDoTitulo(d.fieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).asFloat());
    kavra::db::Field &valor = d.fieldByName(QStringLiteral("VALOR"));
    double total = totais.lancado - totais.rejeitado - totais.baixado + valor.asFloat();
    // The stored total already holds the row's old value when it is being changed.
    if (d.state() == kavra::db::DataSetState::Edit) total -= valor.oldValue().toDouble();
    if (centavos(t.valorLiquido) < centavos(total)) {
        Mensagens::Mostra(MessageKind::Warning, u"O valor a pagar não pode ser maior que o valor do título!"_qs);
        // The callback may be unset, so it is tested first. It has to run before the throw, which
        // ends the check.
        if (e.focaValor) e.focaValor();
        throw kavra::Abort();
    }
}

// Amounts of the boleto compared as the "0.00" text a clerk reads.
double comoTexto(double v) { return QString::number(kavra::roundHalfAwayFromZero(v, 2), 'f', 2).toDouble(); }

// The boleto's amount has to equal one of three values of the title: original, open or updated. An
// original of 200 with 150 open accepts a boleto of 150. Rows whose payee's bank is 33, or without
// a positive document amount, are not compared.
void verificaValorBoleto(DataSet &d, const Titulo &t, const Editor &e) {
    if (numero(d, "CODIGO_BANCO_FORNECEDOR") == 33) return;
    const double documento = comoTexto(d.fieldByName(QStringLiteral("VALOR_DOCUMENTO")).asFloat());
    if (documento <= 0) return;
    // Exact comparison of doubles works because both sides were parsed back from two-decimal text,
    // and equal text gives equal doubles.
    if (documento == comoTexto(t.valor) || documento == comoTexto(t.valorAberto) || documento == comoTexto(t.valorAtualizado))
        return;
    Mensagens::Mostra(MessageKind::Warning,
                      u"Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!"_qs);
    if (e.focaModalidade) e.focaModalidade();
    throw kavra::Abort();
}

// Goes by the payee's bank, not the paying one, and only for modality 31. Both check digits are
// computed anew and replace what the row held.
void verificaContaBradesco(DataSet &d) {
    if (numero(d, "CODIGO_BANCO_FORNECEDOR") != 237 || texto(d, "MODALIDADE_PAGAMENTO") != u"31") return;
    const QString conta = texto(d, "CONTA_CORRENTE");
    // Refused before the digits are computed, so the account reaches DigitoModulo11Sete without
    // dot or dash.
    if (conta.contains(u'.') || conta.contains(u'-'))
        Mensagens::Recusa(MessageKind::Warning, u"Atenção! A Conta Corrente informada("_qs + conta
                                                    + u") possui caracteres especiais. Verifique o cadastro de Entidades!"_qs);
    // An empty agency or account has no digit: '0' would go to the bank file
    // as if it were the payee's.
    const QString agencia = texto(d, "CODIGO_AGENCIA_FORNECEDOR");
    if (!agencia.trimmed().isEmpty()) grava(d, "DIGITO_AGENCIA_FORNECEDOR", DigitoModulo11Sete(agencia));
    if (!conta.trimmed().isEmpty()) grava(d, "DIGITO_CONTA_CORRENTE", DigitoModulo11Sete(conta));
}

// Transfer kinds that some banks allow only within themselves or only to others.
void verificaMesmoBanco(DataSet &d, int banco) {
    const QString modalidade = texto(d, "MODALIDADE_PAGAMENTO");
    const int favorecido = numero(d, "CODIGO_BANCO_FORNECEDOR");
    if (banco == 399) {
        // An empty payee's bank reads as 0, counts as a different bank and is refused for these
        // kinds.
        if (QStringList{u"01"_qs, u"02"_qs, u"05"_qs, u"07"_qs, u"34"_qs, u"30"_qs}.contains(modalidade) && favorecido != banco)
            Mensagens::Recusa(MessageKind::Warning, u"Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco"_qs);
        if ((modalidade == u"03" || modalidade == u"31") && favorecido == banco)
            Mensagens::Recusa(MessageKind::Warning,
                              u"Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes"_qs);
    } else if (banco == 409 && QStringList{u"02"_qs, u"03"_qs, u"04"_qs}.contains(modalidade) && favorecido != 409) {
        Mensagens::Recusa(MessageKind::Warning,
                          u"Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!."_qs);
    }
}

// Binds only modality 11. AntesDeGravar calls it after the boleto fields were copied into the row,
// so it judges the values being stored.
void exigeDadosBoleto(DataSet &d) {
    if (texto(d, "MODALIDADE_PAGAMENTO") != u"11") return;
    if (texto(d, "CODIGO_BARRA_BOLETO").isEmpty())
        Mensagens::Recusa(MessageKind::Error, u"Atenção! É obrigatório o preenchimento do código de barras. Por favor verique."_qs);
    // The date is read as a number, and 0 is taken as no date.
    if (d.fieldByName(QStringLiteral("DATA_VENCIMENTO_BOLETO")).asFloat() == 0)
        Mensagens::Recusa(MessageKind::Error, u"Atenção! É obrigatório o preenchimento da data vencimento Por favor verique."_qs);
    if (d.fieldByName(QStringLiteral("DATA_PAGAMENTO_BOLETO")).asFloat() == 0)
        Mensagens::Recusa(MessageKind::Error, u"Atenção! É obrigatório o preenchimento da data pagamento Por favor verique."_qs);
}

} // namespace

double ArredondaValor(int Decimais, double Valor) { return kavra::roundHalfEven(Valor, Decimais); }

// EXISTS instead of a join keeps an instruction with several batch items or settlements from being
// summed more than once. The sums may overlap: an instruction with both an 'R' and an 'O' item
// counts as rejected and as paid. An aggregate without GROUP BY returns one row even for a title
// without instructions, so the row is read without an eof test, and NVL turns its empty sums into
// 0.
Totais TotaisDoTitulo(double SequencialTitulo) {
    auto q = AbreConsulta(
        QStringLiteral("SELECT /*PRG #4044*/ COUNT(*) QUANTIDADE,\n"
                       "       NVL(SUM(M.VALOR), 0) LANCADO,\n"
                       "       NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
                       "                                  WHERE I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE\n"
                       "                                    AND I.RETORNO = 'R') THEN M.VALOR ELSE 0 END), 0) REJEITADO,\n"
                       "       NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
                       "                                  WHERE I.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE\n"
                       "                                    AND I.RETORNO = 'O') THEN M.VALOR ELSE 0 END), 0) LIQUIDADO,\n"
                       "       NVL(SUM(CASE WHEN EXISTS (SELECT 1 FROM KAVRA_FIN.PAGAMENTO_TITULO P\n"
                       "                                  WHERE P.ID_TITULO_PAGAR_MODALIDADE = M.ID_TITULO_PAGAR_MODALIDADE)\n"
                       "                    THEN M.VALOR ELSE 0 END), 0) BAIXADO\n"
                       "  FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE M\n"
                       " WHERE M.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
        {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), SequencialTitulo}});
    Totais t;
    t.quantidade = int(q->fieldByName(QStringLiteral("QUANTIDADE")).asFloat());
    t.lancado = q->fieldByName(QStringLiteral("LANCADO")).asFloat();
    t.rejeitado = q->fieldByName(QStringLiteral("REJEITADO")).asFloat();
    t.liquidado = q->fieldByName(QStringLiteral("LIQUIDADO")).asFloat();
    t.baixado = q->fieldByName(QStringLiteral("BAIXADO")).asFloat();
    return t;
}

// With 1000 updated, 200 paid and 500 instructed, 100 of it rejected, 800 is to pay and 400 of
// that covered: saldo is 400, adiciona is true and valorCarteira is 400.
Carteira CalculaCarteira(double Atualizado, double Pago, const Totais &Instrucoes, bool TemInstrucao, bool Liquidado) {
    Carteira c;
    const double aPagar = Atualizado - Pago;
    // Settled instructions stay in the covered part, because Pago leaves out the settlements tied
    // to one; taking baixado off would open their amount again.
    c.saldo = aPagar - (Instrucoes.lancado - Instrucoes.rejeitado);
    c.adiciona = c.saldo > 0;
    // A settled title still returns saldo and adiciona; only valorCarteira stays unset.
    if (Liquidado) return c;
    // Without instructions the value is at least 0. With instructions and nothing left to pay
    // neither branch runs, and the value stays unset, which differs from 0.
    if (!TemInstrucao)
        c.valorCarteira = std::max(0.0, aPagar);
    else if (aPagar > 0)
        c.valorCarteira = std::max(0.0, c.saldo);
    return c;
}

// A row with neither name nor document passes, but a name without a document is refused. A person
// type other than "J", empty included, is checked as a CPF.
void ValidaDocumentoFavorecido(DataSet &d) {
    if (LeConfiguracao(QStringLiteral("validar_cnpj_cpf")).toInt() != 1) return;
    const QString documento = texto(d, "CNPJ_FAVORECIDO").trimmed();
    if (texto(d, "RAZAO_SOCIAL_FAVORECIDO").trimmed().isEmpty() && documento.isEmpty()) return;
    if (texto(d, "TIPO_PESSOA_FAVORECIDO") == u"J") {
        TCheckCGC cgc;
        cgc.setCGC(documento);
        // The separate test for an empty document keeps the outcome independent of what Valid()
        // answers for an empty number.
        if (!cgc.Valid() || documento.isEmpty()) Mensagens::Recusa(MessageKind::Error, u"CNPJ do Favorecido inválido !"_qs);
    } else {
        TCheckCPF cpf;
        cpf.setCPF(documento);
        if (!cpf.Valid() || documento.isEmpty()) Mensagens::Recusa(MessageKind::Error, u"CPF do Favorecido inválido !"_qs);
    }
}

Titulo TituloDaLinha(DataSet &t) {
    const auto valor = [&](const char *c) {
        const kavra::db::Field *f = t.findField(QString::fromLatin1(c));
        return f ? f->asFloat() : 0.0;
    };
    // Filled by position, so the order must follow the members of Titulo; swapped doubles would
    // compile without a warning.
    return {valor("VALOR"), valor("VALOR_ABERTO"), valor("VALOR_ATUALIZADO"), valor("VALOR_LIQUIDO")};
}

Titulo TituloGravado(double SequencialTitulo) {
    // The net value is the updated value, as the list has it.
    auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #4044*/ T.VALOR,\n"
                                         "       KAVRA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ABERTO,\n"
                                         "       KAVRA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ATUALIZADO\n"
                                         "  FROM KAVRA_FIN.TITULO_PAGAR T\n"
                                         " WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                          {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), SequencialTitulo},
                           {QStringLiteral("HOJE"), QVariant::fromValue(DataServidor().dateOnly())}});
    // An unknown title gives zeros, so the limit in verificaValorTitulo refuses a positive total
    // against it.
    if (q->eof()) return {};
    Titulo t = TituloDaLinha(*q);
    // The query has no VALOR_LIQUIDO column, so TituloDaLinha left the net value at 0.
    t.valorLiquido = t.valorAtualizado;
    return t;
}

void AntesDeGravar(DataSet &d, const Titulo &DoTitulo, const Editor &DoEditor) {
    // An empty bank becomes 0 and slips past the rules keyed by bank until the test for a missing
    // bank below refuses it.
    const int banco = numero(d, "CODIGO_BANCO");
    // Bank 237 has its PIX rules before the document check and 341 after it, which decides the
    // message shown for a row that fails both.
    if (banco == 237) verificaPix(d, banco);
    verificaDocumentoPorBanco(d, banco);
    if (banco == 341) verificaPix(d, banco);
    // Has to come before the amount and barcode checks, which read boleto columns from the row;
    // the checks above it see the row before the copy.
    if (DoEditor.copiaCamposBoleto) DoEditor.copiaCamposBoleto();
    verificaValorTitulo(d, DoTitulo, DoEditor);
    verificaValorBoleto(d, DoTitulo, DoEditor);
    verificaContaBradesco(d);
    if (texto(d, "CODIGO_BANCO").trimmed().isEmpty())
        Mensagens::Recusa(MessageKind::Error, u"É necessário informar o Banco! "_qs);
    verificaMesmoBanco(d, banco);
    // For bank 33 the barcode survives only with these three modalities; for others it is cleared
    // to null.
    if (banco == 33 && !QStringList{u"11"_qs, u"30"_qs, u"31"_qs}.contains(texto(d, "MODALIDADE_PAGAMENTO")))
        grava(d, "CODIGO_BARRA_BOLETO", QVariant());
    if (banco == 237 && DoEditor.leiautePagamento == u"CNAB 240") exigeDadosBoleto(d);
    // Bank 756 has no entry in kDocumento, so its document check happens here, whatever the
    // modality.
    if (banco == 756) {
        ValidaDocumentoFavorecido(d);
        exigeDadosBoleto(d);
        // The tax references are kept only for modality 16, so values left from an earlier choice
        // of modality are not stored.
        if (texto(d, "MODALIDADE_PAGAMENTO") != u"16")
            for (const char *c : {"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"})
                grava(d, c, QVariant());
    }
}

} // namespace InstrucaoPagamentoRegras
