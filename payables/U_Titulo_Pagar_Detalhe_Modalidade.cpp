#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "frame/U_KAVRA.h"
#include "payables/ChavePix.h"
#include "payables/FormasLancamento.h"
#include "payables/LeitorCodBar.h"
#include "payables/LeitorCodBarConfiguracao.h"
#include "payables/ModalidadeSql.h"
#include "payables/U_TipoCodBar.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/Components.h"
#include "platform/ui/DataControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

using namespace kavra;
using ModalidadePaginas::Pagina;
using ModalidadePaginas::SubPagina;

TF_Titulo_Pagar_Detalhe_Modalidade *F_Titulo_Pagar_Detalhe_Modalidade = nullptr;

namespace {

const QString kAdvertencia = QStringLiteral(".:: Advertência ::.");

// Keys of an edit reach a handler before the edit takes them.
class Teclas : public QObject {
public:
    Teclas(QObject *pai, std::function<bool(QKeyEvent *)> f) : QObject(pai), m_f(std::move(f)) {}
    bool eventFilter(QObject *, QEvent *e) override {
        return e->type() == QEvent::KeyPress && m_f(static_cast<QKeyEvent *>(e));
    }

private:
    std::function<bool(QKeyEvent *)> m_f;
};

// Leaving a plain edit runs a guarded handler, as the data-aware edits' exits do.
void aoSair(QLineEdit *e, std::function<void()> f) {
    QObject::connect(e, &QLineEdit::editingFinished, e, [f = std::move(f)] { ui::Form::guard(f); });
}

QButtonGroup *leiautes(QWidget *pai, QBoxLayout *layout, const char *nome) {
    auto *caixa = new QGroupBox(QStringLiteral(" Tipo Lay-Out "), pai);
    caixa->setObjectName(QString::fromLatin1(nome));
    auto *h = new QHBoxLayout(caixa);
    auto *grupo = new QButtonGroup(caixa);
    int i = 0;
    for (const QString &t : {u"Código de Barra"_qs, u"Linha Digitável"_qs}) {
        auto *r = new QRadioButton(t, caixa);
        grupo->addButton(r, i++);
        h->addWidget(r);
    }
    grupo->button(0)->setChecked(true);
    layout->addWidget(caixa);
    return grupo;
}

// A lookup button beside a code edit; F3 in the edit clicks it while it is enabled.
QPushButton *pesquisa(QWidget *edit, const char *nome, std::function<void()> acao) {
    auto *b = new QPushButton(QStringLiteral("..."), edit->parentWidget());
    b->setObjectName(QString::fromLatin1(nome));
    b->setMaximumWidth(b->fontMetrics().horizontalAdvance(u"...."_qs) * 2);
    QObject::connect(b, &QPushButton::clicked, b, [acao = std::move(acao)] { ui::Form::guard(acao); });
    edit->installEventFilter(new Teclas(edit, [b](QKeyEvent *k) {
        if (k->key() != Qt::Key_F3 || !b->isEnabled() || !b->isVisible()) return false;
        b->click();
        return true;
    }));
    return b;
}

} // namespace

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(QWidget *parent) : TF_DetailGrid2(parent) {
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"));
    setCaption(QStringLiteral("Modalidade de Pagamento"));
    B_AtualizaCadForn = ToolBarStrip->addButton(QStringLiteral("B_AtualizaCadForn"), QStringLiteral("&Atualizar Fornecedor"),
                                                QStringLiteral("Atualizar dados de conta corrente no cadastro do fornecedor"));
    B_Leitor = ToolBarStrip->addButton(QStringLiteral("B_Leitor"), QStringLiteral("&Leitor"),
                                       QStringLiteral("Possibilita configurar o Dispositivo Óptico (Leitor CodBar)"));
    B_AtualizaCadForn->onClick = [this](QObject *) { B_AtualizaCadFornClick(); };
    B_Leitor->onClick = [this](QObject *) { B_LeitorClick(); };
    B_Grava->onClick = [this](QObject *s) { B_GravaClick(s); };
    Grava1->onClick = [this](QObject *s) { B_GravaClick(s); };

    auto *corpo = new QWidget(this);
    auto *layout = new QVBoxLayout(corpo);
    montaTopo(corpo);
    PageControl1 = new QTabWidget(corpo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *folha = new QWidget;
    auto *fl = new QVBoxLayout(folha);
    auto *linhaForma = new QHBoxLayout;
    cbFormaLancamento = new QComboBox(folha);
    cbFormaLancamento->setObjectName(QStringLiteral("cbFormaLancamento"));
    cbFormaLancamento->setMinimumContentsLength(40);
    linhaForma->addWidget(new QLabel(QStringLiteral("Forma de Lançamento"), folha));
    linhaForma->addWidget(cbFormaLancamento, 1);
    linhaForma->addWidget(new QLabel(QStringLiteral("Valor"), folha));
    edtValor = edit(folha, "DBEdit1", "VALOR", 14);
    linhaForma->addWidget(edtValor);
    fl->addLayout(linhaForma);
    // The payee's name and document, shared by the sub-pages that name one.
    pnlFavorecido = new QGroupBox(QStringLiteral("Favorecido"), folha);
    pnlFavorecido->setObjectName(QStringLiteral("pnlFavorecido"));
    auto *pf = new QHBoxLayout(pnlFavorecido);
    edtRazaoFavorecido = edit(pnlFavorecido, "edtRazaoFavorecido", "RAZAO_SOCIAL_FAVORECIDO", 40);
    rgTipoPessoa = new ui::DBRadioGroup(pnlFavorecido, QStringLiteral("rgTipoPessoa"), QStringLiteral("Pessoa"));
    rgTipoPessoa->setItems({QStringLiteral("Física"), QStringLiteral("Jurídica")}, {QStringLiteral("F"), QStringLiteral("J")});
    rgTipoPessoa->setDataSource(&DS_Titulo_Modalidade);
    rgTipoPessoa->setDataField(QStringLiteral("TIPO_PESSOA_FAVORECIDO"));
    edtCnpjFavorecido = edit(pnlFavorecido, "edtCnpjFavorecido", "CNPJ_FAVORECIDO", 18);
    pf->addWidget(edtRazaoFavorecido, 1);
    pf->addWidget(rgTipoPessoa);
    pf->addWidget(new QLabel(QStringLiteral("CPF/CNPJ"), pnlFavorecido));
    pf->addWidget(edtCnpjFavorecido);
    fl->addWidget(pnlFavorecido);
    pgFormaLanc = new QTabWidget(folha);
    pgFormaLanc->setObjectName(QStringLiteral("pgFormaLanc"));
    pgFormaLanc->addTab(montaCredito(), QStringLiteral("Crédito em Conta Corrente"));
    pgFormaLanc->addTab(montaBoleto(), QStringLiteral("Liquidação de Títulos em Carteira de Cobrança"));
    pgFormaLanc->addTab(montaTributo(), QStringLiteral("Tributo"));
    pgFormaLanc->addTab(montaIpva(), QStringLiteral("Ipva"));
    pgFormaLanc->addTab(montaContas(), QStringLiteral("Contas e Tributos com Código de Barras"));
    pgFormaLanc->addTab(montaPix(), QStringLiteral("Pix"));
    fl->addWidget(pgFormaLanc, 1);
    PageControl1->addTab(folha, QString());
    layout->addWidget(PageControl1, 1);
    FormLayout->addWidget(corpo, 1);
    FirstTabField = DBEdit2;
    resize(860, 640);

    m_porta = LeitorCodBar::NovaPorta(this);
    m_porta->onPacket = [this](const QString &texto) { ui::Form::guard([&] { LeitorPacote(texto); }); };
    connect(cbFormaLancamento, &QComboBox::activated, this, [this](int i) { ui::Form::guard([&] { EscolheForma(i); }); });
    onShow = [this, show = onShow](QObject *s) {
        if (show) show(s);
        IniciaExibicao();
    };
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade() {
    if (F_Titulo_Pagar_Detalhe_Modalidade == this) F_Titulo_Pagar_Detalhe_Modalidade = nullptr;
}

ui::DBEdit *TF_Titulo_Pagar_Detalhe_Modalidade::edit(QWidget *pai, const char *nome, const char *campo, int caracteres) {
    auto *e = new ui::DBEdit(pai, QString::fromLatin1(nome));
    e->setDataSource(&DS_Titulo_Modalidade);
    e->setDataField(QString::fromLatin1(campo));
    if (caracteres) {
        const int largura = e->fontMetrics().horizontalAdvance(u'0') * (caracteres + 2);
        e->setMinimumWidth(largura);
        if (caracteres <= 14) e->setMaximumWidth(largura + largura / 2);   // codes and amounts stay their size
    }
    return e;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::montaTopo(QWidget *corpo) {
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Banco"), corpo));
    DBEdit2 = edit(corpo, "DBEdit2", "CODIGO_BANCO", 5);
    DBEdit2->onExit = [this](QObject *) { DBEdit2Exit(); };
    QPushButton *psqBanco = pesquisa(DBEdit2, "SpeedButton6", [this] {
        DBEdit2->setFocus();
        const QVariant b = PesquisaBanco(QStringLiteral("SELECT /*PRG #6018 */ Nome \"Nome\", Codigo_Banco \"Código\" FROM KAVRA_FIN.BANCO\n"
                                                        " WHERE REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL AND Nome LIKE :WordSearch"),
                                         2, true);
        if (b.isNull()) return;
        linha().fieldByName(QStringLiteral("CODIGO_BANCO")).setValue(b);
        DBEdit2Exit();
    });
    psqBanco->setToolTip(QStringLiteral("Pesquisa Banco"));
    DBText2 = new QLabel(corpo);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    topo->addWidget(DBEdit2);
    topo->addWidget(psqBanco);
    topo->addWidget(DBText2, 1);
    static_cast<QVBoxLayout *>(corpo->layout())->addLayout(topo);
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::montaCredito() {
    auto *aba = new QWidget;
    auto *v = new QVBoxLayout(aba);
    pnlDadosFavorecido = new QGroupBox(QStringLiteral("Dados Bancários do Favorecido"), aba);
    pnlDadosFavorecido->setObjectName(QStringLiteral("pnlDadosFavorecido"));
    auto *g = new QGridLayout(pnlDadosFavorecido);
    edtBancoFavorecido = edit(pnlDadosFavorecido, "dbeCodBancoForn", "CODIGO_BANCO_FORNECEDOR", 4);
    edtBancoFavorecido->onExit = [this](QObject *) { BancoFavorecidoExit(); };
    lblBancoCredito = new QLabel(pnlDadosFavorecido);
    QPushButton *psqBanco = pesquisa(edtBancoFavorecido, "psqBancoForn", [this] { PesquisaBancoFavorecido(false); });
    edtAgencia = edit(pnlDadosFavorecido, "dbAgForn", "CODIGO_AGENCIA_FORNECEDOR", 6);
    edtDigitoAgencia = edit(pnlDadosFavorecido, "dbDigAgForn", "DIGITO_AGENCIA_FORNECEDOR", 2);
    edtConta = edit(pnlDadosFavorecido, "dbCcForn", "CONTA_CORRENTE", 12);
    edtDigitoConta = edit(pnlDadosFavorecido, "dbDigCcForn", "DIGITO_CONTA_CORRENTE", 2);
    edtCompensacao = edit(pnlDadosFavorecido, "edtCompensacao", "CODIGO_COMPENSACAO", 3);
    edtFinalidade = edit(pnlDadosFavorecido, "edtFinalidade", "FINALIDADE_DOC", 5);
    int col = 0;
    for (auto [rotulo, w] : std::initializer_list<std::pair<const char *, QWidget *>>{
             {"Banco", edtBancoFavorecido}, {"Agência", edtAgencia}, {"Dígito", edtDigitoAgencia}, {"Conta", edtConta},
             {"Dígito", edtDigitoConta}, {"Câmara", edtCompensacao}, {"Finalidade", edtFinalidade}}) {
        g->addWidget(new QLabel(QString::fromUtf8(rotulo), pnlDadosFavorecido), 0, col);
        g->addWidget(w, 1, col++);
    }
    g->addWidget(psqBanco, 1, col);
    g->addWidget(lblBancoCredito, 2, 0, 1, col + 1);
    v->addWidget(pnlDadosFavorecido);
    pnlFilial = new QGroupBox(QStringLiteral("Filial"), aba);
    pnlFilial->setObjectName(QStringLiteral("pnlFilialCCCtb"));
    auto *fh = new QHBoxLayout(pnlFilial);
    edtFilial = edit(pnlFilial, "dbeFilialCitiBank", "CODIGO_FILIAL", 3);
    edtFilial->onExit = [this](QObject *) { FilialExit(); };
    lblFilial = new QLabel(pnlFilial);
    fh->addWidget(edtFilial);
    fh->addWidget(pesquisa(edtFilial, "psqFilialCitiBank", [this] {
        edtFilial->setFocus();
        const QVariant filial = PesquisaBanco(ModalidadeRegras::SqlFilialCitibank(), 1, false);
        if (filial.isNull()) return;
        linha().fieldByName(QStringLiteral("CODIGO_FILIAL")).setValue(filial.toString());
        FilialExit();
    }));
    fh->addWidget(lblFilial, 1);
    v->addWidget(pnlFilial);
    // Banrisul pays PIX from its account sheet.
    pnlPix = new QWidget(aba);
    v->addWidget(pnlPix);
    v->addStretch(1);
    return aba;
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::montaBoleto() {
    auto *aba = new QWidget;
    auto *v = new QVBoxLayout(aba);
    auto *banco = new QHBoxLayout;
    edtBancoBoleto = edit(aba, "dbtCodBancoForn", "CODIGO_BANCO_FORNECEDOR", 4);
    edtBancoBoleto->onExit = [this](QObject *) { BancoBoletoExit(); };
    lblBancoBoleto = new QLabel(aba);
    dbtTipoCodBar = edit(aba, "dbtTipoCodBar", "ID_TIPO_CODBAR", 6);
    dbtTipoCodBar->onExit = [this](QObject *) { TipoCodBarExit(); };
    QPushButton *psq = pesquisa(dbtTipoCodBar, "psqTipoCodBar", [this] { psqTipoCodBarClick(); });
    psq->setToolTip(QStringLiteral("Pesquisa Banco"));
    lblTipoCodBar = new QLabel(aba);
    QPushButton *psqBanco = pesquisa(edtBancoBoleto, "psqBanco", [this] { PesquisaBancoFavorecido(true); });
    for (QWidget *w : std::initializer_list<QWidget *>{new QLabel(QStringLiteral("Banco"), aba), edtBancoBoleto, psqBanco, lblBancoBoleto,
                                                       new QLabel(QStringLiteral("Tipo CodBar"), aba), dbtTipoCodBar, psq, lblTipoCodBar})
        banco->addWidget(w);
    v->addLayout(banco);
    ckPagFGTS = new ui::DBCheckBox(aba, QStringLiteral("ckPagFGTS"), QStringLiteral("Pagamento de FGTS"));
    ckPagFGTS->setDataSource(&DS_Titulo_Modalidade);
    ckPagFGTS->setDataField(QStringLiteral("PAGAMENTO_FGTS"));
    connect(ckPagFGTS, &QCheckBox::clicked, this, [this] { ui::Form::guard([this] { FgtsChange(); }); });
    v->addWidget(ckPagFGTS);
    auto *codigo = new QHBoxLayout;
    rgTipoLayout = leiautes(aba, codigo, "rgTipoLayout");
    connect(rgTipoLayout, &QButtonGroup::idClicked, this, [this] { ui::Form::guard([this] { LeiauteBoletoClick(); }); });
    auto *cv = new QVBoxLayout;
    lblCodBar = new QLabel(QStringLiteral("Código de Barra"), aba);
    edtCodBar = new QLineEdit(aba);
    edtCodBar->setObjectName(QStringLiteral("edtCodBar"));
    edtCodBar->setMaxLength(60);   // room for the dots and blanks of a printed line
    edtCodBar->installEventFilter(new Teclas(edtCodBar, [this](QKeyEvent *k) {
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        ui::Form::guard([this] { CodBarEnter(); });
        return true;
    }));
    aoSair(edtCodBar, [this] { CodBarExit(); });
    lblLeitor = new QLabel(QStringLiteral("Leitor CodBar desativado"), aba);
    cv->addWidget(lblCodBar);
    cv->addWidget(edtCodBar);
    cv->addWidget(lblLeitor);
    codigo->addLayout(cv, 1);
    v->addLayout(codigo);
    grdCampos = new QTableWidget(0, 2, aba);
    grdCampos->setObjectName(QStringLiteral("grdCampos"));
    grdCampos->setHorizontalHeaderLabels({QStringLiteral("Campo"), QStringLiteral("Valor")});
    grdCampos->horizontalHeader()->setStretchLastSection(true);
    connect(grdCampos, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (m_carregandoGrade || col != 1 || row >= int(Campos.size())) return;
        Campos[size_t(row)].valor = grdCampos->item(row, col)->text();
        ui::Form::guard([&] { CodigoBarras::SetaValorCampoBoleto(linha(), Campos, row); });
    });
    v->addWidget(grdCampos, 1);
    return aba;
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::montaTributo() {
    auto *aba = new QWidget;
    auto *g = new QGridLayout(aba);
    using namespace ModalidadePaginas;
    int n = 0;
    const auto painel = [&](unsigned bits, const char *rotulo, kavra::ui::DBEdit *e, QLabel **legenda = nullptr) {
        auto *p = new QWidget(aba);
        auto *h = new QHBoxLayout(p);
        h->setContentsMargins(0, 0, 0, 0);
        auto *l = new QLabel(QString::fromUtf8(rotulo), p);
        if (legenda) *legenda = l;
        h->addWidget(l);
        e->setParent(p);
        h->addWidget(e, 1);
        g->addWidget(p, n / 2, n % 2);
        ++n;
        if (bits) PaineisTributo.append({bits, p});
        return p;
    };
    painel(0, "Tipo Contribuinte", edit(aba, "edtTipoContribuinte", "TIPO_CONTRIBUINTE", 2));
    painel(0, "Identificação Contribuinte", edit(aba, "edtIdContribuinte", "ID_CONTRIBUINTE", 18));
    painel(0, "Nome Contribuinte", edit(aba, "edtNomeContribuinte", "NOME_CONTRIBUINTE", 30));
    auto *receita = edit(aba, "dbeCodReceitaUnb", "CODIGO_RECEITA_TRIBUTO", 6);
    QWidget *pnlReceita = painel(0, "Código Receita", receita);
    // Unibanco's GPS codes: the code into the revenue code, its identifier type into the document type.
    const auto gps = [this](int coluna, const char *destino) {
        const QVariant v = PesquisaBanco(ModalidadeRegras::SqlCodigosGps(), coluna, false);
        if (!v.isNull()) linha().fieldByName(QString::fromLatin1(destino)).setValue(v.toString());
    };
    psqCodPagGPSUnb = pesquisa(receita, "psqCodPagGPSUnb", [gps] { gps(1, "CODIGO_RECEITA_TRIBUTO"); });
    pnlReceita->layout()->addWidget(psqCodPagGPSUnb);
    edtExercicio = edit(aba, "edtExercicio", "EXERCICIO", 8);
    painel(Data, "Exercício", edtExercicio, &lblExercicio);
    painel(Referencia, "Nº Referência", edit(aba, "edtReferencia", "NUMERO_REFERENCIA_TRIBUTO", 17));
    painel(Parcela, "Parcela / Notificação", edit(aba, "edtParcela", "NUMERO_PARCELA_NOTIFICACAO", 13));
    painel(ReceitaBruta, "Receita Bruta Acumulada", edit(aba, "edtReceitaBruta", "VALOR_RECEITA_BRUTA_ACUMULADA", 14));
    painel(OutrasEntidades, "Valor Outras Entidades", edit(aba, "edtOutrasEntidades", "VALOR_OUTRAS_ENTIDADES", 14));
    painel(InscricaoEstadual, "Inscrição Estadual", edit(aba, "edtInscricao", "INSCRICAO_ESTADUAL_TRIBUTO", 15));
    painel(DividaAtiva, "Dívida Ativa", edit(aba, "edtDividaAtiva", "CODIGO_DIVIDA_ATIVA", 15));
    painel(Honorario, "Honorários", edit(aba, "edtHonorario", "VALOR_HONORARIO", 14));
    edtCodigoPagamento = edit(aba, "dbtCodigoPagamento", "CODIGO_PARAMETRO_PAG_INSS", 5);
    edtCodigoPagamento->onExit = [this](QObject *) { CodigoPagamentoExit(); };
    QWidget *pnlGps = painel(CodigoPagamento, "Código Pagamento", edtCodigoPagamento);
    pnlGps->layout()->addWidget(pesquisa(edtCodigoPagamento, "psqCodigoPagamento", [this] {
        edtCodigoPagamento->setFocus();
        const QVariant codigo = PesquisaBanco(QStringLiteral("SELECT /*PRG #6018 */ codigo \"Código\", substr(descricao,1,250) \"Descrição\"  "
                                                             "FROM KAVRA_RH.PARAMETRO_PAGAMENTO_INSS WHERE descricao Like :WordSearch"),
                                              1, true);
        if (codigo.isNull()) return;
        linha().fieldByName(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS")).setValue(codigo);
        CodigoPagamentoExit();
    }));
    lblCodigoPagamento = new ui::DBText(pnlGps, QStringLiteral("lblCodigoPagamento"));
    static_cast<ui::DBText *>(lblCodigoPagamento)->setDataSource(&DS_Titulo_Modalidade);
    static_cast<ui::DBText *>(lblCodigoPagamento)->setDataField(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS"));
    pnlGps->layout()->addWidget(lblCodigoPagamento);
    painel(TipoServico, "Tipo do Serviço", edit(aba, "edtTipoServico", "FINALIDADE_DOC", 3));
    auto *tipoDocumento = edit(aba, "dbeTipoDocUnb", "TIPO_DOCUMENTO", 3);
    painel(TipoDocumento, "Tipo Documento", tipoDocumento)
        ->layout()
        ->addWidget(pesquisa(tipoDocumento, "psqTipoDocUnb", [gps] { gps(3, "TIPO_DOCUMENTO"); }));
    painel(Fgts, "Identificação do FGTS", edit(aba, "edtIdFgts", "ID_FGTS", 16));
    painel(Fgts, "Lacre Conectividade Social", edit(aba, "edtLacre", "NUMERO_LACRE_CONECT_SOCIAL", 9));
    painel(Fgts, "Dígito do Lacre", edit(aba, "edtDigitoLacre", "DIGITO_LACRE_CONECT_SOCIAL", 2));
    g->setRowStretch(n / 2 + 1, 1);
    return aba;
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::montaIpva() {
    auto *aba = new QWidget;
    auto *f = new QFormLayout(aba);
    f->addRow(QStringLiteral("Renavam"), edit(aba, "edtRenavam", "RENAVAM", 12));
    f->addRow(QStringLiteral("UF"), edit(aba, "edtUf", "UNIDADE_FEDERATIVA", 2));
    f->addRow(QStringLiteral("Município"), edit(aba, "edtMunicipio", "CODIGO_MUNICIPIO", 5));
    f->addRow(QStringLiteral("Placa"), edit(aba, "edtPlaca", "PLACA", 8));
    f->addRow(QStringLiteral("Parcela"), edit(aba, "edtParcelaIpva", "NUMERO_PARCELA_NOTIFICACAO", 2));
    f->addRow(QStringLiteral("Exercício/Ano Base (AAAA)"), edit(aba, "edtExercicioIpva", "EXERCICIO", 4));
    return aba;
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::montaContas() {
    auto *aba = new QWidget;
    auto *v = new QVBoxLayout(aba);
    auto *h = new QHBoxLayout;
    rgTipoLayoutContas = leiautes(aba, h, "rgTipoLayoutContas");
    connect(rgTipoLayoutContas, &QButtonGroup::idClicked, this, [this] { ui::Form::guard([this] { ConfiguraLayoutContasTributos(); }); });
    edtCodBarraConta = edit(aba, "edtCodBarraCtaTriComCodigoBarra", "CODIGO_BARRA_BOLETO", 44);
    edtCodBarraConta->onExit = [this](QObject *) { CodBarraContaExit(); };
    h->addWidget(edtCodBarraConta, 1);
    v->addLayout(h);
    auto *blocos = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        const QByteArray nome = "edtLinDig" + QByteArray::number(i + 1) + "CtaTriComCodigoBarra";
        const QByteArray campo = "LINHA_DIGITAVEL_BLOCO" + QByteArray::number(i + 1);
        edtBlocos[size_t(i)] = edit(aba, nome.constData(), campo.constData(), 12);
        edtBlocos[size_t(i)]->setMaxLength(12);
        edtBlocos[size_t(i)]->onExit = [this, i](QObject *) { BlocoExit(i); };
        blocos->addWidget(edtBlocos[size_t(i)]);
    }
    v->addLayout(blocos);
    auto *f = new QFormLayout;
    edtVencimentoConta = edit(aba, "edtDataVencimentoCtaTriComCodigoBarra", "DATA_VENCIMENTO_BOLETO", 10);
    f->addRow(QStringLiteral("Vencimento"), edtVencimentoConta);
    f->addRow(QStringLiteral("Pagamento"), edit(aba, "edtDataPagamentoCtaTriComCodigoBarra", "DATA_PAGAMENTO_BOLETO", 10));
    auto *valor = edit(aba, "edtValorCtaTriComCodigoBarra", "VALOR", 14);
    ui::setReadOnly(valor, true);   // the value comes from the barcode
    f->addRow(QStringLiteral("Valor"), valor);
    v->addLayout(f);
    v->addStretch(1);
    return aba;
}

QWidget *TF_Titulo_Pagar_Detalhe_Modalidade::montaPix() {
    auto *aba = new QWidget;
    auto *v = new QVBoxLayout(aba);
    rgTipoChave = new ui::DBRadioGroup(aba, QStringLiteral("rgTipoChave"), QStringLiteral("Tipo Chave"));
    rgTipoChave->setItems({QStringLiteral("Telefone"), QStringLiteral("E-mail"), QStringLiteral("CPF/CNPJ"), QStringLiteral("Chave Aleatória"),
                           QStringLiteral("Dados Bancários")},
                          {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05")});
    rgTipoChave->setDataSource(&DS_Titulo_Modalidade);
    rgTipoChave->setDataField(QStringLiteral("TIPO_CHAVE"));
    rgTipoChave->onChange = [this](QObject *) { TipoChaveChange(); };
    memoChave = new ui::DBMemo(aba, QStringLiteral("memoChave"));
    memoChave->setDataSource(&DS_Titulo_Modalidade);
    memoChave->setDataField(QStringLiteral("CHAVE_PIX"));
    memoChave->setMaximumHeight(memoChave->fontMetrics().height() * 3);
    memoChave->installEventFilter(new Teclas(memoChave, [this](QKeyEvent *k) {
        if (!MainTable || !MainTable->isActive()) return false;
        const int tipo = ChavePix::IndiceTipo(linha().fieldByName(QStringLiteral("TIPO_CHAVE")).asString());
        if (k->text().isEmpty()) return false;
        const QChar c = k->key() == Qt::Key_Backspace ? QChar(8) : k->text().at(0);
        if (c.isPrint() || c == QChar(8)) {
            if (!ChavePix::AceitaTecla(tipo, c)) return true;
            if (c != QChar(8) && memoChave->toPlainText().size() >= ChavePix::TamanhoMaximo(tipo)) return true;
        }
        return false;
    }));
    connect(memoChave, &QPlainTextEdit::textChanged, this, [this] {
        if (!MainTable || !MainTable->isActive() || !memoChave->hasFocus()) return;
        const int tipo = ChavePix::IndiceTipo(linha().fieldByName(QStringLiteral("TIPO_CHAVE")).asString());
        const QString texto = memoChave->toPlainText();
        const QString formatado = ChavePix::FormataTelefone(tipo, texto);
        if (formatado != texto) {
            memoChave->setPlainText(formatado);
            memoChave->moveCursor(QTextCursor::End);
        }
    });
    memoChave->onExit = [this](QObject *) { ChaveExit(); };
    memoQRCode = new ui::DBMemo(aba, QStringLiteral("memoQRCode"));
    memoQRCode->setDataSource(&DS_Titulo_Modalidade);
    memoQRCode->setDataField(QStringLiteral("PIX_QRCODE"));
    v->addWidget(rgTipoChave);
    v->addWidget(new QLabel(QStringLiteral("Chave PIX"), aba));
    v->addWidget(memoChave);
    v->addWidget(new QLabel(QStringLiteral("QR Code"), aba));
    v->addWidget(memoQRCode, 1);
    return aba;
}

// ---------------------------------------------------------------- state

db::DataSet &TF_Titulo_Pagar_Detalhe_Modalidade::linha() const {
    if (!MainTable) throw Exception(QStringLiteral("Nenhuma modalidade em edição"));
    return *MainTable;
}
int TF_Titulo_Pagar_Detalhe_Modalidade::banco() const {
    return MainTable && MainTable->isActive() ? int(MainTable->fieldByName(QStringLiteral("CODIGO_BANCO")).asInteger()) : 0;
}
QString TF_Titulo_Pagar_Detalhe_Modalidade::forma() const {
    return MainTable && MainTable->isActive() ? MainTable->fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).asString() : QString();
}
CodigoBarras::Leiaute TF_Titulo_Pagar_Detalhe_Modalidade::leiauteBoleto() const {
    return rgTipoLayout->checkedId() == 1 ? CodigoBarras::Leiaute::LinhaDigitavel : CodigoBarras::Leiaute::CodigoBarra;
}

Pagina TF_Titulo_Pagar_Detalhe_Modalidade::PaginaAtual() {
    if (!MainTable || !MainTable->isActive()) return {};
    db::DataSet &m = linha();
    return ModalidadePaginas::PaginaDaModalidade(banco(), leiaute_pagfor, forma(),
                                                 m.fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).asString(),
                                                 m.fieldByName(QStringLiteral("PAGAMENTO_FGTS")).asInteger() == 1);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::reiniciaControles() {
    // Each showing starts from editable controls: what the last payable locked is its own.
    for (QWidget *w : std::as_const(m_somenteLeitura)) ui::setReadOnly(w, false);
    m_somenteLeitura.clear();
    HabilitaControles(PageControl1, true);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, B_Novo, B_Grava, B_AtualizaCadForn, B_Leitor}) w->setEnabled(true);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::IniciaExibicao() {
    if (!MainTable) return;
    reiniciaControles();
    db::DataSet &m = linha();
    const bool novo = m.state() == db::DataSetState::Insert;
    for (const char *valor : {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_OUTRAS_ENTIDADES", "VALOR_HONORARIO"})
        m.fieldByName(QString::fromLatin1(valor)).setDisplayFormat(QStringLiteral("##,###,##0.00"));
    B_Novo->setEnabled(!Titulo.devolucao);
    if (!novo) leiaute_pagfor = m.fieldByName(QStringLiteral("LEIAUTE_PAGFOR")).asString();
    // A stored row is shown as it is; a new one gets its defaults.
    ModalidadeRegras::AbreModalidade(m, Titulo.codigoFornecedor);
    if (novo && forma() == u"45") ModalidadeRegras::PreencheChavePixDoFornecedor(m, Titulo.codigoFornecedor);
    edtCodBar->clear();
    rgTipoLayout->button(0)->setChecked(true);
    lblCodBar->setText(QStringLiteral("Código de Barra"));
    rgTipoLayoutContas->button(0)->setChecked(true);
    Campos.clear();
    mostraGrade();
    MostraTabBanco();
    B_AtualizaCadForn->setEnabled(Titulo.codigoFavorecido <= 0);
    abreLeitor();
    if (Titulo.notaFechada) {
        HabilitaControles(PageControl1, false);
        for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, B_Novo, B_Grava, B_AtualizaCadForn, B_Leitor}) w->setEnabled(false);
    }
    if (Titulo.codigoFavorecido > 0)
        for (QWidget *w : std::initializer_list<QWidget *>{edtRazaoFavorecido, edtCnpjFavorecido, edtBancoFavorecido, edtAgencia,
                                                           edtDigitoAgencia, edtConta, edtDigitoConta, edtBancoBoleto, rgTipoPessoa}) {
            ui::setReadOnly(w, true);
            m_somenteLeitura << w;
        }
    NovoCodBanco = m.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).asFloat();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::carregaFormas() {
    QSignalBlocker bloqueio(cbFormaLancamento);
    cbFormaLancamento->clear();
    const int b = banco();
    const ModalidadePaginas::Banco *pagina = ModalidadePaginas::BancoDaPagina(b, leiaute_pagfor);
    if (!pagina) return;
    if (pagina->listaDaVista) {
        auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #6018 */ modalidade_pagamento, descricao_modalidade\n"
                                             "  FROM kavra_fin.v_descricao_modalidade_pagto WHERE codigo_banco = :codigo_banco\n"
                                             " ORDER BY descricao_modalidade"),
                              {{QStringLiteral("codigo_banco"), b}});
        for (; !q->eof(); q->next())
            cbFormaLancamento->addItem(q->fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).asString(),
                                       q->fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).asString());
        cbFormaLancamento->setCurrentIndex(cbFormaLancamento->findData(forma()));
        return;
    }
    if (const FormasLancamento::ListaBanco *lista = FormasLancamento::ListaDoBanco(b, leiaute_pagfor))
        for (const FormasLancamento::Forma &f : lista->formas) cbFormaLancamento->addItem(f.descricao, f.codigo);
    // A stored caption finds its item character for character, or none.
    cbFormaLancamento->setCurrentIndex(cbFormaLancamento->findText(linha().fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).asString(),
                                                                   Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco() {
    const ModalidadePaginas::Banco *b = MainTable && MainTable->isActive() ? ModalidadePaginas::BancoDaPagina(banco(), leiaute_pagfor) : nullptr;
    PageControl1->setVisible(b != nullptr);
    if (b) {
        PageControl1->widget(0)->setObjectName(QString::fromLatin1(b->nome));
        PageControl1->setTabText(0, QString::fromUtf16(b->legenda));
    }
    DBText2->setText(MainTable && MainTable->isActive() ? MainTable->fieldByName(QStringLiteral("BANCO_MODALIDADE")).asString() : QString());
    V_ModalidadePagamento.clear();
    m_bancoMostrado = b ? banco() : -1;
    carregaFormas();
    ConfiguraPaginasBanco(false);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraPaginasBanco(bool PeloUsuario) {
    const Pagina p = PaginaAtual();
    if (!p.banco) return;
    db::DataSet &m = linha();
    const bool novo = m.state() == db::DataSetState::Insert;
    // The columns a page sets are set by the user's choice or on a new row, never by opening a stored one.
    if (PeloUsuario || novo) {
        ModalidadeRegras::EfeitosDaPagina(m, banco(), leiaute_pagfor);
        if (p.banco->listaDaVista) ModalidadeRegras::PreencheModalidadeVista(m, banco(), V_ModalidadePagamento, Titulo.codigoFornecedor);
    }
    const int indice = p.sub == SubPagina::Nenhuma ? -1
                       : p.sub >= SubPagina::Cheque ? 0   // Pag-For's cheque, DOC and DDA sheets hold the account fields
                                                     : int(p.sub) - int(SubPagina::Credito);
    pgFormaLanc->setVisible(indice >= 0);
    for (int i = 0; i < pgFormaLanc->count(); ++i)
        pgFormaLanc->setTabVisible(i, i == indice || (p.tributoComFgts && i == int(SubPagina::Tributo) - 1));
    if (indice >= 0) {
        pgFormaLanc->setCurrentIndex(indice);
        if (!p.legenda.isEmpty()) pgFormaLanc->setTabText(indice, p.legenda);
    }
    pnlFavorecido->setVisible(p.favorecido || p.documento);
    pnlDadosFavorecido->setVisible(p.conta);
    pnlFilial->setVisible(banco() == 745 && forma() == u"073");
    psqCodPagGPSUnb->setVisible(banco() == 409 && forma() == u"07");
    ckPagFGTS->setVisible(forma() == u"11" && (banco() == 1 || banco() == 356));
    for (const auto &[bits, w] : std::as_const(PaineisTributo)) w->setVisible(p.paineis & bits);
    if (!p.legendaExercicio.isEmpty()) lblExercicio->setText(p.legendaExercicio);
    edtExercicio->setMaxLength(p.tamanhoExercicio > 0 ? p.tamanhoExercicio : 8);
    const bool pix = p.sub == SubPagina::Pix || p.legenda == u"PIX";
    memoChave->setEnabled(pix && forma() == u"45");
    rgTipoChave->setEnabled(pix && forma() == u"45");
    memoQRCode->setEnabled(pix && forma() == u"47");
    if (p.sub == SubPagina::Pix || p.legenda == u"PIX") pgFormaLanc->setTabVisible(int(SubPagina::Pix) - 1, true);
    ModalidadeRegras::PreencheFavorecido(m, p, Titulo);
    if (p.grade) MontaGradeCamposBoleto();
    if (p.sub == SubPagina::ContasTributos) ConfiguraLayoutContasTributos();
    if (banco() == 745) FilialExit();
}

// ---------------------------------------------------------------- handlers

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit() {
    db::DataSet &m = linha();
    // Leaving the bank unchanged keeps the page and what was typed on it.
    if (banco() == m_bancoMostrado && PageControl1->isVisible()) return;
    if (m.fieldByName(QStringLiteral("CODIGO_BANCO")).asFloat() != 0) {
        try {
            leiaute_pagfor = ModalidadeRegras::EntraBancoModalidade(m, Titulo.codigoFornecedor);
        } catch (const Abort &) {
            PageControl1->setVisible(false);
            DBEdit2->setFocus();
            throw;
        }
        lblBancoCredito->setText(m.fieldByName(QStringLiteral("BANCO_CREDITO")).asString());
    }
    MostraTabBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::EscolheForma(int Indice) {
    db::DataSet &m = linha();
    if (Indice < 0 || (m.state() != db::DataSetState::Insert && m.state() != db::DataSetState::Edit)) return;
    const int b = banco();
    const QString descricao = cbFormaLancamento->itemText(Indice);
    cbFormaLancamento->setCurrentIndex(Indice);
    const ModalidadePaginas::Banco *pagina = ModalidadePaginas::BancoDaPagina(b, leiaute_pagfor);
    if (pagina && pagina->listaDaVista) {
        m.fieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).setValue(cbFormaLancamento->itemData(Indice));
        m.fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).setValue(descricao);
    } else if (b == 1) {
        m.fieldByName(QStringLiteral("DESCRICAO_MODALIDADE")).setValue(descricao);
        FormasLancamento::PreencheModalidadeBrasil(m);
    } else if (b == 33) {
        ModalidadeRegras::EscolheSantander(m, descricao, Titulo);
    } else if (const FormasLancamento::ListaBanco *lista = FormasLancamento::ListaDoBanco(b, leiaute_pagfor)) {
        FormasLancamento::Aplica(m, *lista, descricao);
        if (forma() == u"45") ModalidadeRegras::PreencheChavePixDoFornecedor(m, Titulo.codigoFornecedor);
    }
    if (b == 237 && leiaute_pagfor != u"CNAB 240") {
        // Pag-For's kinds show their own sub-page.
        const FormasLancamento::SubPaginaForma s = FormasLancamento::SubPaginaPagforHsbc(b, forma());
        if (s.pagina >= 0 && !s.legenda.isEmpty()) pgFormaLanc->setTabText(pgFormaLanc->currentIndex(), s.legenda);
    }
    ConfiguraPaginasBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FgtsChange() {
    db::DataSet &m = linha();
    if (m.state() != db::DataSetState::Insert && m.state() != db::DataSetState::Edit) return;
    ckPagFGTS->updateRecord();
    if (m.state() == db::DataSetState::Insert && m.fieldByName(QStringLiteral("PAGAMENTO_FGTS")).asInteger() == 1)
        m.fieldByName(QStringLiteral("TIPO_CONTRIBUINTE")).setValue(QStringLiteral("2"));
    ConfiguraPaginasBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoPagamentoExit() {
    try {
        ModalidadeRegras::VerificaCodigoPagamento(linha());
    } catch (const Abort &) {
        edtCodigoPagamento->setFocus();
        throw;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FilialExit() {
    lblFilial->setText(MainTable && MainTable->isActive()
                           ? ModalidadeRegras::NomeFilialCitibank(linha().fieldByName(QStringLiteral("CODIGO_FILIAL")).asString())
                           : QString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaBancoFavorecido(bool Boleto) {
    (Boleto ? edtBancoBoleto : edtBancoFavorecido)->setFocus();
    const QVariant b = PesquisaBanco(QStringLiteral("SELECT /*PRG #6018 */ NOME \"Nome\", CODIGO_BANCO \"Código\" FROM KAVRA_FIN.BANCO\n"
                                                    " WHERE NOME LIKE :WordSearch"),
                                     2, true);
    if (b.isNull()) return;
    linha().fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).setValue(b);
    Boleto ? BancoBoletoExit() : BancoFavorecidoExit();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::BancoFavorecidoExit() {
    db::DataSet &m = linha();
    const QVariant b = m.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).value();
    const QString nome = b.isNull() ? QString()
                                    : BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), b)
                                          .toString();
    if (!b.isNull() && nome.isEmpty() && (banco() == 41 || banco() == 422 || banco() == 637 || banco() == 756)) {
        m.fieldByName(QStringLiteral("BANCO_CREDITO")).clear();
        ui::Application::instance().dialogs().error(QStringLiteral("Banco do Fornecedor não Localizado! Por favor, verifique!"));
        edtBancoFavorecido->setFocus();
        throw Abort();
    }
    if (!b.isNull() || banco() != 1) m.fieldByName(QStringLiteral("BANCO_CREDITO")).setValue(nome);
    if (banco() == 1 && b.toInt() == 1) m.fieldByName(QStringLiteral("CODIGO_COMPENSACAO")).clear();
    lblBancoCredito->setText(m.fieldByName(QStringLiteral("BANCO_CREDITO")).asString());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::BancoBoletoExit() {
    db::DataSet &m = linha();
    const double b = m.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).asFloat();
    lblBancoBoleto->setText(b > 0 ? BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), b)
                                        .toString()
                                  : QString());
    if (b > 0) NovoCodBanco = b;
    TipoCodBarExit();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoCodBarExit() {
    db::DataSet &m = linha();
    const double b = m.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).asFloat();
    if (b <= 0) {
        ui::Application::instance().dialogs().warning(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"), kAdvertencia);
        edtBancoBoleto->setFocus();
        throw Abort();
    }
    // A type of another bank would cut the code at the wrong places: the
    // payee bank's default replaces it, and without one it is dropped.
    db::Field &campoTipo = m.fieldByName(QStringLiteral("ID_TIPO_CODBAR"));
    const double digitado = campoTipo.asFloat();
    const double tipo = CodigoBarras::TipoCodBarDoBanco(digitado, b);
    if (tipo != digitado) {
        campoTipo.setValue(tipo > 0 ? QVariant(tipo) : QVariant());
        if (tipo <= 0 && digitado > 0)
            ui::Application::instance().dialogs().warning(QStringLiteral("O tipo de código de barras não pertence ao banco do fornecedor!"),
                                                          kAdvertencia);
    }
    lblTipoCodBar->setText(BuscaValor(QStringLiteral("KAVRA_FIN.TIPO_CODBAR"), QStringLiteral("DESCRICAO"), QStringLiteral("ID_TIPO_CODBAR"),
                                      tipo, u"CODIGO_BANCO = "_qs + QString::number(qint64(b)))
                               .toString());
    MontaGradeCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::psqTipoCodBarClick() {
    dbtTipoCodBar->setFocus();
    db::DataSet &m = linha();
    const double b = m.fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).asFloat();
    // Without the payee's bank there is no list to choose from.
    if (b <= 0) {
        edtBancoBoleto->setFocus();
        throw Abort();
    }
    const QVariant escolhido = PesquisaBanco(QStringLiteral("SELECT /*PRG #6018 */ descricao \"Descrição\", id_tipo_codbar \"Código\"\n"
                                                            "  FROM KAVRA_FIN.TIPO_CODBAR WHERE Codigo_Banco = :codigo_banco AND descricao LIKE :WordSearch"),
                                             2, true, {{QStringLiteral("codigo_banco"), b}});
    if (escolhido.isNull()) return;
    m.fieldByName(QStringLiteral("ID_TIPO_CODBAR")).setValue(escolhido);
    TipoCodBarExit();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LeiauteBoletoClick() {
    lblCodBar->setText(rgTipoLayout->checkedButton()->text());
    MontaGradeCamposBoleto();
}

namespace {
// The kinds whose boleto page verifies a code on leaving it.
bool verificaNaSaida(int banco, const QString &forma) {
    static const struct {
        int banco;
        const char *formas;
    } tabela[] = {{1, "30 31"},   {356, "30 31"},  {409, "30 31"}, {237, "31"}, {399, "31"},    {33, "11 30 31"},
                  {341, "13 19 28 30 31"}, {745, "081"}, {41, "30 31"}, {637, "30 31"}, {756, "30 31"}, {422, "CAB COB"}};
    for (const auto &l : tabela)
        if (l.banco == banco) return QString::fromLatin1(l.formas).split(u' ').contains(forma);
    return false;
}
} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarExit() {
    const QString texto = edtCodBar->text().trimmed();
    if (texto.isEmpty() || texto == u"!") return;
    const int b = banco();
    if ((b == 41 || b == 422 || b == 637 || b == 756) && linha().fieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).asString().isEmpty()) {
        ui::Application::instance().dialogs().warning(QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"), kAdvertencia);
        edtBancoBoleto->setFocus();
        throw Abort();
    }
    if (verificaNaSaida(b, forma())) {
        QString codigo;
        try {
            codigo = CodigoBarras::VerificaCodigoBoleto(texto, leiauteBoleto());
        } catch (const Abort &) {
            edtCodBar->setFocus();
            throw;
        }
        if (b == 33) {
            const QString barra = leiauteBoleto() == CodigoBarras::Leiaute::CodigoBarra ? codigo : CodigoBarras::LinhaDigitavelParaCodBarra(codigo);
            linha().fieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).setValue(barra);
        }
    }
    // A verified code is cut into the row on leaving the field as on Enter.
    SetarCodBarraBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarEnter() {
    const QString texto = edtCodBar->text().trimmed();
    if (texto.isEmpty() || texto == u"!") return;
    SetarCodBarraBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto() {
    const QString texto = edtCodBar->text().trimmed();
    if (texto.isEmpty() || texto == u"!" || !ModalidadePaginas::BancoDaPagina(banco(), leiaute_pagfor)) return;
    try {
        // The whole code is checked before any column is written.
        const QString codigo = CodigoBarras::VerificaCodigoBoleto(texto, leiauteBoleto());
        CodigoBarras::SetarCodBarraBoleto(linha(), codigo, leiauteBoleto(), Titulo.dataEmissao.days() > 0 ? Titulo.dataEmissao : DataServidor());
    } catch (...) {
        MontaGradeCamposBoleto();
        edtCodBar->setFocus();
        throw;
    }
    MontaGradeCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaGradeCamposBoleto() {
    if (!MainTable || !MainTable->isActive() || linha().fieldByName(QStringLiteral("ID_TIPO_CODBAR")).isNull()) return;
    Campos = CodigoBarras::MontaGradeCamposBoleto(linha(), leiauteBoleto());
    mostraGrade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::mostraGrade() {
    m_carregandoGrade = true;
    grdCampos->setRowCount(int(Campos.size()));
    for (int i = 0; i < int(Campos.size()); ++i) {
        auto *d = new QTableWidgetItem(Campos[size_t(i)].descricao);
        d->setFlags(d->flags() & ~Qt::ItemIsEditable);
        grdCampos->setItem(i, 0, d);
        grdCampos->setItem(i, 1, new QTableWidgetItem(Campos[size_t(i)].valor));
    }
    m_carregandoGrade = false;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetaValorCampoBoleto(bool TodosCampos) {
    if (!MainTable || Campos.empty()) return;
    CodigoBarras::SetaValorCampoBoleto(linha(), Campos, TodosCampos ? -1 : std::max(0, grdCampos->currentRow()));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarraContaExit() {
    db::DataSet &m = linha();
    const QString codigo = m.fieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).asString();
    if (codigo.isEmpty()) return;
    CodigoBarras::TCodBarFEBRABAN conta;
    try {
        conta = CodigoBarras::DecompoeCodBarraArrecadacao(codigo, Titulo.dataEmissao);
    } catch (const Abort &) {
        edtCodBarraConta->setFocus();
        throw;
    }
    CodigoBarras::GravaContaTributo(m, conta, banco() == 33);
    ui::setReadOnly(edtVencimentoConta, conta.DataVencimento.days() > 0);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::BlocoExit(int Indice) {
    if (rgTipoLayoutContas->checkedId() != 1) return;
    db::DataSet &m = linha();
    std::array<QString, 4> blocos;
    for (int i = 0; i < 4; ++i) blocos[size_t(i)] = m.fieldByName(u"LINHA_DIGITAVEL_BLOCO"_qs + QString::number(i + 1)).asString();
    QString barra;
    try {
        barra = CodigoBarras::VerificaBloco(blocos, Indice);
    } catch (const CodigoBarras::BlocoRecusado &e) {
        const bool paraOPrimeiro = banco() == 41 || banco() == 637;
        if (e.motivo == CodigoBarras::BlocoRecusado::Bloco1Incompleto && paraOPrimeiro) edtCodBarraConta->setFocus();
        else if (e.motivo == CodigoBarras::BlocoRecusado::Digito && paraOPrimeiro) edtBlocos[0]->setFocus();
        else edtBlocos[size_t(Indice)]->setFocus();
        throw;
    }
    if (barra.isEmpty()) return;
    m.fieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).setValue(barra);
    CodBarraContaExit();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraLayoutContasTributos() {
    const bool linhaDigitavel = rgTipoLayoutContas->checkedId() == 1;
    ui::setReadOnly(edtCodBarraConta, linhaDigitavel);
    for (auto *b : edtBlocos) ui::setReadOnly(b, !linhaDigitavel);
    if (MainTable && MainTable->isActive())
        ui::setReadOnly(edtVencimentoConta, CodigoBarras::CodBarraArrecadacaoTemVencimento(
                                                linha().fieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).asString(), Titulo.dataEmissao));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoChaveChange() {
    const int tipo = rgTipoChave->itemIndex();
    // Itaú's key belongs to its type: a new type starts an empty key.
    if (banco() == 341) linha().fieldByName(QStringLiteral("CHAVE_PIX")).clear();
    const QString chave = linha().fieldByName(QStringLiteral("CHAVE_PIX")).asString();
    if (chave.size() > ChavePix::TamanhoMaximo(tipo)) linha().fieldByName(QStringLiteral("CHAVE_PIX")).setValue(chave.left(ChavePix::TamanhoMaximo(tipo)));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ChaveExit() {
    db::DataSet &m = linha();
    db::Field &chave = m.fieldByName(QStringLiteral("CHAVE_PIX"));
    try {
        const QString guardada = ChavePix::VerificaChave(ChavePix::IndiceTipo(m.fieldByName(QStringLiteral("TIPO_CHAVE")).asString()), chave.asString());
        if (guardada != chave.asString()) chave.setValue(guardada);
    } catch (const Abort &) {
        memoChave->setFocus();
        throw;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick() {
    ModalidadeRegras::AtualizaFornecedor(linha(), Titulo.codigoFornecedor);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::abreLeitor() {
    m_porta->close();
    lblLeitor->setText(QStringLiteral("Leitor CodBar desativado"));
    try {
        m_configuracaoLeitor = LeitorCodBar::Configuracao(EmpresaAtual().toDouble(), NomeEstacao());
    } catch (const std::exception &) {
        m_configuracaoLeitor.reset();
    }
    if (m_configuracaoLeitor && LeitorCodBar::AbrePorta(*m_porta, *m_configuracaoLeitor))
        lblLeitor->setText(QStringLiteral("Leitor CodBar ativado"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick() {
    // The choices last while the editor is open; the workstation's stored settings win at the next showing.
    kavra::serial::Settings atual;
    atual.baudRate = 9600;
    atual.dataBits = QSerialPort::Data8;
    atual.flowControl = QSerialPort::HardwareControl;
    const auto escolhida = ConfiguraLeitor(this, m_configuracaoLeitor.value_or(atual));
    if (!escolhida) return;
    m_porta->close();
    lblLeitor->setText(QStringLiteral("Leitor CodBar desativado"));
    m_configuracaoLeitor = *escolhida;
    if (LeitorCodBar::AbrePorta(*m_porta, *escolhida)) lblLeitor->setText(QStringLiteral("Leitor CodBar ativado"));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LeitorPacote(const QString &Pacote) {
    if (!MainTable || !MainTable->isActive()) return;
    const QString codigo = LeitorCodBar::Codigo(Pacote);
    switch (LeitorCodBar::DestinoDoCodigo(banco(), leiaute_pagfor, forma())) {
    case LeitorCodBar::Destino::Nenhum: ui::Application::instance().dialogs().error(LeitorCodBar::MsgSemBanco); return;
    case LeitorCodBar::Destino::Boleto: edtCodBar->setText(codigo); return;
    case LeitorCodBar::Destino::ContaTributo:
        linha().fieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).setValue(codigo);
        edtCodBarraConta->reload();
        return;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava() {
    if (MainTable && MainTable->isActive()) {
        SetaValorCampoBoleto(true);
        ModalidadeRegras::VerificaPixBanrisul(*MainTable);
    }
    TF_DetailGrid2::Grava();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick(QObject *Sender) {
    // The key of a PIX transfer is checked before the row goes anywhere; on a
    // goods return whatever the kind, as that payable is paid at once.
    if (forma() == u"45" || Titulo.devolucao) ChaveExit();
    TF_DetailGrid2::B_GravaClick(Sender);
}

// ---------------------------------------------------------------- opening by key

void ExModalidadeTitulo(double SequencialTitulo) {
    db::Query modalidades{QStringLiteral("Data_Base")};
    db::UpdateSql atualiza;
    modalidades.name = QStringLiteral("Q_Titulo_Modalidade");
    ModalidadeSql::ConfiguraModalidades(modalidades, atualiza);
    modalidades.paramByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).setValue(SequencialTitulo);
    const ModalidadeRegras::TituloModalidade titulo = ModalidadeRegras::CarregaTitulo(SequencialTitulo);
    modalidades.afterInsert = [&](db::DataSet &q) {
        double lancado = 0;
        auto t = AbreConsulta(QStringLiteral("SELECT /*PRG #6018 */ NVL(SUM(VALOR), 0) VALOR FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE\n"
                                             " WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                              {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), SequencialTitulo}});
        lancado = t->fieldByName(QStringLiteral("VALOR")).asFloat();
        const QString tipoConta = BuscaValor(QStringLiteral("KAVRA_MAT.FORNECEDOR"), QStringLiteral("TIPO_CONTA"),
                                             QStringLiteral("CODIGO_FORNECEDOR"), titulo.codigoFornecedor)
                                      .toString();
        ModalidadeSql::NovaModalidade(q, SequencialTitulo, std::max(0.0, titulo.valorTitulo - lancado), tipoConta);
    };
    modalidades.open();
    auto *editor = ui::Application::instance().createForm<TF_Titulo_Pagar_Detalhe_Modalidade>();
    F_Titulo_Pagar_Detalhe_Modalidade = editor;
    editor->Titulo = titulo;
    editor->DS_Titulo_Modalidade.setDataSet(&modalidades);
    try {
        if (modalidades.isEmpty()) editor->NovoRegistro(modalidades);
        else editor->AlteraRegistro(modalidades);
    } catch (...) {
        editor->release();
        throw;
    }
    editor->DS_Titulo_Modalidade.setDataSet(nullptr);
    editor->release();
}
