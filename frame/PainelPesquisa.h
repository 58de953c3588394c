#pragma once
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The "Pesquisa" box of the title lists: field, operator and content, the
// case options and "Pesquisar (F9)". Each screen keeps its own accelerators
// for the captions that would clash with its other controls.
struct LegendasPesquisa {
    QString conteudo, minusculas, identico;
};

struct PainelPesquisa {
    QGroupBox *grupo = nullptr;
    QComboBox *campo = nullptr;      // ComboBox1
    QComboBox *operador = nullptr;   // ComboBox2
    QLineEdit *conteudo = nullptr;   // Word_Search
    QRadioButton *maiusculas = nullptr, *minusculas = nullptr, *identico = nullptr;   // capitals checked
    QPushButton *pesquisar = nullptr;   // B_Pesquisa
};

// `AoLadoDoConteudo` (optional, made without a parent) sits beside the
// content edit, after it in the focus order.
PainelPesquisa CriaPainelPesquisa(QWidget *Pai, const QStringList &Campos, const QStringList &Operadores,
                                  const LegendasPesquisa &Legendas, QWidget *AoLadoDoConteudo = nullptr);
