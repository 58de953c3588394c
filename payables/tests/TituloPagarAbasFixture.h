/*
 * Prepares the in-memory database for tests that need just one open payable, and gives them short
 * helpers to run scripts and count rows.
 */
#pragma once
#include "frame/tests/FormsFixture.h"
#include "platform/core/Exception.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

// The embedded server in memory with one supplier and one open payable
// (7401, "500-1", 1 000.00) of company 1 and species 1.
class TituloPagarAbasTest : public FormsTest {
protected:
    // The base SetUp comes first because exec runs on the connection. Species and supplier are
    // inserted before the payable that refers to them.
    void SetUp() override {
        FormsTest::SetUp();
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (1, 'DP', 'Duplicata');
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ID_ENTIDADE) VALUES (10, 'Frigorífico Serra Azul Ltda', 'J', '12.873.495/0001-42', 100);
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR, ORIGEM,
  SEQUENCIAL_ESPECIE_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, CODIGO_EMPRESA_LOCAL)
VALUES (7401, 1, 10, '500-1', 1000, 'D', 1, TO_DATE('10/01/2025', 'DD/MM/YYYY'), TO_DATE('31/01/2025', 'DD/MM/YYYY'), TO_DATE('31/01/2025', 'DD/MM/YYYY'), 1);
)"));
    }
    void exec(const QString &sql) { connection->executeScript(sql); }
    // Takes what follows FROM: a table name, with a WHERE clause if wanted.
    int conta(const QString &sql) { return scalar(u"SELECT COUNT(*) FROM "_qs + sql).toInt(); }
};
