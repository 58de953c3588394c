/*
 * Produces sample titles that need no database or user input, so layouts can be tried for each
 * registered bank. The bank list comes from the registered class names, and a title combines one
 * fixed payee and payer with numbers, date and value computed from N. The same bank and N give the
 * same data on each call.
 */
#include "boleto/kbBoletoDemonstracao.h"

namespace kavra::boleto {

QStringList BancosBoleto() {
    QStringList bancos;
    // Relies on each registered class name ending in its three-character bank code.
    for (const QString &classe : ClassesBancoRegistradas()) bancos << classe.right(3);
    return bancos;
}

std::unique_ptr<TkbTitulo> TituloDemonstracao(const QString &Banco, int N) {
    auto t = std::make_unique<TkbTitulo>();
    TkbCedente &cedente = t->Cedente;
    cedente.Nome = u"Frigorífico Vale Verde Ltda"_qs;
    cedente.RazaoSocial = u"Frigorífico Vale Verde Ltda"_qs;
    cedente.TipoInscricao = tiPessoaJuridica;
    cedente.NumeroCPFCGC = u"12345678000195"_qs;
    cedente.EnderecoCedente = u"Rodovia BR-153, km 12 - Distrito Industrial - 74000-000 - Goiânia - GO"_qs;
    cedente.Endereco.Rua = u"Rodovia BR-153, km 12"_qs;
    cedente.Endereco.Complemento = u"74000-000 Goiânia GO"_qs;
    // Numbers short enough for the narrowest field of every bank.
    cedente.CodigoCedente = u"12345"_qs;
    cedente.DigitoCodigoCedente = u"8"_qs;
    cedente.CodigoConvenio = u"1234567"_qs;
    cedente.CodigoEmpresaBanco = u"12345678"_qs;
    // Makes PreencherCabecalhoRecibo show the digitable line instead of the plain heading.
    cedente.LinhaDigitavelRecibPagador = u"1"_qs;

    TkbContaBancaria &conta = cedente.ContaBancaria;
    conta.Banco.setCodigo(Banco);
    conta.CodigoAgencia = u"0123"_qs;
    conta.DigitoAgencia = u"5"_qs;
    conta.PostoAgencia = u"02"_qs;
    conta.NumeroConta = u"12345"_qs;
    conta.DigitoConta = u"6"_qs;
    conta.TipoContrato = u"01"_qs;
    conta.NumeroContrato = u"1234567"_qs;
    conta.DigitoContrato = u"1"_qs;
    conta.ImprimirDigitoBoleto = 1;

    TkbPessoa &sacado = t->Sacado;
    sacado.Nome = u"Supermercado Boa Vista Ltda"_qs;
    sacado.TipoInscricao = tiPessoaJuridica;
    sacado.NumeroCPFCGC = u"98765432000110"_qs;
    sacado.Endereco.Rua = u"Avenida Brasil"_qs;
    sacado.Endereco.Numero = u"1500"_qs;
    sacado.Endereco.Complemento = u"Loja 2"_qs;
    sacado.Endereco.Bairro = u"Centro"_qs;
    sacado.Endereco.Cidade = u"Anápolis"_qs;
    sacado.Endereco.Estado = u"GO"_qs;
    sacado.Endereco.CEP = u"75000123"_qs;

    // Caixa's number opens with its modality (14: registered, issued by the beneficiary).
    t->NossoNumero = Banco == u"104" ? u"14"_qs + QString::number(1000 + N).rightJustified(15, u'0') : QString::number(1000 + N);
    // For N = 1 this gives NF4501/2, and the part after the slash equals Parcela below. The bank's
    // number is 1001, or 14000000000001001 at bank 104: the prefix 14 and fifteen padded digits.
    t->NumeroDocumento = QStringLiteral("NF%1/%2").arg(4500 + N).arg(1 + N % 3);
    t->Carteira = u"09"_qs;
    t->Parcela = QString::number(1 + N % 3);
    t->DataJuliana = u"0686"_qs;
    t->EspecieDocumento = edDuplicataMercantil;
    t->DataDocumento = DateTime::encode(2026, 3, 2);
    t->DataProcessamento = t->DataDocumento;
    // The remainder keeps due dates between 1 and 28 April 2026: N = 27 falls on the 28th and N =
    // 28 is back on the 1st.
    t->DataVencimento = DateTime::encode(2026, 4, 1).addDays(N % 28);
    t->ValorDocumento = 1000 + 37.5 * N;
    t->ValorMoraJuros = 0.33;
    t->GeraObsevacaoPadraoVariaveis = 1;
    t->Instrucoes = QStringList{u"Não receber após 30 dias do vencimento."_qs};
    return t;
}

} // namespace kavra::boleto
