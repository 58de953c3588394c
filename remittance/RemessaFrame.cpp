#include "remittance/RemessaFrame.h"

#include "frame/Rotinas.h"
#include "platform/ui/CheckCGC.h"
#include "platform/ui/CheckCPF.h"
#include "frame/U_KAVRA.h"
#include "host_api/TF_Enviar_Pagamento_Banco.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/Exception.h"
#include "platform/core/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_Relatorio_Log_Remessa_Pagfor.h"
#include "platform/core/DueDateFactor.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>

#include <exception>
#include <memory>

using kavra::db::Query;

namespace {

kavra::ui::Dialogs &dialogs() { return kavra::ui::Application::instance().dialogs(); }

} // namespace

RemessaJob::RemessaJob(TF_Enviar_Pagamento_Banco **Envio, TF_Enviar_Pagamento_Banco_Senha *Senha,
                       VariacaoRemessa Variacao)
    : m_variacao(std::move(Variacao)), m_envio(Envio), m_senha(Senha) {}

RemessaJob::~RemessaJob() = default;

Query &RemessaJob::Arquivo() const { return *Envio().Q_Arquivo; }
Query &RemessaJob::Pagamento() const { return *Envio().Q_Pagamento; }
Query &RemessaJob::Parametro() const { return *Envio().Q_Parametro; }
Query &RemessaJob::Lote() const { return *Envio().Q_Lote; }

QString RemessaJob::Texto(Query &Query, const QString &Column) { return Query.fieldByName(Column).asString(); }
double RemessaJob::Valor(Query &Query, const QString &Column) { return Query.fieldByName(Column).asFloat(); }
kavra::DateTime RemessaJob::Data(Query &Query, const QString &Column) {
    return Query.fieldByName(Column).asDateTime();
}

kavra::db::Field &RemessaJob::Coluna(const QString &Column) const {
    // Keyed by where the name's text lives: the layouts ask with literals,
    // so a lookup costs no hashing of the text; the text is compared still,
    // in case a freed name's buffer now holds another.
    Query &q = Arquivo();
    const auto it = m_colunas.constFind(Column.constData());
    if (it != m_colunas.constEnd() && it->nome == Column && it->posicao < q.fieldCount()) return q.field(it->posicao);
    kavra::db::Field &f = q.fieldByName(Column);
    m_colunas.insert(Column.constData(), {Column, f.index()});
    return f;
}

QString RemessaJob::Item(const QString &Column) const { return Coluna(Column).asString(); }
double RemessaJob::ItemValor(const QString &Column) const { return Coluna(Column).asFloat(); }
kavra::DateTime RemessaJob::ItemData(const QString &Column) const { return Coluna(Column).asDateTime(); }

QString RemessaJob::Tag(const QString &FirstKeyword) const {
    return FirstKeyword + QStringLiteral(" /*PRG ") + m_variacao.programa + QStringLiteral("*/");
}

void RemessaJob::Log(const QString &Mensagem) {
    const bool transferencia = Item(QStringLiteral("tipo")) == u"T";
    GravaLogRemessaPagfor(Senha(), Mensagem, transferencia ? 0 : ItemValor(QStringLiteral("sequencial_titulo_pagar")),
                          transferencia ? 0 : ItemValor(QStringLiteral("codigo_fornecedor")), m_execucao);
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

bool RemessaJob::CreditoEmConta(const QString &Modalidade) const {
    // Credit to a current or savings account, salary card, DOC/TED.
    static const QSet<QString> credito{QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("04"),
                                       QStringLiteral("05"), QStringLiteral("41"), QStringLiteral("43")};
    return credito.contains(Modalidade);
}

void RemessaJob::GravaLinha(const QString &Linha) { ArquivoRemessa.WriteLine(Linha); }

void RemessaJob::AbreItens(const QStringList &Where, const QString &Modalidade, const QString &Finalidade) {
    m_colunas.clear();
    Query &q = Arquivo();
    q.close();
    q.sql().clear();
    q.sql().setText(Envio().SQLArquivo);
    for (const QString &line : Where) q.sql().add(line);
    q.paramByName(QStringLiteral("sequencial_pagamento"))
        .setAsFloat(Valor(Pagamento(), QStringLiteral("sequencial_pagamento")));
    q.paramByName(QStringLiteral("data_pagamento")).setAsDateTime(Data(Pagamento(), QStringLiteral("data_pagamento")));
    if (!Where.isEmpty()) {
        q.paramByName(QStringLiteral("modalidade_pagamento")).setAsString(Modalidade);
        if (auto *p = q.params().findParam(QStringLiteral("finalidade_doc"))) p->setAsString(Finalidade);
    }
    q.open();
}

void RemessaJob::Executa() {
    RecusaDentroDeTransacao();
    if (AssentaEnvioInterrompido()) return;
    RecusaLoteEnviado();
    Passo1AbreItens();
    Passo2Valida();
    Passo3RelatorioECancela();
    Passo4NomeiaEAbre();
    try {
        Passo5a7();
    } catch (...) {
        DescartaArquivo();
        throw;
    }
}

// Step 1: the batch's items, and every counter this job uses back at zero,
// whatever an earlier job on the same screens left.
void RemessaJob::Passo1AbreItens() {
    AntesDeValidar();
    AbreItens();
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
}

// Step 2: every rejection of every item is logged; none stops the walk.
void RemessaJob::Passo2Valida() {
    ValidaEmpresa();
    Query &item = Arquivo();
    const bool validaCnpjCpf =
        m_variacao.validaCnpjCpf && LeConfiguracao(QStringLiteral("validar_cnpj_cpf")).toInt() == 1;
    double total = 0;
    for (item.first(); !item.eof(); item.next()) {
        total += ItemValor(QStringLiteral("VALOR_BRUTO"));
        ValidaFavorecido();
        const bool documento = Item(QStringLiteral("tipo")) == u"D";
        if (documento) {
            Query liquidado(QStringLiteral("Data_Base"));
            liquidado.sql().add(Tag(QStringLiteral("SELECT")) +
                                QStringLiteral(" sequencial_titulo_pagar, codigo_fornecedor from kavra_fin.Titulo_Pagar "));
            liquidado.sql().add(QStringLiteral("  where sequencial_titulo_pagar = :sequencial"));
            liquidado.sql().add(QStringLiteral("    and data_baixa is not null"));
            liquidado.paramByName(QStringLiteral("sequencial"))
                .setAsFloat(ItemValor(QStringLiteral("sequencial_titulo_pagar")));
            liquidado.open();
            if (!liquidado.isEmpty())
                GravaLogRemessaPagfor(Senha(), QStringLiteral("Título já está liquidado!"),
                                      Valor(liquidado, QStringLiteral("sequencial_titulo_pagar")),
                                      Valor(liquidado, QStringLiteral("codigo_fornecedor")), m_execucao);

            if (validaCnpjCpf) {
                Query tipo(QStringLiteral("Data_Base"));
                tipo.sql().add(Tag(QStringLiteral("select")) + QStringLiteral(" tipo_pessoa from kavra_mat.fornecedor"));
                tipo.sql().add(QStringLiteral(" where codigo_fornecedor = :codigo"));
                tipo.paramByName(QStringLiteral("codigo")).setAsFloat(ItemValor(QStringLiteral("codigo_fornecedor")));
                tipo.open();
                const QString cgc = Item(QStringLiteral("cgc_fornecedor"));
                if (Texto(tipo, QStringLiteral("tipo_pessoa")) != u"F") {
                    Senha().CheckCGC1->setCGC(cgc);
                    if (!Senha().CheckCGC1->Valid()) Log(QStringLiteral("CNPJ ") + cgc + QStringLiteral(" está inválido!"));
                } else {
                    Senha().CheckCPF1->setCPF(cgc);
                    if (!Senha().CheckCPF1->Valid()) Log(QStringLiteral("CPF ") + cgc + QStringLiteral(" está inválido!"));
                }
            }
            ValidaItem();
        }
        ValidaLinha();
        const QString modalidade = Item(QStringLiteral("modalidade_pagamento")).trimmed();
        if (documento || m_variacao.modalidadeEmTransferencias) {
            if (modalidade.isEmpty()) Log(m_variacao.modalidadeVazia);
        }
        // An item that would get no record is not left out of the file
        // silently: the batch is refused instead.
        if (Item(QStringLiteral("finalidade_doc")).trimmed().isEmpty())
            Log(QStringLiteral("Finalidade (serviço) do pagamento não preenchida!"));
        if (modalidade.isEmpty()) {
            if (!documento && !m_variacao.modalidadeEmTransferencias)
                Log(m_variacao.modalidadeVazia);
        } else if (!ModalidadeAceita(modalidade)) {
            Log(QStringLiteral("Modalidade de pagamento ") + modalidade +
                QStringLiteral(" não é aceita no arquivo de remessa deste banco!"));
        }
    }
    Senha().ValorTotalPagamento = total;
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
    if (!erro.isEmpty()) GravaLogRemessaPagfor(Senha(), erro, 0, 0, m_execucao);
}

// What every item needs whatever the layout: something to pay, someone to
// pay, and for a credit the payee's bank.
void RemessaJob::ValidaFavorecido() {
    const kavra::db::Field &valor = Coluna(QStringLiteral("VALOR_BRUTO"));
    if (valor.isNull() || valor.asFloat() <= 0) Log(QStringLiteral("Valor do pagamento inválido ou não preenchido!"));
    if (Item(QStringLiteral("razao_social_favorecido")).trimmed().isEmpty())
        Log(QStringLiteral("Nome do favorecido não preenchido!"));
    if (CreditoEmConta(Item(QStringLiteral("modalidade_pagamento")).trimmed()) &&
        Item(QStringLiteral("codigo_banco_fornecedor")).trimmed().toLongLong() <= 0)
        Log(QStringLiteral("Banco do favorecido não preenchido!"));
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
    // of one payment date never propose the same name.
    const auto proposta = [&] {
        Query &remessa = *Envio().Q_Remessa;
        remessa.close();
        remessa.paramByName(QStringLiteral("data")).setAsDateTime(Data(Pagamento(), QStringLiteral("data_pagamento")));
        remessa.open();
        m_nomePuro = QStringLiteral("PG") +
                     kavra::ptbr::formatDateTime(QStringLiteral("ddmm"), kavra::DateTime::today()) +
                     CompletaZerosEsquerda(QString::number(remessa.fieldByName(QStringLiteral("remessa")).asInteger()), 2);
        m_caminho = diretorio + m_nomePuro + m_variacao.extensao;
        return !CaminhoOcupado(m_caminho);
    };
    const auto escolhida = [&] { return !CaminhoOcupado(m_caminho); };
    bool reservado = ReservaArquivo(proposta);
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
    if (m_variacao.protecao == P::Nenhuma) {
        PreparaRegistros();
        GravaRegistros();
        Passo6FechaEVerifica();
        Passo7AtualizaLote();
        return;
    }
    std::exception_ptr falha;
    try {
        PreparaRegistros();
        if (m_variacao.protecao == P::FinallySilenciosa) {
            try {
                GravaRegistros();
            } catch (...) {
                // Writing stops at the failing field; the check reports the
                // incomplete file.
            }
        } else {
            GravaRegistros();
        }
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

QString Cnab240Job::ModalidadeLote() const { return Texto(Lote(), QStringLiteral("modalidade_pagamento")); }
QString Cnab240Job::FinalidadeLote() const { return Texto(Lote(), QStringLiteral("finalidade_doc")); }

QString NomeMaiusculo(const QString &S, int N) {
    return RemoveAcentos(CompletaEspacosDireita(Primeiros(S, N).toUpper(), N));
}
QString SemAcentoMaiusculo(const QString &S, int N) {
    return CompletaEspacosDireita(Primeiros(RemoveAcentos(S), N).toUpper(), N);
}
QString CodigoPessoa(const QString &Tipo) { return Tipo == u"F" ? QStringLiteral("1") : QStringLiteral("2"); }

void Cnab240Job::AcrescimosEDeducoes(double &Acrescimos, double &Deducoes) const {
    Acrescimos = 0;
    Deducoes = 0;
    if (Item(QStringLiteral("tipo")) != u"D") return;
    double encargo1 = ItemValor(QStringLiteral("DESPESAS"));
    double encargo2 = 0;
    if (ItemValor(QStringLiteral("DIAS_ATRASO")) > 0) {
        const double multa = ItemValor(QStringLiteral("MULTA"));
        const double mora = ItemValor(QStringLiteral("VALOR_MORA"));
        if (encargo1 == 0) {
            encargo1 = multa;
            encargo2 = mora;
        } else if (multa > 0) {
            encargo2 = multa;
        } else if (ItemValor(QStringLiteral("MORA_DIARIA")) > 0) {
            encargo2 = mora;
        }
    }
    Acrescimos = encargo1 + encargo2;

    const kavra::DateTime pagamento = Data(Pagamento(), QStringLiteral("data_pagamento"));
    const kavra::DateTime hoje = kavra::DateTime::today();
    const kavra::DateTime original = ItemData(QStringLiteral("DATA_VENCIMENTO_ORIGINAL"));
    const double pago = ItemValor(QStringLiteral("VALOR_BRUTO"));
    const double desconto = ItemValor(QStringLiteral("DESCONTO"));
    const double diario = ItemValor(QStringLiteral("DESCONTO_DIARIO"));
    const double fixo = Item(QStringLiteral("TIPO_DESCONTO")) == u"P" ? pago * desconto / 100 : desconto;
    const double porDia = diario * (original.dateOnly() - hoje);
    const bool noPrazoDoDesconto = ItemData(QStringLiteral("DATA_DESCONTO1")) >= pagamento;
    double deducao1 = std::max(ItemValor(QStringLiteral("ABATIMENTO")), 0.0);
    double deducao2 = 0;
    if (deducao1 == 0) {
        if (noPrazoDoDesconto) deducao1 = fixo;
        if (original >= pagamento && diario > 0 && hoje < original) deducao2 = porDia;
    } else if (noPrazoDoDesconto && desconto > 0) {
        deducao2 = fixo;
    } else if (original >= pagamento && diario > 0) {
        deducao2 = porDia;
    }
    Deducoes = deducao1 + deducao2;
}

QString Cnab240Job::FechoHeaderArquivo(const QString &Versao) const {
    const kavra::DateTime agora = kavra::DateTime::now();
    Registro r;
    r.B(10).L(QStringLiteral("1"));
    r.Data(agora);
    r.L(kavra::ptbr::formatDateTime(QStringLiteral("hhnnss"), agora));
    r.N(Texto(Pagamento(), QStringLiteral("numero_pagamento")), 6);
    r.L(Versao).L(QStringLiteral("00000")).B(69);
    return r.texto();
}

Registro Cnab240Job::InicioHeaderLote(const QString &Banco, const QString &Finalidade, const QString &Versao) const {
    Registro r;
    r.L(Banco).N(Texto(Lote(), QStringLiteral("numero_lote")), 4).L(QStringLiteral("1")).L(QStringLiteral("C"));
    r.N(Finalidade, 2).N(ModalidadeLote(), 2).L(Versao).B(1);
    return r;
}

QString Cnab240Job::EnderecoEmpresaLote(const QString &Numero) const {
    Query &p = Parametro();
    Registro r;
    r.L(NomeMaiusculo(Texto(p, QStringLiteral("endereco")), 30));
    r.A(Numero, 20);
    r.L(NomeMaiusculo(Texto(p, QStringLiteral("cidade")), 20));
    r.N(Texto(p, QStringLiteral("cep")), 5);
    r.N(Texto(p, QStringLiteral("complemento_cep")), 3);
    r.L(NomeMaiusculo(Texto(p, QStringLiteral("uf")), 2));
    return r.texto();
}

Registro Cnab240Job::InicioTrailerArquivo(const QString &Banco) const {
    Registro r;
    r.L(Banco).L(QStringLiteral("9999")).L(QStringLiteral("9")).B(9);
    r.N(Lote().isEmpty() ? QString() : Texto(Lote(), QStringLiteral("qtde_lotes")), 6);
    r.N(qint64(Senha().QtdeRegistrosArquivo), 6);
    return r;
}

QString Cnab240Job::TrailerLoteComum(const QString &Banco) const {
    Registro r;
    r.L(Banco).N(Texto(Lote(), QStringLiteral("numero_lote")), 4).L(QStringLiteral("5")).B(9);
    r.N(qint64(QtdeRegistrosLote), 6);
    r.Centavos(ValorTotalLote, 18).Zeros(18).Zeros(6).B(175);
    return r.texto();
}

Registro Cnab240Job::InicioDetalhe(const QString &Banco, const QString &Codigo) const {
    Registro r;
    r.N(Banco, 3).N(Texto(Lote(), QStringLiteral("numero_lote")), 4).L(QStringLiteral("3")).N(NumeroSegmento, 5);
    r.A(Codigo, 1);
    return r;
}

QString Cnab240Job::PartesJ52() const {
    Registro r;
    r.L(CodigoPessoa(Item(QStringLiteral("TIPO_PESSOA_PAGADOR"))));
    r.N(Primeiros(SomenteNumeros(Item(QStringLiteral("CNPJ_CPF_PAGADOR"))), 15), 15);
    r.L(SemAcentoMaiusculo(Item(QStringLiteral("RAZAO_SOCIAL_PAGADOR")), 40));
    r.L(CodigoPessoa(Item(QStringLiteral("TIPO_PESSOA_FAVORECIDO"))));
    r.N(Primeiros(SomenteNumeros(Item(QStringLiteral("CNPJ_FAVORECIDO"))), 15), 15);
    r.L(SemAcentoMaiusculo(Item(QStringLiteral("RAZAO_SOCIAL_FAVORECIDO")), 40));
    return r.texto();
}

QString Cnab240Job::SacadorJ52() const {
    Registro r;
    r.L(CodigoPessoa(Item(QStringLiteral("TIPO_PESSOA_SACADOR"))));
    r.N(Primeiros(SomenteNumeros(Item(QStringLiteral("CNPJ_CPF_SACADOR"))), 15), 15);
    r.L(SemAcentoMaiusculo(Item(QStringLiteral("RAZAO_SOCIAL_SACADOR")), 40));
    r.B(53);
    return r.texto();
}

QString Cnab240Job::SegmentoJ52() const {
    Registro r = InicioDetalhe(Texto(Parametro(), QStringLiteral("codigo_banco")), QStringLiteral("J"));
    r.B(1).L(QStringLiteral("00")).L(QStringLiteral("52"));
    r.L(PartesJ52()).L(SacadorJ52());
    return r.texto();
}

QString Cnab240Job::CodigoBarrasInformado() const {
    return CompletaZerosEsquerda(Item(QStringLiteral("codigo_banco_fornecedor")), 3) + QStringLiteral("9") +
           CompletaZerosEsquerda(Primeiros(Item(QStringLiteral("DIGITO_CODIGO_BARRA")), 1), 1) +
           CompletaZerosEsquerda(Item(QStringLiteral("fator_vencimento")), 4) +
           MascaraCentavos(ItemValor(QStringLiteral("VALOR_DOCUMENTO")), 10) +
           CompletaEspacosDireita(RemoveAcentos(Item(QStringLiteral("campo_livre"))).toUpper(), 25);
}

QString Cnab240Job::CodigoBarrasMontado() const {
    if (ItemValor(QStringLiteral("VALOR_DOCUMENTO")) != 0) return CodigoBarrasInformado();
    const QString banco = CompletaZerosEsquerda(Item(QStringLiteral("codigo_banco_fornecedor")), 3);
    const QString livre = CompletaEspacosDireita(RemoveAcentos(Item(QStringLiteral("campo_livre"))).toUpper(), 25);
    QString codigo = banco + QStringLiteral("9") + QStringLiteral("0") +
                     CompletaZerosEsquerda(QString::number(kavra::dueDateFactor(
                                               ItemData(QStringLiteral("DATA_VENCIMENTO_SEM_FORMATO")))),
                                           4) +
                     MascaraCentavos(ItemValor(QStringLiteral("VALOR_BRUTO")), 10) + livre;
    if (codigo.size() != 44) throw kavra::Exception(u"'"_qs + codigo + u"' não é um código de barras válido"_qs);
    std::array<int, 44> digitos{};
    for (int i = 0; i < 44; ++i) {
        const QChar c = codigo.at(i);
        if (!c.isDigit()) throw kavra::Exception(u"'"_qs + codigo + u"' não é um código de barras válido"_qs);
        digitos[size_t(i)] = c.digitValue();
    }
    codigo[4] = QChar(u'0' + kavra::barcodeGeneralDigit(digitos));
    return codigo;
}

QString Cnab240Job::SegmentoW(const QString &Banco) const {
    Registro r = InicioDetalhe(Banco, QStringLiteral("W"));
    r.L(QStringLiteral("1")).L(QStringLiteral("1")).B(80).B(80).L(QStringLiteral("01"));
    r.A(Primeiros(Item(QStringLiteral("codigo_receita_tributo")), 6), 6);
    r.A(Primeiros(Item(QStringLiteral("tipo_contribuinte")), 2), 2);
    r.A(Primeiros(SomenteAlfanumericos(Item(QStringLiteral("id_contribuinte"))), 14), 14);
    r.A(Primeiros(Item(QStringLiteral("id_fgts")), 16), 16);
    r.N(Primeiros(Item(QStringLiteral("numero_lacre_conect_social")), 9), 9);
    r.N(Primeiros(Item(QStringLiteral("digito_lacre_conect_social")), 2), 2);
    r.B(13);
    return r.texto();
}

void Cnab240Job::PreparaRegistros() {
    QtdeRegistrosLote = 1;
    ValorTotalLote = 0;
    HeaderGravado = false;
    Query &lote = Lote();
    lote.close();
    lote.paramByName(QStringLiteral("sequencial_pagamento"))
        .setAsFloat(Valor(Pagamento(), QStringLiteral("sequencial_pagamento")));
    lote.open();

    // The items step 1 read, grouped by lote in one pass, so no lote reads
    // the batch again. An item whose form or service is empty belongs to no
    // lote (step 2 has refused it already).
    m_itensDoLote.clear();
    Query &item = Arquivo();
    kavra::db::Field &finalidade = Coluna(QStringLiteral("FINALIDADE_DOC"));
    kavra::db::Field &modalidade = Coluna(QStringLiteral("MODALIDADE_PAGAMENTO"));
    for (item.first(); !item.eof(); item.next())
        if (!finalidade.isNull() && !modalidade.isNull())
            m_itensDoLote[{finalidade.asString(), modalidade.asString()}].append(item.recNo());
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
    const QStringList segmentos = SegmentosItem();
    for (int i = 0; i < segmentos.size(); ++i) {
        if (i > 0) {
            if (NumeraCadaSegmento()) NumeroSegmento += 1;
            QtdeRegistrosDetalhe += 1;
            QtdeRegistrosLote += 1;
            Senha().QtdeRegistrosArquivo += 1;
        }
        GravaLinha(Segmento(segmentos[i]));
    }
    QtdeRegistrosDetalhe += 1;
    QtdeRegistrosLote += 1;
    Senha().QtdeRegistrosArquivo += 1;
    ValorTotalLote += ValorLoteItem();
    if (!segmentos.isEmpty()) Senha().ValorTotalGerado += ValorPagoItem();
}

void Cnab240Job::GravaRegistros() {
    Query &lote = Lote();
    Query &item = Arquivo();
    for (lote.first(); !lote.eof(); lote.next()) {
        // On the lote's first item, so the lote header can read it.
        const QList<int> posicoes = m_itensDoLote.value({FinalidadeLote(), ModalidadeLote()});
        if (!posicoes.isEmpty()) item.setRecNo(posicoes.first());

        if (!HeaderGravado) {
            HeaderGravado = true;
            GravaControle(HeaderArquivo());
        }
        GravaControle(HeaderLote());
        QtdeRegistrosLote += 1;

        NumeroSegmento = 0;
        for (const int posicao : posicoes) {
            item.setRecNo(posicao);
            GravaItem();
        }
        GravaControle(TrailerLote());
        QtdeRegistrosLote = 1;
        ValorTotalLote = 0;
    }
    Senha().QtdeRegistrosControle += 1;
    Senha().QtdeRegistrosArquivo += 1;
    GravaLinha(TrailerArquivo());
}
