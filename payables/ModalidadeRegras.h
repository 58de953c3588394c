#pragma once
#include "platform/core/DateTime.h"

#include <QString>
#include <QVariant>

namespace ModalidadePaginas {
struct Pagina;
}

namespace kavra::db {
class DataSet;
}

// Rules of the payment modality editor on the row it edits in place; each
// one runs headless. A refusal shows its message and ends with kavra::Abort.
namespace ModalidadeRegras {

inline const QString CaptionOpcaoNaoDisponivel = QStringLiteral(".:: Opção Não Disponível ::.");

// What the editor does to a row when it is opened. A stored row is left as
// it is; a new one gets the Banco do Brasil set-up and, wherever it has none,
// the payee bank, agency and account of the supplier register.
void AbreModalidade(kavra::db::DataSet &Modalidade, const QVariant &CodigoFornecedor);

// The supplier register's bank data into the empty payee-bank columns; what
// the register lacks, from the supplier entity's first active account.
void PreencheContaDoFornecedor(kavra::db::DataSet &Modalidade, const QVariant &CodigoFornecedor);

// A change of the Banrisul (and Safra) clearing chamber: a kind other than
// the PIX transfer "45" loses its PIX key and key type; PIX ("009") is
// refused for it. True when the chamber is PIX, so the key controls open.
bool CamaraCompensacaoBanrisul(kavra::db::DataSet &Modalidade);

// Bradesco Pag-For's DOC and TED page. "D" (same holder) offers the
// deposit purposes, anything else the full purpose list.
bool FinalidadeDeposito(const QString &TipoDocTed);
// Leaving the DOC/TED kind: a purpose, "1" when there is none.
void SaiTipoDocTed(kavra::db::DataSet &Modalidade);
// Leaving the purpose: an account type of the page ("01" where there is
// none or only the credit sheet's "1" / "2").
void SaiFinalidadeDoc(kavra::db::DataSet &Modalidade);
// Leaving the DDA sheet's account type: a document type, "01" (invoice)
// where there is none.
void SaiTipoContaDda(kavra::db::DataSet &Modalidade);
// Leaving the balance-inquiry time: a DOC/TED kind, "C" unless "C" or "D".
void SaiHoraSaldo(kavra::db::DataSet &Modalidade);
// The Pag-For kinds that ask for the balance-inquiry time, and those of the DOC/TED page.
bool PagforHoraSaldo(const QString &Forma);
bool PagforDocTed(const QString &Forma);

// Before a Banrisul (41) row is saved: PIX as clearing chamber ("009") only
// for the PIX transfer kind "45", and that kind needs a key type and, for
// every type but "05" (bank data), a key.
void VerificaPixBanrisul(kavra::db::DataSet &Modalidade);

// What the editor reads of the payable whose modality it edits. The payable
// detail fills it from its own row; CarregaTitulo reads it by key.
struct TituloModalidade {
    double sequencial = 0;
    double codigoFornecedor = 0;
    double codigoEmpresa = 0;
    double codigoFavorecido = 0;   // a separate payee named by the payable; 0 when none
    QString razaoFornecedor, tipoPessoaFornecedor, cgcFornecedor;
    QString razaoFavorecido, cgcFavorecido;
    double bancoFavorecido = 0;
    QString agenciaFavorecido, digitoAgenciaFavorecido, contaFavorecido, digitoContaFavorecido;
    QString observacaoPagfor;
    kavra::DateTime dataEmissao;
    double valorTitulo = 0;
    bool devolucao = false;         // opened by a goods return
    bool notaFechada = false;       // its incoming invoice is closed: nothing may change
};
TituloModalidade CarregaTitulo(double SequencialTitulo);

// The payee's name, document and account where the row's page has a place
// for them, from the payable (its separate payee first); on a new row only,
// but for Itaú's payer and drawer, which fill whatever is empty.
void PreencheFavorecido(kavra::db::DataSet &Modalidade, const ModalidadePaginas::Pagina &Pagina, const TituloModalidade &Titulo);

// Columns the page of a kind sets when it is shown: the purpose of bills
// without FGTS, Itaú's and Bradesco's PIX purpose, and the clearing chamber
// of the view-driven banks' transfer kinds.
void EfeitosDaPagina(kavra::db::DataSet &Modalidade, int BancoModalidade, const QString &LeiautePagfor);

// Defaults of a new row of Banrisul, Safra, Sofisa or SICOOB for its kind:
// the columns of other kinds cleared, the transfer codes set. UltimaForma is
// the kind they last ran for (the editor's state), updated here; the barcode
// type is dropped when the row moves from a barcode kind to a transfer.
void PreencheModalidadeVista(kavra::db::DataSet &Modalidade, int BancoModalidade, QString &UltimaForma, double CodigoFornecedor);

// The payee bank a row starts from: the one stored for it, else the
// supplier register's, else that of the supplier entity's first active
// account; null when none has one.
QVariant BancoPadraoFavorecido(const QVariant &IdModalidade, double CodigoFornecedor);

// The paying bank entered: its name and remittance layout into the row and
// the returned layout; unknown (no remittance layout) is refused. While the
// row is being edited the payee bank is taken again from its default.
QString EntraBancoModalidade(kavra::db::DataSet &Modalidade, double CodigoFornecedor);

// The Santander kind chosen (after the common kind handling): the payee bank
// taken again from its default for every kind but the first.
bool EscolheSantander(kavra::db::DataSet &Modalidade, const QString &Descricao, const TituloModalidade &Titulo);

// The PIX key of a Itaú, Bradesco or Sofisa transfer by key taken from the
// supplier register where the row has none.
void PreencheChavePixDoFornecedor(kavra::db::DataSet &Modalidade, double CodigoFornecedor);

// The GPS payment code typed: its key and description into the row; an
// unknown code is refused and not kept. A code of 0 or none changes nothing.
void VerificaCodigoPagamento(kavra::db::DataSet &Modalidade);

// The lists the editor offers for lookups (one-row selects from DUAL).
QString SqlFilialCitibank();
QString SqlCodigosGps();
QString NomeFilialCitibank(const QString &Codigo);   // empty for an unknown branch

// Copies the payee's bank account, or for PIX kinds the key, into the
// supplier register after asking; in a transaction, and never an empty value
// over what the register has.
void AtualizaFornecedor(kavra::db::DataSet &Modalidade, double CodigoFornecedor);

} // namespace ModalidadeRegras
