#pragma once
#include "platform/core/DateTime.h"
#include "platform/core/LeitorLinhas.h"
#include "platform/core/QuadroRetorno.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class TF_Processar_Retorno;
class LinhasRetorno;

namespace kavra::db {
class Connection;
}

// A field of a bank record by its 1-based first and last positions; {0, 0}
// is a field the layout does not have (always empty).
struct Campo {
    int primeiro = 0;
    int ultimo = 0;
    bool existe() const { return primeiro > 0; }
};

// How a layout writes its dates. A two-digit year is 20YY, or, in the
// windowed forms, falls in the hundred years that begin fifty years before
// the current one.
enum class FormatoData { DDMMAAAA, AAAAMMDD, DDMMAA20, DDMMAA, AAMMDD };

// One line of the file as the readers see it: its number for messages and
// its fields, trimmed, by position (a line ending earlier gives a shorter or
// empty field).
class LinhaArquivo {
public:
    LinhaArquivo(const QString &Texto, qint64 Numero) : m_texto(Texto), m_numero(Numero) {}
    QStringView Bruto(Campo C) const;   // untrimmed
    QString Texto(Campo C) const { return Bruto(C).trimmed().toString(); }
    QChar Posicao(int P) const { return P >= 1 && P <= m_texto.size() ? m_texto.at(P - 1) : QChar(); }
    qint64 Numero() const { return m_numero; }

    // Conversions with fixed rules (never the workstation's locale); a field
    // that does not convert raises kavra::Exception naming the line, the
    // column and the positions.
    // Whole digits, optional blanks around; empty gives no value.
    std::optional<double> Numero(Campo C, const char *Coluna) const;
    // Digits with two implied decimals, in currency units; empty is an error.
    double Valor(Campo C, const char *Coluna) const;
    // Units and hundredths in fields of their own (units 12345, hundredths
    // 67: 12345.67); either blank is an error.
    double Valor(Campo Unidades, Campo Centavos, const char *Coluna) const;
    // The digit at a position (a file kind, a flag); anything else is an error.
    int Digito(int P, const char *Coluna) const;
    // No value for all zeros, blanks or a date that does not exist.
    static std::optional<kavra::DateTime> Data(QStringView Texto, FormatoData Formato = FormatoData::DDMMAAAA);
    // The same, but a date that does not exist is an error.
    kavra::DateTime DataObrigatoria(Campo C, const char *Coluna, FormatoData Formato = FormatoData::DDMMAAAA) const;
    [[noreturn]] void Falha(Campo C, const char *Coluna, const QString &Motivo) const;

private:
    QString m_texto;
    qint64 m_numero;
};

// The result row of one matched record: the columns of Q_Retorno that the
// readers fill, typed; an empty optional or text leaves the column null.
struct LinhaRetorno {
    double Id = 0;
    QString Situacao;
    QString Cgc;
    QString Fornecedor;
    std::optional<double> Banco;
    QString Agencia, DigitoAgencia;
    std::optional<double> ContaCorrente;
    QString DigitoContaCorrente;
    QString CampoTotal;
    QString NumeroPagamento;
    double ValorDocumento = 0, ValorPagamento = 0;
    std::optional<double> TipoDocumento = 0;
    std::optional<double> FormaPagamento;
    std::optional<kavra::DateTime> DataVencimento, DataPagamento;
    QString Ir[5];
    QString NumeroTitulo;
    QString Tipo = QStringLiteral("D");
    std::optional<double> CodigoBanco;
    std::optional<double> IdTituloPagarModalidade;
    std::optional<double> Processar;
    std::optional<double> Agendamento;

    // The bank data joined, from the columns as they read back as text.
    void CampoTotalConta();   // BANCO/AGENCIA-DIGITO/CONTA-DIGITO
    void CampoTotalNome();    // BANCO/FORNECEDOR
};

// The item key of a record: the number looked up and the text shown as
// NUMERO_PAGAMENTO; none when the key cannot name an item.
struct ChaveItem {
    double numero = 0;
    QString texto;
};
// The key as it stands, trimmed: anything but digits names no item.
std::optional<ChaveItem> ChaveTexto(const QString &Chave);
// The transfer a key names: the remittances write a transfer's number after
// a "T" (a payable's alone or after a "D"), as the two may share a number.
std::optional<double> ChaveTransferencia(const QString &Chave);

// The payment item a record names, by the key the remittance wrote.
struct ItemPagamento {
    double SequencialTituloPagar = 0;
    double IdTituloPagarModalidade = 0;
};

using kavra::retorno::LeitorLinhas;

// The steps every return job follows: check the whole file and its frame
// (first pass), then read its records (second pass, over the same open file)
// matching each with its payment item straight into the host's return screen. Any failure leaves
// the screen empty with nothing to process.
class RetornoJob {
public:
    explicit RetornoJob(TF_Processar_Retorno **Tela);
    virtual ~RetornoJob();
    RetornoJob(const RetornoJob &) = delete;
    RetornoJob &operator=(const RetornoJob &) = delete;

    void Executa();

protected:
    // --- variation points
    // Characters per record of the layout.
    virtual int LarguraLinha() const = 0;
    // First pass, on the line's bytes (one per character): a line of the
    // right width that is still not a record of the layout raises
    // kavra::Exception.
    virtual void VerificaLinha(QByteArrayView, qint64 Numero) const {}
    // For VerificaLinha: the record type at a position must be one of Tipos.
    static void VerificaTipo(QByteArrayView Linha, qint64 Numero, int Posicao, const char *Tipos, const char *Leiaute);
    // First pass, the file's first record: what kind of file and whose it
    // is; another bank's file, a remittance or a file of another service is
    // refused here.
    virtual void VerificaCabecalho(const LinhaArquivo &) {}
    // First pass, every record in order, then the end: the layout's frame.
    virtual void VerificaQuadro(QByteArrayView Registro, qint64 Numero) = 0;
    virtual void VerificaFim(qint64 UltimaLinha) = 0;
    // Before the screen is touched; the job's initial file kind.
    virtual void Inicia() {}
    // The first line, when the layout looks at the file header; true when it
    // was consumed (not read again as a record).
    virtual bool Cabecalho(const LinhaArquivo &) { return false; }
    // One line of the second pass.
    virtual void Registro(const LinhaArquivo &Linha) = 0;

    // --- for the jobs
    TF_Processar_Retorno &Tela() const { return **m_tela; }
    // The item the key names, when one is not yet confirmed; a database
    // failure goes on as the exception it is.
    std::optional<ItemPagamento> LocalizaItem(double Sequencial);
    // The lookup statement as the job writes it (parameter :sequencial);
    // a statement without sequencial_titulo_pagar leaves the title 0.
    QStringList SqlLocaliza = {
        QStringLiteral("Select /*PRG #8027*/ rownum, sequencial_titulo_pagar, id_titulo_pagar_modalidade from kavra_fin.item_pagamento_eletronico "),
        QStringLiteral(" where sequencial_item_pagamento = :sequencial "),
        QStringLiteral("   and (retorno <> 'O' or retorno is null) ")};
    // Whether a transfer item of the key is not yet confirmed.
    bool LocalizaTransferencia(double Id);
    QStringList SqlTransferencia = {
        QStringLiteral("Select /*PRG# 7327*/ rownum from kavra_fin.item_pagamento_transferencia "),
        QStringLiteral(" where id_item_pagamento_transf = :sequencial "),
        QStringLiteral("   and (retorno <> 'O' or retorno is null) ")};
    kavra::db::Connection &Conexao() const { return *m_conexao; }
    // A matched record: its row goes to the grid when the whole file is read.
    void Adiciona(LinhaRetorno &&Linha);
    // A payment record that names no payment (or transfer) still waiting
    // for its return: listed with its key, never dropped in silence.
    void SemPagamento(const LinhaArquivo &Linha, const QString &Chave);
    // Refuses the file: the screen is emptied, then the warning and a silent abort.
    [[noreturn]] void Recusa(const QString &Mensagem);
    [[noreturn]] void RecusaRemessa() {
        Recusa(QStringLiteral("Atenção! Não pode ser processado no Retorno um arquivo de Remessa!"));
    }
    // Layouts that leave the file kind to the screen start from what it holds.
    void MantemTipoDaTela();

    // What the end step shows.
    int TipoArquivoRetorno = 0;
    std::optional<QString> Legenda = QStringLiteral("Confirmação de Pagamentos");   // Label8; none keeps it
    bool HabilitaProcessa = true;

private:
    // The number of lines read.
    qint64 VerificaArquivo(kavra::retorno::ArquivoRetorno &Arquivo);
    void LeRegistros(kavra::retorno::ArquivoRetorno &Arquivo, qint64 Linhas);
    void LimpaTela();
    void TerminaTela();
    void Resume();

    TF_Processar_Retorno **m_tela;
    kavra::db::Connection *m_conexao = nullptr;
    QString m_sqlLocaliza, m_sqlTransferencia;
    int m_colunaTitulo = -2, m_colunaModalidade = -2;   // -2: not yet known
    std::shared_ptr<LinhasRetorno> m_linhas;             // the rows matched so far
    // The run's tally for the summary line.
    qint64 m_semPagamento = 0;
    qint64 m_comPagamento = 0;
    struct Situacao {
        qint64 registros = 0;
        double valor = 0;
    } m_ok, m_rejeitado, m_semSituacao;
};

// The layouts whose lines carry their record type at position 1: header
// "0", one detail "1" per payment, trailer "9". Details are numbered in the
// order of the file, matched or not; the file kind is the screen's unless
// the layout says otherwise.
class RetornoDetalhes : public RetornoJob {
protected:
    RetornoDetalhes(TF_Processar_Retorno **Tela, int Largura, const char *Leiaute);
    int LarguraLinha() const override { return m_largura; }
    void VerificaLinha(QByteArrayView Linha, qint64 Numero) const override {
        VerificaTipo(Linha, Numero, 1, "019", m_leiaute);
    }
    void VerificaQuadro(QByteArrayView Registro, qint64 Numero) override { m_quadro.Linha(Registro, Numero); }
    void VerificaFim(qint64 UltimaLinha) override { m_quadro.Fim(UltimaLinha); }
    void Inicia() override;
    void Registro(const LinhaArquivo &Linha) final;
    // One detail; Id counts the details up to it.
    virtual void Detalhe(const LinhaArquivo &Linha, int Id) = 0;
    // The counts and totals the layout's trailer keeps.
    void ConfereTrailer(kavra::retorno::QuadroSequencial::Trailer T) { m_quadro.ConfereTrailer(T); }

private:
    int m_largura;
    const char *m_leiaute;
    kavra::retorno::QuadroSequencial m_quadro;
    int m_detalhes = 0;
};

// A 400-position header of a collection return ("02RETORNO01COBRANCA") given
// to a payment reader is refused saying so.
void RecusaCobranca400(const LinhaArquivo &Header);

// The item lookup of the layouts that take only the item's modality from it.
QStringList SqlLocalizaModalidade();

// The value of a text of digits only (the caller checks), whatever the locale.
double ValorDigitos(QStringView Digitos);
// The shortest text of a whole number ("1" for 1.0, "42" for 00042).
QString TextoNumero(double Valor);
// The same, empty for no value.
QString TextoNumero(const std::optional<double> &Valor);
