#pragma once
#include "frame/C_DetailGrid2.h"
#include "payables/CodigoBarras.h"
#include "payables/InstrucaoPagamentoRegras.h"
#include "payables/ModalidadePaginas.h"
#include "payables/ModalidadeRegras.h"
#include "platform/db/DataSource.h"
#include "platform/serial/SerialPort.h"

#include <array>
#include <memory>
#include <optional>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
namespace kavra::ui {
class DBCheckBox;
class DBEdit;
class DBMemo;
class DBRadioGroup;
class DBText;
}

// How one part of a payable is paid: the paying bank, its payment kind and
// what the kind needs (payee account, boleto, tax guide, bill barcode, PIX
// key). It edits the payable detail's current modality row in place; saving
// posts and applies that query. One sheet shows the paying bank; its
// sub-pages and panels follow the bank's tables (ModalidadePaginas).
class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Modalidade(QWidget *parent = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    // The payable whose modality is edited; its opener fills it before showing.
    ModalidadeRegras::TituloModalidade Titulo;
    kavra::db::DataSource DS_Titulo_Modalidade;

    QString leiaute_pagfor;
    double NovoCodBanco = 0;
    QString V_ModalidadePagamento;

    kavra::ui::SpeedButton *B_AtualizaCadForn, *B_Leitor;
    kavra::ui::DBEdit *DBEdit2;   // paying bank
    QLabel *DBText2;              // its name
    // "Cadastrar Bancos": the top panel's, and the boleto page's, named after the bank's sheet.
    kavra::ui::SpeedButton *SpeedButton7, *cadBancoBoleto;
    QTabWidget *PageControl1;     // the paying bank's sheet
    QComboBox *cbFormaLancamento;
    kavra::ui::DBEdit *edtValor;
    QLabel *lblValor;
    QTabWidget *pgFormaLanc;      // sub-pages, in ModalidadePaginas::SubPagina order from Credito
    QWidget *pnlFavorecido, *pnlDadosFavorecido, *pnlPagador, *pnlFilial;
    kavra::ui::DBEdit *edtRazaoFavorecido, *edtCnpjFavorecido, *edtBancoFavorecido, *edtAgencia, *edtDigitoAgencia, *edtConta,
        *edtDigitoConta, *edtCompensacao, *edtFinalidade, *edtFilial;
    kavra::ui::DBRadioGroup *rgTipoPessoa;
    QLabel *lblBancoCredito, *lblFilial, *lblFinalidade;
    // Service types of the banks that number them (ModalidadePaginasServico):
    // they take the place of the purpose edit on the account, boleto and tax pages.
    kavra::ui::DBRadioGroup *rgTipoServico, *rgTipoServicoDup, *rgTipoServicoTributo;
    // boleto sub-page
    kavra::ui::DBEdit *edtBancoBoleto, *dbtTipoCodBar;
    kavra::ui::DBCheckBox *ckPagFGTS;
    QLabel *lblBancoBoleto, *lblTipoCodBar, *lblCodBar, *lblLeitor;
    QButtonGroup *rgTipoLayout;
    QLineEdit *edtCodBar;
    QTableWidget *grdCampos;
    // tax sub-pages
    QLabel *lblExercicio, *lblCodigoPagamento;
    QPushButton *psqCodPagGPSUnb;
    kavra::ui::DBEdit *edtExercicio, *edtCodigoPagamento, *edtTipoServico;
    QLabel *lblTipoServico;
    QList<std::pair<unsigned, QWidget *>> PaineisTributo;
    QWidget *pnlGps = nullptr;   // the GPS payment code, on the tax sheet or, for HSBC's federal tax, the account sheet
    // bills and taxes by barcode
    QButtonGroup *rgTipoLayoutContas;
    kavra::ui::DBEdit *edtCodBarraConta, *edtVencimentoConta, *edtValorConta;
    std::array<kavra::ui::DBEdit *, 4> edtBlocos{};
    // PIX
    kavra::ui::DBRadioGroup *rgTipoChave;
    // Bradesco Pag-For's DOC/TED: kind, purposes (full list, deposit list), account type; the balance-inquiry time.
    QWidget *pnlDocTed, *pnlHoraSaldo;
    kavra::ui::DBRadioGroup *rgTipoDocTed, *rgFinalidadeDoc, *rgFinalidadeDeposito, *rgTipoContaDoc;
    kavra::ui::DBEdit *edtHoraSaldo;
    // Bradesco Pag-For's tracked boletos (DDA): account and document type.
    QWidget *pnlDda;
    kavra::ui::DBRadioGroup *cxDBRadioGroup10, *cxDBRadioGroup18;
    kavra::ui::DBMemo *memoChave, *memoQRCode;

    CodigoBarras::Grade Campos;   // the boleto field grid

    // Start of a showing; also run again by "&Novo".
    void IniciaExibicao();
    void MostraTabBanco();
    void ConfiguraPaginasBanco(bool PeloUsuario = true);
    ModalidadePaginas::Pagina PaginaAtual();

    void DBEdit2Exit();
    void EscolheForma(int Indice);
    void FgtsChange();
    void CodigoPagamentoExit();
    void FilialExit();
    void PesquisaBancoFavorecido(bool Boleto);
    void BancoFavorecidoExit();
    void BancoBoletoExit();
    void TipoCodBarExit();
    void psqTipoCodBarClick();
    void LeiauteBoletoClick();
    void CodBarExit();
    void CodBarEnter();
    void SetarCodBarraBoleto();
    void MontaGradeCamposBoleto();
    void SetaValorCampoBoleto(bool TodosCampos);
    void CodBarraContaExit();
    void BlocoExit(int Indice);
    void ConfiguraLayoutContasTributos();
    void TipoChaveChange();
    void ChaveExit();
    void CamaraCompensacaoExit();
    void TipoDocTedClick();
    void cxDBRadioGroup10Exit();
    void cadBancoClick();
    void B_AtualizaCadFornClick();
    void B_LeitorClick();
    void LeitorPacote(const QString &Pacote);
    void B_GravaClick(QObject *Sender);

    void Grava() override;

    // What the checks before a post need of the editor: the paying bank's
    // layout, the boleto grid into the row, the value and modality to focus.
    InstrucaoPagamentoRegras::Editor ParaVerificacao();

    kavra::serial::PacketPort *PortaLeitor() const { return m_porta.get(); }

private:
    void montaTopo(QWidget *corpo);
    QWidget *montaCredito();
    QWidget *montaBoleto();
    QWidget *montaTributo();
    QWidget *montaIpva();
    QWidget *montaContas();
    QWidget *montaPix();
    kavra::ui::DBEdit *edit(QWidget *pai, const char *nome, const char *campo, int caracteres = 0);
    kavra::ui::DBEdit *valor(QWidget *pai, const char *nome, const char *campo);
    kavra::ui::DBEdit *liga(kavra::ui::DBEdit *Edit, const char *campo, int caracteres);
    kavra::ui::DBRadioGroup *radio(QWidget *pai, const char *nome, const QString &legenda, const char *campo, const QStringList &itens,
                                   const QStringList &valores, int colunas = 1);
    kavra::ui::SpeedButton *botaoCadastroBancos(QWidget *pai, const char *nome);
    void carregaFormas();
    void mostraFormaGravada();
    void mostraGrade();
    void mostraNomes();
    void abreLeitor();
    void reiniciaControles();
    void travaFavorecido(unsigned Travados);
    void posicionaGps(bool NaConta);
    void mostraValor(ModalidadePaginas::Valor Estado);
    void mostraTipoServico(kavra::ui::DBRadioGroup *Grupo, std::initializer_list<QWidget *> Substitutos, ModalidadePaginas::SubPagina Sub);
    CodigoBarras::Leiaute leiauteBoleto() const;
    kavra::db::DataSet &linha() const;
    int banco() const;
    QString forma() const;

    std::unique_ptr<kavra::serial::PacketPort> m_porta;
    std::optional<kavra::serial::Settings> m_configuracaoLeitor;
    QVBoxLayout *m_corpo = nullptr;   // bank row, its sheet, the room a hidden sheet leaves
    QGridLayout *m_gradeTributo = nullptr;
    int m_linhaGps = 0, m_colunaGps = 0;
    QList<QWidget *> m_somenteLeitura;   // what the last showing locked, unlocked by the next
    bool m_carregandoGrade = false;
    int m_bancoMostrado = -1;   // the paying bank whose sheet is shown
};

// The editor as the payable detail keeps it (null while none exists).
extern TF_Titulo_Pagar_Detalhe_Modalidade *F_Titulo_Pagar_Detalhe_Modalidade;

// The checks a modality row of the payable passes before every post, with
// the part of the editor open on that row (none when no editor is on it).
void VerificaModalidade(kavra::db::DataSet &Modalidade, const InstrucaoPagamentoRegras::Titulo &Titulo);

// The editor on its own, for a payable: its first modality for change, or a
// new one when it has none; saved when the user saves.
void ExModalidadeTitulo(double SequencialTitulo);
// The editor on one modality row of a payable (Modalidade: its key), or on a
// new row when Modalidade is Null; with PrimeiraOuNova, the first row or a
// new one when the payable has none. Rows are checked against DoTitulo, or
// the stored payable's values when none is given.
void EditaModalidade(double SequencialTitulo, const QVariant &Modalidade, bool PrimeiraOuNova = false,
                     std::optional<InstrucaoPagamentoRegras::Titulo> DoTitulo = std::nullopt);
// A goods-return payable's modality: the editor over the detail's own row,
// already inserted or in edit; its save posts and applies that row and
// leaves the return's transaction open.
void EditaModalidadeDevolucao(kavra::db::Query &Modalidades, double SequencialTitulo);
// The current row of Modalidades deleted through the editor's record-edit
// protocol: asked, then deleted and applied in a transaction.
void ExcluiModalidade(kavra::db::Query &Modalidades, double SequencialTitulo);
