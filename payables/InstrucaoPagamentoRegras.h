#pragma once
#include <QString>

#include <functional>
#include <optional>

namespace kavra::db {
class DataSet;
}

// The payment instructions of a payable (rows of KAVRA_FIN.TITULO_PAGAR_MODALIDADE):
// the uncovered balance of the title and every check made before a row is
// stored, so that nothing goes to a bank that the bank would refuse.
// In these rows CODIGO_BANCO is the paying bank, CODIGO_BANCO_FORNECEDOR the
// payee's bank, CONTA_CORRENTE / DIGITO_CONTA_CORRENTE the payee's account
// and CNPJ_FAVORECIDO the payee's CPF or CNPJ.
namespace InstrucaoPagamentoRegras {

// Value rounded to Decimais places, halves to the even neighbour; amounts
// are compared in cents through it.
double ArredondaValor(int Decimais, double Valor);

// Sums over the title's instructions.
struct Totais {
    int quantidade = 0;     // instructions of the title
    double lancado = 0;     // every instruction
    double rejeitado = 0;   // instructions whose batch item came back rejected
    double liquidado = 0;   // ... confirmed paid
    double baixado = 0;     // instructions a settlement paid
    double emCarteira() const { return lancado - rejeitado - baixado; }
};
Totais TotaisDoTitulo(double SequencialTitulo);

// The tab's balance: what of the net value (Atualizado), less settlements not
// tied to an instruction (Pago), no open instruction covers yet.
struct Carteira {
    double saldo = 0;
    bool adiciona = false;                   // a further instruction may be added
    std::optional<double> valorCarteira;     // the title's VALOR_CARTEIRA; unset for a settled title
};
Carteira CalculaCarteira(double Atualizado, double Pago, const Totais &Instrucoes, bool TemInstrucao, bool Liquidado);

// What a post of an instruction is checked against.
struct Titulo {
    double valor = 0;             // VALOR
    double valorAberto = 0;       // VALOR_ABERTO
    double valorAtualizado = 0;   // VALOR_ATUALIZADO
    double valorLiquido = 0;      // VALOR_LIQUIDO
};
// From a row that carries the values (the payables list's); a column it lacks counts 0.
Titulo TituloDaLinha(kavra::db::DataSet &Linha);
// From the database, for a stored title, as the payables list computes them today.
Titulo TituloGravado(double SequencialTitulo);
struct Editor {
    QString leiautePagamento;                 // remittance layout of the paying bank ("CNAB 240", ...)
    std::function<void()> copiaCamposBoleto;  // the editor's boleto-field grid into the row
    std::function<void()> focaValor;
    std::function<void()> focaModalidade;
};

// Before a row is posted: each failure shows its message and ends with
// kavra::Abort, leaving the row in edit. Totals are read for the row's title.
void AntesDeGravar(kavra::db::DataSet &Instrucao, const Titulo &DoTitulo, const Editor &DoEditor);

// The payee's CPF/CNPJ when the configuration asks for it (validar_cnpj_cpf = 1).
void ValidaDocumentoFavorecido(kavra::db::DataSet &Instrucao);

} // namespace InstrucaoPagamentoRegras
