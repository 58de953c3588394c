#pragma once
#include "frame/tests/FormsFixture.h"
#include "payables/U_Banco.h"

// The embedded server in memory with scripted dialogs and a small bank
// register: two banks, an account of the first, two histories of each kind.
class BancosTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        exec(QStringLiteral(R"(
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, HOME_PAGE, LEIAUTE_PAGFOR, NUMERO_INICIAL_REMESSA_PAGFOR, LINHA_VALOR)
VALUES (1, 'Banco do Brasil S.A.', 'www.bb.com.br', 'CNAB 240', 5, 2);
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (237, 'Banco Bradesco S.A.', 'CNAB 240');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, NOME) VALUES (1, 1, 1, 'BB Movimento');
INSERT INTO KAVRA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO) VALUES (1, 'Entradas', 'C');
INSERT INTO KAVRA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO) VALUES (2, 'Saídas', 'D');
INSERT INTO KAVRA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO) VALUES (10, 'Depósito', 1);
INSERT INTO KAVRA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, CODIGO_ESPECIE_MOVIMENTO) VALUES (20, 'Tarifa', 2);
)"));
    }
    void exec(const QString &sql) { connection->executeScript(sql); }
    // The list, created as the export creates it (not shown), on its first bank.
    TF_Banco *abreLista() {
        auto *form = kavra::ui::Application::instance().createForm<TF_Banco>();
        form->Q_Banco.open();
        return form;
    }
    int conta(const QString &sql) { return scalar(u"SELECT COUNT(*) FROM "_qs + sql).toInt(); }
};
