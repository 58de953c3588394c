#pragma once
#include "frame/C_DetailGrid5.h"
#include "frame/C_Form.h"
#include "payables/AbaGrade.h"
#include "payables/TituloPagarAbasDetalhe.h"

namespace kavra::ui {
class DBEdit;
class DBMemo;
}

// "Título Pagar Detalhe Anexos": one attachment; the file is chosen, never typed.
class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Anexos(QWidget *parent, kavra::db::DataSource *Anexos);

    kavra::ui::DBEdit *edtArquivo;
    kavra::ui::SpeedButton *B_Anexo;
    kavra::ui::DBMemo *edtDescricao;
    QString arquivoAnexado;   // the file chosen since the dialog showed

    void B_AnexoClick();
};

// "Titulo Pagar Detalhe Anexos Nota Entrada": every file of an incoming
// invoice and of the payables that came from it.
class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget *parent = nullptr);

    kavra::db::Query Q_NotaEntradaAnexos{QStringLiteral("Data_Base")};
    kavra::db::DataSource DS_NotaEntradaAnexos{&Q_NotaEntradaAnexos};
    kavra::ui::DBGrid *DBGrid1;

    void AbreArquivoSelecionado();
};
// Opens the dialog for the invoice, or warns that it has no files.
void MostraAnexosNotaEntrada(QWidget *parent, const QVariant &SequencialNotaEntrada);
// The same dialog over one payable's own files.
void MostraAnexosTitulo(QWidget *parent, const QVariant &SequencialTitulo);

// Tab "Anexos".
class AbaAnexos : public AbaGrade {
    Q_OBJECT
public:
    AbaAnexos(QWidget *parent, const ContextoTituloPagar &Contexto);

    kavra::ui::SpeedButton *B_AdicionaAnexos, *B_ModificaAnexos, *B_ExcluiAnexos;
    TF_Titulo_Pagar_Detalhe_Anexos *Dialogo;

    void Abre();
    void B_AdicionaAnexosClick();
    void B_ModificaAnexosClick();
    void B_ExcluiAnexosClick();
    void AbreArquivo();

private:
    // Goods-return path: the dialog over the row the tab inserted or put into edit.
    void mostraNaDevolucao();
    ContextoTituloPagar C;
};
