#pragma once
#include "platform/core/Registro.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>

class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;

namespace kavra::db {
class Query;
class Field;
} // namespace kavra::db

// What a bank's job sets about the steps they share.
struct VariacaoRemessa {
    // How writing failures are met: the close, the check and the final
    // updates in a finally block with the writing's own failures swallowed
    // (the check then reports the incomplete file); the finally block alone
    // (the failure goes on to the host after the check); or no block at all.
    enum class Protecao { FinallySilenciosa, Finally, Nenhuma };

    QString programa;                        // "#7863": the tag after each statement's first keyword
    QString extensao = QStringLiteral(".REM");
    QString gerado = QStringLiteral(" gerado !");   // the closing message's end
    QString modalidadeVazia = QStringLiteral("Modalidade de pagamento inválida ou não preenchida!");
    bool validaCnpjCpf = true;               // the supplier's tax id when the configuration asks
    bool modalidadeEmTransferencias = false; // the modality rule also on "T" rows
    Protecao protecao = Protecao::FinallySilenciosa;
};

// The points of a send between which a crash leaves a different state on
// disk and in the database. Tests stop the process at each one.
enum class EtapaEnvio {
    Reservado,            // the file's name is reserved for the batch
    Gravado,              // the records are written (not yet synced)
    Verificado,           // synced and checked
    Resumido,             // the checked content's digest is recorded
    Publicado,            // the file has its final name
    TemporarioRemovido,   // the temporary name is gone
    Confirmado,           // the batch is marked as sent
};
// Called at each point when set; null in production.
extern void (*AoChegarEtapaEnvio)(EtapaEnvio);

// The file a run is writing for a batch, as the database records it.
struct ArquivoPendente {
    double Pagamento = 0;
    QString Nome;         // as NOME_ARQUIVO will hold it
    QString Caminho;      // the final path on disk
    QString Temporario;   // where it is written first
    QString Resumo;       // SHA-256 of the checked content; empty before
};

// The seven steps every remittance job follows: open the batch's items,
// validate them (logging every rejection), report and cancel, name and open
// the file, write it, check it, and mark the batch as sent.
//
// A file is never lost, doubled or left half-written under its real name:
// its name is reserved in the database before writing; it is written under a
// temporary name, synced and checked; it then gets its final name without
// replacing any file, and one transaction marks the batch as sent and drops
// the reservation. A run cut short leaves either no final file and the batch
// unsent, or a reservation that the next run for the batch settles without
// writing a second file. A batch already sent is refused unless the clerk
// confirmed sending it again (Reenviar on the password screen).
class RemessaJob {
public:
    RemessaJob(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha, VariacaoRemessa Variacao);
    virtual ~RemessaJob();
    RemessaJob(const RemessaJob &) = delete;
    RemessaJob &operator=(const RemessaJob &) = delete;

    // Ends normally once the file is written (whatever the check found), with
    // kavra::Abort when it cancels.
    void Executa();

    // The proposed name (no directory, no extension) and the path as built.
    const QString &NomeArquivoPuro() const { return m_nomePuro; }
    const QString &CaminhoArquivo() const { return m_caminho; }

protected:
    // --- variation points
    // The job's own rules for the current "D" row of Q_Arquivo (step 2).
    virtual void ValidaItem() {}
    // Its rules for every row, payable or transfer, after those above.
    virtual void ValidaLinha() {}
    // Run before the batch's items are read and validated.
    virtual void AntesDeValidar() {}
    // Whether the layout writes records for this form of payment; an item of
    // any other form is rejected in step 2.
    virtual bool ModalidadeAceita(const QString &Modalidade) const = 0;
    // Whether this form of payment credits an account of the payee, whose
    // bank must then be known.
    virtual bool CreditoEmConta(const QString &Modalidade) const;
    // Step 5, first the part outside the swallowing handler (opening what the
    // writing walks), then the writing.
    virtual void PreparaRegistros() {}
    virtual void GravaRegistros() = 0;

    // --- for the jobs
    TF_Enviar_Pagamento_Banco &Envio() const { return **m_envio; }
    TF_Enviar_Pagamento_Banco_Senha &Senha() const { return *m_senha; }
    kavra::db::Query &Arquivo() const;     // Q_Arquivo
    kavra::db::Query &Pagamento() const;   // Q_Pagamento
    kavra::db::Query &Parametro() const;   // Q_Parametro
    kavra::db::Query &Lote() const;        // Q_Lote
    // A column of the current row, by name.
    static QString Texto(kavra::db::Query &Query, const QString &Column);
    static double Valor(kavra::db::Query &Query, const QString &Column);
    static kavra::DateTime Data(kavra::db::Query &Query, const QString &Column);   // 0 when null
    // A column of the current item (Q_Arquivo), found by name once per job.
    kavra::db::Field &Coluna(const QString &Column) const;
    QString Item(const QString &Column) const;
    double ItemValor(const QString &Column) const;
    kavra::DateTime ItemData(const QString &Column) const;   // 0 when null
    // A statement with the job's tag after its first keyword.
    QString Tag(const QString &FirstKeyword) const;
    // Logs against the current Q_Arquivo row.
    void Log(const QString &Mensagem);
    // The form, the service and, for bills, the typeable line a "D" item
    // must have.
    void ValidaFormaServicoELinha();
    void GravaLinha(const QString &Linha);

    // Reloads Q_Arquivo from SQLArquivo with the batch's parameters and the
    // extra lines given.
    void AbreItens(const QStringList &Where = {}, const QString &Modalidade = {}, const QString &Finalidade = {});

    const VariacaoRemessa m_variacao;

private:
    void Passo1AbreItens();
    void Passo2Valida();
    void ValidaEmpresa();
    void ValidaFavorecido();
    void Passo3RelatorioECancela();
    void Passo4NomeiaEAbre();
    void Passo5a7();
    void Passo6FechaEVerifica();
    void Passo7AtualizaLote();

    // --- the file's reservation and publication (RemessaEnvio.cpp)
    double SequencialPagamento() const;
    [[noreturn]] void Recusa(const QString &Mensagem) const;
    void RecusaDentroDeTransacao() const;
    void RecusaLoteEnviado() const;
    // Settles what an earlier run of this batch left; true when that run's
    // file was complete and the batch is now marked as sent.
    bool AssentaEnvioInterrompido();
    bool CaminhoOcupado(const QString &Caminho) const;
    // Reserves m_caminho for the batch when `Livre` (run inside the
    // reservation's transaction, which may set m_caminho) says it is free;
    // false, with nothing reserved, when it is not.
    bool ReservaArquivo(const std::function<bool()> &Livre);
    void DescartaArquivo();
    void PublicaArquivo();
    // The counter, the file name and the state with the reservation dropped,
    // in one transaction; false when another run had already done it.
    bool ConfirmaEnvio(const ArquivoPendente &Arquivo);

    TF_Enviar_Pagamento_Banco **m_envio;
    TF_Enviar_Pagamento_Banco_Senha *m_senha;
    QString m_nomePuro;
    QString m_caminho;
    // Positions of the columns of Q_Arquivo as opened by AbreItens.
    struct ColunaItem {
        QString nome;
        int posicao;
    };
    mutable QHash<const QChar *, ColunaItem> m_colunas;
    double m_execucao = 0;   // this run's key in the rejection log
    ArquivoPendente m_pendente;
    bool m_reservado = false;
};

// Name-like sources as the layouts write them: "first n, up, A, acc" and
// "acc, first n, up, A".
QString NomeMaiusculo(const QString &S, int N);
QString SemAcentoMaiusculo(const QString &S, int N);
// "1" for a person ("F"), "2" for a company.
QString CodigoPessoa(const QString &Tipo);

// The CNAB 240 walk shared by the banks of that layout: one lote per row of
// Q_Lote, file header before the first lote header, details per item,
// lote trailers and the file trailer, with their counters.
class Cnab240Job : public RemessaJob {
public:
    using RemessaJob::RemessaJob;

protected:
    // Records of the layout, built on the current rows of Q_Parametro,
    // Q_Pagamento, Q_Lote and Q_Arquivo.
    virtual QString HeaderArquivo() = 0;
    virtual QString HeaderLote() = 0;     // Q_Arquivo stands on the lote's first item
    virtual QString TrailerLote() = 0;
    virtual QString TrailerArquivo() = 0;
    // The segment codes the current item gets, in order ("A", "B").
    virtual QStringList SegmentosItem() = 0;
    virtual QString Segmento(const QString &Codigo) = 0;
    // Computed once per item before its segments.
    virtual void PreparaItem() {}
    // Whether each record of an item gets the next number in the lote, or
    // all of them the item's.
    virtual bool NumeraCadaSegmento() const { return true; }
    // The amount an item pays (its VALOR_BRUTO).
    virtual double ValorPagoItem() { return ItemValor(QStringLiteral("VALOR_BRUTO")); }
    // The current item's charges and deductions (0 for a transfer), as the
    // layouts that show them apart work them out.
    void AcrescimosEDeducoes(double &Acrescimos, double &Deducoes) const;
    // What the item adds to its lote trailer's total; what it pays unless
    // the layout totals another amount.
    virtual double ValorLoteItem() { return ValorPagoItem(); }

    void PreparaRegistros() override;
    void GravaRegistros() override;

    // The walk's state, as the records read it.
    double QtdeRegistrosLote = 1;   // lote header, details and its trailer
    int NumeroSegmento = 0;         // of the detail record in its lote
    double ValorTotalLote = 0;
    bool HeaderGravado = false;
    QString ModalidadeLote() const;
    QString FinalidadeLote() const;

    // Positions 133-240 of the common file header: the bank's blanks, "1",
    // date and time of writing, the batch's number and the layout version.
    QString FechoHeaderArquivo(const QString &Versao) const;
    // Positions 1-17 of a lote header: bank, lote, "1", "C", service, form,
    // layout version, blank.
    Registro InicioHeaderLote(const QString &Banco, const QString &Finalidade, const QString &Versao) const;
    // Positions 143-222 of a lote header: the company's address, the 20
    // positions of its number and complement as given, city, postal code, state.
    QString EnderecoEmpresaLote(const QString &Numero) const;
    // Positions 1-29 of the file trailer: bank, "9999", "9", lotes, records.
    Registro InicioTrailerArquivo(const QString &Banco) const;
    // The common lote trailer: record count, the lote's total and zeros.
    QString TrailerLoteComum(const QString &Banco) const;
    // Positions 1-14 of a detail record: bank, lote, "3", segment number in
    // the lote, segment code.
    Registro InicioDetalhe(const QString &Banco, const QString &Codigo) const;
    // Positions 20-131 of segment J-52 (payer and payee: kind, tax id, name).
    QString PartesJ52() const;
    // Positions 132-240 of segment J-52: the drawer.
    QString SacadorJ52() const;
    // The common segment J-52, under the bank of the paying account.
    QString SegmentoJ52() const;
    // The boleto's barcode from the parts its modality keeps (bank, check
    // digit, due-date factor, document value, free field).
    QString CodigoBarrasInformado() const;
    // The same, or when the document has no value, rebuilt from the due
    // date and the amount paid with its general check digit.
    QString CodigoBarrasMontado() const;
    // Segment W (FGTS collection data) of the current item.
    QString SegmentoW(const QString &Banco) const;

private:
    void GravaControle(const QString &Linha);
    void GravaItem();
    // The rows of Q_Arquivo (as step 1 opened it) of each lote, keyed by
    // service and form, in the statement's order.
    QHash<QPair<QString, QString>, QList<int>> m_itensDoLote;
};
