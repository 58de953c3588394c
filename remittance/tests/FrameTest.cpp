#include "RemessaTestSupport.h"

#include "platform/core/Exception.h"
#include "frame/tests/PrintSupport.h"
#include "remittance/LinhasGuardadas.h"
#include "remittance/RemessaFrame.h"
#include "remittance/U_Relatorio_Log_Remessa_Pagfor.h"

#include <sqlite3.h>

namespace {

class RemessaFrameTest : public RemessaTest {
protected:
    void SetUp() override {
        RemessaTest::SetUp();
        QFile f(QStringLiteral(KAVRA_REMITTANCE_DATA "/brasil_lote.sql"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString script = QString::fromUtf8(f.readAll());
        script.replace(QStringLiteral("@DIR@"), pasta());
        connection->executeScript(script);
        ASSERT_TRUE(kavra::host::PreparaEnvioPagamento(*envio, 10));
    }
    // The batch's lotes as the host's statement gives them: "number:service/form/count".
    QStringList lotes() {
        envio->Q_Lote->paramByName(u"sequencial_pagamento"_qs).setAsFloat(10);
        envio->Q_Lote->open();
        QStringList l;
        for (envio->Q_Lote->first(); !envio->Q_Lote->eof(); envio->Q_Lote->next())
            l << envio->Q_Lote->fieldByName(u"NUMERO_LOTE"_qs).asString() + u':'
                     + envio->Q_Lote->fieldByName(u"FINALIDADE_DOC"_qs).asString() + u'/'
                     + envio->Q_Lote->fieldByName(u"MODALIDADE_PAGAMENTO"_qs).asString() + u'/'
                     + envio->Q_Lote->fieldByName(u"QTDE_LOTES"_qs).asString();
        return l;
    }
};

// The fixture's boletos carry their barcode as the Banco do Brasil layout
// rebuilds it: the test jobs below write no boleto records.
// A job that asks for the tax-id rule and accepts every form.
class JobComCnpj : public RemessaJob {
public:
    JobComCnpj(TF_Enviar_Pagamento_Banco **e, TF_Enviar_Pagamento_Banco_Senha *s)
        : RemessaJob(e, s, [] {
              VariacaoRemessa v;
              v.programa = QStringLiteral("#1");
              return v;
          }()) {}

protected:
    bool ModalidadeAceita(const QString &) const override { return true; }
    bool Boleto(const QString &) const override { return false; }
    void GravaRegistros() override {}
};

TEST_F(RemessaFrameTest, TaxIdRuleFollowsTheConfiguration) {
    exec(u"UPDATE KAVRA_MAT.FORNECEDOR SET CGC = '12.873.495/0001-43' WHERE CODIGO_FORNECEDOR = 1001"_qs);
    exec(u"UPDATE KAVRA_MAT.FORNECEDOR SET CGC = '183.746.295-00' WHERE CODIGO_FORNECEDOR = 1002"_qs);
    exec(u"INSERT INTO KAVRA.CONFIG_KAVRA (VALIDAR_CNPJ_CPF) VALUES (1)"_qs);
    EXPECT_THROW(JobComCnpj(&variavel, senha.get()).Executa(), kavra::Abort);
    QStringList log;
    auto c = connection->query(u"SELECT OBSERVACAO FROM KAVRA_FIN.LOG_REMESSA_PAGFOR ORDER BY SEQUENCIAL_TITULO_PAGAR"_qs);
    while (c.next()) log << c.toString(0);
    // The suppliers are the payees too, whose ids every file checks.
    const QStringList favorecidos{u"CNPJ do favorecido 12.873.495/0001-43 inválido ou não preenchido!"_qs,
                                  u"CPF do favorecido 183.746.295-00 inválido ou não preenchido!"_qs};
    EXPECT_EQ(log, (QStringList{favorecidos[0], u"CNPJ 12.873.495/0001-43 está inválido!"_qs, favorecidos[1],
                                u"CPF 183.746.295-00 está inválido!"_qs}));

    // Switched off, the suppliers' rule is silent; the payees' is not.
    exec(u"DELETE FROM KAVRA_FIN.LOG_REMESSA_PAGFOR"_qs);
    exec(u"UPDATE KAVRA.CONFIG_KAVRA SET VALIDAR_CNPJ_CPF = 0"_qs);
    dialogs->takeRecords();
    EXPECT_THROW(JobComCnpj(&variavel, senha.get()).Executa(), kavra::Abort);
    EXPECT_EQ(observacoes(), favorecidos);
}

// A layout that never reads the service lets an item without one through;
// the others refuse it.
TEST_F(RemessaFrameTest, MissingServiceRejectsOnlyWhereTheLayoutNeedsIt) {
    exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_ITEM_PAGAMENTO <> 101"_qs);
    exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA"_qs);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET FINALIDADE_DOC = NULL WHERE ID_TITULO_PAGAR_MODALIDADE = 7001"_qs);
    class SemServico : public RemessaJob {
    public:
        SemServico(TF_Enviar_Pagamento_Banco **e, TF_Enviar_Pagamento_Banco_Senha *s, bool exige)
            : RemessaJob(e, s, [exige] {
                  VariacaoRemessa v;
                  v.programa = QStringLiteral("#1");
                  v.exigeFinalidade = exige;
                  return v;
              }()) {}

    protected:
        bool ModalidadeAceita(const QString &) const override { return true; }
        bool Boleto(const QString &) const override { return false; }
        void GravaRegistros() override { GravaLinha(QString(240, u' ')); }
    };
    EXPECT_THROW(SemServico(&variavel, senha.get(), true).Executa(), kavra::Abort);
    EXPECT_EQ(observacoes(), QStringList{u"Finalidade (serviço) do pagamento não preenchida!"_qs});
    exec(u"DELETE FROM KAVRA_FIN.LOG_REMESSA_PAGFOR"_qs);
    dialogs->takeRecords();
    SemServico(&variavel, senha.get(), false).Executa();
    EXPECT_TRUE(observacoes().isEmpty());
}

// Reads the first payable's deductions in step 2 and stops there.
class JobDeducoes : public RemessaJob {
public:
    JobDeducoes(TF_Enviar_Pagamento_Banco **e, TF_Enviar_Pagamento_Banco_Senha *s, bool DiarioVencido)
        : RemessaJob(e, s, [DiarioVencido] {
              VariacaoRemessa v;
              v.programa = QStringLiteral("#1");
              v.descontoDiarioVencido = DiarioVencido;
              return v;
          }()) {}
    double deducoes = 0;

protected:
    bool ModalidadeAceita(const QString &) const override { return true; }
    bool Boleto(const QString &) const override { return false; }
    void ValidaItem() override {
        deducoes = CalculaValoresItem(false).deducoes;
        throw kavra::Abort();
    }
    void GravaRegistros() override {}
};

// A job that writes nothing but each document item's deductions.
class JobDeducoesGravadas : public RemessaJob {
public:
    JobDeducoesGravadas(TF_Enviar_Pagamento_Banco **e, TF_Enviar_Pagamento_Banco_Senha *s)
        : RemessaJob(e, s, [] {
              VariacaoRemessa v;
              v.programa = QStringLiteral("#1");
              return v;
          }()) {}
    QList<double> deducoes;

protected:
    bool ModalidadeAceita(const QString &) const override { return true; }
    bool Boleto(const QString &) const override { return false; }
    void FormataItem() override {
        if (Item(QStringLiteral("tipo")) == u"D") deducoes << CalculaValoresItem(false).deducoes;
    }
    void GravaRegistros() override {}
};

// The daily discounts of a file count from one day, the day its items
// began to be formatted, however long that takes.
TEST_F(RemessaFrameTest, DailyDiscountsOfAFileCountFromOneDay) {
    int chamadas = 0;   // each reading of the clock is a day later
    kavra::Clock::set([&chamadas] { return QDateTime(QDate(2026, 12, 18).addDays(chamadas++), QTime(9, 0)); });
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO_ORIGINAL = TO_DATE('31/12/2026','DD/MM/YYYY'), "
         "DESCONTO_DIARIO = 2, DESCONTO = 0, DATA_DESCONTO = NULL, ABATIMENTO = 0"_qs);
    JobDeducoesGravadas job(&variavel, senha.get());
    try {
        job.Executa();
    } catch (const kavra::Exception &) {
        // the file it leaves empty is refused: only the deductions matter here
    }
    kavra::Clock::set({});
    ASSERT_GT(job.deducoes.size(), 1);
    EXPECT_GT(job.deducoes.first(), 0);
    for (const double d : job.deducoes) EXPECT_DOUBLE_EQ(d, job.deducoes.first());
}

// Today is past the batch's date: the daily discount up to an original due
// date already reached is negative. Without a rebate some layouts leave it
// out; with one, every layout counts it.
TEST_F(RemessaFrameTest, DailyDiscountOnceTheOriginalDueDateIsReached) {
    kavra::Clock::setFixed(QDateTime(QDate(2026, 12, 20), QTime(9, 0)));
    exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_ITEM_PAGAMENTO <> 101"_qs);
    exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA"_qs);
    struct Caso {
        const char *vencimentoOriginal;
        double abatimento;
        double comVencido, semVencido;
    };
    const Caso casos[] = {
        {"19/12/2026", 0, -2, 0},    // reached: one day back
        {"22/12/2026", 0, 4, 4},     // two days ahead
        {"19/12/2026", 10, 8, 8},    // with a rebate, the test on today does not apply
    };
    for (const Caso &c : casos) {
        exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO_ORIGINAL = TO_DATE('"_qs +
             QString::fromLatin1(c.vencimentoOriginal) + u"','DD/MM/YYYY'), DESCONTO_DIARIO = 2, DESCONTO = 0, "
             "DATA_DESCONTO = NULL, ABATIMENTO = "_qs + QString::number(c.abatimento) +
             u" WHERE SEQUENCIAL_TITULO_PAGAR = 5001"_qs);
        for (const bool vencido : {true, false}) {
            JobDeducoes job(&variavel, senha.get(), vencido);
            EXPECT_THROW(job.Executa(), kavra::Abort);
            EXPECT_DOUBLE_EQ(job.deducoes, vencido ? c.comVencido : c.semVencido)
                << c.vencimentoOriginal << " rebate " << c.abatimento << (vencido ? " counted" : " left out");
        }
    }
}

// The job reads its items row by row from a cursor; every column must read
// as the same column of a data set would:
// texts, numbers with the decimal comma, dates, nulls, and the same failure
// for a text that is no number.
TEST_F(RemessaFrameTest, ItemsReadForwardAsADataSetReadsThem) {
    const kavra::db::Params itens{{u"SEQUENCIAL_PAGAMENTO"_qs, 10},
                                  {u"DATA_PAGAMENTO"_qs, envio->Q_Pagamento->fieldByName(u"DATA_PAGAMENTO"_qs).value()}};
    const QString valores = u"SELECT 'abc' TEXTO, '3,25' NUMERO_TEXTO, 12 INTEIRO, -7 INTEIRO_NEGATIVO, 12.5 REAL, -2.75 NEGATIVO, "
                            u"1e20 GRANDE, NULL NULO, TO_DATE('18/12/2026 10:30','DD/MM/YYYY HH24:MI') MOMENTO, "
                            u"TO_DATE('18/12/2026','DD/MM/YYYY') DIA, RPAD('x', 300, 'y') LONGO, "
                            u"'Agropecuária São João — “Frigorífico” 𝄞 Ltda' ACENTOS, "
                            u"'Çé' || RPAD('x', 20, 'y') || 'ã€' ACENTOS_LONGOS, 'abcd' QUATRO, "
                            u"'abcdefghijkl' DOZE, 'abcdefghé' NOVE_E_ACENTO, 'abcdefghijklmnopqrsã' VINTE_E_ACENTO FROM DUAL"_qs;
    // A date column holding a text, as an old row of the embedded engine may
    // (written past the conversions); a server's column holds only dates.
    if (!kavra::db::testing::onServer())
        ASSERT_EQ(sqlite3_exec(connection->handle(), "UPDATE KAVRA_FIN__TITULO_PAGAR SET DATA_DESCONTO = '2026-12-18'",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    // Bytes that are no plain UTF-8 of the first plane: a lone lead byte, a
    // surrogate, a four-byte form and a byte order mark.
    if (!kavra::db::testing::onServer())
        ASSERT_EQ(sqlite3_exec(connection->handle(),
                               "UPDATE KAVRA_FIN__TITULO_PAGAR SET NUMERO_TITULO = CAST(CASE SEQUENCIAL_TITULO_PAGAR % 4 "
                               "WHEN 0 THEN X'4EC328' WHEN 1 THEN X'4EEDA080' WHEN 2 THEN X'4EF09D849E' "
                               "ELSE X'EFBBBF41' END AS TEXT)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    const auto falha = [](const auto &ler) {
        try {
            return QVariant::fromValue(ler());
        } catch (const kavra::Exception &e) {
            return QVariant(e.message());
        }
    };
    struct Leitura {
        QString sql;
        kavra::db::Params parametros;
        QStringList principais;   // read with the batch; the rest item by item
    };
    // The batch's items whole, then with two columns besides the key: the
    // others, read item by item, read as they do in the whole statement.
    for (const auto &[sql, parametros, principais] :
         {Leitura{envio->SQLArquivo, itens, {}}, Leitura{valores, {}, {}},
          Leitura{envio->SQLArquivo, itens, {u"VALOR_BRUTO"_qs, u"cnpj_favorecido"_qs}}}) {
        SCOPED_TRACE(principais.join(u',').toStdString());
        kavra::db::Query q(u"Data_Base"_qs);
        q.sql().setText(sql);
        if (auto *p = q.params().findParam(u"SEQUENCIAL_PAGAMENTO"_qs)) p->setAsFloat(10);
        if (auto *p = q.params().findParam(u"DATA_PAGAMENTO"_qs))
            p->setAsDateTime(envio->Q_Pagamento->fieldByName(u"DATA_PAGAMENTO"_qs).asDateTime());
        q.open();
        ItensRemessa itensLidos;
        {
            bool naLinha = itensLidos.Abre(*connection, sql, parametros, principais, envio->SQLArquivoColunas);
            int linhas = 0;
            QStringList guardadosDaLinha, esperadosDaLinha;   // texts held while the reading moves on
            for (q.first(); !q.eof(); q.next(), naLinha = itensLidos.Proximo(), ++linhas) {
                ASSERT_TRUE(naLinha);
                EXPECT_EQ(guardadosDaLinha, esperadosDaLinha);
                guardadosDaLinha.clear();
                esperadosDaLinha.clear();
                for (int c = 0; c < q.fieldCount(); ++c) {
                    const kavra::db::Field &f = q.field(c);
                    SCOPED_TRACE(f.fieldName().toStdString());
                    const int i = itensLidos.Posicao(f.fieldName());
                    EXPECT_EQ(itensLidos.Nulo(i), f.isNull());
                    EXPECT_EQ(itensLidos.Texto(i), f.asString());
                    EXPECT_EQ(itensLidos.Texto(i), f.asString());   // again, as kept for the row
                    guardadosDaLinha << itensLidos.Texto(i);
                    esperadosDaLinha << f.asString();
                    EXPECT_EQ(falha([&] { return itensLidos.Valor(i); }), falha([&] { return f.asFloat(); }));
                    EXPECT_EQ(falha([&] { return itensLidos.Data(i).days(); }),
                              falha([&] { return f.asDateTime().days(); }));
                }
            }
            EXPECT_FALSE(naLinha);
            EXPECT_GT(linhas, 0);
        }
        // Past the last row every column reads as null.
        for (const int i : {0, itensLidos.Posicao(q.field(q.fieldCount() - 1).fieldName())}) {
            EXPECT_EQ(itensLidos.Texto(i), QString());
            EXPECT_EQ(itensLidos.Valor(i), 0);
        }
    }
    // A column the statement has not is named as such.
    ItensRemessa estreitos;
    ASSERT_TRUE(estreitos.Abre(*connection, envio->SQLArquivo, itens, {u"VALOR_BRUTO"_qs}, envio->SQLArquivoColunas));
    EXPECT_THROW(estreitos.Posicao(u"SEM_TAL_COLUNA"_qs), kavra::Exception);
    EXPECT_THROW(estreitos.Abre(*connection, envio->SQLArquivo, itens, {u"SEM_TAL_COLUNA"_qs}, envio->SQLArquivoColunas),
                 kavra::Exception);
}

// Lines kept before the file is open come back whole and in order, each
// ended by CR LF, from memory alone or from the temporary file and memory,
// whatever their lengths and wherever a block ends; each block tells its
// lines.
TEST(LinhasGuardadasTest, LinesComeBackWholeAndInOrder) {
    for (const int quantas : {0, 3, 5000}) {
        SCOPED_TRACE(quantas);
        LinhasGuardadas guardadas;
        const auto linha = [](int i) { return QByteArray(1 + (i * 37) % 700, char('A' + i % 26)); };
        QByteArray esperado;
        for (int i = 0; i < quantas; ++i) {
            const QByteArray l = linha(i);
            std::memcpy(guardadas.Acrescenta(l.size()), l.constData(), size_t(l.size()));
            guardadas.DescarregaSeCheio();
            esperado += l + "\r\n";
        }
        EXPECT_EQ(guardadas.Quantidade(), quantas);
        QByteArray lido;
        qint64 linhas = 0, pendente = -1;
        guardadas.Percorre(
            [&](qsizetype Tamanho) {
                EXPECT_EQ(pendente, -1) << "a block's lines are told before the next block";
                pendente = lido.size();
                lido.resize(lido.size() + Tamanho);
                return lido.data() + pendente;
            },
            [&](qint64 Linhas) {
                // Every block holds whole lines.
                EXPECT_EQ(lido.count('\n') - linhas, Linhas);
                EXPECT_TRUE(lido.endsWith("\r\n"));
                linhas += Linhas;
                pendente = -1;
            });
        EXPECT_EQ(lido, esperado);
        EXPECT_EQ(linhas, quantas);
    }
}

// The host's statements give every column the remittance layouts read.
TEST_F(RemessaFrameTest, HostQueriesSupplyTheLayoutsColumns) {
    envio->Q_Arquivo->sql().setText(envio->SQLArquivo);
    envio->Q_Arquivo->paramByName(u"SEQUENCIAL_PAGAMENTO"_qs).setAsFloat(10);
    envio->Q_Arquivo->paramByName(u"DATA_PAGAMENTO"_qs)
        .setAsDateTime(envio->Q_Pagamento->fieldByName(u"DATA_PAGAMENTO"_qs).asDateTime());
    envio->Q_Arquivo->open();
    EXPECT_EQ(envio->Q_Arquivo->recordCount(), 12);
    EXPECT_EQ(envio->Q_Arquivo->fieldByName(u"QTD_PAGAMENTOS"_qs).asInteger(), 12);
    EXPECT_NEAR(envio->Q_Arquivo->fieldByName(u"VALOR_TOTAL"_qs).asFloat(), 108784.14, 0.001);
    const char *item[] = {
        "TIPO", "SEQUENCIAL_ITEM_PAGAMENTO", "SEQUENCIAL_TITULO_PAGAR", "CODIGO_FORNECEDOR", "NUMERO_TITULO",
        "NUMERO_TITULO_BANCO", "TIPO_DOCUMENTO", "DATA_EMISSAO", "TIPO_PESSOA", "CGC_FORNECEDOR", "CPF_FORNECEDOR",
        "RAZAO_SOCIAL_FORNECEDOR", "ENDERECO_FORNECEDOR", "BAIRRO_FORNECEDOR", "CIDADE_FORNECEDOR", "UF_FORNECEDOR",
        "CEP_FORNECEDOR", "FONE_FORNECEDOR", "EMAIL_FORNECEDOR", "MODALIDADE_PAGAMENTO", "DESCRICAO_MODALIDADE",
        "FINALIDADE_DOC", "COMP_TIPO_SERVICO", "CODIGO_COMPENSACAO", "INDICATIVO_FORMA_PAGAMENTO", "CODIGO_FILIAL",
        "INSTRUCAO", "OBSERVACAO_PAGFOR", "CODIGO_BANCO_FORNECEDOR", "NOME_BANCO_FORNECEDOR",
        "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE",
        "CONTA_CORRENTE_HSBC", "DIGITO_CONTA_CORRENTE_HSBC", "TIPO_CONTA", "TIPO_CONTA_TITULO_PAGAR", "CODIGO_ISPB",
        "RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO", "CNPJ_FAVORECIDO", "CPF_FAVORECIDO", "TIPO_CHAVE",
        "CHAVE_PIX", "PIX_QRCODE", "INFORMACAO_PIX", "CODIGO_BARRA_BOLETO", "LINHA_DIGITAVEL_BOLETO", "CAMPO_LIVRE",
        "DIGITO_CODIGO_BARRA", "FATOR_VENCIMENTO", "CODIGO_INDICE", "MOEDA", "NOSSO_NUMERO", "CARTEIRA",
        "VALOR_DOCUMENTO", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO", "CODIGO_RASTREAMENTO",
        "RECONHECIMENTO_DIVIDA", "CODIGO_MOTIVO_ALEGACAO", "TIPO_PESSOA_SACADOR", "CNPJ_CPF_SACADOR",
        "RAZAO_SOCIAL_SACADOR", "TIPO_PESSOA_PAGADOR", "CNPJ_CPF_PAGADOR", "RAZAO_SOCIAL_PAGADOR",
        "CODIGO_RECEITA_TRIBUTO", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE", "NOME_CONTRIBUINTE", "EXERCICIO",
        "NUMERO_REFERENCIA_TRIBUTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_OUTRAS_ENTIDADES", "VALOR_HONORARIO",
        "INSCRICAO_ESTADUAL_TRIBUTO", "CODIGO_DIVIDA_ATIVA", "NUMERO_PARCELA_NOTIFICACAO",
        "CODIGO_PARAMETRO_PAG_INSS", "RENAVAM", "NOVO_RENAVAM", "PLACA", "UNIDADE_FEDERATIVA", "CODIGO_MUNICIPIO",
        "PAGAMENTO_FGTS", "ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL", "VALOR_BRUTO",
        "DATA_PAGAMENTO", "DATA_PAGAMENTO_SEM_FORMATO", "DATA_VENCIMENTO", "DATA_VENCIMENTO_ORIGINAL",
        "DATA_VENCIMENTO_SEM_FORMATO", "DIAS_ATRASO", "MULTA", "MORA_DIARIA", "VALOR_MORA", "DESPESAS", "TAXA_BOLETO",
        "ABATIMENTO", "TIPO_DESCONTO", "DESCONTO", "DATA_DESCONTO", "DATA_DESCONTO1", "DESCONTO_DIARIO",
        "QTD_PAGAMENTOS", "VALOR_TOTAL"};
    for (const char *column : item)
        EXPECT_NE(envio->Q_Arquivo->findField(QString::fromLatin1(column)), nullptr) << column;
    const char *parametro[] = {"DIRETORIO_ARQUIVO_REMESSA", "CODIGO_CONVENIO_PAGAMENTO", "IDENTIFICACAO_EMPRESA",
                               "CONTA_COMPLEMENTAR", "HORA_CONSULTA_SALDO", "CODIGO_BANCO", "CODIGO_AGENCIA",
                               "DIGITO_AGENCIA", "NUMERO_CONTA", "DIGITO_CONTA", "NUMERO_CONTA_HSBC",
                               "DIGITO_CONTA_HSBC", "CODIGO_CONVENIO_SANTANDER", "BANCO",
                               "VERSAO_LEIAUTE_ARQUIVO_PAGFOR", "DENSIDADE_GRAVACAO_PAGFOR", "RAZAO_SOCIAL_EMPRESA",
                               "TIPO_INSCRICAO_EMPRESA", "CNPJ_EMPRESA", "ENDERECO", "CIDADE", "UF", "CEP",
                               "COMPLEMENTO_CEP"};
    for (const char *column : parametro)
        EXPECT_NE(envio->Q_Parametro->findField(QString::fromLatin1(column)), nullptr) << column;
    const char *pagamento[] = {"SEQUENCIAL_PAGAMENTO", "DATA_PAGAMENTO", "NUMERO_PAGAMENTO",
                               "SEQUENCIAL_CONTA_CORRENTE", "RAZAO_SOCIAL_EMPRESA", "CODIGO_BANCO", "LEIAUTE_PAGFOR",
                               "REMESSA_PIX", "DATA_PAGAMENTO_ARQUIVO"};
    for (const char *column : pagamento)
        EXPECT_NE(envio->Q_Pagamento->findField(QString::fromLatin1(column)), nullptr) << column;
    // Formats the layouts count on.
    EXPECT_EQ(envio->Q_Parametro->fieldByName(u"CEP"_qs).asString(), u"79108"_qs);
    EXPECT_EQ(envio->Q_Parametro->fieldByName(u"COMPLEMENTO_CEP"_qs).asString(), u"560"_qs);
    EXPECT_EQ(envio->Q_Parametro->fieldByName(u"NUMERO_CONTA_HSBC"_qs).asString(), u"45781x"_qs);
    EXPECT_EQ(envio->Q_Parametro->fieldByName(u"DIGITO_CONTA_HSBC"_qs).asString(), u"2"_qs);
    EXPECT_EQ(envio->Q_Parametro->fieldByName(u"CODIGO_CONVENIO_SANTANDER"_qs).asString(), u"00103182000000000000"_qs);   // bank 3, agency 5, identification 12
    EXPECT_EQ(envio->Q_Pagamento->fieldByName(u"DATA_PAGAMENTO_ARQUIVO"_qs).asString(), u"20261218"_qs);
    ASSERT_TRUE(envio->Q_Arquivo->locate(u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, 102));
    EXPECT_EQ(envio->Q_Arquivo->fieldByName(u"CPF_FORNECEDOR"_qs).asString(), u"183746295000009"_qs);
    ASSERT_TRUE(envio->Q_Arquivo->locate(u"SEQUENCIAL_ITEM_PAGAMENTO"_qs, 103));
    EXPECT_DOUBLE_EQ(envio->Q_Arquivo->fieldByName(u"VALOR_MORA"_qs).asFloat(), 1.0);   // two days late
    EXPECT_EQ(envio->Q_Arquivo->fieldByName(u"DIAS_ATRASO"_qs).asInteger(), 2);

    // The lotes: one per service and form, numbered in order.
    EXPECT_EQ(lotes(), (QStringList{u"1:20/01/11"_qs, u"2:20/03/11"_qs, u"3:22/16/11"_qs, u"4:22/17/11"_qs,
                                  u"5:22/18/11"_qs, u"6:22/21/11"_qs, u"7:22/22/11"_qs, u"8:22/23/11"_qs,
                                  u"9:22/24/11"_qs, u"10:98/11/11"_qs, u"11:98/31/11"_qs}));
}

// A form without a service, on a payable or on a transfer, makes no lote and
// takes no number.
TEST_F(RemessaFrameTest, LotesLeaveOutFormsWithoutAService) {
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET FINALIDADE_DOC = NULL WHERE MODALIDADE_PAGAMENTO = '31'"_qs);
    exec(u"UPDATE KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET FINALIDADE_DOC = NULL WHERE MODALIDADE_PAGAMENTO = '31'"_qs);
    exec(u"UPDATE KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA SET FINALIDADE_DOC = NULL, MODALIDADE_PAGAMENTO = '99'"
         " WHERE SEQUENCIAL_PAGAMENTO = 10"_qs);
    EXPECT_EQ(lotes(), (QStringList{u"1:20/01/10"_qs, u"2:20/03/10"_qs, u"3:22/16/10"_qs, u"4:22/17/10"_qs,
                                    u"5:22/18/10"_qs, u"6:22/21/10"_qs, u"7:22/22/10"_qs, u"8:22/23/10"_qs,
                                    u"9:22/24/10"_qs, u"10:98/11/10"_qs}));
}

} // namespace

// A long rejection reason is printed whole, over as many lines as it takes.
TEST_F(RemessaTest, TheRejectionReportWrapsEachReason) {
    if (!printtest::haveTool(u"pdftotext"_qs)) GTEST_SKIP() << "pdftotext is not installed";
    const QString longo = u"Código de barras do boleto não confere com a linha digitável informada no título: confira "
                          "os quarenta e sete dígitos digitados, o valor e o vencimento antes de enviar de novo"_qs;
    exec(u"INSERT INTO KAVRA_FIN.LOG_REMESSA_PAGFOR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO, ID_EXECUCAO) "
         "VALUES (1, 0, '"_qs + longo + u"', 7)"_qs);
    exec(u"INSERT INTO KAVRA_FIN.LOG_REMESSA_PAGFOR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, OBSERVACAO, ID_EXECUCAO) "
         "VALUES (2, 0, 'Valor do pagamento não informado!', 7)"_qs);
    TF_Relatorio_Log_Remessa_Pagfor relatorio;
    relatorio.Q_Relatorio->paramByName(u"ID_EXECUCAO"_qs).setAsFloat(7);
    relatorio.Q_Relatorio->open();
    const QString file = pasta() + u"log.pdf"_qs;
    relatorio.ExportaPDF(file);
    QString text = printtest::pdfText(file);
    text.replace(QRegularExpression(u"\\s+"_qs), u" "_qs);
    EXPECT_TRUE(text.contains(longo)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"2 0 Valor do pagamento não informado!"_qs)) << text.toStdString();
}
