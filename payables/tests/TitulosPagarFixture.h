/*
 * Builds the data that the payables tests start from and opens the list on it. SetUp inserts
 * companies, species, suppliers and the user's rights but no payable; a test adds payables with
 * titulo and then calls abreLista, which runs the query and returns the list with its detail
 * attached. Payables are therefore best added before the list is opened.
 */
#pragma once
#include "frame/tests/FormsFixture.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"

#include <optional>

// The embedded server with a small payables world: companies 1 and 3 open to
// the user KAVRA (2 is not), the real, three species given to him (DUP, TIT,
// NF) and one that is not (ZZ), an active and an inactive supplier with their
// entities, and payables made by `titulo`.
class TitulosPagarTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // Only species 1 has OBRIGATORIO_RATEIO_CUSTO_PAGAR set, and titulo uses species 1 unless
        // told otherwise. A test that must stay clear of the cost distribution rule picks another
        // species.
        exec(QStringLiteral(R"(
INSERT INTO KAVRA.CONFIG_KAVRA (MOEDA_NACIONAL, MOEDA_ESTRANGEIRA1, ATIVA_LOG_AUDITORIA) VALUES (1, 2, 1);
INSERT INTO KAVRA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KAVRA', 1);
INSERT INTO KAVRA.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KAVRA', 3);
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (1, 'Frigorífico Um', 1);
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (2, 'Frigorífico Dois', 1);
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE) VALUES (3, 'Frigorífico Três', 1);
INSERT INTO KAVRA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, MASCARA, CIFRA) VALUES (1, 'Real', ',0.00', 'R$');
INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO, OBRIGATORIO_RATEIO_CUSTO_PAGAR) VALUES (1, 'DUP', 'Duplicata', 1);
INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO, OBRIGATORIO_RATEIO_CUSTO_PAGAR) VALUES (2, 'TIT', 'Título', 0);
INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO, OBRIGATORIO_RATEIO_CUSTO_PAGAR) VALUES (3, 'NF', 'Nota', 0);
INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO, OBRIGATORIO_RATEIO_CUSTO_PAGAR) VALUES (4, 'ZZ', 'Outra', 0);
INSERT INTO KAVRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (1, 'KAVRA');
INSERT INTO KAVRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (2, 'KAVRA');
INSERT INTO KAVRA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (3, 'KAVRA');
INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (10, 'Embalagens Sul', 1);
INSERT INTO KAVRA_VEN.ENTIDADE (ID_ENTIDADE, NOME, ATIVA) VALUES (11, 'Fretes Norte', 1);
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE) VALUES (10, 'Embalagens Sul Ltda', 'A', 10);
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE) VALUES (11, 'Fretes Norte Ltda', 'I', 11);
INSERT INTO KAVRA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR, PERMITE_EXCLUIR_DISTRIB_FIN)
VALUES (1, 'Admin', 'KAVRA', 1, 1);
)"));
    }
    void exec(const QString &sql) { connection->executeScript(sql); }
    // A payable of company 1 (collection company 1), supplier 10, species DUP
    // and value 100, due in `venceEm` days; settled `baixaHa` days ago when given.
    void titulo(int chave, int venceEm, std::optional<int> baixaHa = {}, const QString &extra = {}) {
        // Dates are relative to the server's today, so the rows do not age. titulo(1, 5) gives
        // number T1, issued 30 days ago and due in 5 days; the parentheses around %2 let a
        // negative count make an overdue payable. Without baixaHa the settlement date is NULL.
        exec(QStringLiteral("INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, "
                            "NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, "
                            "VALOR_PAGO, CODIGO_INDICE, SITUACAO_APROVACAO, USUARIO_CRIACAO, DATA_BAIXA, TIPO_DESCONTO, DESCONTO, MULTA, "
                            "MORA_DIARIA, ABATIMENTO, DESPESAS, VALOR_JUROS, DESCONTO_DIARIO, TAXA_BOLETO, MODALIDADE_PAGAMENTO) "
                            "VALUES (%1, 1, 1, 10, 'T%1', 1, 'D', TRUNC(SYSDATE) - 30, TRUNC(SYSDATE) + (%2), TRUNC(SYSDATE) + (%2), 100, 0, 1, "
                            "'N', 'KAVRA', %3, 'P', 0, 0, 0, 0, 0, 0, 0, 0, '00');")
                 .arg(chave)
                 .arg(venceEm)
                 .arg(baixaHa ? QStringLiteral("TRUNC(SYSDATE) - %1").arg(*baixaHa) : QStringLiteral("NULL")));
        // extra is the plain SET list of an UPDATE and overrides the defaults above, as in "VALOR
        // = 1000". It must not contain markers such as %1, because the second arg call would fill
        // them in.
        if (!extra.isEmpty())
            exec(QStringLiteral("UPDATE KAVRA_FIN.TITULO_PAGAR SET %1 WHERE SEQUENCIAL_TITULO_PAGAR = %2;").arg(extra).arg(chave));
    }
    // The list, created as the goods-return wizard creates it (not shown), opened on one payable or none.
    TF_Titulo_Pagar *abreLista(double chave = 0) {
        auto *lista = kavra::ui::Application::instance().createForm<TF_Titulo_Pagar>();
        kavra::db::Query &q = lista->Q_TituloPagar;
        // The parameters are set before open, which runs the query with the values they hold at
        // that moment.
        q.paramByName(QStringLiteral("EMPRESA")).setAsFloat(0);
        // Key 0 does not narrow the list to one payable: the demo test reads several keys from a
        // list opened this way.
        q.paramByName(QStringLiteral("CHAVE")).setAsFloat(chave);
        for (const char *p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) q.paramByName(QString::fromLatin1(p)).setAsString(QStringLiteral("S"));
        q.paramByName(QStringLiteral("RETORNO_PAGFOR")).setAsFloat(0);
        q.open();
        return lista;
    }
    QVariant valor(const QString &sql) { return scalar(sql); }
};
