#include "host/RemittanceQueries.h"

#include "host_api/TF_Enviar_Pagamento_Banco.h"
#include "platform/db/Query.h"

namespace kavra::host {

namespace {

// A CPF as the Pag-For layouts want it: nine digits, four zeros, two check
// digits, from a tax id as the ERP stores it ("123.456.789-09"). One engine
// function: the text is read once, not three times over.
QString cpf15(const QString &column) { return QStringLiteral("KAVRA_CPF15(") + column + u')'; }

// The account split HSBC uses: number + every digit character but the last, and the last.
QString contaHsbc(const QString &numero, const QString &digito) {
    return numero + QStringLiteral(" || SUBSTR(") + digito + QStringLiteral(", 1, LENGTH(") + digito +
           QStringLiteral(") - 1)");
}
QString digitoHsbc(const QString &digito) {
    return QStringLiteral("SUBSTR(") + digito + QStringLiteral(", LENGTH(") + digito + QStringLiteral("), 1)");
}

// A column of every item of the batch, payables and transfers alike.
QString itensDoLote(const QString &coluna) {
    return QStringLiteral("SELECT ") + coluna + QStringLiteral(" VALOR_BRUTO FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO") +
           QStringLiteral(" UNION ALL SELECT ") + coluna + QStringLiteral(" FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO");
}

// One arm of the items statement: payables ("D") or transfers between the
// company's accounts ("T"), whose payee is the company at the destination
// account. Each arm names its own payee's columns, so no row asks which
// kind it is; a payable's are kept expressions (NVL(x, NULL) is x), as they
// are in the transfers' arm, so the columns' declared kinds stay as they were.
QString itensDoTipo(bool transferencia) {
    const auto fav = [transferencia](const QString &empresa, const QString &favorecido) {
        return transferencia ? empresa : favorecido;
    };
    const auto col = [transferencia](const QString &empresa, const QString &coluna) {
        return transferencia ? empresa : QStringLiteral("NVL(") + coluna + QStringLiteral(", NULL)");
    };
    const QString favorecido = fav(QStringLiteral("E.CNPJ"), QStringLiteral("NVL(M.CNPJ_FAVORECIDO, F.CGC)"));
    QStringList s;
    s << QStringLiteral("B.TIPO, B.SEQUENCIAL_ITEM_PAGAMENTO, B.SEQUENCIAL_PAGAMENTO,")
      << QStringLiteral("       NVL(T.SEQUENCIAL_TITULO_PAGAR, 0) SEQUENCIAL_TITULO_PAGAR, NVL(T.CODIGO_FORNECEDOR, 0) CODIGO_FORNECEDOR,")
      << QStringLiteral("       T.NUMERO_TITULO, T.NUMERO_TITULO_BANCO, T.TIPO_DOCUMENTO, T.PARCELA, T.DATA_EMISSAO,")
      << QStringLiteral("       T.ORIGEM, PP.HORA_CONSULTA_SALDO,")
      << QStringLiteral("       F.TIPO_PESSOA, F.CGC CGC_FORNECEDOR, ") + cpf15(QStringLiteral("F.CGC")) + QStringLiteral(" CPF_FORNECEDOR,")
      << QStringLiteral("       ") + col(QStringLiteral("E.RAZAO_SOCIAL"), QStringLiteral("F.RAZAO_SOCIAL")) + QStringLiteral(" RAZAO_SOCIAL_FORNECEDOR,")
      << QStringLiteral("       ") + col(QStringLiteral("E.ENDERECO"), QStringLiteral("F.ENDERECO")) + QStringLiteral(" ENDERECO_FORNECEDOR,")
      << QStringLiteral("       ") + col(QStringLiteral("E.BAIRRO"), QStringLiteral("F.BAIRRO")) + QStringLiteral(" BAIRRO_FORNECEDOR,")
      << QStringLiteral("       ") + col(QStringLiteral("E.CIDADE"), QStringLiteral("F.CIDADE")) + QStringLiteral(" CIDADE_FORNECEDOR,")
      << QStringLiteral("       ") + col(QStringLiteral("E.UF"), QStringLiteral("F.UF")) + QStringLiteral(" UF_FORNECEDOR,")
      << QStringLiteral("       ") + col(QStringLiteral("E.CEP"), QStringLiteral("F.CEP")) + QStringLiteral(" CEP_FORNECEDOR,")
      << QStringLiteral("       ") + col(QStringLiteral("E.TELEFONE"), QStringLiteral("F.FONE")) + QStringLiteral(" FONE_FORNECEDOR,")
      << QStringLiteral("       ") + col(QStringLiteral("E.EMAIL"), QStringLiteral("F.EMAIL")) + QStringLiteral(" EMAIL_FORNECEDOR,")
      << QStringLiteral("       NVL(M.MODALIDADE_PAGAMENTO, B.MODALIDADE_T) MODALIDADE_PAGAMENTO, M.DESCRICAO_MODALIDADE,")
      << QStringLiteral("       NVL(M.FINALIDADE_DOC, B.FINALIDADE_T) FINALIDADE_DOC, M.COMP_TIPO_SERVICO,")
      << QStringLiteral("       NVL(M.CODIGO_COMPENSACAO, B.COMPENSACAO_T) CODIGO_COMPENSACAO, M.INDICATIVO_FORMA_PAGAMENTO,")
      << QStringLiteral("       M.CODIGO_FILIAL, M.INSTRUCAO, M.OBSERVACAO_PAGFOR,")
      << QStringLiteral("       ") + col(QStringLiteral("CD.CODIGO_BANCO"), QStringLiteral("M.CODIGO_BANCO_FORNECEDOR")) + QStringLiteral(" CODIGO_BANCO_FORNECEDOR,")
      << QStringLiteral("       BF.NOME NOME_BANCO_FORNECEDOR,")
      << QStringLiteral("       ") + col(QStringLiteral("CD.CODIGO_AGENCIA"), QStringLiteral("M.CODIGO_AGENCIA_FORNECEDOR")) + QStringLiteral(" CODIGO_AGENCIA_FORNECEDOR,")
      << QStringLiteral("       ") + col(QStringLiteral("CD.DIGITO_AGENCIA"), QStringLiteral("M.DIGITO_AGENCIA_FORNECEDOR")) + QStringLiteral(" DIGITO_AGENCIA_FORNECEDOR,")
      << QStringLiteral("       ") + col(QStringLiteral("CD.NUMERO_CONTA"), QStringLiteral("M.CONTA_CORRENTE")) + QStringLiteral(" CONTA_CORRENTE,")
      << QStringLiteral("       ") + col(QStringLiteral("CD.DIGITO_CONTA"), QStringLiteral("M.DIGITO_CONTA_CORRENTE")) + QStringLiteral(" DIGITO_CONTA_CORRENTE,")
      << QStringLiteral("       ") + fav(contaHsbc(QStringLiteral("CD.NUMERO_CONTA"), QStringLiteral("CD.DIGITO_CONTA")),
                                          contaHsbc(QStringLiteral("M.CONTA_CORRENTE"), QStringLiteral("M.DIGITO_CONTA_CORRENTE"))) + QStringLiteral(" CONTA_CORRENTE_HSBC,")
      << QStringLiteral("       ") + fav(digitoHsbc(QStringLiteral("CD.DIGITO_CONTA")), digitoHsbc(QStringLiteral("M.DIGITO_CONTA_CORRENTE")))
             + QStringLiteral(" DIGITO_CONTA_CORRENTE_HSBC,")
      << QStringLiteral("       ") + col(QStringLiteral("'01'"), QStringLiteral("M.TIPO_CONTA")) + QStringLiteral(" TIPO_CONTA, ")
             + col(QStringLiteral("'01'"), QStringLiteral("M.TIPO_CONTA")) + QStringLiteral(" TIPO_CONTA_TITULO_PAGAR, M.CODIGO_ISPB,")
      << QStringLiteral("       ") + fav(QStringLiteral("E.RAZAO_SOCIAL"), QStringLiteral("NVL(M.RAZAO_SOCIAL_FAVORECIDO, F.RAZAO_SOCIAL)")) + QStringLiteral(" RAZAO_SOCIAL_FAVORECIDO,")
      << QStringLiteral("       ") + fav(QStringLiteral("DECODE(E.TIPO_INSCRICAO, '01', 'F', 'J')"), QStringLiteral("NVL(M.TIPO_PESSOA_FAVORECIDO, F.TIPO_PESSOA)"))
             + QStringLiteral(" TIPO_PESSOA_FAVORECIDO,")
      << QStringLiteral("       ") + favorecido + QStringLiteral(" CNPJ_FAVORECIDO, ") + cpf15(favorecido) + QStringLiteral(" CPF_FAVORECIDO,")
      << QStringLiteral("       M.TIPO_CHAVE, M.CHAVE_PIX, M.PIX_QRCODE, M.INFORMACAO_PIX,")
      << QStringLiteral("       M.CODIGO_BARRA_BOLETO, M.LINHA_DIGITAVEL_BOLETO, M.CAMPO_LIVRE, M.DIGITO_CODIGO_BARRA, M.FATOR_VENCIMENTO,")
      << QStringLiteral("       M.CODIGO_INDICE, M.MOEDA, M.NOSSO_NUMERO, M.CARTEIRA, NVL(M.VALOR_DOCUMENTO, 0) VALOR_DOCUMENTO,")
      << QStringLiteral("       M.DATA_VENCIMENTO_BOLETO, NVL(B.DATA_PAGAMENTO, P.DATA_PAGAMENTO) DATA_PAGAMENTO_BOLETO,")
      << QStringLiteral("       M.CODIGO_RASTREAMENTO, M.RECONHECIMENTO_DIVIDA, M.CODIGO_MOTIVO_ALEGACAO,")
      << QStringLiteral("       M.TIPO_PESSOA_SACADOR, M.CNPJ_CPF_SACADOR, M.RAZAO_SOCIAL_SACADOR,")
      << QStringLiteral("       DECODE(E.TIPO_INSCRICAO, '01', 'F', 'J') TIPO_PESSOA_PAGADOR, E.CNPJ CNPJ_CPF_PAGADOR, E.RAZAO_SOCIAL RAZAO_SOCIAL_PAGADOR,")
      << QStringLiteral("       M.CODIGO_RECEITA_TRIBUTO, M.TIPO_CONTRIBUINTE, M.ID_CONTRIBUINTE, M.NOME_CONTRIBUINTE, M.EXERCICIO,")
      << QStringLiteral("       M.NUMERO_REFERENCIA_TRIBUTO, NVL(M.VALOR_RECEITA_BRUTA_ACUMULADA, 0) VALOR_RECEITA_BRUTA_ACUMULADA,")
      << QStringLiteral("       NVL(M.VALOR_OUTRAS_ENTIDADES, 0) VALOR_OUTRAS_ENTIDADES, NVL(M.VALOR_HONORARIO, 0) VALOR_HONORARIO,")
      << QStringLiteral("       M.INSCRICAO_ESTADUAL_TRIBUTO, M.CODIGO_DIVIDA_ATIVA, M.NUMERO_PARCELA_NOTIFICACAO, M.CODIGO_PARAMETRO_PAG_INSS,")
      << QStringLiteral("       M.RENAVAM, M.RENAVAM NOVO_RENAVAM, M.PLACA, M.UNIDADE_FEDERATIVA, M.CODIGO_MUNICIPIO,")
      << QStringLiteral("       NVL(M.PAGAMENTO_FGTS, 0) PAGAMENTO_FGTS, M.ID_FGTS, M.NUMERO_LACRE_CONECT_SOCIAL, M.DIGITO_LACRE_CONECT_SOCIAL,")
      << QStringLiteral("       B.VALOR_BRUTO, NVL(T.VALOR_TITULO, B.VALOR_BRUTO) VALOR_TITULO,")
      << QStringLiteral("       NVL(B.DATA_PAGAMENTO, P.DATA_PAGAMENTO) DATA_PAGAMENTO, NVL(B.DATA_PAGAMENTO, P.DATA_PAGAMENTO) DATA_PAGAMENTO_SEM_FORMATO,")
      << QStringLiteral("       NVL(T.DATA_VENCIMENTO, P.DATA_PAGAMENTO) DATA_VENCIMENTO, T.DATA_VENCIMENTO_ORIGINAL,")
      << QStringLiteral("       NVL(M.DATA_VENCIMENTO_BOLETO, NVL(T.DATA_VENCIMENTO, P.DATA_PAGAMENTO)) DATA_VENCIMENTO_SEM_FORMATO,")
      << QStringLiteral("       GREATEST(TRUNC(P.DATA_PAGAMENTO) - TRUNC(NVL(T.DATA_VENCIMENTO, P.DATA_PAGAMENTO)), 0) DIAS_ATRASO,")
      << QStringLiteral("       NVL(T.MULTA, 0) MULTA, NVL(T.MORA_DIARIA, 0) MORA_DIARIA,")
      << QStringLiteral("       NVL(T.MORA_DIARIA, 0) * GREATEST(TRUNC(P.DATA_PAGAMENTO) - TRUNC(NVL(T.DATA_VENCIMENTO, P.DATA_PAGAMENTO)), 0) VALOR_MORA,")
      << QStringLiteral("       NVL(T.DESPESAS, 0) DESPESAS, NVL(T.TAXA_BOLETO, 0) TAXA_BOLETO, NVL(T.ABATIMENTO, 0) ABATIMENTO,")
      << QStringLiteral("       T.TIPO_DESCONTO, NVL(T.DESCONTO, 0) DESCONTO, T.DATA_DESCONTO, T.DATA_DESCONTO DATA_DESCONTO1,")
      << QStringLiteral("       NVL(T.DESCONTO_DIARIO, 0) DESCONTO_DIARIO,")
      // The batch's count and total come from the items alone, once: as window
      // aggregates they would hold every joined row until the last was read.
      << QStringLiteral("       (SELECT COUNT(*) FROM (") + itensDoLote(QStringLiteral("1")) + QStringLiteral(")) QTD_PAGAMENTOS,")
      << QStringLiteral("       (SELECT SUM(VALOR_BRUTO) FROM (") + itensDoLote(QStringLiteral("VALOR_BRUTO")) + QStringLiteral(")) VALOR_TOTAL");
    // The batch, its company and its account's parameters are read once, before
    // the items (a cross join keeps them outside); each item then reads its own rows.
    s << QStringLiteral("  FROM KAVRA_FIN.PAGAMENTO_ELETRONICO P")
      << QStringLiteral("  LEFT JOIN KAVRA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA")
      << QStringLiteral("  LEFT JOIN KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO PP ON PP.SEQUENCIAL_CONTA_CORRENTE = P.SEQUENCIAL_CONTA_CORRENTE");
    if (transferencia) {
        s << QStringLiteral(
            "  CROSS JOIN (SELECT 'T' TIPO, X.ID_ITEM_PAGAMENTO_TRANSF SEQUENCIAL_ITEM_PAGAMENTO, X.SEQUENCIAL_PAGAMENTO,\n"
            "               NULL SEQUENCIAL_TITULO_PAGAR, NULL ID_TITULO_PAGAR_MODALIDADE,\n"
            "               X.SEQ_CONTA_CORRENTE_DESTINO SEQ_CONTA_DESTINO, X.VALOR_BRUTO, X.DATA_PAGAMENTO,\n"
            "               X.MODALIDADE_PAGAMENTO MODALIDADE_T, X.FINALIDADE_DOC FINALIDADE_T, X.CODIGO_COMPENSACAO COMPENSACAO_T\n"
            "          FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA X\n"
            "         WHERE X.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO) B");
    } else {
        s << QStringLiteral(
            "  CROSS JOIN (SELECT 'D' TIPO, I.SEQUENCIAL_ITEM_PAGAMENTO, I.SEQUENCIAL_PAGAMENTO, I.SEQUENCIAL_TITULO_PAGAR,\n"
            "               I.ID_TITULO_PAGAR_MODALIDADE, NULL SEQ_CONTA_DESTINO, I.VALOR_BRUTO, I.DATA_PAGAMENTO,\n"
            "               NULL MODALIDADE_T, NULL FINALIDADE_T, NULL COMPENSACAO_T\n"
            "          FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
            "         WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO) B");
    }
    s << QStringLiteral("  LEFT JOIN KAVRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = B.SEQUENCIAL_TITULO_PAGAR")
      << QStringLiteral("  LEFT JOIN KAVRA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = B.ID_TITULO_PAGAR_MODALIDADE")
      << QStringLiteral("  LEFT JOIN KAVRA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR");
    if (transferencia)
        s << QStringLiteral("  LEFT JOIN KAVRA_FIN.CONTA_CORRENTE CD ON CD.SEQUENCIAL_CONTA_CORRENTE = B.SEQ_CONTA_DESTINO");
    s << QStringLiteral("  LEFT JOIN KAVRA_FIN.BANCO BF ON BF.CODIGO_BANCO = M.CODIGO_BANCO_FORNECEDOR")
      << QStringLiteral(" WHERE P.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO")
      << QStringLiteral("   AND B.SEQUENCIAL_PAGAMENTO = P.SEQUENCIAL_PAGAMENTO")
      << QStringLiteral("   AND TRUNC(P.DATA_PAGAMENTO) = TRUNC(:DATA_PAGAMENTO)");
    return s.join(u'\n');
}

} // namespace

QString SQLArquivoPagamento() {
    // Each arm is read in its key's order through an index, so the engine
    // merges the two instead of sorting every wide row.
    return QStringLiteral("SELECT /*PRG #7800*/ ") + itensDoTipo(false) + QStringLiteral("\nUNION ALL\nSELECT ") +
           itensDoTipo(true) + QStringLiteral("\n ORDER BY 1, 2");
}

QString SQLPagamento() {
    return QStringLiteral(
        "SELECT /*PRG #7800*/ P.SEQUENCIAL_PAGAMENTO, P.CODIGO_EMPRESA, P.NUMERO_PAGAMENTO, P.SEQUENCIAL_CONTA_CORRENTE,\n"
        "       P.DATA_PAGAMENTO, TO_CHAR(P.DATA_PAGAMENTO, 'YYYYMMDD') DATA_PAGAMENTO_ARQUIVO, P.SITUACAO, P.NOME_ARQUIVO,\n"
        "       NVL(P.REMESSA_PIX, 0) REMESSA_PIX, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, C.CODIGO_BANCO,\n"
        "       NVL(PP.LEIAUTE_PAGFOR, B.LEIAUTE_PAGFOR) LEIAUTE_PAGFOR, B.REMESSA_PAGAMENTO_ELETRONICO, B.NOME NOME_BANCO\n"
        "  FROM KAVRA_FIN.PAGAMENTO_ELETRONICO P, KAVRA_FIN.CONTA_CORRENTE C, KAVRA_FIN.BANCO B, KAVRA_FIS.EMPRESA E,\n"
        "       KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO PP\n"
        " WHERE P.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO\n"
        "   AND C.SEQUENCIAL_CONTA_CORRENTE = P.SEQUENCIAL_CONTA_CORRENTE\n"
        "   AND B.CODIGO_BANCO = C.CODIGO_BANCO\n"
        "   AND E.CODIGO_EMPRESA (+) = P.CODIGO_EMPRESA\n"
        "   AND PP.SEQUENCIAL_CONTA_CORRENTE (+) = P.SEQUENCIAL_CONTA_CORRENTE");
}

QString SQLParametro() {
    const QString cep = QStringLiteral("REPLACE(REPLACE(E.CEP, '-', ''), '.', '')");
    return QStringLiteral(
               "SELECT /*PRG #7800*/ PP.SEQUENCIAL_CONTA_CORRENTE, PP.DIRETORIO_ARQUIVO_REMESSA, PP.CODIGO_CONVENIO_PAGAMENTO,\n"
               "       PP.IDENTIFICACAO_EMPRESA, PP.CONTA_COMPLEMENTAR, PP.HORA_CONSULTA_SALDO, PP.SEQUENCIAL_PAGA_ELETRONICO,\n"
               "       C.CODIGO_BANCO, C.CODIGO_AGENCIA, C.DIGITO_AGENCIA, C.NUMERO_CONTA, C.DIGITO_CONTA,\n"
               "       C.NUMERO_CONTA || SUBSTR(C.DIGITO_CONTA, 1, LENGTH(C.DIGITO_CONTA) - 1) NUMERO_CONTA_HSBC,\n"
               "       SUBSTR(C.DIGITO_CONTA, LENGTH(C.DIGITO_CONTA), 1) DIGITO_CONTA_HSBC,\n"
               "       LPAD(TO_CHAR(C.CODIGO_BANCO), 3, '0') || LPAD(SUBSTR(C.CODIGO_AGENCIA, 1, 5), 5, '0') || LPAD(NVL(PP.IDENTIFICACAO_EMPRESA, '0'), 12, '0') CODIGO_CONVENIO_SANTANDER,\n"
               "       B.NOME BANCO, B.LEIAUTE_PAGFOR, B.VERSAO_LEIAUTE_ARQUIVO_PAGFOR, B.DENSIDADE_GRAVACAO_PAGFOR,\n"
               "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.TIPO_INSCRICAO TIPO_INSCRICAO_EMPRESA, E.CNPJ CNPJ_EMPRESA,\n"
               "       E.ENDERECO, E.BAIRRO, E.CIDADE, E.UF, SUBSTR(") +
           cep + QStringLiteral(", 1, 5) CEP, SUBSTR(") + cep +
           QStringLiteral(", 6, 3) COMPLEMENTO_CEP\n"
                          "  FROM KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO PP, KAVRA_FIN.CONTA_CORRENTE C, KAVRA_FIN.BANCO B,\n"
                          "       KAVRA_FIS.EMPRESA E\n"
                          " WHERE PP.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE\n"
                          "   AND C.SEQUENCIAL_CONTA_CORRENTE = PP.SEQUENCIAL_CONTA_CORRENTE\n"
                          "   AND B.CODIGO_BANCO (+) = C.CODIGO_BANCO\n"
                          "   AND E.CODIGO_EMPRESA (+) = C.CODIGO_EMPRESA");
}

QString SQLRemessa() {
    // Only names that end in two digits count; none gives 0. The names that
    // runs still writing have reserved count too.
    return QStringLiteral(
        "SELECT /*PRG #7800*/ NVL(MAX(TO_NUMBER(SUBSTR(NOME_ARQUIVO, LENGTH(NOME_ARQUIVO) - 1, 2))) + 1, 0) REMESSA\n"
        "  FROM (SELECT P.NOME_ARQUIVO, P.DATA_PAGAMENTO FROM KAVRA_FIN.PAGAMENTO_ELETRONICO P\n"
        "        UNION ALL\n"
        "        SELECT R.NOME_ARQUIVO, P.DATA_PAGAMENTO\n"
        "          FROM KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE R, KAVRA_FIN.PAGAMENTO_ELETRONICO P\n"
        "         WHERE P.SEQUENCIAL_PAGAMENTO = R.SEQUENCIAL_PAGAMENTO) A\n"
        " WHERE TRUNC(DATA_PAGAMENTO) = TRUNC(:DATA)\n"
        "   AND NOME_ARQUIVO IS NOT NULL\n"
        "   AND SUBSTR(NOME_ARQUIVO, LENGTH(NOME_ARQUIVO) - 1, 1) BETWEEN '0' AND '9'\n"
        "   AND SUBSTR(NOME_ARQUIVO, LENGTH(NOME_ARQUIVO), 1) BETWEEN '0' AND '9'");
}

QString SQLLote() {
    return QStringLiteral(
        "SELECT /*PRG #7800*/ L.FINALIDADE_DOC, L.MODALIDADE_PAGAMENTO,\n"
        "       ROW_NUMBER() OVER (ORDER BY L.FINALIDADE_DOC, L.MODALIDADE_PAGAMENTO) NUMERO_LOTE,\n"
        "       COUNT(*) OVER () QTDE_LOTES\n"
        "  FROM (SELECT DISTINCT M.FINALIDADE_DOC, M.MODALIDADE_PAGAMENTO\n"
        "          FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO I, KAVRA_FIN.TITULO_PAGAR_MODALIDADE M\n"
        "         WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO\n"
        "           AND M.ID_TITULO_PAGAR_MODALIDADE = I.ID_TITULO_PAGAR_MODALIDADE\n"
        "           AND M.FINALIDADE_DOC IS NOT NULL\n"
        "        UNION\n"
        "        SELECT X.FINALIDADE_DOC, X.MODALIDADE_PAGAMENTO\n"
        "          FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA X\n"
        "         WHERE X.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO\n"
        "           AND X.FINALIDADE_DOC IS NOT NULL) L\n"
        " ORDER BY L.FINALIDADE_DOC, L.MODALIDADE_PAGAMENTO");
}

bool PreparaEnvioPagamento(TF_Enviar_Pagamento_Banco &Envio, double SequencialPagamento) {
    Envio.SQLArquivo = SQLArquivoPagamento();
    Envio.Q_Pagamento->close();
    Envio.Q_Pagamento->sql().setText(SQLPagamento());
    Envio.Q_Pagamento->paramByName(QStringLiteral("SEQUENCIAL_PAGAMENTO")).setAsFloat(SequencialPagamento);
    Envio.Q_Pagamento->open();
    Envio.Q_Parametro->close();
    Envio.Q_Parametro->sql().setText(SQLParametro());
    Envio.Q_Parametro->paramByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))
        .setAsFloat(Envio.Q_Pagamento->fieldByName(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).asFloat());
    Envio.Q_Parametro->open();
    Envio.Q_Remessa->close();
    Envio.Q_Remessa->sql().setText(SQLRemessa());
    Envio.Q_Lote->close();
    Envio.Q_Lote->sql().setText(SQLLote());
    return !Envio.Q_Pagamento->isEmpty();
}

QString NomeExportacaoRemessa(const QString &Leiaute) {
    return QStringLiteral("ex_gera_pagamento_eletronico_") + Leiaute.trimmed().toLower();
}

} // namespace kavra::host
