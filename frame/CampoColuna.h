#pragma once
class QLabel;
class QPushButton;
class QWidget;
namespace kavra::db {
class DataSource;
}
namespace kavra::ui {
class DataControl;
class DBEdit;
}
class QString;

// A field of a detail screen bound to one column of its row: the edit (a
// date edit for the DATA_* columns), its label, and optionally the lookup
// button beside it and the read-only name the code stands for.
struct CampoColuna {
    const char *edit, *coluna, *rotulo, *nome, *botao;
};

struct WidgetsCampo {
    kavra::ui::DBEdit *edit = nullptr;
    QLabel *rotulo = nullptr;         // object name Label_<column>
    QPushButton *botao = nullptr;     // "...", no focus; null without one
    kavra::ui::DBEdit *nome = nullptr;   // DBText_<name column>; null without one
};

WidgetsCampo CriaCampoColuna(QWidget *Pagina, const CampoColuna &Campo, kavra::db::DataSource *Dados, int Largura);

// The control's code must be a row of Tabela (its column Chave): one typed
// and not found is refused on leaving the control and on saving the record
// (a data-aware control or a dialog's plain edit),
// the message naming the field by Rotulo.
void ExigeCadastro(QWidget *Controle, const QString &Rotulo, const QString &Tabela, const QString &Chave);
