#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The checks of the boleto actions of a receivable title, as functions of the
// title's key and the list row's values, so the tab and the batch run share
// them and tests call them without a screen.
namespace BoletoTituloRegras {

// The refusal text of a title whose electronic invoice is not authorised;
// none when it has no invoice or the first one is authorised. Batch runs
// record the text without the closing request.
std::optional<QString> SituacaoNota(double Titulo, bool Lote);

bool PossuiRecebimentos(double Titulo);
// An instruction changed the title's value after a boleto was issued.
bool ValorModificadoAposBoleto(double Titulo);
// The title itself came from a substitute or complementary boleto.
bool OriginadoDeBoletoSubstitutoOuComplementar(double Titulo);
bool PossuiRetiradaBanco(double Titulo);
int QuantidadeBoletos(double Titulo);

inline const QString kRecusaRecebimentos = QStringLiteral(
    "Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção Complementar!");
inline const QString kRecusaValorModificado = QStringLiteral(
    "Operação não permitida porque o valor original do título já foi modificado. Por favor utilize a opção Substituir ou Complementar!");

// Why a new boleto ("Atualizar") may not be issued for the title, in the
// order the title screen checks: receipts, then a value changed after a
// boleto. None when it may.
std::optional<QString> RecusaNovoBoleto(double Titulo);
// Asked before a new boleto on a title that already has one, outside the
// title screen (whose list shows the stored boletos).
inline const QString kPerguntaNovoBoleto = QStringLiteral(
    "O título já possui boleto emitido. Deseja emitir um novo boleto?\n"
    "Para substituir ou complementar o boleto emitido, utilize as opções Substituir ou Complementar do título.");

// Substituir (true) and Complementar (false), checked in order.
struct Decisao {
    enum Tipo { Abre, Informacao, Erro, Nada } tipo = Nada;
    QString texto;
};
Decisao SubstituirOuComplementar(double Titulo, bool Substituir, double ValorAtualizado, const QString &CodigoInstrucaoCancelamento,
                                 bool PossuiBoleto);

// The account a title's boleto is issued on: the correspondent one when set.
double ContaDoBoleto(const QVariant &SeqContaCorrespondente, const QVariant &SequencialContaCorrente);
// The batch record of a title whose account's printing is not homologated.
QString MensagemSemHomologacao(double Titulo, double EspecieCobranca);

// The sales parameters of the title's company.
struct ParametrosVenda {
    bool descontoAbatimentoBoleto = false;
    QString codigoInstrucaoCancelamento;
};
ParametrosVenda LeParametrosVenda(const QVariant &Empresa);

// The placeholders of a boleto e-mail opened from the title's tab, from the
// list row's values by column name.
QList<std::pair<QString, QString>> TagsEnvio(const std::function<QString(const char *)> &Coluna, const QString &Anexo);

// The next free number for a substitute or complementary title: the origin's
// number with the next instalment, then the one after while it exists for the
// same company, client and species. Gives up after `Limite` tries.
std::optional<QString> NumeroTituloComplementar(double Origem, int Limite = 999);

} // namespace BoletoTituloRegras
