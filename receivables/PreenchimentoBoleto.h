#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

namespace kavra::boleto {
class TkbTitulo;
enum TTipoInscricao : std::uint8_t;
}
namespace kavra::db {
class DataSet;
}

// How one row of the issuing title query becomes the engine's boleto: the
// bank rules, the wallet, discounts and interest, the instruction lines with
// the observation text and its tags, payer and guarantor, and what is kept of
// the boleto once it is built.
namespace PreenchimentoBoleto {

// What a run brings besides the title row. The parameter rows are read at
// their current row; a null or empty one counts as missing.
struct Contexto {
    QString MetodoFaturamento;   // KAVRA.CONFIG_KAVRA.CALCULO_FATURAMENTO
    QString CalculoMora;         // "METODO_C": the daily interest is a rate
    int OpcaoValor = 0;          // 0 face value, 1 open, 2 updated at the base date
    QString NumeroBoletoTitulo;  // the nosso número drawn for the title
    bool Laser = false;          // direct printing of invoice boletos: the reduced rule set
    kavra::db::DataSet *DadosCedente = nullptr;
    kavra::db::DataSet *Parametros = nullptr;
    kavra::db::DataSet *ParametrosFinanceiro = nullptr;

    // Filled for the homologation check of the account.
    QString V_PostoAgencia, V_DadosAgenciaBoleto, V_ObservacaoBoleto;
    // Set when the observation itself carries the abatement or the protest days.
    int ObservacaoValorAbatimento = 0, ObservacaoDiasProtesto = 0;
};

// What is kept with a stored boleto.
struct Retido {
    QString LinhaDigitavel;
    QString LocalPagamento;          // at most 70 characters
    QStringList LinhasInstrucao;     // always eight, each at most 70 characters
};

// Fills a fresh engine title from the current row of the title query and
// returns what the stored boleto keeps. Raises the engine's error for a bank
// it does not know.
Retido Preenche(kavra::boleto::TkbTitulo &Titulo, kavra::db::DataSet &Linha, Contexto &C);

// The observation tags replaced by the title's values. Gerar is the account's
// GERAR_OBS_PADRAO_VARIAVEIS: 1 writes whole sentences for the abatement and
// the protest days.
QString SubstituiVariaveisObservacao(const QString &Texto, kavra::db::DataSet &Linha, int OpcaoValor, int Gerar,
                                     Contexto &C);

// The eight stored instruction lines: from the observation cut at sentence
// ends (never inside an amount such as "1.234,50" or an abbreviation such as
// "Ltda."), or else the first eight instruction entries; each at most 70
// characters, missing lines empty.
QStringList LinhasInstrucao(const QString &Observacao, const QStringList &Instrucoes);
// The guarantor's document as a CPF (11 digits) or CNPJ (14 digits), read as
// a number: leading zeros beyond the kind's width go. A number that is no CPF
// (too long, written with "/", or failing the CPF digits where it passes the
// CNPJ's) is a CNPJ; more than 14 digits, or none, are kept as they are.
struct InscricaoAvalista {
    kavra::boleto::TTipoInscricao tipo;
    QString numero;
};
InscricaoAvalista FormataInscricaoAvalista(const QString &Documento);

// The sentences of a text, trimmed, line breaks removed.
QStringList Frases(const QString &Texto);

} // namespace PreenchimentoBoleto
