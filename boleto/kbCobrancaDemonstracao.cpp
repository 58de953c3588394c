/*
 * Builds sample collection titles from two constant tables, one of accounts by bank code and one
 * of payers. A single TkbTitulo receives the issuer, account and issue date once; the loop then
 * overwrites its payer, numbers, dates and amounts and appends a copy to the batch on each pass.
 * What varies depends only on the title's index, so the same bank, quantity and date give the same
 * titles. Titles already in the batch stay in front of the new ones.
 */
#include "boleto/kbCobrancaDemonstracao.h"

namespace kavra::boleto {

namespace {

// The demo company's collection accounts.
struct ContaCobranca {
    const char *banco;
    const char *agencia, *digitoAgencia, *conta, *digitoConta;
    const char *cedente, *digitoCedente, *carteira;
    // Title i is numbered this plus i: three titles at 341 get 10250, 10251 and 10252.
    int primeiroNossoNumero;
};

constexpr ContaCobranca kContas[] = {
    {"341", "0412", "", "28764", "3", "28764", "3", "109", 10250},
    {"653", "0019", "", "40231", "7", "40231", "7", "121", 5120},
    {"104", "3127", "4", "87615", "2", "512384", "9", "14", 300},
};

// Any other bank: an account of the same shape, so that the bank's own
// answer (no file, or its refusal) shows.
constexpr ContaCobranca kOutraConta = {"", "1234", "5", "67890", "1", "67890", "1", "01", 1};

struct Pagador {
    TTipoInscricao tipo;
    const char *inscricao, *nome, *rua, *numero, *complemento, *bairro, *cidade, *estado, *cep;
};

constexpr Pagador kPagadores[] = {
    {tiPessoaJuridica, "12345678000190", "Supermercados Boa Mesa Ltda", "Avenida Afonso Pena", "2810",
     "Loja 1", "Centro", "Campo Grande", "MS", "79002075"},
    {tiPessoaFisica, "39053344705", "José Antônio Araújo", "Rua Pedro Celestino", "145", "",
     "Jardim dos Estados", "Campo Grande", "MS", "79020300"},
    {tiPessoaJuridica, "11222333000181", "Churrascaria Gaúcha do Pantanal Ltda", "Rua 14 de Julho", "3001",
     "Sala 2", "São Francisco", "Dourados", "MS", "79804020"},
};

// The reference points into a constant table, so it stays valid after the call.
const ContaCobranca &contaDoBanco(const QString &banco) {
    for (const ContaCobranca &c : kContas)
        if (banco == QLatin1String(c.banco)) return c;
    return kOutraConta;
}

QString texto(const char *s) { return QString::fromUtf8(s); }

} // namespace

void PreencherCobrancaDemonstracao(TkbCobranca &Lote, const QString &Banco, int Quantidade,
                                   kavra::DateTime Data) {
    const ContaCobranca &conta = contaDoBanco(Banco);
    Lote.NumeroArquivo = 1;
    Lote.DataArquivo = Data;
    TkbTitulo t;
    TkbCedente &cedente = t.Cedente;
    cedente.TipoInscricao = tiPessoaJuridica;
    cedente.NumeroCPFCGC = QStringLiteral("47385216000186");
    cedente.Nome = QStringLiteral("Frigorífico Campo Alegre Alimentos Ltda");
    cedente.CodigoCedente = texto(conta.cedente);
    cedente.DigitoCodigoCedente = texto(conta.digitoCedente);
    TkbContaBancaria &c = cedente.ContaBancaria;
    // Takes the caller's code rather than the account's banco, which is empty in kOutraConta; an
    // unlisted bank thus keeps its own code.
    c.Banco.setCodigo(Banco);
    c.CodigoAgencia = texto(conta.agencia);
    c.DigitoAgencia = texto(conta.digitoAgencia);
    c.NumeroConta = texto(conta.conta);
    c.DigitoConta = texto(conta.digitoConta);
    t.Carteira = texto(conta.carteira);
    t.EspecieDocumento = edDuplicataMercantil;
    t.DataDocumento = Data.dateOnly();
    for (int i = 0; i < Quantidade; ++i) {
        // Payers rotate, so title 3 returns to the first one. A Quantidade of zero or less adds
        // nothing.
        const Pagador &p = kPagadores[i % std::size(kPagadores)];
        t.Sacado.TipoInscricao = p.tipo;
        t.Sacado.NumeroCPFCGC = texto(p.inscricao);
        t.Sacado.Nome = texto(p.nome);
        TkbEndereco &e = t.Sacado.Endereco;
        e.Rua = texto(p.rua);
        e.Numero = texto(p.numero);
        e.Complemento = texto(p.complemento);
        e.Bairro = texto(p.bairro);
        e.Cidade = texto(p.cidade);
        e.Estado = texto(p.estado);
        e.CEP = texto(p.cep);
        const int nota = 48120 + i;
        t.NumeroDocumento = QStringLiteral("%1/1").arg(nota);
        t.SeuNumero = QString::number(nota);
        t.NossoNumero = QString::number(conta.primeiroNossoNumero + i);
        // Due 28, 35 or 42 days after issue, then 28 again.
        t.DataVencimento = t.DataDocumento.addDays(28 + 7 * (i % 3));
        // The cents term separates amounts that would otherwise repeat every seven titles: index 1
        // gives 2581.56, index 8 gives 2581.63.
        t.ValorDocumento = 1850.4 + 731.15 * (i % 7) + 0.01 * (i % 100);
        // Every third title charges interest from the day after its due date.
        t.ValorMoraJuros = i % 3 == 2 ? 1.85 : 0;
        // The else branch matters because t is reused: without it, title 3 would keep the interest
        // date of title 2.
        t.DataMoraJuros = i % 3 == 2 ? t.DataVencimento.addDays(1) : kavra::DateTime();
        t.Instrucoes = {QStringLiteral("Não receber após 30 dias do vencimento"),
                        QStringLiteral("Juros de 0,1% ao dia")};
        // Add stores a copy, which is what lets the next pass overwrite t.
        Lote.Titulos.Add(t);
    }
}

} // namespace kavra::boleto
