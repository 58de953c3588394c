#pragma once
#include <QWidget>

#include <functional>

class QTabWidget;

namespace kavra::db {
class Query;
}

class AbaModalidadePagamento;
class AbaOcorrencias;
class AbaAnexos;
class AbaHistoricoPagamento;
class AbaConversao;
class AbaNotaEntrada;
class AbaFavorecido;
class AbaGrade;

// What the payable detail hands its tabs: the title's row and the detail's
// own steps the tabs call back into.
struct ContextoTituloPagar {
    kavra::db::Query *titulo = nullptr;   // the list's Q_TituloPagar: the detail's main table
    QWidget *dono = nullptr;              // the detail: owner of the dialogs
    // The title is being created by a goods return. Asked each time: the
    // wizard sets the list's flag after the detail and its tabs exist.
    std::function<bool()> devolucao;
    // Stores the title before dependent rows are added (Grava, or Gravar on
    // the goods-return path) and leaves it in edit.
    std::function<void()> grava;
    // The title's net value and the settlements not tied to an instruction.
    std::function<double()> valorLiquido;
    std::function<double()> pagoSemInstrucao;
    // The payment-instruction editor on the instruction query: Novo true for a
    // new row (NovoRegistro), false for the current one (AlteraRegistro). On
    // the goods-return path the tab has already inserted the row or put it
    // into edit, and the editor is shown over it.
    std::function<void(kavra::db::Query &Instrucoes, bool Novo)> editaInstrucao;
    std::function<void(kavra::db::Query &Instrucoes)> excluiInstrucao;
    // After an occurrence refreshed the title: the detail locks its header.
    std::function<void()> aposAtualizarTitulo;
    // The cost-distribution check of the detail; aborts when it fails.
    std::function<void()> verificaRateio;

    double chave() const;
    bool utilizaDevolucao() const { return devolucao && devolucao(); }
    bool liquidado() const;
    bool editando() const;   // the title is in edit or insert state
};

// The tabs added to the detail, so that it can reopen them for each title.
struct AbasTituloPagar {
    AbaModalidadePagamento *modalidade = nullptr;
    AbaOcorrencias *ocorrencias = nullptr;
    AbaAnexos *anexos = nullptr;
    AbaHistoricoPagamento *historico = nullptr;
    AbaConversao *conversao = nullptr;
    AbaNotaEntrada *notaEntrada = nullptr;
    AbaGrade *titulosAdiantamento = nullptr;
    AbaGrade *cancelamentoBaixa = nullptr;
    AbaGrade *cancelamentoPagFor = nullptr;
    AbaGrade *aprovacao = nullptr;
    AbaFavorecido *favorecido = nullptr;
    // Opens every tab's queries for the title on screen and shows or hides
    // the tabs that depend on it.
    std::function<void()> abre;
};

// Adds the instruction, occurrence, attachment, history, conversion,
// incoming-invoice, advance, cancellation, approval and payee tabs to Abas.
AbasTituloPagar AdicionaAbasDetalheTituloPagar(QTabWidget *Abas, const ContextoTituloPagar &Contexto);
