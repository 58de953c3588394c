#pragma once
#include <QString>
#include <QVariant>

#include <optional>

namespace kavra::db {
class DataSet;
}

// The rules of one collection instruction of a receivable title, as the
// instruction dialog and the detail's save run them.
namespace InstrucaoTituloRegras {

// An instruction code as a single title may use it.
struct Codigo {
    bool valido = false;          // exists and is visible on receivables
    QString descricao;
    bool temComplemento = false;  // COMPLEMENTO = 1
    QString tipoComplemento;      // "D" date, "C" text, "V" fixed "."
    bool permitido = false;       // the session user may apply it
};
Codigo LeCodigo(const QVariant &Codigo);

// How the complement edit behaves for a code.
struct Complemento {
    bool habilitado = false;     // the edit takes the focus (and so a complement is demanded)
    bool somenteLeitura = false; // the field is fixed
    QString mascara;             // edit mask of the field
    bool fixo = false;           // the complement is "."
};
Complemento ComplementoDe(const Codigo &Instrucao);

// Leaving the code of the row: an empty code clears the complement (and
// returns nothing); an unknown code shows its error and returns nothing
// (the caller refocuses the code); a code the user may not apply shows the
// refusal and aborts. Otherwise the row takes the description and the
// complement it needs.
std::optional<Complemento> AplicaCodigo(kavra::db::DataSet &Instrucao);

// The checks of an instruction row before it is posted; each refusal shows
// its box and aborts. ComplementoExigido: the complement edit can take the
// focus.
void ValidaAntesGravar(kavra::db::DataSet &Instrucao, bool ComplementoExigido);

QString MsgSemPermissao(const QString &Usuario, const QString &Descricao);
extern const QString MsgCodigoInvalido;
extern const QString MsgCodigoObrigatorio;
extern const QString MsgComplementoObrigatorio;
extern const QString MsgAlteraEspecie;

} // namespace InstrucaoTituloRegras
