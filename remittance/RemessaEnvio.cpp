// How a remittance file reaches its final name exactly once: the reservation
// in the database, the publication without replacing, the one transaction
// that marks the batch as sent, and the settling of a run cut short.
#include "remittance/RemessaFrame.h"

#include "frame/U_KAVRA.h"
#include "host_api/TF_Enviar_Pagamento_Banco.h"
#include "host_api/TF_Enviar_Pagamento_Banco_Senha.h"
#include "platform/core/Exception.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "remittance/RemessaRotinas.h"

#include <QFile>
#include <QFileInfo>

#include <cassert>
#include <optional>

using kavra::db::Query;

void (*AoChegarEtapaEnvio)(EtapaEnvio) = nullptr;

namespace {

kavra::ui::Dialogs &dialogs() { return kavra::ui::Application::instance().dialogs(); }

void etapa(EtapaEnvio e) {
    if (AoChegarEtapaEnvio) AoChegarEtapaEnvio(e);
}

kavra::db::Database &dataBase() {
    kavra::db::Database *db = kavra::db::Database::find(QStringLiteral("Data_Base"));
    if (!db) throw kavra::Exception(QStringLiteral("Banco de dados Data_Base não encontrado."));
    return *db;
}

// The path as it is written on disk: only the file's name is upper-cased,
// the directory is the site's, as stored.
QString caminhoEmDisco(const QString &caminho) {
    const QFileInfo destino(caminho);
    return caminho.left(caminho.size() - destino.fileName().size()) + destino.fileName().toUpper();
}

std::optional<ArquivoPendente> lePendente(double pagamento) {
    Query q(QStringLiteral("Data_Base"));
    q.sql().add(QStringLiteral("SELECT NOME_ARQUIVO, CAMINHO_ARQUIVO, CAMINHO_TEMPORARIO, RESUMO_ARQUIVO, ESTACAO, CAMINHO_ESTACAO"));
    q.sql().add(QStringLiteral("  FROM KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL"));
    q.paramByName(QStringLiteral("SEQUENCIAL")).setAsFloat(pagamento);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    return ArquivoPendente{pagamento, q.fieldByName(QStringLiteral("NOME_ARQUIVO")).asString(),
                           q.fieldByName(QStringLiteral("CAMINHO_ARQUIVO")).asString(),
                           q.fieldByName(QStringLiteral("CAMINHO_TEMPORARIO")).asString(),
                           q.fieldByName(QStringLiteral("RESUMO_ARQUIVO")).asString(),
                           q.fieldByName(QStringLiteral("ESTACAO")).asString(),
                           q.fieldByName(QStringLiteral("CAMINHO_ESTACAO")).asString()};
}

// Drops a reservation only while it is still the one given; the rows it
// removed (0 when another run settled it first).
int liberaReserva(const ArquivoPendente &a) {
    Query q(QStringLiteral("Data_Base"));
    q.sql().add(QStringLiteral("DELETE FROM KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE"));
    q.sql().add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL AND CAMINHO_TEMPORARIO = :TEMPORARIO"));
    q.paramByName(QStringLiteral("SEQUENCIAL")).setAsFloat(a.Pagamento);
    q.paramByName(QStringLiteral("TEMPORARIO")).setAsString(a.Temporario);
    q.execSql();
    return q.rowsAffected();
}

struct Situacao {
    QString situacao, arquivo;
};

Situacao situacaoDoLote(double pagamento) {
    Query q(QStringLiteral("Data_Base"));
    q.sql().add(QStringLiteral("SELECT SITUACAO, NOME_ARQUIVO FROM KAVRA_FIN.PAGAMENTO_ELETRONICO"));
    q.sql().add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL"));
    q.paramByName(QStringLiteral("SEQUENCIAL")).setAsFloat(pagamento);
    q.open();
    return {q.fieldByName(QStringLiteral("SITUACAO")).asString(), q.fieldByName(QStringLiteral("NOME_ARQUIVO")).asString()};
}

// Long enough for a server to notice a workstation that just died.
constexpr int kEsperaTravaMs = 2000;

QString retomado(double pagamento) {
    return QStringLiteral("O envio do lote de pagamento ") + QString::number(pagamento) +
           QStringLiteral(" foi retomado por outra execução; nenhum arquivo foi gerado. Tente novamente!");
}

// This workstation as a reservation names it (the column's width).
QString estacao() { return NomeEstacao().left(64); }

QString publicadoEmOutraEstacao(const ArquivoPendente &a) {
    return QStringLiteral("O envio do lote de pagamento ") + QString::number(a.Pagamento) +
           QStringLiteral(" foi interrompido na estação ") + a.Estacao + QStringLiteral(" depois de gravar o arquivo ") +
           a.CaminhoEstacao + QStringLiteral(", que não está visível nesta estação. Execute o envio novamente na estação ") +
           a.Estacao + QStringLiteral(" para confirmá-lo. Nenhum arquivo foi gerado.");
}

QString emAndamento(double pagamento) {
    return QStringLiteral("Outro envio do lote de pagamento ") + QString::number(pagamento) +
           QStringLiteral(" está em andamento! Aguarde o seu término.");
}

} // namespace

double RemessaJob::SequencialPagamento() const { return Valor(Pagamento(), QStringLiteral("sequencial_pagamento")); }

void RemessaJob::Recusa(const QString &Mensagem) const {
    dialogs().error(Mensagem);
    throw kavra::Abort();
}

// The sent mark and the file's name are one decision that no caller may undo
// afterwards: inside a transaction of the caller's, a rollback would leave a
// file at the bank's door with its batch unsent.
void RemessaJob::RecusaDentroDeTransacao() const {
    if (dataBase().inTransaction())
        Recusa(QStringLiteral("O arquivo de remessa não pode ser gerado com uma transação aberta no banco de dados! "
                              "Conclua ou desfaça a transação e tente novamente."));
}

void RemessaJob::RecusaLoteEnviado() const {
    const Situacao lote = situacaoDoLote(SequencialPagamento());
    if (lote.situacao == u"E" && !Senha().Reenviar)
        Recusa(QStringLiteral("O lote de pagamento ") + QString::number(SequencialPagamento()) +
               QStringLiteral(" já foi enviado no arquivo ") + lote.arquivo +
               QStringLiteral("! Para gerá-lo novamente, confirme o reenvio."));
}

// Held by the session for the whole send, on the server or beside the
// embedded database, so every workstation sees it whatever folder it writes
// into; the session's end, its process's death included, lets go of it.
void RemessaJob::TravaEnvio() {
    const double pagamento = SequencialPagamento();
    Q_ASSERT(pagamento >= 0 && pagamento < kLotesPorTrava);
    const qint64 chave = kTravaEnvio + qint64(pagamento);
    if (!Conexao().holdSessionLock(chave, kEsperaTravaMs)) Recusa(emAndamento(pagamento));
    m_trava = chave;
}

void RemessaJob::LiberaEnvio() noexcept {
    if (!m_trava) return;
    try {
        Conexao().releaseSessionLock(*m_trava);
    } catch (...) {
        // The session's end lets go of it.
    }
    m_trava.reset();
}

// Runs only under the batch's lock: a reservation found is a dead run's.
bool RemessaJob::AssentaEnvioInterrompido() {
    assert(m_trava);
    const std::optional<ArquivoPendente> anterior = lePendente(SequencialPagamento());
    if (!anterior) return false;
    // Where the file was written, whatever folder this run works from (an
    // earlier program's reservation names it only as it was configured).
    const QString caminho = anterior->CaminhoEstacao.isEmpty() ? anterior->Caminho : anterior->CaminhoEstacao;
    if (!anterior->Resumo.isEmpty() && ResumoDoArquivo(caminho) == anterior->Resumo) {
        // The checked file reached its final name: only the mark is missing.
        QFile::remove(anterior->Temporario);
        m_caminho = caminho;
        ConfirmaEnvio(*anterior);
        dialogs().information(QStringLiteral("O arquivo ") + caminho +
                              QStringLiteral(", gerado por um envio interrompido, foi confirmado e o lote marcado como enviado!"));
        return true;
    }
    // The file may have reached its name in a folder of the workstation that
    // wrote it: only that workstation can tell, so the reservation stays.
    if (!anterior->Resumo.isEmpty() && !anterior->Estacao.isEmpty() && anterior->Estacao != estacao())
        Recusa(publicadoEmOutraEstacao(*anterior));
    // It never got its name: what was written goes, and this run starts over.
    QFile::remove(anterior->Temporario);
    liberaReserva(*anterior);
    return false;
}

bool RemessaJob::CaminhoOcupado(const QString &Caminho) const {
    const QString emDisco = caminhoEmDisco(Caminho);
    if (QFileInfo::exists(emDisco)) return true;
    Query q(QStringLiteral("Data_Base"));
    q.sql().add(QStringLiteral("SELECT COUNT(*) QTDE FROM KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE WHERE CAMINHO_ARQUIVO = :CAMINHO"));
    q.paramByName(QStringLiteral("CAMINHO")).setAsString(emDisco);
    q.open();
    return q.fieldByName(QStringLiteral("QTDE")).asInteger() > 0;
}

bool RemessaJob::NomeDeOutroLote(const QString &Nome, const QString &Caminho) const {
    Query q(QStringLiteral("Data_Base"));
    q.sql().add(QStringLiteral("SELECT (SELECT COUNT(*) FROM KAVRA_FIN.PAGAMENTO_ELETRONICO WHERE NOME_ARQUIVO = :NOME)"));
    q.sql().add(QStringLiteral("     + (SELECT COUNT(*) FROM KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE WHERE CAMINHO_ARQUIVO = :CAMINHO) QTDE"));
    q.sql().add(QStringLiteral("  FROM DUAL"));
    q.paramByName(QStringLiteral("NOME")).setAsString(Nome);
    q.paramByName(QStringLiteral("CAMINHO")).setAsString(caminhoEmDisco(Caminho));
    q.open();
    return q.fieldByName(QStringLiteral("QTDE")).asInteger() > 0;
}

bool RemessaJob::ReservaArquivo(const std::function<bool()> &Livre) {
    const double pagamento = SequencialPagamento();
    kavra::db::Database &db = dataBase();
    db.startTransaction();
    try {
        // Looked at again with the batch's row locked: a run of the batch
        // that reserved or finished since the first look has made this one
        // late, and one reserving now waits for this one to end.
        Query trava(QStringLiteral("Data_Base"));
        trava.sql().add(QStringLiteral("SELECT SITUACAO FROM KAVRA_FIN.PAGAMENTO_ELETRONICO"));
        trava.sql().add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL FOR UPDATE"));
        trava.paramByName(QStringLiteral("SEQUENCIAL")).setAsFloat(pagamento);
        trava.open();
        trava.close();
        RecusaLoteEnviado();
        if (lePendente(pagamento)) Recusa(emAndamento(pagamento));
        if (!Livre()) {
            db.rollback();
            return false;
        }
        ArquivoRemessa.AssignFile(caminhoEmDisco(m_caminho));
        m_pendente = {pagamento, m_nomePuro, ArquivoRemessa.FileName(), ArquivoRemessa.NomeTemporario(), {}, estacao(),
                      QFileInfo(ArquivoRemessa.FileName()).absoluteFilePath()};
        Query q(QStringLiteral("Data_Base"));
        q.sql().add(QStringLiteral("INSERT INTO KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE"));
        q.sql().add(QStringLiteral("  (SEQUENCIAL_PAGAMENTO, NOME_ARQUIVO, CAMINHO_ARQUIVO, CAMINHO_TEMPORARIO, ESTACAO, CAMINHO_ESTACAO)"));
        q.sql().add(QStringLiteral("VALUES (:SEQUENCIAL, :NOME, :CAMINHO, :TEMPORARIO, :ESTACAO, :CAMINHO_ESTACAO)"));
        q.paramByName(QStringLiteral("SEQUENCIAL")).setAsFloat(pagamento);
        q.paramByName(QStringLiteral("NOME")).setAsString(m_pendente.Nome);
        q.paramByName(QStringLiteral("CAMINHO")).setAsString(m_pendente.Caminho);
        q.paramByName(QStringLiteral("TEMPORARIO")).setAsString(m_pendente.Temporario);
        q.paramByName(QStringLiteral("ESTACAO")).setAsString(m_pendente.Estacao);
        q.paramByName(QStringLiteral("CAMINHO_ESTACAO")).setAsString(m_pendente.CaminhoEstacao);
        try {
            q.execSql();
        } catch (const kavra::db::DatabaseError &e) {
            if (e.oraCode() != u"ORA-00001") throw;
            db.rollback();
            return false;
        }
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    m_reservado = true;
    return true;
}

void RemessaJob::DescartaArquivo() {
    if (!m_reservado) return;
    m_reservado = false;
    ArquivoRemessa.Descarta();
    try {
        liberaReserva(m_pendente);
    } catch (...) {
        // The reservation stays; with no file under its name the next run
        // for the batch drops it.
    }
}

void RemessaJob::PublicaArquivo() {
    etapa(EtapaEnvio::Verificado);
    m_pendente.Resumo = ArquivoRemessa.Resumo();
    {
        Query q(QStringLiteral("Data_Base"));
        q.sql().add(QStringLiteral("UPDATE KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE SET RESUMO_ARQUIVO = :RESUMO"));
        q.sql().add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL AND CAMINHO_TEMPORARIO = :TEMPORARIO"));
        q.paramByName(QStringLiteral("RESUMO")).setAsString(m_pendente.Resumo);
        q.paramByName(QStringLiteral("SEQUENCIAL")).setAsFloat(m_pendente.Pagamento);
        q.paramByName(QStringLiteral("TEMPORARIO")).setAsString(m_pendente.Temporario);
        q.execSql();
        if (q.rowsAffected() != 1) {
            DescartaArquivo();
            Recusa(retomado(m_pendente.Pagamento));
        }
    }
    etapa(EtapaEnvio::Resumido);
    if (!ArquivoRemessa.Publica()) {
        DescartaArquivo();
        Recusa(QStringLiteral("O arquivo ") + m_pendente.Caminho +
               QStringLiteral(" já existe no diretório! Nenhum arquivo foi gerado; tente novamente."));
    }
    etapa(EtapaEnvio::Publicado);
    ArquivoRemessa.RemoveTemporario();
    etapa(EtapaEnvio::TemporarioRemovido);
    bool confirmado = false;
    try {
        confirmado = ConfirmaEnvio(m_pendente);
    } catch (...) {
        // The mark did not hold, so the file must not stay under its name.
        m_reservado = false;
        ArquivoRemessa.Libera();
        try {
            if (lePendente(m_pendente.Pagamento)) {
                QFile::remove(m_pendente.Caminho);
                liberaReserva(m_pendente);
            }
        } catch (...) {
            // The reservation still names the file: the next run settles it.
        }
        throw;
    }
    m_reservado = false;
    ArquivoRemessa.Libera();
    if (!confirmado) {
        // Another run took the reservation over. Either it found this file
        // complete and marked the batch with it, or it thought this run dead
        // and sends a file of its own: then this one must go.
        const Situacao lote = situacaoDoLote(m_pendente.Pagamento);
        if (lote.situacao != u"E" || lote.arquivo != m_pendente.Nome) {
            QFile::remove(m_pendente.Caminho);
            Recusa(retomado(m_pendente.Pagamento));
        }
    }
    etapa(EtapaEnvio::Confirmado);
    // The host tells the lines from the count kept while writing, instead of reading the file back.
    Senha().ArquivoGravado = QFileInfo(m_pendente.Caminho).absoluteFilePath();
    Senha().LinhasArquivoGravado = ArquivoRemessa.Linhas().FinsDeLinha();
}

// The counter of the batch's account, the file name and the state together,
// or none of them.
bool RemessaJob::ConfirmaEnvio(const ArquivoPendente &Arquivo) {
    kavra::db::Database &db = dataBase();
    db.startTransaction();
    try {
        if (liberaReserva(Arquivo) == 0) {
            db.rollback();
            return false;
        }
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
        nome.paramByName(QStringLiteral("nome_arquivo_puro")).setAsString(Arquivo.Nome);
        nome.paramByName(QStringLiteral("sequencial_pagamento")).setAsFloat(Arquivo.Pagamento);
        nome.execSql();

        Query situacao(QStringLiteral("Data_Base"));
        situacao.sql().add(Tag(QStringLiteral("UPDATE")) + QStringLiteral(" KAVRA_FIN.PAGAMENTO_ELETRONICO "));
        situacao.sql().add(QStringLiteral("   SET SITUACAO = 'E' "));
        situacao.sql().add(QStringLiteral(" WHERE SEQUENCIAL_PAGAMENTO = :sequencial_pagamento"));
        situacao.paramByName(QStringLiteral("sequencial_pagamento")).setAsFloat(Arquivo.Pagamento);
        situacao.execSql();
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    return true;
}
