#pragma once
#include "platform/core/Registro.h"
#include "remittance/ItensRemessa.h"
#include "remittance/LinhasGuardadas.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

class TF_Enviar_Pagamento_Banco;
class TF_Enviar_Pagamento_Banco_Senha;

namespace kavra::db {
class Field;
class Query;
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
    bool exigeFinalidade = true;             // an item without a service (purpose) is refused
    bool regrasEmTransferencias = false;     // the job's own rules also on "T" rows
    // Without a rebate, the daily discount counts also once today has
    // reached the original due date (it is then zero or negative).
    bool descontoDiarioVencido = true;
    // A batch without items: written as any other (the check then judges
    // the file), refused with a message, or ended without a word.
    enum class LoteVazio { Grava, Recusa, Encerra };
    LoteVazio loteVazio = LoteVazio::Recusa;
    // The widths the layout writes an item's amount and the file's or a
    // lote's total in (digits of cents), and the most records its counters
    // can number; beyond them the bank would read another value.
    int digitosValor = 15;
    int digitosTotal = 18;
    qint64 limiteRegistros = 999999;
    // The highest record number within a lote (CNAB 240: 5 digits).
    qint64 limiteRegistrosLote = 99999;
    // Records a file of one item holds besides the item's own.
    int registrosDeControle = 2;
    Protecao protecao = Protecao::FinallySilenciosa;
    // The columns most of the layout's items read: they come with the batch,
    // and any other column is read item by item when it is asked for. None
    // reads every column with the batch.
    QStringList colunasPrincipais;
};

// The taxes and bills paid without a credit, each with its row of the item
// check table (VerificacoesItem.cpp). A layout that writes a tax's fields
// otherwise than most (its codes as numbers, a shorter field) has a row of
// its own.
enum class FormaTributo {
    Nenhuma,
    Darf,
    DarfItau,
    DarfSimples,
    DarfSimplesItau,
    Gps,
    GpsTipoEmDigitos,   // the contributor's type read as its digits
    GpsItau,            // the INSS payment code in place of the revenue code
    Darj,
    DarjCodigosNumericos,
    Gare,
    GareCodigosNumericos,
    GareItau,
    Veiculo,            // IPVA, licensing, DPVAT
    VeiculoItau,
    ContaComBarras,     // a bill or tax paid by its barcode, FGTS's seal after it
    ContaComBarrasNumericas,
    ContaComLinhaDigitavel,   // a bill paid by its typed 48-digit line
    Contribuinte,       // segment N's contributor alone
    Inss,
};

// The barcode a boleto's 47-digit typeable line stands for; any other text
// as it is.
QString BarrasDaLinhaDigitavel(const QString &Linha);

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
    QString Estacao;          // the workstation writing it; empty in an earlier release's
    QString CaminhoEstacao;   // the final path as that workstation sees it, absolute
};

// The seven steps every remittance job follows: open the batch's items,
// validate them (logging every rejection), report and cancel, name and open
// the file, write it, check it, and mark the batch as sent. The items are
// read forward once and never held whole in memory, whatever the batch's
// size: step 2 reads them from the database, checks each and, while no item
// has been refused, makes its records there and then; the finished lines
// wait in a temporary file (by lote where the layout has lotes) until step 5
// writes them between the headers and trailers.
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
    // The job's own rules for the current "D" item (step 2; "T" items too
    // when the job says so).
    virtual void ValidaItem() {}
    // Run on every item as step 2 reads it, for what the writing must know
    // before it reaches the item.
    virtual void RegistraItem() {}
    // Run before the batch's items are read and validated.
    virtual void AntesDeValidar() {}
    // Reads what the writing walks besides the items (its lotes), while the
    // items are being read ahead for step 2.
    virtual void LeLotes() {}
    // Whether the layout writes records for this form of payment; an item of
    // any other form is rejected in step 2.
    virtual bool ModalidadeAceita(const QString &Modalidade) const = 0;
    // Whether this form of payment credits an account of the payee, whose
    // bank must then be known.
    virtual bool CreditoEmConta(const QString &Modalidade) const;
    // How the item checks every layout applies see a form of payment: a
    // credit whose agency and account the layout writes (CreditoEmConta by
    // default), a boleto, a PIX by key, a tax paid without a barcode.
    virtual bool ContaDoFavorecido(const QString &Modalidade) const { return CreditoEmConta(Modalidade); }
    virtual bool Boleto(const QString &Modalidade) const;
    virtual bool PixPorChave(const QString &Modalidade) const;
    // The tax or bill the form pays, as the check table knows it: what its
    // item must hold where the layout writes numbers. Nenhuma for any other
    // form.
    virtual FormaTributo Tributo(const QString &Modalidade) const;
    // The 44 characters the layout's records carry as the current boleto's
    // barcode, or as the bank puts it together from the pieces written: bank,
    // currency, check digit, due-date factor, document value, free field.
    virtual QString CodigoBarrasItem() const;
    // Step 2, once the writing's clock is set and before the first item:
    // what the items' records read besides the item (PreparaRegistros, whose
    // failure step 5 meets outside the writing's handler), then the records
    // the file has before the items' (IniciaRegistros).
    virtual void PreparaRegistros() {}
    virtual void IniciaRegistros() {}
    // Step 2, on every item while none has been refused: its records
    // (GravaLinha) and the counters they move.
    virtual void FormataItem() {}
    // Where they are kept: after IniciaRegistros's, as one part of the file,
    // unless the layout keeps them otherwise (by lote).
    virtual void GuardaRegistrosDoItem();
    // Step 5: the file, the kept parts written as they are (GravaTrecho).
    virtual void GravaRegistros() = 0;
    // After step 2: refuses a batch whose records, counted as the layout
    // will write them, its counters cannot number.
    virtual void ConfereContadores() {}

    // --- for the jobs
    TF_Enviar_Pagamento_Banco &Envio() const { return **m_envio; }
    TF_Enviar_Pagamento_Banco_Senha &Senha() const { return *m_senha; }
    kavra::db::Query &Pagamento() const;   // Q_Pagamento
    kavra::db::Query &Parametro() const;   // Q_Parametro
    kavra::db::Query &Lote() const;        // Q_Lote
    // A column of the current row, by name; a literal name is looked up
    // once per query.
    QString Texto(kavra::db::Query &Query, const QString &Column) const;
    double Valor(kavra::db::Query &Query, const QString &Column) const;
    kavra::DateTime Data(kavra::db::Query &Query, const QString &Column) const;   // 0 when null
    // The items of the batch, read forward: the current one and the next.
    bool TemItem() const { return m_itens.NaLinha(); }
    bool ProximoItem() { return m_itens.Proximo(); }
    // A column of the current item, found by name once per reading.
    bool ItemNulo(const QString &Column) const { return m_itens.Nulo(m_itens.Posicao(Column)); }
    // Valid on this item only.
    const QString &Item(const QString &Column) const { return m_itens.Texto(m_itens.Posicao(Column)); }
    double ItemValor(const QString &Column) const { return m_itens.Valor(m_itens.Posicao(Column)); }
    // 0 when null.
    kavra::DateTime ItemData(const QString &Column) const { return m_itens.Data(m_itens.Posicao(Column)); }
    bool ItemEmData(const QString &Column) const { return m_itens.ColunaDeData(m_itens.Posicao(Column)); }
    // The current item's number in the reading, from 1 (0 without one): what
    // is worked out of an item and asked for again is known stale by it.
    quint32 NumeroDoItem() const { return m_itens.NumeroDaLinha(); }
    // What the current item pays and what its document carries besides:
    // expenses, then the fine or the interest when late; the rebate, then
    // the fixed discount up to its date or the daily one up to the original
    // due date. Transfers have neither; nor has a boleto whose document
    // value is unknown (`SemDocumento`).
    struct ValoresItem {
        double pago = 0;
        double encargos = 0;
        double deducoes = 0;
        double documento() const { return pago - encargos + deducoes; }
    };
    ValoresItem CalculaValoresItem(bool SemDocumento) const;
    // The clock as the items began to be formatted (step 2), read once per
    // file: every item's discounts count from one day, and every record's
    // time of writing is one time. Before that, the clock now.
    kavra::DateTime AgoraDaGravacao() const { return m_agoraDaGravacao ? *m_agoraDaGravacao : kavra::DateTime::now(); }
    kavra::DateTime HojeDaGravacao() const { return m_hojeDaGravacao ? *m_hojeDaGravacao : kavra::DateTime::today(); }
    // The batch's payment date, read once as step 2 begins formatting.
    kavra::DateTime DataPagamento() const;
    // Whether the current item has a payee of its own. The host fills the
    // payee columns from the supplier when the payment instruction names
    // none, so a payee that is the supplier by name and tax id is no payee.
    bool FavorecidoProprio() const;
    // A statement with the job's tag after its first keyword.
    QString Tag(const QString &FirstKeyword) const;
    // The batch's item count the statement gives on every item, kept from
    // the first so a trailer can write it after the last; empty without items.
    const QString &QtdePagamentos() const { return m_qtdPagamentos; }
    // Logs against the current item.
    void Log(const QString &Mensagem);
    // What the checks every layout applies (the table and the payee's bank)
    // refused the current item for: a layout's own rule on the same thing
    // then stays silent, so that each fault is one log line.
    enum class Verificacao { Valor, DocumentoFavorecido, ContaFavorecido, CodigoBarras, ChavePix, Tributo, UfFavorecido };
    bool RecusadoNaTabela(Verificacao V) const { return m_recusasDaTabela & (1u << unsigned(V)); }
    // The form, the service and, for bills, the typeable line an item must
    // have, in the wording of the layouts that check them together.
    void ValidaFormaServicoELinha();
    // Positions of a record (from 1) that hold an identifier the bank
    // matches as written: a PIX key, a QR code, an e-mail address.
    using CampoIdentificador = Registro::Identificador;
    // The text rule on every position. In step 2 the line goes to the part
    // being formatted, in step 5 to the file.
    void GravaLinha(const QString &Linha);
    // A record's bytes by the rule (Registro::BytesBancarios): one built by
    // the rule (Registro::RegraBancaria) goes without a second pass.
    void GravaLinha(const Registro &Linha);

    // The file's counters the check compares: QtdeRegistrosDetalhe and the
    // password screen's.
    struct Contadores {
        double detalhe = 0, arquivo = 0, controle = 0, gerado = 0, pagamento = 0;
    };
    // A part of the file formatted in step 2: its lines, the counters as its
    // records left them (from zero), and the failure that stopped it, which
    // step 5 meets again after its last line.
    struct Trecho {
        LinhasGuardadas linhas;
        Contadores contadores;
        std::exception_ptr falha;
    };
    // Runs `Formata` with its lines kept in T and T's counters as the
    // file's. A failure stops T where it happened (a lost connection is
    // thrown); T is not formatted further.
    void FormataEm(Trecho &T, const std::function<void()> &Formata);
    // Step 5: T's lines into the file and its counters into the file's,
    // added or, for the part that starts the file, set; then its failure.
    void GravaTrecho(Trecho &T, bool Soma);
    // The part IniciaRegistros starts.
    void GravaTrechoDoArquivo() { GravaTrecho(m_arquivo, false); }
    // A batch whose records the layout's counters cannot number is refused
    // before writing; `Onde` names what holds them.
    void RecusaLoteGrandeDemais(qint64 Registros, qint64 Limite,
                                const QString &Onde = QStringLiteral("o arquivo deste banco")) const;

    const VariacaoRemessa m_variacao;

private:
    std::optional<kavra::DateTime> m_agoraDaGravacao, m_hojeDaGravacao, m_dataPagamento;
    // The current item's form of payment, trimmed, and whether the layout
    // writes it: worked out once an item by step 2 for its checks. Its own
    // copy: the item's text is written over by the next item.
    QString m_modalidade;
    bool m_modalidadeAceita = false;
    // Reads SQLArquivo with the batch's parameters from its first item.
    bool AbreItens();
    // Step 2's start of the writing: the clock, PreparaRegistros, IniciaRegistros.
    void IniciaFormatacao();
    Contadores LeContadores() const;
    void PoeContadores(const Contadores &C);
    // Room for the next line's bytes where GravaLinha writes it, and its
    // count once written.
    char *LinhaNova(qsizetype Tamanho);
    void LinhaGravada();
    kavra::db::Connection &Conexao() const;
    void Passo1AbreItens();
    void Passo2Valida();
    void ValidaItens();
    void Rejeita(const QString &Mensagem, double Sequencial, double Codigo);
    void GravaRejeicoes();
    void ValidaEmpresa();
    void ValidaFavorecido();
    // The checks every layout applies to every item it writes.
    void VerificaItem();
    QString ErroValor() const;
    QString ErroDocumentoFavorecido() const;
    QString ErroContaFavorecido() const;
    QString ErroCodigoBarrasItem() const;
    QString ErroChavePix() const;
    QString ErroTributo() const;
    QString ErroUfFavorecido() const;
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
    // The batch's send lock for this session, or the clerk told another
    // send of it is alive; LiberaEnvio gives it back.
    void TravaEnvio();
    void LiberaEnvio() noexcept;
    // Settles what an earlier, dead run of this batch left; true when that
    // run's file was complete and the batch is now marked as sent.
    bool AssentaEnvioInterrompido();
    bool CaminhoOcupado(const QString &Caminho) const;
    // Whether a batch was sent under this name or holds its path reserved.
    bool NomeDeOutroLote(const QString &Nome, const QString &Caminho) const;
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
    kavra::db::Field &CampoDe(kavra::db::Query &Query, const QString &Column) const;
    // Where a literal's field was found, with the field's name as it was then.
    struct CampoAchado {
        int indice;
        QString nome;
    };
    mutable QHash<QPair<const kavra::db::Query *, const QChar *>, CampoAchado> m_campos;
    ItensRemessa m_itens;
    Trecho m_arquivo;            // IniciaRegistros's lines and the items' after them
    Trecho *m_saida = nullptr;   // where GravaLinha keeps lines while step 2 formats
    bool m_formatando = false;   // PreparaRegistros ran: step 2 formats the items
    std::exception_ptr m_falhaPreparo;
    QString m_qtdPagamentos;
    // Whether the configuration asks for the supplier's tax id to be checked,
    // read once a run.
    bool ValidaCnpjCpf();
    std::optional<bool> m_validaCnpjCpf;
    // Step 2's rejections, logged once its reading ends.
    struct Rejeicao {
        QString mensagem;
        double sequencial;
        double codigo;
    };
    QList<Rejeicao> m_rejeicoes;
    bool m_validando = false;
    unsigned m_recusasDaTabela = 0;   // of the current item, by Verificacao
    double m_execucao = 0;   // this run's key in the rejection log
    int m_linhasGravadas = 0;   // for the progress shown while writing
    ArquivoPendente m_pendente;
    bool m_reservado = false;
    std::optional<qint64> m_trava;   // the batch's send lock, while held
    // The send locks' keys: one range of the session locks, one key a batch.
    static constexpr qint64 kTravaEnvio = qint64(0x52454d) << 36;
    static constexpr qint64 kLotesPorTrava = qint64(1) << 36;
};

// A form of payment of a CNAB 240 layout: the lote layout version its lote
// header carries and the segments each of its items gets, in order ("W"
// only for an item that pays FGTS).
struct FormaCnab240 {
    QStringList modalidades;
    QString versao;
    QStringList segmentos;
};

// The CNAB 240 walk shared by the banks of that layout: one lote per row of
// Q_Lote, file header before the first lote header, details per item,
// lote trailers and the file trailer, with their counters. The records and
// rules that several banks write alike are here too (Cnab240Registros.cpp),
// each taking what differs between banks as a value.
class Cnab240Job : public RemessaJob {
public:
    // A file holds one lote's header and trailer besides its own.
    Cnab240Job(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha, VariacaoRemessa Variacao)
        : RemessaJob(Envio, Senha, (Variacao.registrosDeControle = 4, std::move(Variacao))) {}

protected:
    // Records of the layout, built on the current rows of Q_Parametro,
    // Q_Pagamento and Q_Lote and the current item.
    virtual QString HeaderArquivo() = 0;
    virtual QString HeaderLote() = 0;     // the current item is the lote's first
    virtual QString TrailerLote() = 0;
    virtual QString TrailerArquivo() = 0;
    // The segment codes the current item gets, in order ("A", "B"), from
    // the lote's service and form and the item's columns: asked once an item.
    virtual QStringList SegmentosItem() = 0;
    // Built on InicioSegmento, which gives it the bank's rule and the
    // segment's identifiers: it is written with no second pass.
    virtual Registro Segmento(const QString &Codigo) = 0;
    // Computed once per item before its segments: the paid amount, the
    // additions and the deductions of a payable (none for a transfer).
    virtual void PreparaItem();
    // What an item adds to the file's total and to its lote's total; two
    // points, for the layouts whose lote total counts otherwise.
    virtual double ValorPagoItem() { return ItemValor(QStringLiteral("VALOR_BRUTO")); }
    virtual double ValorLoteItem() { return ValorPagoItem(); }
    // Whether each record of an item gets the next number in the lote, or
    // all of them the item's.
    virtual bool NumeraCadaSegmento() const { return true; }
    // The identifiers of a segment under a lote's form (an empty form: under
    // every form).
    struct IdentificadorSegmento {
        QStringView modalidade;
        QStringView segmento;
        CampoIdentificador campo;
    };
    virtual std::span<const IdentificadorSegmento> Identificadores() const { return {}; }

    void RegistraItem() override;
    void LeLotes() override;
    void PreparaRegistros() override;
    void GuardaRegistrosDoItem() override;
    void GravaRegistros() override;
    // A layout's own sums over a lote's items, for its trailer: kept per lote
    // while step 2 formats the items in the batch's order, and put back
    // before the lote's trailer. Each starts at zero with the lote.
    struct SomasLote {
        double valores[3] = {};
        QString texto;
    };
    virtual SomasLote SomasDoLote() const { return {}; }
    virtual void RetomaSomasDoLote(const SomasLote &) {}
    void ConfereContadores() override;
    // The file's records as the walk will write them, lote headers and
    // trailers included; each lote's highest record number is checked
    // against its limit on the way.
    qint64 RegistrosPrevistos() const;

    // The walk's state, as the records read it.
    double QtdeRegistrosLote = 1;   // lote header, details and its trailer
    int NumeroSegmento = 0;         // of the detail record in its lote
    double ValorTotalLote = 0;
    bool HeaderGravado = false;
    // A lote without items gets no header and no trailer; its header is
    // then always written on its first item.
    bool OmiteLoteVazio = false;
    QString ModalidadeLote() const;
    QString FinalidadeLote() const;
    QString NumeroLote() const;
    // Whether any item of the current lote pays FGTS.
    bool LoteComFgts() const;

    // The current item's values (PreparaItem).
    double ValorPago = 0, Acrescimos = 0, Deducoes = 0;

    // The row of a layout's table for a form of payment; null when none.
    static const FormaCnab240 *Forma(const QList<FormaCnab240> &Tabela, const QString &Modalidade);
    // Whether the code is one of the list's, compared in place.
    static bool UmaDas(const QStringList &Lista, QStringView Codigo);
    // The current item's segments under its lote's form.
    QStringList SegmentosDaForma(const FormaCnab240 *Forma) const;
    // The lote's layout version. A form outside the table (step 2 refuses
    // its items) still gets three digits: "012" when an item of the lote
    // pays FGTS, "000" otherwise.
    QString VersaoDaForma(const FormaCnab240 *Forma) const;

    // --- records and fields several layouts share
    // Positions 1-14 of a detail record, by the bank's rule, with the
    // identifiers of the segment being written.
    Registro InicioSegmento(const QString &Banco, const QString &Codigo) const;
    // A detail record: positions 1-14, then the table's fields.
    template <std::size_t K, typename... V>
    Registro MontaSegmento(const QString &Banco, const QString &Codigo, const LeiauteRegistro<K> &Leiaute,
                           const V &...Valores) const {
        Registro r = InicioSegmento(Banco, Codigo);
        EscreveCampos(r, Leiaute, Valores...);
        return r;
    }
    // Positions 1-17 of a lote header: bank, lote, service, form, version.
    Registro InicioHeaderLote(const QString &Banco, const QString &Versao, const QString &Servico) const;
    // The paying company, positions 18-102 of the file and lote headers,
    // with its agreement code as the layout wants it (filled to 20).
    Registro &Empresa(Registro &R, const QString &Convenio) const;
    // The company's address, positions 143-222 of a lote header, with the
    // 20 positions of its number and complement as the layout fills them.
    Registro &EnderecoEmpresa(Registro &R, const QString &Numero = {}) const;
    // Positions 143-171 of a file header: "1", date and time of writing, the
    // batch's number, the file's version and density.
    Registro &GeracaoArquivo(Registro &R, const QString &Versao, const QString &Densidade) const;
    // The payee's bank, agency and account, positions 21-43 of segment A
    // (the agency's check digit left blank where the form has none).
    Registro &ContaFavorecido(Registro &R, bool SemDigitoAgencia = false) const;
    // Positions 44-177 of segment A: payee, key, date and amount.
    Registro &CreditoFavorecido(Registro &R, const QString &Chave) const;
    // "1" for a person ("F" in the item's column), "2" for a company.
    QString TipoPessoa(const QString &Column) const;
    // "PP" for a savings account of the payee, "CC" otherwise.
    QString TipoContaFavorecido() const;
    // "D" or "T" and the item's number: the key the bank's return names it by.
    // Written over one text of the job's an item (no allocation once it
    // has room): good until the next item's.
    const QString &ChaveItem() const;
    // The same key where the layout writes a payable's number alone: a
    // transfer's number still follows its "T", as a transfer and a payable
    // may have the same number.
    QString ChaveRetorno() const;
    // The boleto's 44-character barcode: as stored when the document has a
    // value, otherwise rebuilt from the due date given with its check digit.
    QString CodigoBarras(kavra::DateTime Vencimento) const;
    // The barcode as stored: bank, check digit, due-date factor, document
    // value and free field.
    QString CodigoBarrasInformado() const;
    // Why the current boleto's barcode cannot be built; empty when it can.
    QString ErroCodigoBarras(kavra::DateTime Vencimento);
    // The barcode CodigoBarras writes, as stored when it cannot be built.
    QString CodigoBarrasMontado(kavra::DateTime Vencimento) const;
    // Positions 18-127 of segment B: the payee's kind and tax id, then its
    // address alone (33-127).
    Registro &FavorecidoSegmentoB(Registro &R) const;
    Registro &EnderecoFavorecido(Registro &R) const;
    // Segment B up to position 210: the payee's id, address and amounts.
    Registro SegmentoBFavorecido(const QString &Banco) const;
    // Positions 15-132 of segment N: the key, the taxpayer, the date, the
    // amount and the revenue code (as digits or as text as the layout wants).
    Registro &InicioTributo(Registro &R, const QString &Chave, double Valor, bool NumerosNosCodigos) const;
    // Segment J-52: payer, beneficiary and drawer of the boleto.
    Registro SegmentoJ52(const QString &Banco, const QString &Movimento = QStringLiteral("00")) const;
    // Its positions 20-131 (payer and beneficiary) and 132-240 (drawer).
    Registro &PartesJ52(Registro &R) const;
    Registro &SacadorJ52(Registro &R) const;
    // Segment W: the collection data of an FGTS bill, after its segment O.
    Registro SegmentoW(const QString &Banco) const;
    // Segment J of a boleto, O of a bill with barcode, N of a tax without.
    Registro SegmentoJ(const QString &Banco, const QString &Barras, kavra::DateTime Vencimento, const QString &Chave,
                       const QString &NossoNumero) const;
    // Segment O carries the amount given: what is paid, or where the layout
    // says so, the bill's document value.
    Registro SegmentoO(const QString &Banco, kavra::DateTime Vencimento, kavra::DateTime PagamentoBoleto,
                       const QString &Chave, double Valor) const;
    // The tax block follows the lote's form. Where a layout writes the tax
    // codes as numbers (NumerosNosCodigos) they are zero-filled, otherwise
    // blank-filled. A share of the gross revenue over a revenue of zero is
    // written as zero.
    Registro SegmentoN(const QString &Banco, const QString &Chave, bool NumerosNosCodigos) const;
    QString TrailerLoteComum(const QString &Banco, bool ZerosNoFim) const;
    // Positions 30-35 (accounts) zero-filled, or blank where the layout
    // leaves them so.
    QString TrailerArquivoComum(const QString &Banco, bool ZerosNoFim = true) const;
    // A file header whose company block (18-102) the layout writes, its
    // bank's name in 103-132 and positions 172-240 blank.
    QString HeaderArquivoEmpresa(const QString &Banco, const QString &NomeBanco,
                                 const std::function<void(Registro &)> &Empresa, const QString &Versao,
                                 const QString &Densidade) const;
    // File and lote headers of the layouts that follow the common form:
    // the bank's code and name, the file's version and density, the PIX mark.
    QString HeaderArquivoComum(const QString &Banco, const QString &NomeBanco, const QString &Versao,
                               const QString &Densidade) const;
    QString HeaderLoteComum(const QString &Banco, const QString &Versao, const QString &Convenio,
                            const QString &Finalidade) const;

    // --- rules several layouts share (step 2)
    // A payable credited by form 01 with document type 01 or 03 needs a
    // title number that reads as a number once "-" and "/" are dropped.
    void ValidaNumeroTitulo();
    // A boleto of another bank (31): its barcode data and due-date factor.
    void ValidaLeituraBoleto();
    void ValidaFatorVencimento();
    // A boleto of bank 237 (31) needs its wallet.
    void ValidaCarteira();
    // A credit needs the payee's agency and account with their digits; a
    // DOC its agency and digit.
    void ValidaContaFavorecido();
    void ValidaAgenciaFavorecido();
    // The barcode a boleto's segment J will carry can be built.
    void ValidaCodigoBarras(kavra::DateTime Vencimento);
    bool ItemVazio(const QString &Column) const { return QStringView(Item(Column)).trimmed().isEmpty(); }

private:
    void GravaControle(const QString &Linha);
    void GravaItem();
    // What step 2 saw of each lote, keyed by service and form: a lote's
    // header is written before its items are read.
    struct ItensDoLote {
        int quantidade = 0;
        bool fgts = false;   // any item pays FGTS
        qint64 registros = 0;   // detail records
        qint64 numero = 0;      // the last detail's number
        QList<int> formatados;  // its rows of Q_Lote (m_formatados)
    };
    // By the service and form, found from views of the item's columns: no
    // key is built an item.
    struct ServicoEForma {
        QStringView finalidade, modalidade;
        bool operator==(const ServicoEForma &) const = default;
    };
    struct ServicoEFormaGuardados {
        QString finalidade, modalidade;
        operator ServicoEForma() const { return {finalidade, modalidade}; }
    };
    struct PorServicoEForma {
        using is_transparent = void;
        // Codes of a few characters: a plain multiply-add hashes them for less than Qt's string hash.
        size_t operator()(ServicoEForma C) const noexcept {
            size_t h = 0;
            for (const QChar c : C.finalidade) h = h * 31 + c.unicode();
            h = h * 31 + 0x1F;
            for (const QChar c : C.modalidade) h = h * 31 + c.unicode();
            return h;
        }
        bool operator()(ServicoEForma A, ServicoEForma B) const noexcept { return A == B; }
    };
    std::unordered_map<ServicoEFormaGuardados, ItensDoLote, PorServicoEForma, PorServicoEForma> m_lotes;
    ItensDoLote &LoteDe(QStringView Finalidade, QStringView Modalidade);
    ItensDoLote LoteVisto(QStringView Finalidade, QStringView Modalidade) const;
    QList<int> m_formatadosDoItem;   // the rows of Q_Lote the current item goes to
    ItensDoLote m_loteAtual;
    // The columns of the lote row the walk stands on, each read once: the
    // records of its items read them on every segment.
    struct LinhaLote {
        std::optional<QString> modalidade, finalidade, numero;
        // Positions 1-8 of its detail records (bank, lote, "3"), with the
        // bank they were written for.
        QString banco, inicioDetalhe;
    };
    mutable std::optional<LinhaLote> m_linhaLote;
    QString ColunaLote(std::optional<QString> LinhaLote::*Guardada, const QString &Column) const;
    // The identifiers of the segment GravaItem is writing.
    QVarLengthArray<CampoIdentificador, 4> m_identificadoresDoSegmento;
    // The segments of the item RegistraItem last saw, which its records
    // write under the same service and form.
    QStringList m_segmentosDoItem;
    quint32 m_itemDosSegmentos = 0;
    // A row of Q_Lote as step 2 formats its items: its columns, its lines
    // and the walk's state after its last item so far. The lote's header
    // counts in QtdeRegistrosLote before its items.
    struct LoteFormatado {
        LinhaLote linha;
        Trecho trecho;
        double qtdeRegistros = 2;
        int numeroSegmento = 0;
        double valorTotal = 0;
        SomasLote somas;
    };
    std::vector<std::unique_ptr<LoteFormatado>> m_formatados;   // in Q_Lote's order
    // The current boleto's barcode as stored, which its checks and segments ask for.
    mutable QString m_chaveItem;
    mutable QString m_barrasInformadas;
    mutable quint32 m_itemDasBarras = 0;
    void RetomaLote(const LoteFormatado &L);
};

// The walk of the layouts without lotes: a header, one detail per item in
// the batch's order and a trailer, with the record number running from the
// header's 1 to the trailer.
class RemessaSemLotesJob : public RemessaJob {
public:
    using RemessaJob::RemessaJob;

protected:
    virtual QString Header() = 0;
    // The detail of the current item with its amounts (built by the bank's
    // rule, Registro::RegraBancaria, it is written without a second pass).
    virtual Registro Detalhe(const ValoresItem &Valores) = 0;
    virtual QString Trailer() = 0;
    // The current item's amounts.
    virtual ValoresItem ValoresDoItem() = 0;

    void IniciaRegistros() override;
    void FormataItem() override;
    void GravaRegistros() override;

    double NumeroRegistro = 0;
};
