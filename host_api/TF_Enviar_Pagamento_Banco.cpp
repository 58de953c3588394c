/*
 * Builds the send-payment screen with five named queries that get no SQL here, so each needs its
 * statement before it is opened.
 */
#include "host_api/TF_Enviar_Pagamento_Banco.h"

#include "platform/db/Query.h"

using kavra::db::Query;

namespace {

// The given database wins; a null one falls back to the name "Data_Base".
std::unique_ptr<Query> makeQuery(kavra::db::Database *database, const char *name) {
    auto query = database ? std::make_unique<Query>(database) : std::make_unique<Query>(QStringLiteral("Data_Base"));
    query->name = QString::fromLatin1(name);
    return query;
}

} // namespace

TF_Enviar_Pagamento_Banco::TF_Enviar_Pagamento_Banco(QWidget *parent, kavra::db::Database *database)
    : kavra::ui::Form(parent),
      m_pagamento(makeQuery(database, "Q_Pagamento")),
      m_parametro(makeQuery(database, "Q_Parametro")),
      m_arquivo(makeQuery(database, "Q_Arquivo")),
      m_remessa(makeQuery(database, "Q_Remessa")),
      m_lote(makeQuery(database, "Q_Lote")) {
    setObjectName(QStringLiteral("F_Enviar_Pagamento_Banco"));
    setCaption(QStringLiteral("Enviar Pagamento Eletrônico para o Banco"));
    // These public pointers are aliases; the unique_ptr members keep ownership.
    Q_Pagamento = m_pagamento.get();
    Q_Parametro = m_parametro.get();
    Q_Arquivo = m_arquivo.get();
    Q_Remessa = m_remessa.get();
    Q_Lote = m_lote.get();
}

// Defaulted here, where Query is a complete type.
TF_Enviar_Pagamento_Banco::~TF_Enviar_Pagamento_Banco() = default;
