/*
 * Builds the search box in one call and returns pointers to the controls a screen has to reach.
 * The group box is the parent of every widget made here, so the returned struct owns nothing and
 * is valid only while the box lives. No signals are connected: the screen attaches its own search
 * to the button.
 */
#include "frame/PainelPesquisa.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

PainelPesquisa CriaPainelPesquisa(QWidget *Pai, const QStringList &Campos, const QStringList &Operadores,
                                  const LegendasPesquisa &Legendas, QWidget *AoLadoDoConteudo) {
    PainelPesquisa p;
    p.grupo = new QGroupBox(QStringLiteral("Pesquisa"), Pai);
    auto *grid = new QGridLayout(p.grupo);
    // The fixed captions take the accelerators C, O and M, so captions in Legendas that use those
    // letters would clash with them.
    auto *lCampo = new QLabel(QStringLiteral("&Campo"), p.grupo);
    auto *lOperador = new QLabel(QStringLiteral("&Operador"), p.grupo);
    auto *lConteudo = new QLabel(Legendas.conteudo, p.grupo);
    p.campo = new QComboBox(p.grupo);
    p.campo->setObjectName(QStringLiteral("ComboBox1"));
    p.campo->addItems(Campos);
    p.operador = new QComboBox(p.grupo);
    p.operador->setObjectName(QStringLiteral("ComboBox2"));
    p.operador->addItems(Operadores);
    p.conteudo = new QLineEdit(p.grupo);
    p.conteudo->setObjectName(QStringLiteral("Word_Search"));
    // Measured in the edit's own font, so the minimum grows with the font size.
    p.conteudo->setMinimumWidth(p.conteudo->fontMetrics().horizontalAdvance(u'M') * 14);
    // Adopted between the content edit and the radio buttons, since Qt's default focus order
    // follows this sequence.
    if (AoLadoDoConteudo) AoLadoDoConteudo->setParent(p.grupo);
    // A label's accelerator works only through its buddy.
    lCampo->setBuddy(p.campo);
    lOperador->setBuddy(p.operador);
    lConteudo->setBuddy(p.conteudo);
    grid->addWidget(lCampo, 0, 0);
    grid->addWidget(lOperador, 0, 1);
    grid->addWidget(lConteudo, 0, 2);
    grid->addWidget(p.campo, 1, 0);
    grid->addWidget(p.operador, 1, 1);
    if (AoLadoDoConteudo) {
        auto *conteudo = new QHBoxLayout;
        conteudo->addWidget(p.conteudo);
        conteudo->addWidget(AoLadoDoConteudo);
        grid->addLayout(conteudo, 1, 2);
    } else {
        grid->addWidget(p.conteudo, 1, 2);
    }
    auto *caixa = new QHBoxLayout;
    p.maiusculas = new QRadioButton(QStringLiteral("&Maiúsculas"), p.grupo);
    p.minusculas = new QRadioButton(Legendas.minusculas, p.grupo);
    p.identico = new QRadioButton(Legendas.identico, p.grupo);
    // Radio buttons with the same parent exclude each other, so one case option is checked from
    // the start.
    p.maiusculas->setChecked(true);
    for (QRadioButton *r : {p.maiusculas, p.minusculas, p.identico}) caixa->addWidget(r);
    caixa->addStretch();
    grid->addLayout(caixa, 2, 0, 1, 3);
    // The caption names F9, but no shortcut is set here; the screen must handle the key.
    p.pesquisar = new QPushButton(QStringLiteral("Pesquisar (F9)"), p.grupo);
    p.pesquisar->setObjectName(QStringLiteral("B_Pesquisa"));
    grid->addWidget(p.pesquisar, 1, 3);
    return p;
}
