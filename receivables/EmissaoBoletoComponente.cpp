// A title of an account that issues through the outside boleto component:
// the account and the one document handed to it, member by member.
#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "receivables/ComponenteBoleto.h"
#include "receivables/EmissaoBoletoCampos.h"
#include "receivables/EmissaoBoletoSql.h"
#include "receivables/U_EdocImpressaoBoleto.h"

using namespace kavra;
using namespace EmissaoBoletoCampos;

// Issues the current row of Q_Impressao_Boleto_Laser through the outside component. The account
// members are defined first, then one document is added, filled and printed. The row, the
// parameter queries, NumeroBoletoTitulo and the two calculation methods must be ready before the
// call, since they are only read here.
void TF_eDocImpressaoBoleto::GerarBoletoCobreBemX() {
    db::DataSet &t = Q_Impressao_Boleto_Laser;
    const auto s = [&t](const char *c) { return texto(t, c); };
    std::unique_ptr<ComponenteBoleto> cbx = ComponenteBoleto::Cria();
    // The default component raises here, before any query runs. The release guard comes after this
    // line, so it acts only on an account that was created.
    cbx->Cria(QStringLiteral("CobreBemX.ContaCorrente"));
    // Releases the account on each way out, including the exceptions below. Being declared after
    // cbx, it is destroyed before the component it refers to.
    struct Libera {
        ComponenteBoleto &c;
        ~Libera() { c.Libera(); }
    } libera{*cbx};

    // The title screen receives the message as an exception. Elsewhere the user sees it in a
    // dialog, and Abort then ends the issue without repeating the text.
    if (Q_ParametrosFinanceiro.isEmpty() || Q_ParametrosFinanceiro.fieldByName(QStringLiteral("CAMINHO_IMAGENS_COBREBEMX")).isNull()) {
        if (ImpressaoBoletoPelaTelaTituloReceber)
            throw Exception(QStringLiteral("É necessário informar o caminho das imagens nos Parâmetros Financeiro!"));
        dialogs().error(QStringLiteral("É necessário informar o caminho das imagens nos Parâmetros Financeiro! "));
        throw Abort();
    }
    auto agencia = AbreConsulta(EmissaoBoletoSql::AgenciaBoleto().join(u'\n'),
                                {{QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), t.fieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).value()},
                                 {QStringLiteral("SEQ_CONTA_CORRESPONDENTE"), t.fieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).value()}});
    QString codigoAgencia = agencia->fieldByName(QStringLiteral("CODIGO_AGENCIA_DEFAULT")).asString();
    const QString digitoAgencia = agencia->fieldByName(QStringLiteral("DIGITO_AGENCIA_DEFAULT")).asString().trimmed();
    // Agency "1234" with digit "5" becomes "1234-5"; a blank digit leaves "1234" without the
    // hyphen.
    if (!digitoAgencia.isEmpty()) codigoAgencia += u"-"_qs + digitoAgencia;
    auto ajustes = AbreConsulta(QStringLiteral("SELECT SMTP_USUARIO_COMPONENTE, SMTP_SENHA_COMPONENTE, URL_IMAGENS_COMPONENTE, "
                                               "URL_LOGOTIPO_COMPONENTE FROM KAVRA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                                {{QStringLiteral("EMPRESA"), t.fieldByName(QStringLiteral("CODIGO_EMPRESA")).value()}});
    // Columns are read by position, so the order of the SELECT matters: 0 user, 1 password, 2
    // image URL, 3 logo URL. A company without a parameter row gives empty strings.
    const auto ajuste = [&ajustes](int i) { return ajustes->isEmpty() ? QString() : ajustes->field(i).asString(); };
    // An empty stored password stays empty and is not passed to Criptografa.
    const QString senha = ajuste(1).isEmpty() ? QString() : Criptografa(QStringLiteral("D"), ajuste(1), {});
    QString imagens = Q_ParametrosFinanceiro.fieldByName(QStringLiteral("CAMINHO_IMAGENS_COBREBEMX")).asString();
    // The logo's file name is appended directly below, so the folder needs its closing backslash:
    // "C:\img" gives "C:\img\BannerCBX.gif".
    if (!imagens.endsWith(u'\\')) imagens += u'\\';
    const QString html = BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("HTML_BOLETO_COBREBEMX"),
                                    QStringLiteral("CODIGO_BANCO"), t.fieldByName(QStringLiteral("CODIGO_BANCO")).value())
                             .toString();
    const QString email = QStringLiteral("PadroesBoleto.PadroesBoletoEmail.");
    cbx->Define(QStringLiteral("CodigoAgencia"), codigoAgencia);
    cbx->Define(QStringLiteral("NumeroContaCorrente"), s("CONTA_CORRENTE_DEFAULT") + u"-"_qs + s("DIGITO_CONTA_CORRENTE_DEFAULT"));
    cbx->Define(QStringLiteral("CodigoCedente"), s("CODIGO_CEDENTE_FORMATADO").trimmed());
    // These three numbers are the same for every title; the title's own number goes to the
    // document further down.
    cbx->Define(QStringLiteral("InicioNossoNumero"), QStringLiteral("1"));
    cbx->Define(QStringLiteral("FimNossoNumero"), QStringLiteral("4"));
    cbx->Define(QStringLiteral("ProximoNossoNumero"), QStringLiteral("2"));
    cbx->Define(email + u"SMTP.Servidor"_qs, QStringLiteral("localhost"));
    cbx->Define(email + u"SMTP.Porta"_qs, 25);
    cbx->Define(email + u"SMTP.Usuario"_qs, ajuste(0));
    cbx->Define(email + u"SMTP.Senha"_qs, senha);
    cbx->Define(email + u"URLImagensCodigoBarras"_qs, ajuste(2));
    cbx->Define(email + u"URLLogotipo"_qs, ajuste(3));
    cbx->Define(email + u"PadroesEmail.Assunto"_qs, QStringLiteral("Boleto de Cobrança"));
    cbx->Define(email + u"PadroesEmail.EmailFrom.Endereco"_qs, s("EMAIL_FINANCEIRO"));
    cbx->Define(email + u"PadroesEmail.EmailFrom.Nome"_qs, s("NOME_EMPRESA"));
    cbx->Define(email + u"PadroesEmail.FormaEnvio"_qs, 0);
    cbx->Define(QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.CaminhoImagensCodigoBarras"), imagens);
    cbx->Define(QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.ArquivoLogotipo"), imagens + u"BannerCBX.gif"_qs);
    cbx->Define(QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.MargemSuperior"), 3);

    // Clearing before the Add below leaves this title as the only document in the collection.
    cbx->Executa(QStringLiteral("DocumentosCobranca.Clear"));
    // A bank with its own HTML gets the custom receipt layout, which needs that HTML defined too;
    // the others use the carnet layout.
    if (!html.isEmpty()) {
        cbx->Define(QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto"), QStringLiteral("PadraoReciboPersonalizado"));
        cbx->Define(QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.HTMLReciboPersonalizado"), html);
    } else {
        cbx->Define(QStringLiteral("PadroesBoleto.PadroesBoletoImpresso.LayoutBoleto"), QStringLiteral("CarnetReciboTopo"));
    }
    // Must precede the first doc() call, because the "Documento." members belong to the document
    // that this adds.
    cbx->Executa(QStringLiteral("DocumentosCobranca.Add"));
    const QString hoje = ptbr::formatDate(DateTime::today());
    const auto doc = [&cbx](const char *membro, const QVariant &valor) { cbx->Define(u"Documento."_qs + QString::fromLatin1(membro), valor); };
    doc("NumeroDocumento", NomeArquivoValido(s("NUMERO_DOCUMENTO")));
    doc("NomeSacado", s("NOME_CLIENTE"));
    // Only "F" selects the CPF member; any other value, a blank one included, sends the number as
    // a CNPJ.
    doc(s("TIPO_INSCRICAO") == u"F" ? "CPFSacado" : "CNPJSacado", s("CNPJ_CLIENTE"));
    doc("EnderecoSacado", s("ENDERECO"));
    doc("BairroSacado", s("BAIRRO"));
    doc("CidadeSacado", s("CIDADE"));
    doc("EstadoSacado", s("UF"));
    doc("CepSacado", s("CEP"));
    doc("DataDocumento", hoje);
    // A null due date leaves the member undefined instead of sending a made-up date.
    if (!t.fieldByName(QStringLiteral("DATA_VENCIMENTO")).isNull())
        doc("DataVencimento", ptbr::formatDate(t.fieldByName(QStringLiteral("DATA_VENCIMENTO")).asDateTime()));
    doc("DataProcessamento", hoje);
    doc("ValorDocumento", numero(t, "VALOR"));
    // The number is the same either way; the method only decides whether the component takes it as
    // a percentage or as an amount. The fine below follows the same pattern with its own method.
    doc(Calculo_Mora == u"METODO_C" ? "PercentualJurosDiaAtraso" : "ValorJurosDiaAtraso", numero(t, "MORA_DIARIA"));
    doc(Calculo_Multa == u"METODO_A" ? "PercentualMultaAtraso" : "valorMultaAtraso", numero(t, "MULTA"));
    // The observation's tags are read before the abatement rule, for this title's own text.
    PreenchimentoBoleto::Contexto c = Contexto(0, false);
    QString observacao;
    {
        // A correspondent bank takes the place of the title's own bank when the observation is
        // looked up, while the account stays the default one.
        const QString correspondente = s("BANCO_CORRESPONDENTE");
        auto obs = AbreConsulta(EmissaoBoletoSql::ObservacaoBanco().join(u'\n'),
                                {{QStringLiteral("BANCO"), correspondente.isEmpty() ? numero(t, "CODIGO_BANCO") : correspondente.toDouble()},
                                 {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), t.fieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).value()}});
        // Without a row, or with a null text, the instructions are sent empty.
        if (!obs->isEmpty() && !obs->field(0).isNull())
            observacao = PreenchimentoBoleto::SubstituiVariaveisObservacao(obs->field(0).asString(), t, 0,
                                                                           int(obs->field(1).asInteger()), c);
    }
    // The abatement is sent only if the company's parameter is 1 and the context's
    // ObservacaoValorAbatimento is 0; otherwise the discount is 0.
    const bool abatimento = !Q_Parametros.isEmpty()
                            && Q_Parametros.fieldByName(QStringLiteral("DESCONTO_ABATIMENTO_BOLETO")).asInteger() == 1
                            && c.ObservacaoValorAbatimento == 0;
    doc("ValorDesconto", abatimento ? numero(t, "DESCONTO_ABATIMENTO") : 0.0);
    doc("ValorOutrosAcrescimos", 0);
    doc("PadroesBoleto.Demonstrativo", QString());
    doc("PadroesBoleto.InstrucoesCaixa", observacao);
    cbx->Executa(QStringLiteral("Documento.EnderecosEmailSacado.Add"), {s("NOME_CLIENTE"), QString()});
    doc("ControleProcessamentoDocumento.Imprime", 0);
    doc("ControleProcessamentoDocumento.EnviaEmail", 0);
    doc("ControleProcessamentoDocumento.GravaRemessa", 0);
    doc("NossoNumero", NumeroBoletoTitulo);
    // The comparison means "not longer than the mask": with a mask of 11 characters, a number of
    // 11 asks for the check digit and one of 12 does not.
    if (!NumeroBoletoTitulo.isEmpty() && NumeroBoletoTitulo.size() < cbx->Le(QStringLiteral("MascaraNossoNumero")).toString().size() + 1)
        doc("CalculaDacNossoNumero", true);
    // These checks must stay ahead of the print call. An empty number or "000" goes to Falha. Text
    // such as "12A" passes that test, because ok is false, and raises the conversion error below.
    bool ok = false;
    const double nn = NumeroBoletoTitulo.toDouble(&ok);
    if (NumeroBoletoTitulo.isEmpty() || (ok && nn == 0))
        Falha(u"Nosso Número em branco ou Inválido ("_qs + NumeroBoletoTitulo + u")"_qs);
    if (!ok) throw Exception(u"'"_qs + NumeroBoletoTitulo + u"' is not a valid floating point value"_qs);
    cbx->Executa(QStringLiteral("ImprimeBoletosSemPreview"));
}
