#include "remittance/RemessaFrame.h"

#include <QVarLengthArray>

#include "frame/Rotinas.h"
#include "platform/ui/CheckCGC.h"
#include "platform/ui/CheckCPF.h"
#include "frame/U_KAVRA.h"
#include "host_api/TF_Enviar_Pagamento_Banco.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_Relatorio_Log_Remessa_Pagfor.h"

#include <QDir>
#include <QVarLengthArray>
#include <QFileInfo>

#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

using kavra::db::Query;

namespace {

kavra::ui::Dialogs &dialogs() { return kavra::ui::Application::instance().dialogs(); }

} // namespace

RemessaJob::RemessaJob(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha,
                       VariacaoRemessa Variacao)
    : m_variacao(std::move(Variacao)), m_envio(Envio), m_senha(Senha) {}

RemessaJob::~RemessaJob() { LiberaEnvio(); }

Query &RemessaJob::Pagamento() const { return *Envio().Q_Pagamento; }
Query &RemessaJob::Parametro() const { return *Envio().Q_Parametro; }
Query &RemessaJob::Lote() const { return *Envio().Q_Lote; }

// The host's queries are read on every item: a name the layouts write as a
// literal (its text never moves) keeps the field's position, checked still,
// as a query opened again may list its fields otherwise. A reopening gives
// every field its name anew, so the field is the one found while it still
// holds the very name text it had then (kept here, so that text cannot be
// freed and its address reused).
kavra::db::Field &RemessaJob::CampoDe(Query &Query, const QString &Column) const {
    if (Column.data_ptr().isMutable()) return Query.fieldByName(Column);
    const QPair<const kavra::db::Query *, const QChar *> chave{&Query, Column.constData()};
    const auto it = m_campos.constFind(chave);
    if (it != m_campos.constEnd() && it->indice < Query.fieldCount()) {
        kavra::db::Field &f = Query.field(it->indice);
        if (f.fieldName().constData() == it->nome.constData()) return f;
    }
    kavra::db::Field &f = Query.fieldByName(Column);
    m_campos.insert(chave, {f.index(), f.fieldName()});
    return f;
}

QString RemessaJob::Texto(Query &Query, const QString &Column) const {
    kavra::db::Field &f = CampoDe(Query, Column);
    const bool numero = f.dataType() == kavra::db::FieldType::Float || f.dataType() == kavra::db::FieldType::Integer;
    if (numero && !f.isNull())
        if (auto inteiro = ItensRemessa::TextoInteiro(f.asFloat())) return *inteiro;
    return f.asString();
}
double RemessaJob::Valor(Query &Query, const QString &Column) const { return CampoDe(Query, Column).asFloat(); }
kavra::DateTime RemessaJob::Data(Query &Query, const QString &Column) const {
    return CampoDe(Query, Column).asDateTime();
}


QString RemessaJob::Tag(const QString &FirstKeyword) const {
    return FirstKeyword + QStringLiteral(" /*PRG ") + m_variacao.programa + QStringLiteral("*/");
}

void RemessaJob::Log(const QString &Mensagem) {
    const bool transferencia = Item(QStringLiteral("tipo")) == u"T";
    Rejeita(Mensagem, transferencia ? 0 : ItemValor(QStringLiteral("sequencial_titulo_pagar")),
            transferencia ? 0 : ItemValor(QStringLiteral("codigo_fornecedor")));
}

// While step 2 reads the items, its cursor holds a read snapshot: a write
// then would fail as soon as another run had written since. The rejections
// wait for the end of the reading.
void RemessaJob::Rejeita(const QString &Mensagem, double Sequencial, double Codigo) {
    if (m_validando) m_rejeicoes.append({Mensagem, Sequencial, Codigo});
    else GravaLogRemessaPagfor(Senha(), Mensagem, Sequencial, Codigo, m_execucao);
}

RemessaJob::Contadores RemessaJob::LeContadores() const {
    return {QtdeRegistrosDetalhe, Senha().QtdeRegistrosArquivo, Senha().QtdeRegistrosControle, Senha().ValorTotalGerado,
            Senha().ValorTotalPagamento};
}

void RemessaJob::PoeContadores(const Contadores &C) {
    QtdeRegistrosDetalhe = C.detalhe;
    Senha().QtdeRegistrosArquivo = C.arquivo;
    Senha().QtdeRegistrosControle = C.controle;
    Senha().ValorTotalGerado = C.gerado;
    Senha().ValorTotalPagamento = C.pagamento;
}

// The records are made while the item is at hand, with the texts its checks
// read; a failure is kept where it happened, so that step 5 meets it at the
// same line, with the same counters, inside the same handler. Step 4 sets
// the file's counters back to zero: each part keeps its own.
void RemessaJob::FormataEm(Trecho &T, const std::function<void()> &Formata) {
    if (T.falha) return;
    const Contadores antes = LeContadores();
    PoeContadores(T.contadores);
    m_saida = &T;
    try {
        Formata();
    } catch (const kavra::db::DatabaseError &e) {
        if (e.connectionLost()) {
            m_saida = nullptr;
            throw;
        }
        T.falha = std::current_exception();
    } catch (...) {
        T.falha = std::current_exception();
    }
    m_saida = nullptr;
    T.contadores = LeContadores();
    PoeContadores(antes);
    // Out of the handler: a temporary file that cannot be written stops step 2.
    T.linhas.DescarregaSeCheio();
}

void RemessaJob::GuardaRegistrosDoItem() {
    FormataEm(m_arquivo, [this] { FormataItem(); });
}

void RemessaJob::GravaTrecho(Trecho &T, bool Soma) {
    T.linhas.Percorre([](qsizetype Tamanho) { return ArquivoRemessa.AcrescentaBytes(Tamanho); },
                      [this](qint64 Linhas) { dialogs().stepProgress(m_linhasGravadas += int(Linhas)); });
    Contadores c = T.contadores;
    if (Soma) {
        const Contadores arquivo = LeContadores();
        c.detalhe += arquivo.detalhe;
        c.arquivo += arquivo.arquivo;
        c.controle += arquivo.controle;
        c.gerado += arquivo.gerado;
        c.pagamento += arquivo.pagamento;
    }
    PoeContadores(c);
    if (T.falha) std::rethrow_exception(T.falha);
}

// One time for the whole file, fixed before the first record is made. A
// batch with a refusal is never written: nothing is formatted for it.
void RemessaJob::IniciaFormatacao() {
    const QDateTime agora = kavra::Clock::now();
    m_agoraDaGravacao = kavra::DateTime::fromDateTime(agora);
    m_hojeDaGravacao = kavra::DateTime::fromDate(agora.date());
    m_dataPagamento = Data(Pagamento(), QStringLiteral("data_pagamento"));
    if (!m_rejeicoes.isEmpty()) return;
    try {
        PreparaRegistros();
    } catch (const kavra::db::DatabaseError &e) {
        if (e.connectionLost()) throw;
        m_falhaPreparo = std::current_exception();
        return;
    } catch (...) {
        m_falhaPreparo = std::current_exception();
        return;
    }
    m_formatando = true;
    FormataEm(m_arquivo, [this] { IniciaRegistros(); });
}

void RemessaJob::GravaRejeicoes() {
    m_itens.FechaCursor();
    m_validando = false;
    const QList<Rejeicao> rejeicoes = std::exchange(m_rejeicoes, {});
    for (const Rejeicao &r : rejeicoes) GravaLogRemessaPagfor(Senha(), r.mensagem, r.sequencial, r.codigo, m_execucao);
}

RemessaJob::ValoresItem RemessaJob::CalculaValoresItem(bool SemDocumento) const {
    ValoresItem v;
    v.pago = ItemValor(QStringLiteral("VALOR_BRUTO"));
    if (Item(QStringLiteral("tipo")) != u"D" || SemDocumento) return v;

    const double multa = ItemValor(QStringLiteral("MULTA"));
    const double mora = ItemValor(QStringLiteral("VALOR_MORA"));
    double encargo1 = ItemValor(QStringLiteral("DESPESAS"));
    double encargo2 = 0;
    if (ItemValor(QStringLiteral("DIAS_ATRASO")) > 0) {
        if (encargo1 == 0) {
            encargo1 = multa;
            encargo2 = mora;
        } else if (multa > 0) {
            encargo2 = multa;
        } else if (ItemValor(QStringLiteral("MORA_DIARIA")) > 0) {
            encargo2 = mora;
        }
    }
    v.encargos = encargo1 + encargo2;

    const kavra::DateTime pagamento = DataPagamento();
    const kavra::DateTime original = ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
    const double desconto = ItemValor(QStringLiteral("DESCONTO"));
    const double descontoDiario = ItemValor(QStringLiteral("DESCONTO_DIARIO"));
    const double fixo = Item(QStringLiteral("TIPO_DESCONTO")) == u"P" ? v.pago * desconto / 100 : desconto;
    const kavra::DateTime hoje = HojeDaGravacao();
    const double diario = descontoDiario * (original.dateOnly() - hoje);
    const bool noPrazoDoDesconto = ItemData(QStringLiteral("DATA_DESCONTO1")) >= pagamento;
    const bool diarioValido = original >= pagamento && descontoDiario > 0;

    const double abatimento = ItemValor(QStringLiteral("ABATIMENTO"));
    double deducao1 = abatimento > 0 ? abatimento : 0;
    double deducao2 = 0;
    if (deducao1 == 0) {
        if (noPrazoDoDesconto) deducao1 = fixo;
        if (diarioValido && (m_variacao.descontoDiarioVencido || hoje < original))
            deducao2 = diario;
    } else if (noPrazoDoDesconto && desconto > 0) {
        deducao2 = fixo;
    } else if (diarioValido) {
        deducao2 = diario;
    }
    v.deducoes = deducao1 + deducao2;
    return v;
}

void RemessaJob::ValidaFormaServicoELinha() {
    const QString modalidade = Item(QStringLiteral("modalidade_pagamento")).trimmed();
    if (modalidade.isEmpty()) Log(QStringLiteral("Modalidade/Lançamento de pagamento inválida ou não preenchida!"));
    if (Item(QStringLiteral("finalidade_doc")).trimmed().isEmpty())
        Log(QStringLiteral("\"Tipo de Serviço\" inválido ou não preenchido!"));
    if ((modalidade == u"13" || modalidade == u"19" || modalidade == u"28") &&
        Item(QStringLiteral("linha_digitavel_boleto")).trimmed().isEmpty())
        Log(QStringLiteral("\"Pagamento\" obriga que seja informado a linha digitável do boleto!"));
}

kavra::DateTime RemessaJob::DataPagamento() const {
    return m_dataPagamento ? *m_dataPagamento : Data(Pagamento(), QStringLiteral("data_pagamento"));
}

bool RemessaJob::FavorecidoProprio() const {
    const QStringView nome = QStringView(Item(QStringLiteral("razao_social_favorecido"))).trimmed();
    if (nome.isEmpty()) return false;
    return nome != QStringView(Item(QStringLiteral("razao_social_fornecedor"))).trimmed() ||
           !MesmosNumeros(Item(QStringLiteral("cnpj_favorecido")), Item(QStringLiteral("cgc_fornecedor")));
}

bool RemessaJob::CreditoEmConta(const QString &Modalidade) const {
    // Credit to a current or savings account, salary card, DOC/TED.
    return UmDe(Modalidade, {u"01", u"03", u"04", u"05", u"41", u"43"});
}

// Whatever a layout put in its fields, the file carries only what every bank
// reads alike.
void RemessaJob::GravaLinha(const QString &Linha) {
    // Every position comes out printable ASCII, one byte each in the file.
    TextoBancarioEm(Linha, LinhaNova(Linha.size()));
    LinhaGravada();
}

void RemessaJob::GravaLinha(const Registro &Linha) {
    Linha.BytesBancarios(LinhaNova(Linha.tamanho()));
    LinhaGravada();
}

char *RemessaJob::LinhaNova(qsizetype Tamanho) {
    return m_saida ? m_saida->linhas.Acrescenta(Tamanho) : ArquivoRemessa.AcrescentaLinha(Tamanho);
}

void RemessaJob::LinhaGravada() {
    if (!m_saida) dialogs().stepProgress(++m_linhasGravadas);
}

kavra::db::Connection &RemessaJob::Conexao() const {
    kavra::db::Database *db = Envio().Q_Arquivo->database();
    if (!db) throw kavra::Exception(QStringLiteral("Banco de dados 'Data_Base' não encontrado"));
    return db->connection();
}

namespace {

// The columns the checks every layout shares read on every item: they come
// with the batch whatever the layout names, or each item would pay a
// statement of its own for them.
const QStringList &ColunasDeTodoItem() {
    static const QStringList colunas{
        u"TIPO"_qs, u"VALOR_BRUTO"_qs, u"MODALIDADE_PAGAMENTO"_qs, u"FINALIDADE_DOC"_qs, u"RAZAO_SOCIAL_FAVORECIDO"_qs,
        u"CNPJ_FAVORECIDO"_qs, u"TIPO_PESSOA_FAVORECIDO"_qs, u"CODIGO_BANCO_FORNECEDOR"_qs, u"UF_FORNECEDOR"_qs,
        u"DATA_BAIXA_TITULO"_qs};
    return colunas;
}

} // namespace

bool RemessaJob::AbreItens() {
    const kavra::db::Params parametros{
        {QStringLiteral("sequencial_pagamento"), Valor(Pagamento(), QStringLiteral("sequencial_pagamento"))},
        {QStringLiteral("data_pagamento"), QVariant::fromValue(Data(Pagamento(), QStringLiteral("data_pagamento")))}};
    QStringList principais = m_variacao.colunasPrincipais;
    if (!principais.isEmpty()) {
        QStringList deTodo = ColunasDeTodoItem();
        if (ValidaCnpjCpf()) deTodo << u"TIPO_PESSOA"_qs << u"CGC_FORNECEDOR"_qs;
        for (const QString &coluna : deTodo)
            if (!principais.contains(coluna, Qt::CaseInsensitive)) principais << coluna;
    }
    const bool tem = m_itens.Abre(Conexao(), Envio().SQLArquivo, parametros, principais, Envio().SQLArquivoColunas);
    m_qtdPagamentos = tem && m_itens.Tem(QStringLiteral("QTD_PAGAMENTOS")) ? Item(QStringLiteral("QTD_PAGAMENTOS"))
                                                                           : QString();
    return tem;
}

void RemessaJob::Executa() {
    RecusaDentroDeTransacao();
    TravaEnvio();
    if (AssentaEnvioInterrompido()) return;
    RecusaLoteEnviado();
    Passo1AbreItens();
    if (!TemItem()) {
        using V = VariacaoRemessa::LoteVazio;
        if (m_variacao.loteVazio == V::Encerra) return;
        if (m_variacao.loteVazio == V::Recusa) {
            dialogs().information(QStringLiteral("O lote de pagamento não tem itens: nenhum arquivo foi gerado."));
            throw kavra::Abort();
        }
    }
    // Every item gets one record at least.
    RecusaLoteGrandeDemais(m_qtdPagamentos.toLongLong() + m_variacao.registrosDeControle, m_variacao.limiteRegistros);
    {
        kavra::ui::Progress progresso(QStringLiteral("Conferindo os pagamentos"), m_qtdPagamentos.toInt());
        Passo2Valida();
    }
    Passo3RelatorioECancela();
    ConfereContadores();
    Passo4NomeiaEAbre();
    try {
        // Lines, not items: a layout writes as many records per item as it needs.
        kavra::ui::Progress progresso(QStringLiteral("Gravando o arquivo de remessa (linhas)"), 0);
        m_linhasGravadas = 0;
        Passo5a7();
    } catch (...) {
        m_itens.Fecha();   // a live reading's snapshot would keep the discard from writing
        DescartaArquivo();
        throw;
    }
}

// Step 1: the batch's items, and every counter this job uses back at zero,
// whatever an earlier job on the same screens left.
void RemessaJob::Passo1AbreItens() {
    AntesDeValidar();
    ErroArquivoRemessa = 0;
    QtdeRegistrosDetalhe = 0;
    Senha().ValorTotalPagamento = 0;
    Senha().ValorTotalGerado = 0;
    Senha().QtdeRegistrosControle = 0;
    Senha().QtdeRegistrosArquivo = 0;
    // The run's own key in the log: its rejections start empty and no other
    // run's rows are ever read or removed. Drawn in a write transaction of
    // its own: a read that turns into a write meets a busy database at once
    // when another process is writing, instead of waiting its turn.
    Query execucao(QStringLiteral("Data_Base"));
    kavra::db::Database *db = execucao.database();
    db->startTransaction();
    try {
        execucao.sql().add(Tag(QStringLiteral("SELECT")) +
                           QStringLiteral(" KAVRA_FIN.SQ_EXECUCAO_REMESSA.NEXTVAL EXECUCAO FROM DUAL"));
        execucao.open();
        m_execucao = Valor(execucao, QStringLiteral("EXECUCAO"));
        execucao.close();
        db->commit();
    } catch (...) {
        db->rollback();
        throw;
    }
    AbreItens();
    LeLotes();
}

// Step 2: every rejection of every item is logged; none stops the walk.
void RemessaJob::Passo2Valida() {
    m_validando = true;
    try {
        ValidaItens();
    } catch (...) {
        GravaRejeicoes();
        throw;
    }
    GravaRejeicoes();
}

bool RemessaJob::ValidaCnpjCpf() {
    if (!m_validaCnpjCpf)
        m_validaCnpjCpf = m_variacao.validaCnpjCpf && LeConfiguracao(QStringLiteral("validar_cnpj_cpf")).toInt() == 1;
    return *m_validaCnpjCpf;
}

void RemessaJob::ValidaItens() {
    ValidaEmpresa();
    const bool validaCnpjCpf = ValidaCnpjCpf();
    // The supplier's kind comes with the item; a statement without it has it
    // looked up item by item (prepared once and kept).
    const bool tipoComOItem = m_itens.Tem(QStringLiteral("TIPO_PESSOA"));
    const QString sqlTipo = Tag(QStringLiteral("select")) +
                            QStringLiteral(" tipo_pessoa from kavra_mat.fornecedor\n where codigo_fornecedor = :codigo");
    kavra::db::Connection &conexao = Conexao();
    double total = 0;
    qint64 centavosTotal = 0;
    int numero = 0;
    IniciaFormatacao();
    for (; TemItem(); ProximoItem()) {
        dialogs().stepProgress(++numero);
        m_modalidade.resize(0);
        m_modalidade.append(QStringView(Item(QStringLiteral("modalidade_pagamento"))).trimmed());
        m_modalidadeAceita = !m_modalidade.isEmpty() && ModalidadeAceita(m_modalidade);
        total += ItemValor(QStringLiteral("VALOR_BRUTO"));
        centavosTotal += kavra::toCents(ItemValor(QStringLiteral("VALOR_BRUTO")));
        RegistraItem();
        m_recusasDaTabela = 0;
        ValidaFavorecido();
        VerificaItem();
        const bool documento = Item(QStringLiteral("tipo")) == u"D";
        if (documento) {
            // Read with the item: no statement of its own over the batch's titles.
            if (!ItemNulo(QStringLiteral("DATA_BAIXA_TITULO")))
                Rejeita(QStringLiteral("Título já está liquidado!"), ItemValor(QStringLiteral("sequencial_titulo_pagar")),
                        ItemValor(QStringLiteral("codigo_fornecedor")));

            if (validaCnpjCpf) {
                QString tipoPessoa;
                if (tipoComOItem) {
                    tipoPessoa = Item(QStringLiteral("tipo_pessoa"));
                } else {
                    kavra::db::Cursor c = conexao.query(
                        sqlTipo, {{QStringLiteral("codigo"), ItemValor(QStringLiteral("codigo_fornecedor"))}});
                    if (c.next()) tipoPessoa = c.toString(0);
                }
                const QString cgc = Item(QStringLiteral("cgc_fornecedor"));
                if (tipoPessoa != u"F") {
                    Senha().CheckCGC1->setCGC(cgc);
                    if (!Senha().CheckCGC1->Valid()) Log(QStringLiteral("CNPJ ") + cgc + QStringLiteral(" está inválido!"));
                } else {
                    Senha().CheckCPF1->setCPF(cgc);
                    if (!Senha().CheckCPF1->Valid()) Log(QStringLiteral("CPF ") + cgc + QStringLiteral(" está inválido!"));
                }
            }
        }
        if (documento || m_variacao.regrasEmTransferencias) ValidaItem();
        const QString &modalidade = m_modalidade;
        if (documento || m_variacao.modalidadeEmTransferencias) {
            if (modalidade.isEmpty()) Log(m_variacao.modalidadeVazia);
        }
        // An item that would get no record is not left out of the file
        // silently: the batch is refused instead.
        if (m_variacao.exigeFinalidade && QStringView(Item(QStringLiteral("finalidade_doc"))).trimmed().isEmpty())
            Log(QStringLiteral("Finalidade (serviço) do pagamento não preenchida!"));
        if (modalidade.isEmpty()) {
            if (!documento && !m_variacao.modalidadeEmTransferencias)
                Log(m_variacao.modalidadeVazia);
        } else if (!m_modalidadeAceita) {
            Log(QStringLiteral("Modalidade de pagamento ") + modalidade +
                QStringLiteral(" não é aceita no arquivo de remessa deste banco!"));
        }
        if (m_formatando && m_rejeicoes.isEmpty()) GuardaRegistrosDoItem();
    }
    Senha().ValorTotalPagamento = total;
    if (centavosTotal > 0 && QString::number(centavosTotal).size() > m_variacao.digitosTotal)
        Rejeita(QStringLiteral("Valor total do lote ") + kavra::ptbr::formatMoney(total) +
                    QStringLiteral(" não cabe no campo de total do arquivo (") + QString::number(m_variacao.digitosTotal) +
                    QStringLiteral(" dígitos)!"),
                0, 0);
}

// What every file needs of the paying company, logged once per run.
void RemessaJob::ValidaEmpresa() {
    const QString cnpj = Texto(Parametro(), QStringLiteral("cnpj_empresa"));
    QString erro;
    if (SomenteNumeros(cnpj).isEmpty()) {
        erro = QStringLiteral("CNPJ da empresa não preenchido!");
    } else if (Texto(Parametro(), QStringLiteral("tipo_inscricao_empresa")).trimmed() == u"01") {
        Senha().CheckCPF1->setCPF(cnpj);
        if (!Senha().CheckCPF1->Valid()) erro = QStringLiteral("CPF da empresa ") + cnpj + QStringLiteral(" está inválido!");
    } else {
        Senha().CheckCGC1->setCGC(cnpj);
        if (!Senha().CheckCGC1->Valid()) erro = QStringLiteral("CNPJ da empresa ") + cnpj + QStringLiteral(" está inválido!");
    }
    if (!erro.isEmpty()) Rejeita(erro, 0, 0);
}

// What every item needs whatever the layout besides the table of checks:
// someone to pay, and for a credit the payee's bank.
void RemessaJob::ValidaFavorecido() {
    if (QStringView(Item(QStringLiteral("razao_social_favorecido"))).trimmed().isEmpty())
        Log(QStringLiteral("Nome do favorecido não preenchido!"));
    if (CreditoEmConta(m_modalidade) &&
        QStringView(Item(QStringLiteral("codigo_banco_fornecedor"))).trimmed().toLongLong() <= 0) {
        Log(QStringLiteral("Banco do favorecido não preenchido!"));
        m_recusasDaTabela |= 1u << unsigned(Verificacao::ContaFavorecido);
    }
}

// Step 3: any row this run logged cancels the job after the report.
void RemessaJob::Passo3RelatorioECancela() {
    {
        Query log(QStringLiteral("Data_Base"));
        log.sql().add(Tag(QStringLiteral("Select")) + QStringLiteral(" * from kavra_fin.log_remessa_pagfor"));
        log.sql().add(QStringLiteral(" where id_execucao = :id_execucao"));
        log.paramByName(QStringLiteral("id_execucao")).setAsFloat(m_execucao);
        log.open();
        if (!log.isEmpty()) ErroArquivoRemessa = 1;
    }
    if (ErroArquivoRemessa == 0) return;
    try {
        auto relatorio = std::make_unique<TF_Relatorio_Log_Remessa_Pagfor>(&Envio());
        F_Relatorio_Log_Remessa_Pagfor = relatorio.get();
        relatorio->QRLabel2().item.text = QStringLiteral("Empresa: ") + Texto(Pagamento(), QStringLiteral("razao_social_empresa"));
        relatorio->QRLabel3().item.text =
            QStringLiteral("Data Pagamento: ") + Texto(Pagamento(), QStringLiteral("Data_Pagamento"));
        relatorio->QRLabel11().item.text =
            QStringLiteral("Número Pagamento: ") + Texto(Pagamento(), QStringLiteral("Sequencial_Pagamento"));
        relatorio->Q_Relatorio->close();
        relatorio->Q_Relatorio->paramByName(QStringLiteral("ID_EXECUCAO")).setAsFloat(m_execucao);
        relatorio->Q_Relatorio->open();
        relatorio->Preview();
    } catch (...) {
        // The cancel below is what counts.
    }
    dialogs().information(QStringLiteral("Envio do arquivo cancelado !"));
    throw kavra::Abort();
}

// Step 4: the file's name, asking for another while it exists.
void RemessaJob::Passo4NomeiaEAbre() {
    Query &parametro = Parametro();
    if (parametro.isEmpty() || Texto(parametro, QStringLiteral("diretorio_arquivo_remessa")).trimmed().isEmpty()) {
        dialogs().error(QStringLiteral("É necessário parametrizar o diretório do arquivo de remessa!"));
        throw kavra::Abort();
    }
    const QString diretorio = DiretorioLocal(Texto(parametro, QStringLiteral("diretorio_arquivo_remessa")));
    // The proposal is made and reserved in one write transaction, so two runs
    // of one payment date never propose the same name. The sequence follows
    // the payment date but the name today's: a batch of another payment date
    // sent today may hold the name already, and the next one is taken. A file
    // no batch knows is the clerk's to settle.
    const auto proposta = [&] {
        Query &remessa = *Envio().Q_Remessa;
        remessa.close();
        remessa.paramByName(QStringLiteral("data")).setAsDateTime(Data(Pagamento(), QStringLiteral("data_pagamento")));
        remessa.open();
        const qint64 primeira = remessa.fieldByName(QStringLiteral("remessa")).asInteger();
        const QString hoje = kavra::ptbr::formatDateTime(QStringLiteral("ddmm"), kavra::DateTime::today());
        for (qint64 sequencia = primeira; sequencia < primeira + 100; ++sequencia) {
            m_nomePuro = QStringLiteral("PG") + hoje + CompletaZerosEsquerda(QString::number(sequencia), 2);
            m_caminho = diretorio + m_nomePuro + m_variacao.extensao;
            if (!NomeDeOutroLote(m_nomePuro, m_caminho)) return !CaminhoOcupado(m_caminho);
        }
        m_nomePuro = QStringLiteral("PG") + hoje + CompletaZerosEsquerda(QString::number(primeira), 2);
        m_caminho = diretorio + m_nomePuro + m_variacao.extensao;
        return false;
    };
    const auto escolhida = [&] { return !CaminhoOcupado(m_caminho); };
    bool reservado = ReservaArquivo(proposta);
    // On a server two runs may look at once and propose one name; the later
    // finds it reserved when it writes. That name is another batch's now, not
    // the clerk's to settle: propose again.
    for (int vez = 0; !reservado && vez < 100 && NomeDeOutroLote(m_nomePuro, m_caminho); ++vez)
        reservado = ReservaArquivo(proposta);
    while (!reservado) {
        dialogs().warning(QStringLiteral("O arquivo ") + m_caminho +
                          QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"));
        Senha().OpenDialog1->FileName = m_caminho;
        if (!Senha().OpenDialog1->Execute()) throw kavra::Abort();
        m_caminho = Senha().OpenDialog1->FileName;
        m_nomePuro = QFileInfo(m_caminho).completeBaseName();
        reservado = ReservaArquivo(escolhida);
    }
    if (AoChegarEtapaEnvio) AoChegarEtapaEnvio(EtapaEnvio::Reservado);
    try {
        ArquivoRemessa.Rewrite();
    } catch (...) {
        DescartaArquivo();
        throw;
    }
    QtdeRegistrosDetalhe = 0;
    Senha().QtdeRegistrosArquivo = 0;
    Senha().QtdeRegistrosControle = 0;
    Senha().ValorTotalGerado = 0;
}

// Steps 5 to 7 in the shape the job asks for.
void RemessaJob::Passo5a7() {
    using P = VariacaoRemessa::Protecao;
    // What step 2 met making ready for the records, where step 5 made ready.
    const auto preparo = [this] {
        if (m_falhaPreparo) std::rethrow_exception(m_falhaPreparo);
    };
    if (m_variacao.protecao == P::Nenhuma) {
        preparo();
        GravaRegistros();
        Passo6FechaEVerifica();
        Passo7AtualizaLote();
        return;
    }
    std::exception_ptr falha;
    try {
        preparo();
        if (m_variacao.protecao == P::FinallySilenciosa) {
            try {
                GravaRegistros();
            } catch (const kavra::db::DatabaseError &e) {
                if (e.connectionLost()) throw;
            } catch (...) {
                // Writing stops at the failing field; the check reports the
                // incomplete file.
            }
        } else {
            GravaRegistros();
        }
    } catch (const kavra::db::DatabaseError &e) {
        // With the server gone, the file's check would only tell the clerk
        // of a missing trailer: the lost connection is the one thing to say.
        if (e.connectionLost()) throw;
        falha = std::current_exception();
    } catch (...) {
        falha = std::current_exception();
    }
    try {
        Passo6FechaEVerifica();
    } catch (...) {
        if (!falha) throw;
    }
    // A failure on the way is never followed by marking the batch as sent.
    if (falha) std::rethrow_exception(falha);
    Passo7AtualizaLote();
}

void RemessaJob::Passo6FechaEVerifica() {
    m_itens.Fecha();
    if (AoChegarEtapaEnvio) AoChegarEtapaEnvio(EtapaEnvio::Gravado);
    ArquivoRemessa.CloseFile();
    VerificaArquivoRemessa(Senha(), Envio());
}

// Step 7: a checked file gets its final name and the batch is marked as
// sent; a faulty one is dropped, never left under the name a bank would take.
void RemessaJob::Passo7AtualizaLote() {
    if (ErroArquivoRemessa != 0) {
        DescartaArquivo();
        return;
    }
    PublicaArquivo();
    dialogs().information(QStringLiteral("Arquivo ") + m_caminho + m_variacao.gerado);
}

// ---------------------------------------------------------------- CNAB 240

QString Cnab240Job::ColunaLote(std::optional<QString> LinhaLote::*Guardada, const QString &Column) const {
    if (!m_linhaLote) return Texto(Lote(), Column);
    std::optional<QString> &valor = (*m_linhaLote).*Guardada;
    if (!valor) valor = Texto(Lote(), Column);
    return *valor;
}

QString Cnab240Job::ModalidadeLote() const {
    return ColunaLote(&LinhaLote::modalidade, QStringLiteral("modalidade_pagamento"));
}
QString Cnab240Job::FinalidadeLote() const { return ColunaLote(&LinhaLote::finalidade, QStringLiteral("finalidade_doc")); }

QString Cnab240Job::NumeroLote() const { return ColunaLote(&LinhaLote::numero, QStringLiteral("numero_lote")); }

bool Cnab240Job::LoteComFgts() const { return m_loteAtual.fgts; }

// The copies of the service and form are made once a lote: the item's
// texts are written over by the next row.
Cnab240Job::ItensDoLote &Cnab240Job::LoteDe(QStringView Finalidade, QStringView Modalidade) {
    const auto l = m_lotes.find(ServicoEForma{Finalidade, Modalidade});
    if (l != m_lotes.end()) return l->second;
    return m_lotes[ServicoEFormaGuardados{Finalidade.toString(), Modalidade.toString()}];
}

Cnab240Job::ItensDoLote Cnab240Job::LoteVisto(QStringView Finalidade, QStringView Modalidade) const {
    const auto l = m_lotes.find(ServicoEForma{Finalidade, Modalidade});
    return l == m_lotes.end() ? ItensDoLote() : l->second;
}

// An item whose form or service is empty belongs to no lote (step 2 has
// refused it already).
void Cnab240Job::RegistraItem() {
    // Emptied by letting go of the lote's list it shares: clear() on a
    // shared list allocates a block of its own.
    m_formatadosDoItem = {};
    if (ItemNulo(QStringLiteral("FINALIDADE_DOC")) || ItemNulo(QStringLiteral("MODALIDADE_PAGAMENTO"))) return;
    const QString &finalidade = Item(QStringLiteral("FINALIDADE_DOC"));
    const QString &modalidade = Item(QStringLiteral("MODALIDADE_PAGAMENTO"));
    ItensDoLote &lote = LoteDe(finalidade, modalidade);
    m_formatadosDoItem = lote.formatados;
    lote.quantidade += 1;
    if (ItemValor(QStringLiteral("PAGAMENTO_FGTS")) == 1) lote.fgts = true;
    // The segments the item will get, under its lote's form: as GravaItem
    // counts them, one record at least.
    m_linhaLote.emplace();
    m_linhaLote->finalidade = finalidade;
    m_linhaLote->modalidade = modalidade;
    m_segmentosDoItem = SegmentosItem();
    m_itemDosSegmentos = NumeroDoItem();
    const qint64 segmentos = qMax<qint64>(m_segmentosDoItem.size(), 1);
    m_linhaLote.reset();
    lote.registros += segmentos;
    lote.numero += NumeraCadaSegmento() ? segmentos : 1;
}

qint64 Cnab240Job::RegistrosPrevistos() const {
    qint64 arquivo = 2;
    Query &lote = Lote();
    for (lote.first(); !lote.eof(); lote.next()) {
        const QString finalidade = Texto(lote, QStringLiteral("finalidade_doc"));
        const QString modalidade = Texto(lote, QStringLiteral("modalidade_pagamento"));
        const ItensDoLote itens = LoteVisto(finalidade, modalidade);
        if (itens.quantidade == 0 && OmiteLoteVazio) continue;
        RecusaLoteGrandeDemais(itens.numero, m_variacao.limiteRegistrosLote,
                               QStringLiteral("o lote da forma ") + modalidade + QStringLiteral(" (finalidade ") +
                                   finalidade + QStringLiteral(") deste banco"));
        arquivo += 2 + itens.registros;
    }
    return arquivo;
}

void Cnab240Job::ConfereContadores() { RecusaLoteGrandeDemais(RegistrosPrevistos(), m_variacao.limiteRegistros); }

void Cnab240Job::PreparaItem() {
    ValorPago = ItemValor(QStringLiteral("VALOR_BRUTO"));
    Acrescimos = 0;
    Deducoes = 0;
    if (Item(QStringLiteral("tipo")) != u"D") return;
    Acrescimos = ItemValor(QStringLiteral("MULTA")) + ItemValor(QStringLiteral("VALOR_MORA")) +
                 ItemValor(QStringLiteral("TAXA_BOLETO")) + ItemValor(QStringLiteral("DESPESAS"));
    const kavra::DateTime pagamento = DataPagamento();
    const kavra::DateTime hoje = HojeDaGravacao();
    Deducoes = ItemValor(QStringLiteral("ABATIMENTO"));
    // An empty discount date reads as day 0, before any payment date.
    if (ItemData(QStringLiteral("DATA_DESCONTO1")) >= pagamento) {
        const double desconto = ItemValor(QStringLiteral("DESCONTO"));
        Deducoes += Item(QStringLiteral("TIPO_DESCONTO")) == u"P" ? ValorPago * desconto / 100 : desconto;
    }
    const kavra::DateTime original = ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
    if (original >= pagamento && hoje < original)
        Deducoes += ItemValor(QStringLiteral("DESCONTO_DIARIO")) * (original.dateOnly() - hoje);
}

// The lotes the items' records are formatted under, one part of the file
// for each row of Q_Lote: a service and form may have more than one.
void Cnab240Job::PreparaRegistros() {
    m_formatados.clear();
    Query &lote = Lote();
    for (lote.first(); !lote.eof(); lote.next()) {
        auto l = std::make_unique<LoteFormatado>();
        l->linha.finalidade = Texto(lote, QStringLiteral("finalidade_doc"));
        l->linha.modalidade = Texto(lote, QStringLiteral("modalidade_pagamento"));
        l->linha.numero = Texto(lote, QStringLiteral("numero_lote"));
        LoteDe(*l->linha.finalidade, *l->linha.modalidade).formatados.append(int(m_formatados.size()));
        m_formatados.push_back(std::move(l));
    }
    lote.first();
}

void Cnab240Job::RetomaLote(const LoteFormatado &L) {
    QtdeRegistrosLote = L.qtdeRegistros;
    NumeroSegmento = L.numeroSegmento;
    ValorTotalLote = L.valorTotal;
    RetomaSomasDoLote(L.somas);
}

// The item goes into every lote of its service and form, as the walk would
// write it there (RegistraItem found them); an item whose form or service is
// empty belongs to none (step 2 refuses it).
void Cnab240Job::GuardaRegistrosDoItem() {
    for (const int i : std::as_const(m_formatadosDoItem)) {
        LoteFormatado &l = *m_formatados[size_t(i)];
        // Lent to the walk and given back with what its records worked out
        // once: moved, not copied, an item.
        m_linhaLote = std::move(l.linha);
        RetomaLote(l);
        FormataEm(l.trecho, [this] { GravaItem(); });
        l.linha = std::move(*m_linhaLote);
        l.qtdeRegistros = QtdeRegistrosLote;
        l.numeroSegmento = NumeroSegmento;
        l.valorTotal = ValorTotalLote;
        l.somas = SomasDoLote();
    }
    m_linhaLote.reset();
}

void Cnab240Job::LeLotes() {
    Query &lote = Lote();
    lote.close();
    lote.paramByName(QStringLiteral("sequencial_pagamento"))
        .setAsFloat(Valor(Pagamento(), QStringLiteral("sequencial_pagamento")));
    lote.open();
}

void Cnab240Job::GravaControle(const QString &Linha) {
    GravaLinha(Linha);
    Senha().QtdeRegistrosControle += 1;
    Senha().QtdeRegistrosArquivo += 1;
}

// The current item's segments and its counters.
void Cnab240Job::GravaItem() {
    PreparaItem();
    NumeroSegmento += 1;
    // Its lote has its service and form, under which RegistraItem asked.
    const QStringList segmentos =
        m_itemDosSegmentos != 0 && m_itemDosSegmentos == NumeroDoItem() ? m_segmentosDoItem : SegmentosItem();
    const std::span<const IdentificadorSegmento> todos = Identificadores();
    const QString forma = todos.empty() ? QString() : ModalidadeLote();
    for (int i = 0; i < segmentos.size(); ++i) {
        if (i > 0) {
            if (NumeraCadaSegmento()) NumeroSegmento += 1;
            QtdeRegistrosDetalhe += 1;
            QtdeRegistrosLote += 1;
            Senha().QtdeRegistrosArquivo += 1;
        }
        m_identificadoresDoSegmento.clear();
        for (const IdentificadorSegmento &id : todos)
            if (id.segmento == segmentos[i] && (id.modalidade.isEmpty() || id.modalidade == forma))
                m_identificadoresDoSegmento.append(id.campo);
        GravaLinha(Segmento(segmentos[i]));
    }
    m_identificadoresDoSegmento.clear();
    QtdeRegistrosDetalhe += 1;
    QtdeRegistrosLote += 1;
    Senha().QtdeRegistrosArquivo += 1;
    ValorTotalLote += ValorLoteItem();
    if (!segmentos.isEmpty()) Senha().ValorTotalGerado += ValorPagoItem();
}

void Cnab240Job::GravaRegistros() {
    Query &lote = Lote();
    // Off the lote rows (the file trailer, or a failure on the way) the
    // columns are read from the query again.
    struct FimDaLinha {
        std::optional<LinhaLote> &linha;
        ~FimDaLinha() { linha.reset(); }
    } fim{m_linhaLote};
    QtdeRegistrosLote = 1;
    ValorTotalLote = 0;
    HeaderGravado = false;
    size_t linha = 0;
    for (lote.first(); !lote.eof(); lote.next(), ++linha) {
        m_linhaLote.emplace();
        const QString finalidade = FinalidadeLote();
        const QString modalidade = ModalidadeLote();
        m_loteAtual = LoteVisto(finalidade, modalidade);
        if (m_loteAtual.quantidade == 0 && OmiteLoteVazio) continue;

        if (!HeaderGravado) {
            HeaderGravado = true;
            GravaControle(HeaderArquivo());
        }
        GravaControle(HeaderLote());
        QtdeRegistrosLote += 1;

        // The lote's items as step 2 formatted them, and the walk's state
        // after them (or where a failure stopped them, which is thrown).
        NumeroSegmento = 0;
        if (linha < m_formatados.size()) {
            RetomaLote(*m_formatados[linha]);
            GravaTrecho(m_formatados[linha]->trecho, true);
        }
        GravaControle(TrailerLote());
        QtdeRegistrosLote = 1;
        ValorTotalLote = 0;
    }
    m_linhaLote.reset();   // the trailer stands past the last row
    Senha().QtdeRegistrosControle += 1;
    Senha().QtdeRegistrosArquivo += 1;
    GravaLinha(TrailerArquivo());
}

// ---------------------------------------------------------------- no lotes

void RemessaSemLotesJob::IniciaRegistros() {
    GravaLinha(Header());
    NumeroRegistro = 1;
    Senha().ValorTotalGerado = 0;
    QtdeRegistrosDetalhe = 0;
    Senha().ValorTotalPagamento = TemItem() ? ItemValor(QStringLiteral("valor_total")) : 0;
}

void RemessaSemLotesJob::FormataItem() {
    NumeroRegistro += 1;
    const ValoresItem valores = ValoresDoItem();
    GravaLinha(Detalhe(valores));
    Senha().ValorTotalGerado += valores.pago;
    QtdeRegistrosDetalhe += 1;
}

void RemessaSemLotesJob::GravaRegistros() {
    GravaTrechoDoArquivo();
    NumeroRegistro += 1;
    GravaLinha(Trailer());
}
