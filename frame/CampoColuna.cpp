/*
 * Turns a column description into bound widgets for a detail screen, and attaches to a control the
 * check that refuses unknown codes. The widgets get their page as parent but no layout, so the
 * caller places them from the returned struct.
 */
#include "frame/CampoColuna.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/ui/PlainCodeLookup.h"
#include "platform/ui/Components.h"

#include <QLabel>
#include <QPushButton>

using namespace kavra;

WidgetsCampo CriaCampoColuna(QWidget *Pagina, const CampoColuna &Campo, db::DataSource *Dados, int Largura) {
    WidgetsCampo w;
    const QString coluna = QString::fromLatin1(Campo.coluna);
    const QString nomeEdit = QString::fromLatin1(Campo.edit);
    // The prefix match is case-sensitive and looks only at the start: DATA_BAIXA gets a date edit,
    // BAIXA_DATA a plain one.
    w.edit = coluna.startsWith(u"DATA_") ? new ui::DBDateEdit(Pagina, nomeEdit) : new ui::DBEdit(Pagina, nomeEdit);
    w.edit->setDataSource(Dados);
    w.edit->setDataField(coluna);
    w.edit->setMaximumWidth(Largura);
    w.rotulo = new QLabel(QString::fromUtf8(Campo.rotulo), Pagina);
    w.rotulo->setObjectName(QStringLiteral("Label_") + coluna);
    if (Campo.botao) {
        w.botao = new QPushButton(QStringLiteral("..."), Pagina);
        w.botao->setObjectName(QString::fromLatin1(Campo.botao));
        w.botao->setFixedWidth(26);
        w.botao->setFocusPolicy(Qt::NoFocus);
    }
    if (Campo.nome) {
        w.nome = new ui::DBEdit(Pagina, QStringLiteral("DBText_") + QString::fromLatin1(Campo.nome));
        w.nome->setDataSource(Dados);
        w.nome->setDataField(QString::fromLatin1(Campo.nome));
        ui::setReadOnly(w.nome, true);
        ui::setColor(w.nome, ui::colors::BtnFace);
        w.nome->setFocusPolicy(Qt::NoFocus);
    }
    return w;
}

void ExigeCadastro(QWidget *Controle, const QString &Rotulo, const QString &Tabela, const QString &Chave) {
    // The label's & marks its keyboard shortcut and would otherwise show in the message. Tabela
    // and Chave are captured by value because the lookup runs after this call has returned.
    ui::DataControl::CodeLookup busca{QString(Rotulo).remove(u'&'), [Tabela, Chave](const QVariant &codigo) {
                                          return !BuscaValor(Tabela, Chave, Chave, codigo).isNull();
                                      }};
    // A control of neither kind throws at setup instead of going unchecked.
    if (auto *controle = dynamic_cast<ui::DataControl *>(Controle)) controle->setCodeLookup(std::move(busca));
    else if (auto *edit = qobject_cast<QLineEdit *>(Controle)) ui::setCodeLookup(edit, std::move(busca));
    else throw Exception(u"Campo sem código: "_qs + Controle->objectName());
}
