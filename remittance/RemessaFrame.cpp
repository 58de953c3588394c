#include "remittance/RemessaFrame.h"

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

#include <QDir>
#include <QFileInfo>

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

QString RemessaJob::Tag(const QString &FirstKeyword) const {
    return FirstKeyword + QStringLiteral(" /*PRG ") + m_variacao.programa + QStringLiteral("*/");
}

void RemessaJob::Log(const QString &Mensagem) {
    const bool transferencia = Item(QStringLiteral("tipo")) == u"T";
    GravaLogRemessaPagfor(Senha(), Mensagem, transferencia ? 0 : ItemValor(QStringLiteral("sequencial_titulo_pagar")),
                          transferencia ? 0 : ItemValor(QStringLiteral("codigo_fornecedor")));
}

void RemessaJob::GravaLinha(const QString &Linha) { ArquivoRemessa.WriteLine(Linha); }

void RemessaJob::AbreItens(const QStringList &Where, const QString &Modalidade, const QString &Finalidade) {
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
    Passo1AbreItens();
    Passo2Valida();
    Passo3RelatorioECancela();
    Passo4NomeiaEAbre();
    Passo5a7();
}

// Step 1: the batch's items, and every counter this job uses back at zero,
// whatever an earlier job on the same screens left.
void RemessaJob::Passo1AbreItens() {
    AbreItens();
    ErroArquivoRemessa = 0;
    QtdeRegistrosDetalhe = 0;
    Senha().ValorTotalPagamento = 0;
    Senha().ValorTotalGerado = 0;
    Senha().QtdeRegistrosControle = 0;
    Senha().QtdeRegistrosArquivo = 0;
    if (m_variacao.apagaLog) {
        Query q(QStringLiteral("Data_Base"));
        q.sql().add(QStringLiteral("DELETE KAVRA_FIN.LOG_REMESSA_PAGFOR"));
        q.execSql();
    }
}

// Step 2: every rejection of every item is logged; none stops the walk.
void RemessaJob::Passo2Valida() {
    Query &item = Arquivo();
    const bool validaCnpjCpf =
        m_variacao.validaCnpjCpf && LeConfiguracao(QStringLiteral("validar_cnpj_cpf")).toInt() == 1;
    double total = 0;
    for (item.first(); !item.eof(); item.next()) {
        total += ItemValor(QStringLiteral("VALOR_BRUTO"));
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
                                      Valor(liquidado, QStringLiteral("codigo_fornecedor")));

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
        const QString modalidade = Item(QStringLiteral("modalidade_pagamento")).trimmed();
        if (documento || m_variacao.modalidadeEmTransferencias) {
            if (modalidade.isEmpty()) Log(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
        }
        // An item that would get no record is not left out of the file
        // silently: the batch is refused instead.
        if (Item(QStringLiteral("finalidade_doc")).trimmed().isEmpty())
            Log(QStringLiteral("Finalidade (serviço) do pagamento não preenchida!"));
        if (modalidade.isEmpty()) {
            if (!documento && !m_variacao.modalidadeEmTransferencias)
                Log(QStringLiteral("Modalidade de pagamento inválida ou não preenchida!"));
        } else if (!ModalidadeAceita(modalidade)) {
            Log(QStringLiteral("Modalidade de pagamento ") + modalidade +
                QStringLiteral(" não é aceita no arquivo de remessa deste banco!"));
        }
    }
    Senha().ValorTotalPagamento = total;
}

// Step 3: any row in the log cancels the job after the report.
void RemessaJob::Passo3RelatorioECancela() {
    {
        Query log(QStringLiteral("Data_Base"));
        log.sql().add(Tag(QStringLiteral("Select")) + QStringLiteral(" * from kavra_fin.log_remessa_pagfor"));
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
    Query &remessa = *Envio().Q_Remessa;
    remessa.close();
    remessa.paramByName(QStringLiteral("data")).setAsDateTime(Data(Pagamento(), QStringLiteral("data_pagamento")));
    remessa.open();

    const QString diretorio = DiretorioLocal(Texto(parametro, QStringLiteral("diretorio_arquivo_remessa")));
    m_nomePuro = QStringLiteral("PG") + kavra::ptbr::formatDateTime(QStringLiteral("ddmm"), kavra::DateTime::today()) +
                 CompletaZerosEsquerda(QString::number(remessa.fieldByName(QStringLiteral("remessa")).asInteger()), 2);
    m_caminho = diretorio + m_nomePuro + m_variacao.extensao;
    while (QFileInfo::exists(m_caminho)) {
        dialogs().warning(QStringLiteral("O arquivo ") + m_caminho +
                          QStringLiteral(" já existe no diretório! Por favor, digite outro nome!"));
        Senha().OpenDialog1->FileName = m_caminho;
        if (!Senha().OpenDialog1->Execute()) throw kavra::Abort();
        m_caminho = Senha().OpenDialog1->FileName;
        m_nomePuro = QFileInfo(m_caminho).completeBaseName();
    }
    // Only the name is upper-cased: the directory is the site's, as stored.
    const QFileInfo destino(m_caminho);
    const QString pasta = m_caminho.left(m_caminho.size() - destino.fileName().size());
    ArquivoRemessa.AssignFile(pasta + destino.fileName().toUpper());
    ArquivoRemessa.Rewrite();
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
    ArquivoRemessa.CloseFile();
    VerificaArquivoRemessa(Senha(), Envio());
}

// Step 7: the counter of the batch's account, the file name and the state
// together, or none of them.
void RemessaJob::Passo7AtualizaLote() {
    if (ErroArquivoRemessa != 0) return;
    kavra::db::Database *db = kavra::db::Database::find(QStringLiteral("Data_Base"));
    if (!db) throw kavra::Exception(QStringLiteral("Banco de dados Data_Base não encontrado."));
    const double sequencial = Valor(Pagamento(), QStringLiteral("sequencial_pagamento"));
    db->startTransaction();
    try {
        Query contador(QStringLiteral("Data_Base"));
        contador.sql().add(Tag(QStringLiteral("UPDATE")) + QStringLiteral(" KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO "));
        contador.sql().add(QStringLiteral("   SET SEQUENCIAL_PAGA_ELETRONICO = NVL(SEQUENCIAL_PAGA_ELETRONICO,0) + 1 "));
        contador.sql().add(QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL"));
        contador.paramByName(QStringLiteral("SEQUENCIAL"))
            .setAsFloat(Valor(Pagamento(), QStringLiteral("sequencial_conta_corrente")));
        contador.execSql();

        Query nome(QStringLiteral("Data_Base"));
        nome.sql().add(Tag(QStringLiteral("UPDATE")) + QStringLiteral(" KAVRA_FIN.PAGAMENTO_ELETRONICO "));
        nome.sql().add(QStringLiteral("   SET NOME_ARQUIVO = :nome_arquivo_puro "));
        nome.sql().add(QStringLiteral("WHERE SEQUENCIAL_PAGAMENTO = :sequencial_pagamento "));
        nome.paramByName(QStringLiteral("nome_arquivo_puro")).setAsString(m_nomePuro);
        nome.paramByName(QStringLiteral("sequencial_pagamento")).setAsFloat(sequencial);
        nome.execSql();

        Query situacao(QStringLiteral("Data_Base"));
        situacao.sql().add(Tag(QStringLiteral("UPDATE")) + QStringLiteral(" KAVRA_FIN.PAGAMENTO_ELETRONICO "));
        situacao.sql().add(QStringLiteral("   SET SITUACAO = 'E' "));
        situacao.sql().add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :sequencial_pagamento"));
        situacao.paramByName(QStringLiteral("sequencial_pagamento")).setAsFloat(sequencial);
        situacao.execSql();
        db->commit();
    } catch (...) {
        db->rollback();
        throw;
    }
    dialogs().information(QStringLiteral("Arquivo ") + m_caminho + QStringLiteral(" gerado !"));
}

// ---------------------------------------------------------------- CNAB 240

QString Cnab240Job::ModalidadeLote() const { return Texto(Lote(), QStringLiteral("modalidade_pagamento")); }
QString Cnab240Job::FinalidadeLote() const { return Texto(Lote(), QStringLiteral("finalidade_doc")); }

void Cnab240Job::PreparaRegistros() {
    QtdeRegistrosLote = 1;
    ValorTotalLote = 0;
    HeaderGravado = false;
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

void Cnab240Job::GravaRegistros() {
    Query &lote = Lote();
    for (lote.first(); !lote.eof(); lote.next()) {
        // The lote's items first, so the lote header can read them.
        const QString finalidade = FinalidadeLote();
        QStringList where{QStringLiteral("WHERE V.MODALIDADE_PAGAMENTO = :MODALIDADE_PAGAMENTO ")};
        where << (finalidade.isEmpty() ? QStringLiteral("  AND V.FINALIDADE_DOC is null ")
                                       : QStringLiteral("  AND V.FINALIDADE_DOC = :FINALIDADE_DOC "));
        AbreItens(where, ModalidadeLote(), finalidade);
        Query &item = Arquivo();
        item.first();

        if (!HeaderGravado) {
            HeaderGravado = true;
            GravaControle(HeaderArquivo());
        }
        GravaControle(HeaderLote());
        QtdeRegistrosLote += 1;

        if (!item.isEmpty()) {
            NumeroSegmento = 0;
            for (; !item.eof(); item.next()) {
                PreparaItem();
                NumeroSegmento += 1;
                const QStringList segmentos = SegmentosItem();
                for (int i = 0; i < segmentos.size(); ++i) {
                    if (i > 0) {
                        NumeroSegmento += 1;
                        QtdeRegistrosDetalhe += 1;
                        QtdeRegistrosLote += 1;
                        Senha().QtdeRegistrosArquivo += 1;
                    }
                    GravaLinha(Segmento(segmentos[i]));
                }
                QtdeRegistrosDetalhe += 1;
                QtdeRegistrosLote += 1;
                Senha().QtdeRegistrosArquivo += 1;
                const double pago = ValorPagoItem();
                ValorTotalLote += pago;
                if (!segmentos.isEmpty()) Senha().ValorTotalGerado += pago;
            }
        }
        GravaControle(TrailerLote());
        QtdeRegistrosLote = 1;
        ValorTotalLote = 0;
    }
    Senha().QtdeRegistrosControle += 1;
    Senha().QtdeRegistrosArquivo += 1;
    GravaLinha(TrailerArquivo());
}
