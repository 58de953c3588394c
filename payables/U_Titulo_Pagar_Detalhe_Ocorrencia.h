#pragma once
#include "frame/C_DetailGrid2.h"
#include "frame/C_Form.h"
#include "payables/AbaGrade.h"
#include "payables/TituloPagarAbasDetalhe.h"

class QLineEdit;
class QPlainTextEdit;
class QLabel;

namespace kavra::ui {
class DBEdit;
class DBMemo;
}

// "Detalhes Ocorrências": one occurrence of the title, entered on the tab's query.
class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2 {
    Q_OBJECT
public:
    TF_Titulo_Pagar_Detalhe_Ocorrencia(QWidget *parent, kavra::db::DataSource *Historico, const ContextoTituloPagar &Contexto);

    kavra::ui::DBEdit *DBEdit2;          // DATA
    kavra::ui::DBEdit *DBEdit1;          // ID_OCORRENCIA_PAGAR
    kavra::ui::SpeedButton *b_ocorrencia;
    QLabel *lbDescricao;
    QLineEdit *AdrockMaskEdit1;          // the complement, copied into COMPLEMENTO on each change
    kavra::ui::DBMemo *DBMemo1;          // OBSERVACAO

    void DBEdit1Exit();
    void b_ocorrenciaClick();
    void Novo() override;

private:
    ContextoTituloPagar C;
};

// "Observação": a long observation of an occurrence, read only.
class TF_Titulo_Pagar_Ocorrencia : public TF_Single_Form {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Ocorrencia(QWidget *parent = nullptr);
    QPlainTextEdit *mObservacao;
};

// Tab "Ocorrências".
class AbaOcorrencias : public AbaGrade {
    Q_OBJECT
public:
    AbaOcorrencias(QWidget *parent, const ContextoTituloPagar &Contexto);

    kavra::ui::SpeedButton *b_add_ocorrencia, *b_del_ocorrencia;
    TF_Titulo_Pagar_Detalhe_Ocorrencia *Dialogo;

    void Abre();
    void b_add_ocorrenciaClick();
    void b_del_ocorrenciaClick();
    void MostraObservacao();

private:
    void atualizaTitulo();
    ContextoTituloPagar C;
};
