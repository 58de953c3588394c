/*
 * Turns the current row of the title query, together with the run's context, into a filled boleto
 * title. Preenche drives the work: it copies issuer, account and wallet data, queries the branch
 * and the bank's observation text, expands the tags in that text, appends the sentences of the
 * billing method and then fills payer and guarantor. The context carries results as well as input:
 * replacing the tags leaves flags in it, and the abatement field depends on one of them, so the
 * observation has to be expanded first. Outside laser mode the run ends by asking the title for
 * its digitable line and building the eight stored instruction lines; in laser mode the returned
 * record stays empty.
 */
#include "receivables/PreenchimentoBoleto.h"

#include "boleto/kbCobranca.h"
#include "frame/Rotinas.h"
#include "frame/U_KAVRA.h"
#include "platform/core/Clock.h"
#include "platform/core/Format.h"
#include "platform/db/Query.h"
#include "receivables/EmissaoBoletoSql.h"

#include <QSet>

#include <functional>

using namespace kavra;
using kavra::boleto::TkbTitulo;
using kavra::ptbr::formatFloat;

namespace PreenchimentoBoleto {

namespace {

// The row's columns by name.
struct Coluna {
    // Held by reference, so the columns read are those of whichever row is current at the time of
    // the call, and a Coluna must not outlive its data set.
    db::DataSet &linha;
    db::Field &operator()(const char *nome) const { return linha.fieldByName(QString::fromLatin1(nome)); }
    QString s(const char *nome) const { return (*this)(nome).asString(); }
    double f(const char *nome) const { return (*this)(nome).asFloat(); }
    qint64 i(const char *nome) const { return (*this)(nome).asInteger(); }
    bool nulo(const char *nome) const { return (*this)(nome).isNull(); }
};

// A column of a parameter row; empty when the row is missing.
QString parametro(db::DataSet *q, const char *nome) {
    // The column is probed with findField before the lookup by name, so a column the query lacks
    // also reads as empty text.
    if (!q || !q->isActive() || q->isEmpty() || !q->findField(QString::fromLatin1(nome))) return {};
    return q->fieldByName(QString::fromLatin1(nome)).asString();
}
bool temLinha(db::DataSet *q) { return q && q->isActive() && !q->isEmpty(); }

// A code read as a number and zero-filled; no code stays none.
QString codigoZeros(const QString &texto, int largura) {
    // Blank text has to leave here: the conversion below would read it as 0 and the mask would
    // turn that into a row of zeros.
    if (texto.trimmed().isEmpty()) return {};
    return formatFloat(QString(largura, u'0'), texto.trimmed().toDouble());
}

// Ungrouped form, used for most of the amount and percentage tags; moeda below groups the
// thousands and serves the whole sentences.
QString valorTexto(double v) { return formatFloat(QStringLiteral("0.00"), v); }
QString moeda(double v) { return formatFloat(QStringLiteral("#,##0.00"), v); }

// Binds the title as :TITULO and takes the first column of the first row. No row gives empty text,
// so the caller's tag is erased from the observation instead of staying visible; further rows are
// ignored.
QString primeiroValor(const QString &sql, double titulo) {
    auto q = AbreConsulta(sql, {{QStringLiteral("TITULO"), titulo}});
    return q->isEmpty() ? QString() : q->field(0).asString();
}

// Words a full stop follows without ending the sentence.
bool abreviatura(const QString &palavra) {
    // Built once, on the first call. Entries must be lower case, without the closing full stop and
    // without inner dots, because the word is lowered and cut to its last dotted part before the
    // lookup.
    static const QSet<QString> abreviaturas{
        QStringLiteral("ltda"), QStringLiteral("cia"), QStringLiteral("sr"), QStringLiteral("sra"), QStringLiteral("srs"),
        QStringLiteral("dr"), QStringLiteral("dra"), QStringLiteral("av"), QStringLiteral("r"), QStringLiteral("nº"),
        QStringLiteral("n"), QStringLiteral("no"), QStringLiteral("num"), QStringLiteral("obs"), QStringLiteral("ref"),
        QStringLiteral("exmo"), QStringLiteral("exma"), QStringLiteral("tel"), QStringLiteral("pág"), QStringLiteral("pag"),
        QStringLiteral("me"), QStringLiteral("epp"), QStringLiteral("eireli"), QStringLiteral("prof"), QStringLiteral("depto")};
    // initials such as the "S" and "A" of "S.A."
    const QString ultima = palavra.mid(palavra.lastIndexOf(u'.') + 1);
    // Judges only what follows the last inner dot. For "S.A." the word arrives as "S.A", which
    // leaves "A", a single letter, so the stop does not end a sentence. A word without a dot is
    // judged whole, and a single digit does not count as an initial.
    return (ultima.size() == 1 && ultima[0].isLetter()) || abreviaturas.contains(ultima.toLower());
}

// Check digits of a CPF or CNPJ: weights from the right, cycling 2..Base.
bool digitosConferem(const QString &n, int base) {
    // Gives the check digit for the first `tamanho` digits. With base 11 the weights of a CPF run
    // from 2 up to 11 without wrapping; with base 9 they return to 2 after 9, as a CNPJ needs.
    auto digito = [&](int tamanho) {
        int soma = 0, peso = 2;
        for (int i = tamanho - 1; i >= 0; --i) {
            soma += (n[i].unicode() - u'0') * peso;
            peso = peso == base ? 2 : peso + 1;
        }
        const int r = soma % 11;
        // Remainders 0 and 1 would give 11 and 10, which are not single digits, so both become 0;
        // a remainder of 8 gives 3.
        return r < 2 ? 0 : 11 - r;
    };
    const int t = int(n.size());
    // The second digit is computed over the first one as well: for 11 digits, digito(9) is
    // compared with n[9] and digito(10) with n[10]. The caller must pass text already padded to
    // its full width.
    return digito(t - 2) == n[t - 2].unicode() - u'0' && digito(t - 1) == n[t - 1].unicode() - u'0';
}

} // namespace

// Reduces the text to its digits, strips the leading zeros to get the number itself, then pads
// that number both to 11 and to 14 so that the two readings can be compared by their check digits.
InscricaoAvalista FormataInscricaoAvalista(const QString &Documento) {
    QString digitos;
    for (QChar ch : Documento)
        if (ch >= u'0' && ch <= u'9') digitos += ch;
    // The width is judged without leading zeros: "00012345678901" is written with 14 digits but
    // has 11 significant ones, so it can still be a CPF.
    qsizetype zeros = 0;
    while (zeros < digitos.size() && digitos[zeros] == u'0') ++zeros;
    const QString numero = digitos.mid(zeros);
    // Hands back all the digits, leading zeros included, not the stripped number; text without a
    // digit therefore comes back as tiOutro with an empty number.
    if (digitos.isEmpty() || numero.size() > 14) return {kavra::boleto::tiOutro, digitos};
    const QString cnpj = numero.rightJustified(14, u'0');
    if (numero.size() <= 11) {
        const QString cpf = numero.rightJustified(11, u'0');
        // The written form decides first: up to 11 digits and no slash is taken as a CPF without
        // testing its check digits. With more digits, or a slash, it is a CPF only if the CPF
        // digits match and the CNPJ digits do not; when both or neither match, the CNPJ wins.
        const bool escritoComoCpf = digitos.size() <= 11 && !Documento.contains(u'/');
        if (escritoComoCpf || (digitosConferem(cpf, 11) && !digitosConferem(cnpj, 9)))
            return {kavra::boleto::tiPessoaFisica, cpf};
    }
    return {kavra::boleto::tiPessoaJuridica, cnpj};
}

// Walks the text once, with `inicio` marking where the current sentence starts, and cuts after
// each full stop that passes the two tests in the loop. Other punctuation does not end a sentence,
// and a tail without a full stop becomes the last one.
QStringList Frases(const QString &Texto) {
    QString texto = Texto;
    texto.remove(u'\r').remove(u'\n');
    QStringList frases;
    int inicio = 0;
    for (int i = 0; i < texto.size(); ++i) {
        if (texto[i] != u'.') continue;
        if (i + 1 < texto.size() && texto[i + 1].isDigit()) continue;   // "1.234,50", "10.05"
        // Steps back to the start of the word before the stop, but not beyond the current
        // sentence: in "Empresa Ltda. paga" this yields "Ltda", which is then tested as an
        // abbreviation.
        int p = i;
        while (p > inicio && !texto[p - 1].isSpace()) --p;
        if (abreviatura(texto.mid(p, i - p))) continue;
        const QString frase = texto.mid(inicio, i + 1 - inicio).trimmed();
        if (!frase.isEmpty()) frases << frase;
        inicio = i + 1;
    }
    const QString resto = texto.mid(inicio).trimmed();
    if (!resto.isEmpty()) frases << resto;
    return frases;
}

QStringList LinhasInstrucao(const QString &Observacao, const QStringList &Instrucoes) {
    // The two sources are never mixed: once the observation has text, the instruction entries are
    // ignored even if it gives fewer than eight sentences.
    const QStringList origem = Observacao.trimmed().isEmpty() ? Instrucoes : Frases(Observacao);
    QStringList linhas;
    // Three sentences give three filled lines and five empty ones. A ninth sentence is dropped,
    // and text beyond the seventieth character is cut, not carried over to the next line.
    for (int n = 0; n < 8; ++n) linhas << (n < origem.size() ? origem[n].left(70) : QString());
    return linhas;
}

// Rewrites one working copy tag by tag, so a later step also sees what an earlier one inserted.
// Tags are matched exactly, including case. Besides the text, the call sets the two observation
// flags in C.
QString SubstituiVariaveisObservacao(const QString &Texto, db::DataSet &Linha, int OpcaoValor, int Gerar, Contexto &C) {
    const Coluna col{Linha};
    const double titulo = col.f("SEQUENCIAL_TITULO_RECEBER");
    QString texto = Texto;
    // One step per tag; a step that fails keeps the text as it stood.
    const auto passo = [&texto](const std::function<void()> &substitui) {
        // Only the text is restored, not what the step wrote to C. The steps with a flag clear it
        // first and set it last, so a failure leaves it at 0. A failed tag stays readable in the
        // text while the other tags are still replaced.
        const QString antes = texto;
        try {
            substitui();
        } catch (const std::exception &) {
            texto = antes;
        }
    };
    const auto troca = [&texto](const QString &tag, const QString &valor) {
        // Noted before the replacement, after which the tag is gone. The result says that the tag
        // was there, even when it was replaced by nothing.
        const bool havia = texto.contains(tag);
        texto.replace(tag, valor);
        return havia;
    };
    passo([&] {
        // Saves the query when the observation does not use the tag. The tags filled from the row
        // at hand need no such test.
        if (!texto.contains(u"<numero nota>")) return;
        troca(QStringLiteral("<numero nota>"),
              primeiroValor(QStringLiteral("SELECT /*PRG# 9070*/ nvl(ns.nota_saida,'')nota_saida "
                                           "FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER rtr, KAVRA_MAT.NOTA_SAIDA ns "
                                           "WHERE rtr.sequencial_titulo_receber = :TITULO "
                                           "AND ns.sequencial_nota_saida = rtr.sequencial_nota_saida"),
                            titulo));
    });
    passo([&] {
        if (!texto.contains(u"<numero pedido>")) return;
        troca(QStringLiteral("<numero pedido>"),
              primeiroValor(QStringLiteral("SELECT p.numero_pedido FROM KAVRA_FIN.RELACIONAMENTO_TITULO_RECEBER rtr, KAVRA_VEN.PEDIDO p "
                                           "WHERE rtr.sequencial_titulo_receber = :TITULO AND p.sequencial_pedido = rtr.sequencial_pedido"),
                            titulo));
    });
    passo([&] {
        if (!texto.contains(u"<codigo cliente>") && !texto.contains(u"<codigo agente>")) return;
        // One read serves both tags; if the title is not found, both are blanked.
        auto q = AbreConsulta(QStringLiteral("SELECT codigo_cliente, codigo_representante FROM KAVRA_FIN.TITULO_RECEBER "
                                             "WHERE sequencial_titulo_receber = :TITULO"),
                              {{QStringLiteral("TITULO"), titulo}});
        troca(QStringLiteral("<codigo cliente>"), q->isEmpty() ? QString() : q->field(0).asString());
        troca(QStringLiteral("<codigo agente>"), q->isEmpty() ? QString() : q->field(1).asString());
    });
    passo([&] {
        // Cleared first so that the flag speaks of this text only, not of an earlier one processed
        // with the same context.
        C.ObservacaoValorAbatimento = 0;
        const double abatimento = col.f("DESCONTO_ABATIMENTO");
        QString valor = moeda(abatimento);
        // With Gerar 1 the tag becomes a whole sentence or nothing: an abatement of 50 under
        // OpcaoValor 0 gives the sentence, while an abatement of 0 or another OpcaoValor gives
        // empty text. With any other Gerar the bare amount is inserted, zero included.
        if (Gerar == 1)
            valor = abatimento <= 0 || OpcaoValor != 0
                        ? QString()
                        : u" Conceder Abatimento de R$"_qs + moeda(abatimento) + u" sobre o Valor do Título"_qs;
        // The flag follows the presence of the tag, not the text it produced. Preenche then leaves
        // DescontoAbatimento at 0.
        if (troca(QStringLiteral("<valor abatimento>"), valor)) C.ObservacaoValorAbatimento = 1;
    });
    // This tag is accepted in two spellings, with an underscore here and with a space further
    // down; both print VALOR_MULTA.
    passo([&] { troca(QStringLiteral("<valor_multa>"), valorTexto(col.f("VALOR_MULTA"))); });
    passo([&] {
        C.ObservacaoDiasProtesto = 0;
        const qint64 dias = col.i("DIAS_PROTESTO");
        QString valor = QString::number(dias);
        // For 5 days, Gerar 1 gives "Sujeito a Protesto após 5 dias do Vencimento"; for 0 or fewer
        // it gives nothing. Otherwise only the number is inserted.
        if (Gerar == 1) valor = dias <= 0 ? QString() : u"Sujeito a Protesto após "_qs + QString::number(dias) + u" dias do Vencimento"_qs;
        if (troca(QStringLiteral("<dias protesto>"), valor)) C.ObservacaoDiasProtesto = 1;
    });
    passo([&] { troca(QStringLiteral("<valor multa>"), valorTexto(col.f("VALOR_MULTA"))); });
    passo([&] { troca(QStringLiteral("<multa>"), valorTexto(col.f("MULTA"))); });
    passo([&] { troca(QStringLiteral("<percentual multa>"), valorTexto(col.f("MULTA"))); });
    passo([&] { troca(QStringLiteral("<valor mora diaria>"), valorTexto(col.f("MORA_DIARIA"))); });
    passo([&] { troca(QStringLiteral("<percentual mora diaria>"), valorTexto(col.f("PERCENTUAL_MORA_DIARIA"))); });
    passo([&] { troca(QStringLiteral("<valor desconto>"), valorTexto(col.f("VALOR_DESCONTO"))); });
    passo([&] { troca(QStringLiteral("<percentual desconto>"), valorTexto(col.f("DESCONTO"))); });
    passo([&] {
        troca(QStringLiteral("<data desconto>"),
              col.nulo("DATA_DESCONTO") ? QString() : ptbr::formatDate(col("DATA_DESCONTO").asDateTime()));
    });
    passo([&] { troca(QStringLiteral("<data protesto>"), col.s("DATA_PROTESTO")); });
    return texto;
}

// Works from the bank and issuer to the account, wallet, amounts, instructions and payer. Later
// steps overwrite or read what earlier ones put into T, so their order matters. T must come in
// fresh, because several fields are set only in some branches and would otherwise keep the values
// of another title.
Retido Preenche(TkbTitulo &T, db::DataSet &Linha, Contexto &C) {
    using namespace kavra::boleto;
    const Coluna col{Linha};
    const int banco = int(col.i("CODIGO_BANCO"));
    const QString &nn = C.NumeroBoletoTitulo;
    const QString metodo = C.MetodoFaturamento;
    // Updated value counts only outside laser mode. It leaves the discount, abatement and interest
    // fields unset, since the notice added further down says that the amount already includes
    // them.
    const bool opcao2 = !C.Laser && C.OpcaoValor == 2;
    // Reset here as well, because without an observation the tag replacement does not run and the
    // flags of the previous title would remain.
    C.ObservacaoValorAbatimento = 0;
    C.ObservacaoDiasProtesto = 0;

    if (!col.nulo("LOCAL_PAGAMENTO")) T.LocalPagamento = col.s("LOCAL_PAGAMENTO");
    else T.LocalPagamento = banco == 341 ? QStringLiteral("APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ") : col.s("CIDADE");
    T.Cedente.LinhaDigitavelRecibPagador = col.s("LINHA_DIGITAVEL_RECIB_PAGADOR");
    T.DataVencimento = col("DATA_VENCIMENTO").asDateTime();
    T.DataJuliana = col.s("VENCIMENTO_JULIANO");
    T.Parcela = col.s("PARCELA");
    T.TipoIdentificadorBoleto = int(col.i("TIPO_IDENTIFICADOR_BOLETO"));
    T.CobrancaRegistrada = int(col.i("COBRANCA_REGISTRADA"));
    // Banks collecting through Bradesco issue under its code.
    T.Cedente.ContaBancaria.Banco.setCodigo(banco == 107 || banco == 741 ? QStringLiteral("237") : QString::number(banco));
    // `banco` keeps the row's own number while this holds the title's code after the mapping
    // above. The rules for 107 and 741 therefore have to test `banco`.
    const QString codigoBanco = T.Cedente.ContaBancaria.Banco.Codigo();

    T.Cedente.Nome = !col.s("NOME_CEDENTE").isEmpty() ? col.s("NOME_CEDENTE") : parametro(C.DadosCedente, "CEDENTE");
    // Overrides the name chosen just above, so it has to come second.
    if (banco == 604 && !C.Laser) T.Cedente.Nome = col.s("NOME_BENEFICIARIO");
    if (col.i("IMPRIME_ENDERECO_CEDENTE") == 1) T.Cedente.EnderecoCedente = col.s("ENDERECO_CEDENTE");
    T.Cedente.IdentificacaoEmpresa = col.s("IDENTIFICACAO_EMPRESA_COBRANCA");
    T.Cedente.CodigoEmpresaBanco = col.s("CODIGO_EMPRESA_BANCO");

    const QString cedente = col.s("CODIGO_CEDENTE");
    // Banks 707 and 224 both take the agreement from OPERACAO_DAYCOVAL, but only 707 also takes
    // its code and digit from the DAYCOVAL columns.
    if (!C.Laser && banco == 707) {
        T.Cedente.CodigoCedente = codigoZeros(col.s("CODIGO_CEDENTE_DAYCOVAL"), 9);
        T.Cedente.DigitoCodigoCedente = col.s("DIGITO_CEDENTE_DAYCOVAL");
        T.Cedente.CodigoConvenio = col.s("OPERACAO_DAYCOVAL");
    } else if (!C.Laser && banco == 224) {
        T.Cedente.CodigoCedente = codigoZeros(cedente, 9);
        T.Cedente.DigitoCodigoCedente = col.s("DIGITO_CEDENTE");
        T.Cedente.CodigoConvenio = col.s("OPERACAO_DAYCOVAL");
    } else {
        // Nine digits, except for bank 33 outside laser mode with a code of at most 7 characters:
        // there "12345" becomes "0012345", elsewhere "000012345".
        T.Cedente.CodigoCedente = codigoZeros(cedente, !C.Laser && banco == 33 && cedente.size() <= 7 ? 7 : 9);
        T.Cedente.DigitoCodigoCedente = col.s("DIGITO_CEDENTE");
        T.Cedente.CodigoConvenio = col.s("CODIGO_EMPRESA_BANCO");
    }
    // Banco do Brasil's agreement is the start of its nosso número (7 digits in a 17-digit number).
    if (banco == 1) T.Cedente.CodigoConvenio = nn.left(nn.size() == 17 ? 7 : 6);
    // Measured on the raw column, since the code stored in the title has already been padded to
    // nine digits for this bank.
    if (!C.Laser) T.Cedente.Cedente7posicoes = banco == 104 && cedente.size() == 7;

    TkbContaBancaria &conta = T.Cedente.ContaBancaria;
    conta.NumeroConta = col.s("CONTA_CORRENTE_DEFAULT");
    conta.DigitoConta = col.s("DIGITO_CONTA_CORRENTE_DEFAULT");
    conta.TipoConta = col.s("TIPO_CONTA");
    conta.BancoCorrespondente = col.s("BANCO_CORRESPONDENTE");
    conta.UsoBanco = col.s("USO_BANCO_COBRANCA");
    conta.ImprimirDigitoBoleto = int(col.i("IMPRIME_DIGITO_VERIFICADOR"));
    conta.CIP = col.s("CIP");
    conta.NossoNumeroRegraPadrao = int(col.i("NOSSO_NUMERO_REGRA_PADRAO"));
    conta.BoletoResponsabilidade = col.nulo("BOLETO_RESPONSABILIDADE") ? QStringLiteral("B") : col.s("BOLETO_RESPONSABILIDADE");
    T.AceiteDocumento = col.s("ACEITE_COBRANCA") == u"S" ? adSim : adNao;
    // Replaces the agreement set in the issuer block, so it must run after it.
    if (banco == 246 || banco == 643) T.Cedente.CodigoConvenio = col.s("CODIGO_CONVENIO_PAGAMENTO");
    if (banco == 453) {
        // The contract sits at fixed positions counted from 0: in "0000AB12345679" the type is
        // "AB", the number "1234567" and the digit "9". A shorter text gives shortened or empty
        // parts.
        const QString id = col.s("IDENTIFICACAO_EMPRESA_COBRANCA");
        conta.TipoContrato = id.mid(4, 2);
        conta.NumeroContrato = id.mid(6, 7);
        conta.DigitoContrato = id.mid(13, 1);
    }
    const bool correspondente320 = conta.BancoCorrespondente == u"320";
    if (correspondente320) {
        T.Cedente.RazaoSocial = parametro(C.DadosCedente, "CEDENTE");
        T.Cedente.NumeroCPFCGC = Numero15(parametro(C.DadosCedente, "CGC"));
        T.Cedente.Endereco.Rua = parametro(C.DadosCedente, "ENDERECO");
        T.Cedente.Endereco.CEP = parametro(C.DadosCedente, "CEP");
        T.Cedente.Endereco.Bairro = parametro(C.DadosCedente, "BAIRRO");
        T.Cedente.Endereco.Cidade = parametro(C.DadosCedente, "CIDADE");
        T.Cedente.Endereco.Estado = parametro(C.DadosCedente, "UF");
    }
    if (codigoBanco == u"399" && col.i("COBRANCA_REGISTRADA") == 0) {
        T.Cedente.Endereco.Rua = col.s("ENDERECO_CEDENTE");
        T.Cedente.Endereco.Complemento = col.s("COMPLEMENTO_CEDENTE");
    }

    {
        // The branch data comes from its own query, keyed by the default account and the
        // correspondent one. Without a row every field read through `a` is empty, and the
        // identifier check after this block then meets an empty branch code.
        auto agencia = AbreConsulta(EmissaoBoletoSql::AgenciaBoleto().join(u'\n'),
                                    {{QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), col("SEQ_CONTA_CORRENTE_DEFAULT").value()},
                                     {QStringLiteral("SEQ_CONTA_CORRESPONDENTE"), col("SEQ_CONTA_CORRESPONDENTE").value()}});
        const auto a = [&](const char *nome) { return parametro(agencia.get(), nome); };
        conta.CodigoAgencia = a("CODIGO_AGENCIA_DEFAULT");
        conta.DigitoAgencia = a("DIGITO_AGENCIA_DEFAULT");
        conta.CodigoAgenciaCorrespondente = a("CODIGO_AGENCIA_CORRESPONDENTE");
        conta.DigitoAgenciaCorrespondente = a("DIGITO_AGENCIA_CORRESPONDENTE");
        conta.NumeroContaCorrespondente = a("NUMERO_CONTA_CORRESPONDENTE");
        conta.DigitoContaCorrespondente = a("DIGITO_CONTA_CORRESPONDENTE");
        conta.PostoAgencia = a("POSTO_AGENCIA");
        if (!C.Laser) {
            C.V_PostoAgencia = a("POSTO_AGENCIA");
            // Six values in fixed positions. Empty ones keep their place: branch 1234 with digit 5
            // and no correspondent gives "1234|5||||".
            C.V_DadosAgenciaBoleto = QStringList{a("CODIGO_AGENCIA_DEFAULT"), a("DIGITO_AGENCIA_DEFAULT"),
                                                 a("CODIGO_AGENCIA_CORRESPONDENTE"), a("DIGITO_AGENCIA_CORRESPONDENTE"),
                                                 a("NUMERO_CONTA_CORRESPONDENTE"), a("DIGITO_CONTA_CORRESPONDENTE")}
                                         .join(u'|');
        }
    }

    // The beneficiary's identifiers are the bank's to give: a boleto a payer
    // receives never shows them zero-filled.
    const std::pair<QString, const char *> identificadores[] = {
        {T.Cedente.CodigoCedente, "código do beneficiário"}, {conta.CodigoAgencia, "agência"}, {conta.NumeroConta, "conta corrente"}};
    // Has to follow the branch query, which supplies the second identifier. An issuer code that
    // was blank in the row is still blank here, because codigoZeros does not pad it.
    for (const auto &[valor, campo] : identificadores)
        if (valor.trimmed().isEmpty()) boleto::RecusarIdentificadorVazio(codigoBanco, QString::fromUtf8(campo));

    T.DataDocumento = col("DATA_EMISSAO").asDateTime();
    T.NumeroDocumento = NomeArquivoValido(col.s("NUMERO_TITULO"));
    T.DataProcessamento = DateTime::now();
    T.NossoNumero = nn;

    const QString impressao = col.s("CARTEIRA_IMPRESSAO");
    const bool registrada = col.i("COBRANCA_REGISTRADA") == 1;
    // A printed wallet in the row wins except for bank 741, and for 399 when
    // TIPO_COBRANCA_CARTEIRA is 0. Without one, a few banks have fixed wallets and the rest use
    // CARTEIRA.
    if (!col.nulo("CARTEIRA_IMPRESSAO")) {
        const bool tipo0 = col.i("TIPO_COBRANCA_CARTEIRA") == 0;
        if (banco == 741) T.Carteira = QStringLiteral("19");
        else if (banco == 399 && tipo0) T.Carteira = registrada ? QStringLiteral("CSB") : QStringLiteral("CNR");
        else T.Carteira = impressao;
    } else if (banco == 453) T.Carteira = QStringLiteral("CS-46");
    else if (banco == 422 && metodo == u"METODO_H") T.Carteira = QStringLiteral("02");
    else if (banco == 399) T.Carteira = registrada ? QStringLiteral("CSB") : QStringLiteral("CNR");
    else if (banco == 741) T.Carteira = QStringLiteral("19");
    else T.Carteira = col.s("CARTEIRA");

    T.ValorDocumento = col.f("VALOR");
    if (!opcao2) {
        // The same VALOR_DESCONTO is an abatement for methods C, H and E and a discount for the
        // others, so a title carries it in one field only.
        if (metodo == u"METODO_C" || metodo == u"METODO_H" || metodo == u"METODO_E") {
            T.ValorAbatimento = col.f("VALOR_DESCONTO");
            if (metodo == u"METODO_E") T.DataAbatimento = col("DATA_DESCONTO").asDateTime();
        } else {
            T.DataDesconto = col("DATA_DESCONTO").asDateTime();
            T.ValorDesconto = col.f("VALOR_DESCONTO");
        }
        // Under METODO_C the column is a daily percentage: 1000 at 0.2 gives 1000 * 0.2 / 100 = 2
        // a day. Otherwise it is already the amount.
        T.ValorMoraJuros = C.CalculoMora == u"METODO_C" ? col.f("VALOR") * col.f("MORA_DIARIA") / 100 : col.f("MORA_DIARIA");
    }

    T.GeraObsevacaoPadraoVariaveis = 0;
    T.Instrucoes.clear();
    QString observacao;
    bool comObservacao = false;
    {
        // Starts true because the conversion runs only when there is a correspondent bank, which
        // then picks the observation in place of the title's own bank. A correspondent that does
        // not read as a number ends the fill with an exception.
        bool numero = true;
        const double bancoObs = conta.BancoCorrespondente.isEmpty() ? double(banco) : conta.BancoCorrespondente.toDouble(&numero);
        if (!numero) throw Exception(u"'"_qs + conta.BancoCorrespondente + u"' is not a valid floating point value"_qs);
        auto obs = AbreConsulta(EmissaoBoletoSql::ObservacaoBanco().join(u'\n'),
                                {{QStringLiteral("BANCO"), bancoObs},
                                 {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), col("SEQ_CONTA_CORRENTE_DEFAULT").value()}});
        if (temLinha(obs.get()) && !obs->fieldByName(QStringLiteral("OBSERVACAO_BOLETO")).isNull()) {
            if (!correspondente320) T.Instrucoes << QStringLiteral("  ");
            const int gerar = int(obs->fieldByName(QStringLiteral("GERAR_OBS_PADRAO_VARIAVEIS")).asInteger());
            T.GeraObsevacaoPadraoVariaveis = gerar;
            const QString bruta = obs->fieldByName(QStringLiteral("OBSERVACAO_BOLETO")).asString();
            // Laser mode passes 0, so there the abatement sentence depends only on the abatement
            // and Gerar.
            observacao = SubstituiVariaveisObservacao(bruta, Linha, C.Laser ? 0 : C.OpcaoValor, gerar, C);
            T.Instrucoes << observacao;
            comObservacao = true;
            // Keeps the text as configured, with its tags still in it.
            if (!C.Laser) C.V_ObservacaoBoleto = bruta;
        }
    }

    const QString especie = col.s("ESPECIE_BOLETO").trimmed();
    // Other codes leave the document kind untouched. The branches for methods E and H below may
    // replace it with edFatura, so this has to come before them.
    if (especie == u"DM") T.EspecieDocumento = edDuplicataMercantil;
    else if (especie == u"DMI") T.EspecieDocumento = edDuplicataMercantialIndicacao;

    const QString multa = u"Apos o vencimento cobrar "_qs + col.s("MULTA") + u"%"_qs;
    if (metodo == u"METODO_B" && col.i("EMPRESA_LOCAL") == 1) {
        T.Instrucoes << QStringLiteral("  ");
        // The limit itself belongs to the longer term: 300 gives 20 days, 300.01 gives 5.
        if (!C.Laser)
            T.Instrucoes << (col.f("VALOR") > 300 ? QStringLiteral("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO")
                                                  : QStringLiteral("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"));
        if (!C.Laser) T.Instrucoes << QStringLiteral("  ");
        T.Instrucoes << u"C.N.P.J./CEDENTE - "_qs + parametro(C.DadosCedente, "CGC");
        T.Instrucoes << QStringLiteral("  ");
        if (!comObservacao) T.Instrucoes << QStringLiteral("  ") << QStringLiteral("  ");
        // The invoice number arrives as a floating value and is rounded to a whole number so that
        // it prints without decimals.
        T.Instrucoes << u"("_qs + col.s("CODIGO_CLIENTE_REPRESENTANTE") + u") (NF: "_qs
                            + QString::number(qRound64(col.f("NOTA_SAIDA"))) + u")"_qs;
    } else if (metodo == u"METODO_E" && !comObservacao) {
        // Bank 453 is tested first and so keeps its own wording even with correspondent 320. Other
        // banks with that correspondent get no sentences and keep their document kind; bank 1
        // outside laser mode gets the kind but no sentences.
        if (banco == 453) {
            T.EspecieDocumento = edFatura;
            if (!opcao2) T.Instrucoes << multa;
            T.Instrucoes << QStringLiteral("Sujeito a protesto apos 05 dias do vencimento");
        } else if (!correspondente320) {
            T.EspecieDocumento = edFatura;
            if (C.Laser) {
                T.Instrucoes << multa;
                if (C.ObservacaoDiasProtesto == 0) T.Instrucoes << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
                T.Instrucoes << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
            } else if (banco != 1) {
                if (!opcao2) T.Instrucoes << multa;
                T.Instrucoes << QStringLiteral("***Ordem de pagamento nao quita o boleto***");
                if (C.ObservacaoDiasProtesto == 0) T.Instrucoes << QStringLiteral("Sujeito a protesto apos 03 dias do vencimento");
            }
        }
    } else if (metodo == u"METODO_H" && banco == 107) {
        T.EspecieDocumento = edFatura;
        if (!opcao2)
            T.Instrucoes << u"Após o vencimento cobrar R$"_qs + moeda(col.f("VALOR") * col.f("MULTA"))
                                + u" diários, referentes a mora."_qs;
        T.Instrucoes << QStringLiteral("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
    }
    if (opcao2)
        T.Instrucoes << QStringLiteral("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.")
                     << QStringLiteral("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");

    T.Sacado.Nome = col.s("NOME_CLIENTE");
    // Only "F" marks a person; any other value, an empty one included, is treated as a company.
    if (col.s("TIPO_INSCRICAO") == u"F") {
        T.Sacado.TipoInscricao = tiPessoaFisica;
        T.Sacado.NumeroCPFCGC = col.s("CNPJ_CLIENTE");
    } else {
        T.Sacado.TipoInscricao = tiPessoaJuridica;
        T.Sacado.NumeroCPFCGC = Numero15(col.s("CNPJ_CLIENTE"));
    }
    T.Sacado.Endereco.Rua = col.s("ENDERECO");
    T.Sacado.Endereco.CEP = col.s("CEP");
    T.Sacado.Endereco.Bairro = col.s("BAIRRO");
    T.Sacado.Endereco.Cidade = col.s("CIDADE");
    T.Sacado.Endereco.Estado = col.s("UF");

    // Read after the observation has been expanded, because that sets the flag: an abatement tag
    // in the text keeps this field at 0 even when the parameter is on.
    T.DescontoAbatimento = parametro(C.Parametros, "DESCONTO_ABATIMENTO_BOLETO") == u"1" && C.ObservacaoValorAbatimento == 0
                               ? col.f("DESCONTO_ABATIMENTO")
                               : 0;
    // The guarantor's type comes from the document number itself, not from a column of the row.
    if (!col.nulo("BANCO_CORRESPONDENTE") || col.i("IMPRIME_SACADOR_AVALISTA") == 1) {
        T.SacadoAvalista.Nome = col.s("SACADOR_AVALISTA");
        const InscricaoAvalista inscricao = FormataInscricaoAvalista(col.s("SACADOR_AVALISTA_CNPJ"));
        T.SacadoAvalista.TipoInscricao = inscricao.tipo;
        T.SacadoAvalista.NumeroCPFCGC = inscricao.numero;
    }
    // Without a parameter row the title keeps its own setting, which differs from a row holding
    // something other than "1", where aNao is set.
    if (temLinha(C.ParametrosFinanceiro))
        T.ImprimeComprovanteEntrega = parametro(C.ParametrosFinanceiro, "IMPRIME_COMPROVANTE_ENTREGA") == u"1" ? aSim : aNao;

    Retido r;
    if (C.Laser) return r;
    // Asked for only now that all the fields above have been filled.
    r.LinhaDigitavel = T.CodigoBarra().LinhaDigitavel();
    r.LocalPagamento = T.LocalPagamento.left(70);
    // Takes the expanded observation, not the configured text. It is empty when the bank has none,
    // and the stored lines then come from the title's instruction entries.
    r.LinhasInstrucao = LinhasInstrucao(observacao, T.Instrucoes);
    return r;
}

} // namespace PreenchimentoBoleto
