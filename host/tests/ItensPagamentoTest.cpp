// The payment job's items statement against the text it replaced (kept in
// tests/data): the same columns, declared kinds, storage and bytes of every
// cell, in the same order, over batches that mix every shape of item.
#include "host/RemittanceQueries.h"
#include "platform/core/DateTime.h"
#include "platform/db/server/Server.h"
#include "platform/db/server/tests/FreshDatabase.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>

using namespace kavra;

namespace {

// An unreadable file is recorded as a failure but does not stop the test: the function then
// returns an empty text. The path is built at compile time by joining the test data macro to the
// file name, so the macro has to be a string literal.
QString textoAnterior() {
    QFile f(QStringLiteral(KAVRA_HOST_TEST_DATA "/itens_pagamento_antes.sql"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return QString::fromUtf8(f.readAll());
}

// One cell as the engine holds it: storage class, then its exact bytes.
std::string celula(sqlite3_stmt *s, int i) {
    // The storage class is read before any value, because SQLite leaves it undefined once a column
    // read has converted the cell. Each branch below then reads the cell in its own class, so no
    // conversion takes place.
    const int tipo = sqlite3_column_type(s, i);
    // SQLite's class codes run from 1 to 5, so the prefix is exactly one character and callers can
    // drop it with substr(1). It keeps apart values that look alike: integer 1 becomes "11", while
    // real 1.0 becomes "2" and eight raw bytes; null is "5" and an empty text is "3".
    std::string out(1, char('0' + tipo));
    switch (tipo) {
    case SQLITE_INTEGER: out += std::to_string(sqlite3_column_int64(s, i)); break;
    // The eight bytes of the double are copied as they are, since std::to_string would keep six
    // decimals and let two slightly different amounts pass as equal. Even 0.0 and -0.0 differ
    // here.
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(s, i);
        char bits[sizeof d];
        std::memcpy(bits, &d, sizeof d);
        out.append(bits, sizeof d);
        break;
    }
    case SQLITE_NULL: break;
    default: {
        // Text and blobs both come here. The length comes from the engine, so a zero byte inside
        // the value does not cut it short. SQLite returns a null pointer for a zero-length blob,
        // and the empty literal stands in for it so that append is not handed null.
        const auto *dados = static_cast<const char *>(sqlite3_column_blob(s, i));
        out.append(dados ? dados : "", size_t(sqlite3_column_bytes(s, i)));
    }
    }
    return out;
}

// The two vectors go together by position: cell i of every row belongs to column i. Whatever
// removes a column has to remove the same cell from each row.
struct Leitura {
    std::vector<std::string> colunas;          // name and declared kind
    // Rows stay in the order the cursor gives them, so comparing two readings index by index also
    // compares their order.
    std::vector<std::vector<std::string>> linhas;
};

// Runs a statement that takes the batch and the date as its only parameters and copies out all it
// returns, so the result outlives the cursor. The one-item form of the statement needs two more
// parameters and is therefore queried directly in the second test.
Leitura le(db::Connection &c, const QString &sql, double lote, double data) {
    Leitura r;
    db::Cursor cur = c.query(sql, {{QStringLiteral("SEQUENCIAL_PAGAMENTO"), lote},
                                   {QStringLiteral("DATA_PAGAMENTO"), QVariant::fromValue(DateTime(data))}});
    // The columns are taken before the first row is fetched, so a reading without rows still has
    // them. The case of a batch asked for on another day relies on this to compare columns over
    // zero rows.
    for (int i = 0; i < cur.columnCount(); ++i)
        r.colunas.push_back(cur.columnName(i).toStdString() + ":" + std::to_string(int(cur.columnType(i))));
    while (cur.next()) {
        std::vector<std::string> linha;
        // The cells are read from the raw statement handle, which shows the engine's own storage
        // class and bytes. They have to be copied before the next call to next(), which
        // invalidates the pointers SQLite gave out.
        for (int i = 0; i < cur.columnCount(); ++i) linha.push_back(celula(cur.handle(), i));
        r.linhas.push_back(std::move(linha));
    }
    return r;
}

// The reading without a column the statement has gained since.
Leitura semColuna(Leitura r, const std::string &nome) {
    // The colon is part of the prefix searched for, so a column whose name merely begins with this
    // one is left alone. If no column matches, the reading comes back unchanged.
    for (size_t i = 0; i < r.colunas.size(); ++i)
        if (r.colunas[i].starts_with(nome + ":")) {
            r.colunas.erase(r.colunas.begin() + qsizetype(i));
            // The same position goes from each row; otherwise the cells after it would be compared
            // under the wrong column.
            for (auto &linha : r.linhas) linha.erase(linha.begin() + qsizetype(i));
            // Only the first match is removed, and the search ends there because the erase has
            // shifted the later columns down by one.
            break;
        }
    return r;
}

// Batch 1: payables and transfers out of key order; persons and companies;
// tax ids null, punctuated, short, accented, with letters; account digits of
// 0, 1 and 2 characters; items without title, modality, supplier, bank or
// destination account. Batch 2: an account with no parameters and a company
// that is not registered.
const char *const kLotes = R"sql(
INSERT INTO KAVRA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, TIPO_INSCRICAO, CNPJ, ENDERECO, BAIRRO, CIDADE, UF, CEP, TELEFONE, EMAIL)
  VALUES (1, 'Frigorífico Teste Ltda', '02', '47.385.216/0001-86', 'Rua A, 1', 'Centro', 'Campo Grande', 'MS', '79108-560', '67 3333-0000', 'fin@teste.com');
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil');
INSERT INTO KAVRA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'Bradesco');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, NUMERO_CONTA, DIGITO_CONTA)
  VALUES (1, 1, 1, '3182', '7', '45781', '2');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, NUMERO_CONTA, DIGITO_CONTA)
  VALUES (2, 1, 237, '0765', NULL, '998877', '1X');
INSERT INTO KAVRA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_EMPRESA, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, NUMERO_CONTA, DIGITO_CONTA)
  VALUES (3, 1, 341, '1500', '0', '12345', NULL);
INSERT INTO KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO (SEQUENCIAL_CONTA_CORRENTE, CODIGO_CONVENIO_PAGAMENTO, HORA_CONSULTA_SALDO)
  VALUES (1, '481236', '0830');
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC, ENDERECO, BAIRRO, CIDADE, UF, CEP, FONE, EMAIL)
  VALUES (10, 'Agropecuária Santa Luzia Ltda', 'J', '12.873.495/0001-42', 'Estrada MS-156', 'Zona Rural', 'Dourados', 'MS', '79800-000', '67 9999-1111', 'a@b.c');
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC) VALUES (11, 'João da Silva', 'F', '123.456.789-09');
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC) VALUES (12, 'Sem Documento', 'J', NULL);
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC) VALUES (13, 'Curto', 'F', '1234-5');
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC) VALUES (14, 'Acentuado', 'F', 'Çã.123/456-78901É');
INSERT INTO KAVRA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, TIPO_PESSOA, CGC) VALUES (15, 'Só Pontos', 'J', '../--');
INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA, NUMERO_PAGAMENTO, SEQUENCIAL_CONTA_CORRENTE, DATA_PAGAMENTO, SITUACAO)
  VALUES (1, 1, 1, 1, 46374.75, 'A');
INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA, NUMERO_PAGAMENTO, SEQUENCIAL_CONTA_CORRENTE, DATA_PAGAMENTO, SITUACAO)
  VALUES (2, 99, 2, 2, 46374, 'A');
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR_TITULO, MULTA, MORA_DIARIA, DESCONTO, TIPO_DESCONTO, DATA_DESCONTO)
  VALUES (100, 1, 10, 'NF-100', 46370.5, 46370, 1500.25, 2.5, 0.33, 10, 'V', 46380);
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, DATA_VENCIMENTO, VALOR_TITULO)
  VALUES (101, 1, 11, 'NF-101', 46380, 200);
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR_TITULO) VALUES (102, 1, 12, 'NF-102', 300);
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR_TITULO) VALUES (103, 1, 13, 'NF-103', 40);
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR_TITULO) VALUES (104, 1, 14, 'NF-104', 50);
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR_TITULO) VALUES (105, 1, 777, 'NF-105', 60);
INSERT INTO KAVRA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NUMERO_TITULO, VALOR_TITULO) VALUES (106, 1, 15, 'NF-106', 70);
INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, MODALIDADE_PAGAMENTO, FINALIDADE_DOC, CODIGO_COMPENSACAO,
    CODIGO_BANCO_FORNECEDOR, CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE, TIPO_CONTA, VALOR_DOCUMENTO)
  VALUES (500, 100, '01', '98', NULL, 1, '0765', '4', '12034', '5', '01', 1500.25);
INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, MODALIDADE_PAGAMENTO, FINALIDADE_DOC, CODIGO_COMPENSACAO,
    CODIGO_BANCO_FORNECEDOR, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE, RAZAO_SOCIAL_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, CNPJ_FAVORECIDO)
  VALUES (501, 101, '03', '20', '018', 237, '55', 'P1', 'Maria Favorecida', 'F', '987.654.321-00');
INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, MODALIDADE_PAGAMENTO, FINALIDADE_DOC,
    CODIGO_BANCO_FORNECEDOR, CONTA_CORRENTE, DIGITO_CONTA_CORRENTE, CNPJ_FAVORECIDO)
  VALUES (502, 102, '01', '98', 999, '77', NULL, '11.222.333/0001-81');
INSERT INTO KAVRA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, MODALIDADE_PAGAMENTO, FINALIDADE_DOC, DIGITO_CONTA_CORRENTE)
  VALUES (503, 104, '41', '98', '9');
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO, DATA_PAGAMENTO)
  VALUES (30, 1, 100, 500, 1500.25, 46374);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO)
  VALUES (10, 1, 101, 501, 200);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO)
  VALUES (20, 1, 102, 502, 300);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, VALOR_BRUTO) VALUES (25, 1, 103, 40);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO)
  VALUES (5, 1, 104, 503, 50);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, VALOR_BRUTO) VALUES (40, 1, 105, 60);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, VALOR_BRUTO) VALUES (41, 1, 106, 70);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, VALOR_BRUTO) VALUES (45, 1, 80);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO (SEQUENCIAL_ITEM_PAGAMENTO, SEQUENCIAL_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, ID_TITULO_PAGAR_MODALIDADE, VALOR_BRUTO)
  VALUES (50, 2, 101, 501, 200);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA (ID_ITEM_PAGAMENTO_TRANSF, SEQUENCIAL_PAGAMENTO, SEQ_CONTA_CORRENTE_DESTINO, MODALIDADE_PAGAMENTO, FINALIDADE_DOC, CODIGO_COMPENSACAO, VALOR_BRUTO, DATA_PAGAMENTO)
  VALUES (7, 1, 2, '03', '20', '018', 1000, 46374);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA (ID_ITEM_PAGAMENTO_TRANSF, SEQUENCIAL_PAGAMENTO, SEQ_CONTA_CORRENTE_DESTINO, MODALIDADE_PAGAMENTO, FINALIDADE_DOC, VALOR_BRUTO)
  VALUES (3, 1, 3, '01', '98', 2000);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA (ID_ITEM_PAGAMENTO_TRANSF, SEQUENCIAL_PAGAMENTO, SEQ_CONTA_CORRENTE_DESTINO, VALOR_BRUTO) VALUES (9, 1, 1, 3000);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA (ID_ITEM_PAGAMENTO_TRANSF, SEQUENCIAL_PAGAMENTO, SEQ_CONTA_CORRENTE_DESTINO, VALOR_BRUTO) VALUES (8, 1, 404, 10);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA (ID_ITEM_PAGAMENTO_TRANSF, SEQUENCIAL_PAGAMENTO, VALOR_BRUTO) VALUES (6, 1, 20);
INSERT INTO KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA (ID_ITEM_PAGAMENTO_TRANSF, SEQUENCIAL_PAGAMENTO, SEQ_CONTA_CORRENTE_DESTINO, VALOR_BRUTO) VALUES (11, 2, 1, 30);
)sql";

// Both statements run on the same connection over the same rows, and the old one's reading is the
// expected value. Any difference therefore comes from the statement's text and not from the data.
TEST(ItensPagamento, SameRowsAsTheStatementItReplaced) {
    auto conexao = db::server::openDatabase(kavra::db::testing::freshDatabase(QStringLiteral(":memory:")));
    conexao->executeScript(QString::fromUtf8(kLotes));
    const QString antes = textoAnterior(), agora = host::SQLArquivoPagamento();
    // If the kept file were ever overwritten with the current statement, the comparison below
    // would hold trivially; this stops the test in that case.
    ASSERT_NE(antes, agora);
    struct Caso {
        // Batch 1 is stored with date 46374.75 and asked for with 46374.2, which match only once
        // the fractions are dropped. Rounding would not do: 46374.75 would become 46375 and the
        // third case would find rows.
        double lote, data;
        // Batch 1 has 8 payable items and 5 transfers, so 13 rows; batch 2 has one of each, so 2.
        // Items whose title, supplier or destination account is absent count too, such as item 45
        // without a title and transfer 8 to the unregistered account 404. An added item in kLotes
        // changes these numbers.
        size_t linhas;
    };
    // The payment date is compared by day; a batch on another day has no rows.
    for (const Caso c : {Caso{1, 46374.2, 13}, Caso{2, 46374, 2}, Caso{1, 46375, 0}}) {
        SCOPED_TRACE("lote " + std::to_string(c.lote) + " data " + std::to_string(c.data));
        const Leitura esperada = le(*conexao, antes, c.lote, c.data);
        // The title's settlement date came later, for the job's checks.
        const Leitura lida = semColuna(le(*conexao, agora, c.lote, c.data), "DATA_BAIXA_TITULO");
        // The old statement's rows are counted first, because two empty readings would agree with
        // each other and prove nothing.
        ASSERT_EQ(esperada.linhas.size(), c.linhas);
        EXPECT_EQ(lida.colunas, esperada.colunas);
        // Fatal, since the loop below uses one row index for both readings. The column check above
        // is not fatal, which is why the cells are reached through at(): a shorter row then throws
        // instead of being read past its end.
        ASSERT_EQ(lida.linhas.size(), esperada.linhas.size());
        for (size_t l = 0; l < lida.linhas.size(); ++l)
            for (size_t i = 0; i < esperada.colunas.size(); ++i)
                EXPECT_EQ(lida.linhas[l].at(i), esperada.linhas[l].at(i)) << "linha " << l << ", " << esperada.colunas[i];
    }
}

} // namespace

namespace {

// Narrowed to some columns, the statement gives the item's key, those
// columns and the batch's count (and its total, when named) of the same rows;
// narrowed to one item, that item's row alone.
TEST(ItensPagamento, NarrowedToColumnsOrToOneItem) {
    auto conexao = db::server::openDatabase(kavra::db::testing::freshDatabase(QStringLiteral(":memory:")));
    conexao->executeScript(QString::fromUtf8(kLotes));
    // The full reading of batch 1 is the reference for the rest of the test: the narrowed readings
    // and the single items are all compared with its cells.
    const Leitura todas = le(*conexao, host::SQLArquivoPagamento(), 1, 46374);
    // Finds a column's position by its exact name, cutting the declared kind off at the colon.
    const auto coluna = [&todas](const std::string &Nome) {
        for (size_t i = 0; i < todas.colunas.size(); ++i)
            if (todas.colunas[i].substr(0, todas.colunas[i].find(':')) == Nome) return i;
        // A name that is not there is recorded as a failure without leaving the lambda, which has
        // to return a value and so cannot use a fatal assertion. Position 0 keeps the caller's
        // indexing within the row.
        ADD_FAILURE() << Nome;
        return size_t(0);
    };
    // In the statement's own order, after the key; the batch's count always,
    // its total when it is named.
    struct Estreita {
        // Names as the caller gives them, in any letter case and order. The first case asks for
        // cpf_favorecido, VALOR_TOTAL, DIAS_ATRASO and expects CPF_FAVORECIDO, DIAS_ATRASO and
        // then, after the count, VALOR_TOTAL.
        QStringList escolhidas;
        std::vector<std::string> nomes;
    };
    const Estreita casos[]{
        {{QStringLiteral("cpf_favorecido"), QStringLiteral("VALOR_TOTAL"), QStringLiteral("DIAS_ATRASO")},
         {"TIPO", "SEQUENCIAL_ITEM_PAGAMENTO", "CPF_FAVORECIDO", "DIAS_ATRASO", "QTD_PAGAMENTOS", "VALOR_TOTAL"}},
        {{QStringLiteral("DIAS_ATRASO")}, {"TIPO", "SEQUENCIAL_ITEM_PAGAMENTO", "DIAS_ATRASO", "QTD_PAGAMENTOS"}},
    };
    for (const Estreita &caso : casos) {
        // With false as the second argument the statement still covers the whole batch and takes
        // the same two parameters, so le can run it.
        const Leitura estreita = le(*conexao, host::SQLArquivoPagamento(caso.escolhidas, false), 1, 46374);
        const std::vector<std::string> &nomes = caso.nomes;
        // Both size checks are fatal because the loops below index the narrowed rows without
        // bounds checks.
        ASSERT_EQ(estreita.colunas.size(), nomes.size());
        ASSERT_EQ(estreita.linhas.size(), todas.linhas.size());
        for (size_t c = 0; c < nomes.size(); ++c) {
            // Compares the declared kind along with the name, so narrowing may not change how a
            // column is typed.
            EXPECT_EQ(estreita.colunas[c], todas.colunas[coluna(nomes[c])]);
            for (size_t l = 0; l < todas.linhas.size(); ++l)
                EXPECT_EQ(estreita.linhas[l][c], todas.linhas[l][coluna(nomes[c])]) << "linha " << l << ", " << nomes[c];
        }
    }

    // Each item alone, by its kind and number; the same number of the other kind is not it.
    const QString umItem = host::SQLArquivoPagamento({}, true);
    for (const auto &linha : todas.linhas) {
        const QString tipo = QString::fromStdString(linha[0].substr(1));
        // Dropping the class digit turns "130" into 30. This works because the key is stored as an
        // integer; a real would hold raw bytes that std::stoll cannot parse.
        const qint64 numero = std::stoll(linha[1].substr(1));
        // Each item is asked for twice, first under its own kind and then under the other, D for T
        // and T for D.
        for (const QString &pedido : {tipo, tipo == u"D"_qs ? u"T"_qs : u"D"_qs}) {
            db::Cursor cur = conexao->query(umItem, {{QStringLiteral("SEQUENCIAL_PAGAMENTO"), 1},
                                                     {QStringLiteral("DATA_PAGAMENTO"), QVariant::fromValue(DateTime(46374))},
                                                     {QStringLiteral("TIPO_ITEM"), pedido},
                                                     {QStringLiteral("SEQUENCIAL_ITEM"), numero}});
            const bool achou = cur.next();
            // Payables (5, 10, 20 to 45) and transfers (3, 6, 7, 8, 9) share no number in batch 1.
            // A statement that ignored the kind would return the item itself, whose first cell
            // differs from the kind asked for, and fail here.
            if (pedido != tipo) {
                // Only an item of the kind asked for, when it has that number too.
                if (achou) EXPECT_EQ(celula(cur.handle(), 0).substr(1), pedido.toStdString());
                continue;
            }
            ASSERT_TRUE(achou) << tipo.toStdString() << numero;
            // Every cell has to equal the one in the full reading, the batch's count and total
            // included, so these may not shrink to the single row returned.
            for (int i = 0; i < cur.columnCount(); ++i) EXPECT_EQ(celula(cur.handle(), i), linha[size_t(i)]);
            // A second row would mean that the kind and number do not pick out one item.
            EXPECT_FALSE(cur.next());
        }
    }
    // The statement is only built here, not run, so the unknown name has to be refused by the
    // builder itself and not by the database.
    EXPECT_THROW(host::SQLArquivoPagamento({QStringLiteral("SEM_TAL_COLUNA")}, false), Exception);
}

} // namespace
