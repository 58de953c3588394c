#include "platform/db/ReadAhead.h"

namespace kavra::db {

ReadAhead::ReadAhead(std::unique_ptr<Connection> Conexao, Cursor Leitura, EscreveLinha Escreve)
    : m_conexao(std::move(Conexao)), m_leitura(std::move(Leitura)), m_escreve(std::move(Escreve)) {
    m_thread = std::thread([this] { Le(); });
}

ReadAhead::~ReadAhead() {
    {
        std::lock_guard trava(m_trava);
        m_parar = true;
    }
    m_mudou.notify_all();
    m_thread.join();
    m_leitura.reset();   // its statement belongs to the connection, which closes after it
}

void ReadAhead::Le() {
    std::string bloco;
    const auto entrega = [this, &bloco] {
        std::unique_lock trava(m_trava);
        m_mudou.wait(trava, [this] { return m_parar || m_prontos.size() < kBlocosAFrente; });
        if (m_parar) return false;
        m_prontos.push_back(std::move(bloco));
        if (!m_livres.empty()) {
            bloco = std::move(m_livres.back());
            m_livres.pop_back();
        }
        bloco.clear();
        trava.unlock();
        m_mudou.notify_all();
        return true;
    };
    size_t inteiras = 0;   // the block's bytes up to its last whole row
    try {
        while (m_leitura->next()) {
            m_escreve(m_leitura->handle(), bloco);
            inteiras = bloco.size();
            if (bloco.size() >= kBloco) {
                if (!entrega()) return;
                inteiras = 0;
            }
        }
    } catch (...) {
        std::lock_guard trava(m_trava);
        m_falha = std::current_exception();
    }
    // The rows read before a failure are handed over before it.
    bloco.resize(inteiras);
    if (!bloco.empty() && !entrega()) return;
    {
        std::lock_guard trava(m_trava);
        m_fim = true;
    }
    m_mudou.notify_all();
}

bool ReadAhead::Proximo(std::string &Bloco) {
    std::unique_lock trava(m_trava);
    if (Bloco.capacity() > 0 && m_livres.size() < kBlocosAFrente) m_livres.push_back(std::move(Bloco));
    m_mudou.wait(trava, [this] { return !m_prontos.empty() || m_fim; });
    if (m_prontos.empty()) {
        if (m_falha) std::rethrow_exception(std::exchange(m_falha, nullptr));
        Bloco.clear();
        return false;
    }
    Bloco = std::move(m_prontos.front());
    m_prontos.pop_front();
    trava.unlock();
    m_mudou.notify_all();
    return true;
}

} // namespace kavra::db
