#include "receivables/U_Titulo_Receber_Novo_Detalhe.h"

#include "platform/ui/DataControls.h"
#include "receivables/U_Titulo_Receber_Novo.h"

#include <QFormLayout>
#include <QPushButton>
#include <QRadioButton>

#include "frame/U_KAVRA.h"

using namespace kavra;

TF_Titulo_Receber_Novo_Detalhe *F_Titulo_Receber_Novo_Detalhe = nullptr;

TF_Titulo_Receber_Novo_Detalhe::TF_Titulo_Receber_Novo_Detalhe(QWidget *parent, TF_Titulo_Receber_Novo *Lista)
    : TF_DetailGrid2(parent), m_lista(Lista) {
    setObjectName(QStringLiteral("F_Titulo_Receber_Novo_Detalhe"));
    setCaption(QStringLiteral("Título a Receber"));
    auto *body = new QWidget(this);
    auto *form = new QFormLayout(body);
    auto edit = [&](const char *name, const char *field, const char *label, bool dateEdit = false) {
        ui::DBEdit *e = dateEdit ? new ui::DBDateEdit(body, QString::fromLatin1(name)) : new ui::DBEdit(body, QString::fromLatin1(name));
        e->setDataSource(&Lista->DS_Titulo_Receber);
        e->setDataField(QString::fromLatin1(field));
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    DBEditEmpresa = edit("DBEditEmpresa", "CODIGO_EMPRESA", "Empresa");
    DBEditEmpresaLocal = edit("DBEditEmpresaLocal", "CODIGO_EMPRESA_LOCAL", "Local");
    DBEditEspecie = edit("DBEditEspecie", "CODIGO_ESPECIE", "Espécie");
    DBEditNumero = edit("DBEditNumero", "NUMERO_TITULO", "Número");
    DBEditCliente = edit("DBEditCliente", "CODIGO_CLIENTE", "Cliente");
    DBEditEmpenho = edit("DBEditEmpenho", "CODIGO_EMPENHO", "Empenho");
    DBEditObjetoCusto = edit("DBEditObjetoCusto", "CODIGO_OBJETO_CUSTO", "Objeto de Custo");
    DBEditEmissao = static_cast<ui::DBDateEdit *>(edit("DBEditEmissao", "DATA_EMISSAO", "Movimento", true));
    DBEditVencimento = static_cast<ui::DBDateEdit *>(edit("DBEditVencimento", "DATA_VENCIMENTO", "Vencimento", true));
    DBEditValor = edit("DBEditValor", "VALOR", "Valor");
    DBEditEspecieCobranca = edit("DBEditEspecieCobranca", "ID_ESPECIE_COBRANCA", "Espécie Cobrança");
    DBEditBanco = edit("DBEditBanco", "CODIGO_BANCO", "Banco");
    DBEditConta = edit("DBEditConta", "SEQUENCIAL_CONTA_CORRENTE", "Conta Corrente");
    AdrockDBRadioGroup1 = new ui::DBRadioGroup(body, QStringLiteral("AdrockDBRadioGroup1"), QStringLiteral("Origem"));
    {
        QStringList legendas, valores;
        for (const auto &o : TituloReceberRegras::Origens(LeConfiguracao(QStringLiteral("utiliza_academico")).toInt() == 1)) {
            legendas << QString::fromUtf8(o.legenda);
            valores << QString::fromLatin1(o.valor);
        }
        AdrockDBRadioGroup1->setItems(legendas, valores);
    }
    AdrockDBRadioGroup1->setDataSource(&Lista->DS_Titulo_Receber);
    AdrockDBRadioGroup1->setDataField(QStringLiteral("ORIGEM"));
    form->addRow(QString(), AdrockDBRadioGroup1);
    DBMemoObservacao = new ui::DBMemo(body, QStringLiteral("DBMemoObservacao"));
    DBMemoObservacao->setDataSource(&Lista->DS_Titulo_Receber);
    DBMemoObservacao->setDataField(QStringLiteral("OBSERVACAO"));
    form->addRow(QStringLiteral("Observação"), DBMemoObservacao);
    ui::setReadOnly(DBEditEmpresa, true);
    ui::setColor(DBEditEmpresa, ui::colors::BtnFace);
    b_parcela = new QPushButton(QStringLiteral("&Parcelas"), body);
    b_parcela->setObjectName(QStringLiteral("b_parcela"));
    b_parcela->hide();   // instalments are generated from the title's own dialog tabs
    FormLayout->addWidget(body, 1);
    FirstTabField = DBEditNumero;
    // The emission date is typed only where the manual-title rule allows it.
    onShow = [this, show = onShow](QObject *s) {
        if (show) show(s);
        const bool livre = MainTable && m_lista->habilitarDataEmissao(*MainTable);
        ui::setReadOnly(DBEditEmissao, !livre);
        ui::setColor(DBEditEmissao, livre ? ui::colors::Window : ui::colors::BtnFace);
    };
    F_Titulo_Receber_Novo_Detalhe = this;
    onDestroy = [this, destroy = onDestroy](QObject *s) {
        if (destroy) destroy(s);
        if (F_Titulo_Receber_Novo_Detalhe == this) F_Titulo_Receber_Novo_Detalhe = nullptr;
    };
}

void TF_Titulo_Receber_Novo_Detalhe::HabilitaOrigens(const QList<bool> &Habilitadas) {
    const QList<QRadioButton *> buttons = AdrockDBRadioGroup1->findChildren<QRadioButton *>();
    for (int i = 0; i < buttons.size(); ++i) buttons[i]->setEnabled(i >= Habilitadas.size() || Habilitadas[i]);
}

void TF_Titulo_Receber_Novo_Detalhe::PreencheRegras(TituloReceberRegras::Detalhe &Regras) {
    Regras.mostrando = isVisible();
    Regras.objetoCusto = DBEditObjetoCusto->text();
    Regras.dataEmissaoSomenteLeitura = [this](bool readOnly) {
        ui::setReadOnly(DBEditEmissao, readOnly);
        ui::setColor(DBEditEmissao, readOnly ? ui::colors::BtnFace : ui::colors::Window);
    };
    Regras.empresaSomenteLeitura = [this] {
        ui::setReadOnly(DBEditEmpresaLocal, true);
        ui::setColor(DBEditEmpresaLocal, ui::colors::BtnFace);
    };
}
