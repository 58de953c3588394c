#pragma once
#include <QString>

#include <vector>

namespace kavra::db {
class DataSet;
}

// The payment kinds ("formas de lançamento") of the banks whose list is
// fixed, and what choosing one writes into the modality row. The codes and
// columns written here are what the remittance layouts put into the bank
// files, so the tables are kept exactly as the banks number their kinds.
namespace FormasLancamento {

enum class Acao {
    Define,   // the column takes the value
    Limpa,    // the column becomes null
    Esvazia,  // the column becomes the empty text (null once stored)
    // The person type follows the payee's own tax id in CNPJ_FAVORECIDO
    // (11 digits "F", 14 "J"); without one the column is left alone, and the
    // remittance then takes the supplier register's type.
    PessoaPeloDocumento,
    SeVazio,     // the column takes the value only when it is empty
    LimpaSeIgual,   // the column becomes null when it holds the value
};

// Whether the FGTS check box of the row (PAGAMENTO_FGTS = 1) is asked for.
enum class Condicao { Sempre, ComFgts, SemFgts };

struct Efeito {
    QString coluna;
    Acao acao = Acao::Define;
    QString valor;
    bool soNaInclusao = false;   // only while the row is a new modality
    Condicao condicao = Condicao::Sempre;
};

struct Forma {
    QString descricao;   // caption stored in DESCRICAO_MODALIDADE, character for character
    QString codigo;      // MODALIDADE_PAGAMENTO
    std::vector<Efeito> efeitos;
    bool aceitaObservacao = true;   // the payable's electronic-payment note may go with it
};

struct ListaBanco {
    int codigoBanco = 0;
    QString leiaute;             // the paying bank's layout when the bank has a list per layout
    std::vector<Efeito> antes;   // applied before the kind's own effects, whatever the kind
    std::vector<Forma> formas;   // in the order the list shows them
};

// "F" for a CPF (11 digits), "J" for a CNPJ (14), empty otherwise.
QString PessoaPeloDocumento(const QString &Documento);

// The fixed list of the paying bank (and of its layout, for Bradesco), or
// null when the bank has none.
const ListaBanco *ListaDoBanco(int CodigoBanco, const QString &Leiaute = {});
// The kind of that list whose caption is this one, or null.
const Forma *FormaPorDescricao(const ListaBanco &Lista, const QString &Descricao);

// Applies the choice of a kind to the row being edited or inserted: the
// bank's common effects, the code, the caption and the kind's effects.
// Returns false when the caption is not in the list: then only the bank's
// common effects ran and the stored code stays.
bool Aplica(kavra::db::DataSet &Modalidade, const ListaBanco &Lista, const QString &Descricao);

// The Banco do Brasil set-up that runs on every choice and at each showing:
// nothing unless the paying bank is 1; a caption not in the list applies no
// kind and keeps the stored code.
void PreencheModalidadeBrasil(kavra::db::DataSet &Modalidade);

// A Santander kind chosen (bank 33). "Crédito em Conta Corrente" pays only
// into a Santander account: another payee bank is told about and replaced by
// 33, and its agency and account, which belong to that other bank, are
// cleared. A kind that does not carry the payable's electronic-payment note
// warns when the payable has one (ObservacaoPagfor); the choice stands.
bool EscolheSantander(kavra::db::DataSet &Modalidade, const QString &Descricao, const QString &ObservacaoPagfor);

// The caption a Bradesco Pag-For or HSBC kind gives its sub-page (those
// pages caption it from the kind itself); empty when the caption stays.
QString LegendaPagforHsbc(int CodigoBanco, const QString &Codigo);

} // namespace FormasLancamento
