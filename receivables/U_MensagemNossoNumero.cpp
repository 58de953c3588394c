/*
 * Lays out a warning window with a bold red message and a fixed note on how to turn the warning
 * off; the message text is left empty here, so the caller must set lblMensagem before showing it.
 */
#include "receivables/U_MensagemNossoNumero.h"

#include "platform/ui/Components.h"

#include <QBoxLayout>
#include <QLabel>

TF_MensagemNossoNumero::TF_MensagemNossoNumero(QWidget *parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_MensagemNossoNumero"));
    setCaption(QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
    B_Sair->setText(QStringLiteral("&Ok"));
    auto *area = new QWidget(this);
    // The labels have fixed positions, so the area needs a fixed minimum: 225 - 40 = 185 pixels
    // high. Label1 ends at 133 + 39 = 172, inside it. A taller message needs both labels and this
    // size changed together.
    area->setMinimumSize(469, 225 - 40);
    lblMensagem = new QLabel(area);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setGeometry(5, 11, 455, 123);
    lblMensagem->setAlignment(Qt::AlignCenter);
    lblMensagem->setWordWrap(true);
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPixelSize(12);
    fonte.setBold(true);
    lblMensagem->setFont(fonte);
    lblMensagem->setStyleSheet(QStringLiteral("color: red"));
    Label1 = new QLabel(area);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 133, 441, 39);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    Label1->setText(QStringLiteral("Observação: Caso não deseje visualizar esta mensagem até que se atualize \r\n"
                                   "a Faixa de números válidos, acesse o cadastro de Contas Correntes \r\n"
                                   "e desmarque a opção de \"Exibir aviso de término da faixa\"."));
    FormLayout->addWidget(area, 1);
    resize(469, 225);
}
