#include "host/RemittanceQueries.h"

#include "host_api/TF_Enviar_Pagamento_Banco.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"

#include <algorithm>
#include <vector>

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

// A column of the items statement: its name and what each arm reads for it,
// payables ("D") and transfers between the company's accounts ("T"), whose
// payee is the company at the destination account.
struct ColunaItem {
    QString nome, pagar, transferencia;
    bool comOLote = false;   // with every reading of the batch, named or not
};

// Every column, in the statement's order; the item's key comes first. Each
// arm names its own payee's columns, so no row asks which kind it is; a
// payable's are kept expressions (NVL(x, NULL) is x), as they are in the
// transfers' arm, so the columns' declared kinds stay as they were.
const std::vector<ColunaItem> &ColunasItens() {
    static const std::vector<ColunaItem> colunas = [] {
        std::vector<ColunaItem> c;
        const auto ambos = [&c](const char16_t *Nome, const QString &Expressao) {
            c.push_back({QString::fromUtf16(Nome), Expressao, Expressao});
        };
        const auto cada = [&c](const char16_t *Nome, const QString &Pagar, const QString &Transferencia) {
            c.push_back({QString::fromUtf16(Nome), Pagar, Transferencia});
        };
        // The payee's column: the company's for a transfer, kept as an expression for a payable.
        const auto favorecido = [&cada](const char16_t *Nome, const QString &Fornecedor, const QString &Empresa) {
            cada(Nome, QStringLiteral("NVL(") + Fornecedor + QStringLiteral(", NULL)"), Empresa);
        };
        const QString cnpjFavorecido = QStringLiteral("NVL(M.CNPJ_FAVORECIDO, F.CGC)");
        const QString tipoPagador = QStringLiteral("DECODE(E.TIPO_INSCRICAO, '01', 'F', 'J')");
        const QString vencimento = QStringLiteral("NVL(T.DATA_VENCIMENTO, P.DATA_PAGAMENTO)");
        // The batch's day is the one asked for (the statement keeps no other):
        // read from the parameter, it is worked out once, not on every row.
        const QString diasAtraso =
            QStringLiteral("GREATEST(TRUNC(:DATA_PAGAMENTO) - TRUNC(") + vencimento + QStringLiteral("), 0)");
        const QString pagamento = QStringLiteral("NVL(B.DATA_PAGAMENTO, P.DATA_PAGAMENTO)");
        ambos(u"TIPO", QStringLiteral("B.TIPO"));
        ambos(u"SEQUENCIAL_ITEM_PAGAMENTO", QStringLiteral("B.SEQUENCIAL_ITEM_PAGAMENTO"));
        ambos(u"SEQUENCIAL_PAGAMENTO", QStringLiteral("B.SEQUENCIAL_PAGAMENTO"));
        ambos(u"SEQUENCIAL_TITULO_PAGAR", QStringLiteral("NVL(T.SEQUENCIAL_TITULO_PAGAR, 0)"));
        ambos(u"CODIGO_FORNECEDOR", QStringLiteral("NVL(T.CODIGO_FORNECEDOR, 0)"));
        for (const char16_t *t : {u"NUMERO_TITULO", u"NUMERO_TITULO_BANCO", u"TIPO_DOCUMENTO", u"PARCELA",
                                  u"DATA_EMISSAO", u"ORIGEM"})
            ambos(t, QStringLiteral("T.") + QString::fromUtf16(t));
        ambos(u"HORA_CONSULTA_SALDO", QStringLiteral("PP.HORA_CONSULTA_SALDO"));
        ambos(u"TIPO_PESSOA", QStringLiteral("F.TIPO_PESSOA"));
        ambos(u"CGC_FORNECEDOR", QStringLiteral("F.CGC"));
        ambos(u"CPF_FORNECEDOR", cpf15(QStringLiteral("F.CGC")));
        favorecido(u"RAZAO_SOCIAL_FORNECEDOR", QStringLiteral("F.RAZAO_SOCIAL"), QStringLiteral("E.RAZAO_SOCIAL"));
        favorecido(u"ENDERECO_FORNECEDOR", QStringLiteral("F.ENDERECO"), QStringLiteral("E.ENDERECO"));
        favorecido(u"BAIRRO_FORNECEDOR", QStringLiteral("F.BAIRRO"), QStringLiteral("E.BAIRRO"));
        favorecido(u"CIDADE_FORNECEDOR", QStringLiteral("F.CIDADE"), QStringLiteral("E.CIDADE"));
        favorecido(u"UF_FORNECEDOR", QStringLiteral("F.UF"), QStringLiteral("E.UF"));
        favorecido(u"CEP_FORNECEDOR", QStringLiteral("F.CEP"), QStringLiteral("E.CEP"));
        favorecido(u"FONE_FORNECEDOR", QStringLiteral("F.FONE"), QStringLiteral("E.TELEFONE"));
        favorecido(u"EMAIL_FORNECEDOR", QStringLiteral("F.EMAIL"), QStringLiteral("E.EMAIL"));
        ambos(u"MODALIDADE_PAGAMENTO", QStringLiteral("NVL(M.MODALIDADE_PAGAMENTO, B.MODALIDADE_T)"));
        ambos(u"DESCRICAO_MODALIDADE", QStringLiteral("M.DESCRICAO_MODALIDADE"));
        ambos(u"FINALIDADE_DOC", QStringLiteral("NVL(M.FINALIDADE_DOC, B.FINALIDADE_T)"));
        ambos(u"COMP_TIPO_SERVICO", QStringLiteral("M.COMP_TIPO_SERVICO"));
        ambos(u"CODIGO_COMPENSACAO", QStringLiteral("NVL(M.CODIGO_COMPENSACAO, B.COMPENSACAO_T)"));
        for (const char16_t *m : {u"INDICATIVO_FORMA_PAGAMENTO", u"CODIGO_FILIAL", u"INSTRUCAO", u"OBSERVACAO_PAGFOR"})
            ambos(m, QStringLiteral("M.") + QString::fromUtf16(m));
        favorecido(u"CODIGO_BANCO_FORNECEDOR", QStringLiteral("M.CODIGO_BANCO_FORNECEDOR"), QStringLiteral("CD.CODIGO_BANCO"));
        ambos(u"NOME_BANCO_FORNECEDOR", QStringLiteral("BF.NOME"));
        favorecido(u"CODIGO_AGENCIA_FORNECEDOR", QStringLiteral("M.CODIGO_AGENCIA_FORNECEDOR"), QStringLiteral("CD.CODIGO_AGENCIA"));
        favorecido(u"DIGITO_AGENCIA_FORNECEDOR", QStringLiteral("M.DIGITO_AGENCIA_FORNECEDOR"), QStringLiteral("CD.DIGITO_AGENCIA"));
        favorecido(u"CONTA_CORRENTE", QStringLiteral("M.CONTA_CORRENTE"), QStringLiteral("CD.NUMERO_CONTA"));
        favorecido(u"DIGITO_CONTA_CORRENTE", QStringLiteral("M.DIGITO_CONTA_CORRENTE"), QStringLiteral("CD.DIGITO_CONTA"));
        cada(u"CONTA_CORRENTE_HSBC", contaHsbc(QStringLiteral("M.CONTA_CORRENTE"), QStringLiteral("M.DIGITO_CONTA_CORRENTE")),
             contaHsbc(QStringLiteral("CD.NUMERO_CONTA"), QStringLiteral("CD.DIGITO_CONTA")));
        cada(u"DIGITO_CONTA_CORRENTE_HSBC", digitoHsbc(QStringLiteral("M.DIGITO_CONTA_CORRENTE")),
             digitoHsbc(QStringLiteral("CD.DIGITO_CONTA")));
        favorecido(u"TIPO_CONTA", QStringLiteral("M.TIPO_CONTA"), QStringLiteral("'01'"));
        favorecido(u"TIPO_CONTA_TITULO_PAGAR", QStringLiteral("M.TIPO_CONTA"), QStringLiteral("'01'"));
        ambos(u"CODIGO_ISPB", QStringLiteral("M.CODIGO_ISPB"));
        cada(u"RAZAO_SOCIAL_FAVORECIDO", QStringLiteral("NVL(M.RAZAO_SOCIAL_FAVORECIDO, F.RAZAO_SOCIAL)"),
             QStringLiteral("E.RAZAO_SOCIAL"));
        cada(u"TIPO_PESSOA_FAVORECIDO", QStringLiteral("NVL(M.TIPO_PESSOA_FAVORECIDO, F.TIPO_PESSOA)"), tipoPagador);
        cada(u"CNPJ_FAVORECIDO", cnpjFavorecido, QStringLiteral("E.CNPJ"));
        cada(u"CPF_FAVORECIDO", cpf15(cnpjFavorecido), cpf15(QStringLiteral("E.CNPJ")));
        for (const char16_t *m : {u"TIPO_CHAVE", u"CHAVE_PIX", u"PIX_QRCODE", u"INFORMACAO_PIX", u"CODIGO_BARRA_BOLETO",
                                  u"LINHA_DIGITAVEL_BOLETO", u"CAMPO_LIVRE", u"DIGITO_CODIGO_BARRA", u"FATOR_VENCIMENTO",
                                  u"CODIGO_INDICE", u"MOEDA", u"NOSSO_NUMERO", u"CARTEIRA"})
            ambos(m, QStringLiteral("M.") + QString::fromUtf16(m));
        ambos(u"VALOR_DOCUMENTO", QStringLiteral("NVL(M.VALOR_DOCUMENTO, 0)"));
        ambos(u"DATA_VENCIMENTO_BOLETO", QStringLiteral("M.DATA_VENCIMENTO_BOLETO"));
        ambos(u"DATA_PAGAMENTO_BOLETO", pagamento);
        for (const char16_t *m : {u"CODIGO_RASTREAMENTO", u"RECONHECIMENTO_DIVIDA", u"CODIGO_MOTIVO_ALEGACAO",
                                  u"TIPO_PESSOA_SACADOR", u"CNPJ_CPF_SACADOR", u"RAZAO_SOCIAL_SACADOR"})
            ambos(m, QStringLiteral("M.") + QString::fromUtf16(m));
        ambos(u"TIPO_PESSOA_PAGADOR", tipoPagador);
        ambos(u"CNPJ_CPF_PAGADOR", QStringLiteral("E.CNPJ"));
        ambos(u"RAZAO_SOCIAL_PAGADOR", QStringLiteral("E.RAZAO_SOCIAL"));
        for (const char16_t *m : {u"CODIGO_RECEITA_TRIBUTO", u"TIPO_CONTRIBUINTE", u"ID_CONTRIBUINTE",
                                  u"NOME_CONTRIBUINTE", u"EXERCICIO", u"NUMERO_REFERENCIA_TRIBUTO"})
            ambos(m, QStringLiteral("M.") + QString::fromUtf16(m));
        for (const char16_t *m : {u"VALOR_RECEITA_BRUTA_ACUMULADA", u"VALOR_OUTRAS_ENTIDADES", u"VALOR_HONORARIO"})
            ambos(m, QStringLiteral("NVL(M.") + QString::fromUtf16(m) + QStringLiteral(", 0)"));
        for (const char16_t *m : {u"INSCRICAO_ESTADUAL_TRIBUTO", u"CODIGO_DIVIDA_ATIVA", u"NUMERO_PARCELA_NOTIFICACAO",
                                  u"CODIGO_PARAMETRO_PAG_INSS", u"RENAVAM"})
            ambos(m, QStringLiteral("M.") + QString::fromUtf16(m));
        ambos(u"NOVO_RENAVAM", QStringLiteral("M.RENAVAM"));
        for (const char16_t *m : {u"PLACA", u"UNIDADE_FEDERATIVA", u"CODIGO_MUNICIPIO"})
            ambos(m, QStringLiteral("M.") + QString::fromUtf16(m));
        ambos(u"PAGAMENTO_FGTS", QStringLiteral("NVL(M.PAGAMENTO_FGTS, 0)"));
        for (const char16_t *m : {u"ID_FGTS", u"NUMERO_LACRE_CONECT_SOCIAL", u"DIGITO_LACRE_CONECT_SOCIAL"})
            ambos(m, QStringLiteral("M.") + QString::fromUtf16(m));
        ambos(u"VALOR_BRUTO", QStringLiteral("B.VALOR_BRUTO"));
        ambos(u"VALOR_TITULO", QStringLiteral("NVL(T.VALOR_TITULO, B.VALOR_BRUTO)"));
        ambos(u"DATA_PAGAMENTO", pagamento);
        ambos(u"DATA_PAGAMENTO_SEM_FORMATO", pagamento);
        ambos(u"DATA_VENCIMENTO", vencimento);
        ambos(u"DATA_VENCIMENTO_ORIGINAL", QStringLiteral("T.DATA_VENCIMENTO_ORIGINAL"));
        ambos(u"DATA_VENCIMENTO_SEM_FORMATO", QStringLiteral("NVL(M.DATA_VENCIMENTO_BOLETO, ") + vencimento + u')');
        ambos(u"DIAS_ATRASO", diasAtraso);
        ambos(u"MULTA", QStringLiteral("NVL(T.MULTA, 0)"));
        ambos(u"MORA_DIARIA", QStringLiteral("NVL(T.MORA_DIARIA, 0)"));
        ambos(u"VALOR_MORA", QStringLiteral("NVL(T.MORA_DIARIA, 0) * ") + diasAtraso);
        for (const char16_t *t : {u"DESPESAS", u"TAXA_BOLETO", u"ABATIMENTO"})
            ambos(t, QStringLiteral("NVL(T.") + QString::fromUtf16(t) + QStringLiteral(", 0)"));
        ambos(u"TIPO_DESCONTO", QStringLiteral("T.TIPO_DESCONTO"));
        ambos(u"DESCONTO", QStringLiteral("NVL(T.DESCONTO, 0)"));
        ambos(u"DATA_DESCONTO", QStringLiteral("T.DATA_DESCONTO"));
        ambos(u"DATA_DESCONTO1", QStringLiteral("T.DATA_DESCONTO"));
        ambos(u"DESCONTO_DIARIO", QStringLiteral("NVL(T.DESCONTO_DIARIO, 0)"));
        // A title settled since it was put in the batch: the job refuses the batch.
        ambos(u"DATA_BAIXA_TITULO", QStringLiteral("T.DATA_BAIXA"));
        // The batch's count and total come from the items alone, once: as window
        // aggregates they would hold every joined row until the last was read.
        // The job sizes its work by the count before the first item, whatever
        // the layout names; the total costs a pass over the items, which only
        // the layouts that name it pay.
        ambos(u"QTD_PAGAMENTOS", QStringLiteral("(SELECT COUNT(*) FROM (") + itensDoLote(QStringLiteral("1")) + QStringLiteral("))"));
        c.back().comOLote = true;
        ambos(u"VALOR_TOTAL", QStringLiteral("(SELECT SUM(VALOR_BRUTO) FROM (") + itensDoLote(QStringLiteral("VALOR_BRUTO")) + QStringLiteral("))"));
        return c;
    }();
    return colunas;
}

// One arm of the items statement with the chosen columns; with `UmItem`,
// only the item the parameters TIPO_ITEM and SEQUENCIAL_ITEM name.
QString itensDoTipo(bool transferencia, const std::vector<const ColunaItem *> &colunas, bool UmItem) {
    QStringList lista;
    for (const ColunaItem *c : colunas)
        lista << (transferencia ? c->transferencia : c->pagar) + u' ' + c->nome;
    QStringList s;
    s << lista.join(QStringLiteral(",\n       "));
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
                 "         WHERE X.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO")
          << (UmItem ? QStringLiteral("           AND X.ID_ITEM_PAGAMENTO_TRANSF = :SEQUENCIAL_ITEM AND :TIPO_ITEM = 'T') B")
                     : QStringLiteral("       ) B"));
    } else {
        s << QStringLiteral(
                 "  CROSS JOIN (SELECT 'D' TIPO, I.SEQUENCIAL_ITEM_PAGAMENTO, I.SEQUENCIAL_PAGAMENTO, I.SEQUENCIAL_TITULO_PAGAR,\n"
                 "               I.ID_TITULO_PAGAR_MODALIDADE, NULL SEQ_CONTA_DESTINO, I.VALOR_BRUTO, I.DATA_PAGAMENTO,\n"
                 "               NULL MODALIDADE_T, NULL FINALIDADE_T, NULL COMPENSACAO_T\n"
                 "          FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO I\n"
                 "         WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO")
          << (UmItem ? QStringLiteral("           AND I.SEQUENCIAL_ITEM_PAGAMENTO = :SEQUENCIAL_ITEM AND :TIPO_ITEM = 'D') B")
                     : QStringLiteral("       ) B"));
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

QString itens(const std::vector<const ColunaItem *> &colunas, bool UmItem) {
    // Each arm is read in its key's order through an index, so the engine
    // merges the two instead of sorting every wide row.
    return QStringLiteral("SELECT /*PRG #7800*/ ") + itensDoTipo(false, colunas, UmItem) +
           QStringLiteral("\nUNION ALL\nSELECT ") + itensDoTipo(true, colunas, UmItem) + QStringLiteral("\n ORDER BY 1, 2");
}

} // namespace

QString SQLArquivoPagamento() { return SQLArquivoPagamento(QStringList(), false); }

QString SQLArquivoPagamento(const QStringList &Colunas, bool UmItem) {
    // The batch's count comes with every reading of the batch: it costs one
    // pass over its items per reading, which one item alone must not pay.
    std::vector<const ColunaItem *> escolhidas;
    for (const ColunaItem &c : ColunasItens())
        if (Colunas.isEmpty() || escolhidas.size() < 2 || (c.comOLote && !UmItem) ||
            Colunas.contains(c.nome, Qt::CaseInsensitive))
            escolhidas.push_back(&c);
    for (const QString &nome : Colunas)
        if (std::none_of(ColunasItens().begin(), ColunasItens().end(),
                         [&nome](const ColunaItem &c) { return c.nome.compare(nome, Qt::CaseInsensitive) == 0; }))
            throw Exception(u"Q_Arquivo: Campo '"_qs + nome + u"' não encontrado"_qs);
    return itens(escolhidas, UmItem);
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
        "  FROM (SELECT M.FINALIDADE_DOC, M.MODALIDADE_PAGAMENTO\n"
        "          FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO I, KAVRA_FIN.TITULO_PAGAR_MODALIDADE M\n"
        "         WHERE I.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO\n"
        "           AND M.ID_TITULO_PAGAR_MODALIDADE = I.ID_TITULO_PAGAR_MODALIDADE\n"
        "        UNION\n"
        "        SELECT X.FINALIDADE_DOC, X.MODALIDADE_PAGAMENTO\n"
        "          FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA X\n"
        "         WHERE X.SEQUENCIAL_PAGAMENTO = :SEQUENCIAL_PAGAMENTO) L\n"
        // Filtered after the union: a service inside the join makes the
        // embedded engine seek a range of the modality's index per item.
        " WHERE L.FINALIDADE_DOC IS NOT NULL\n"
        " ORDER BY L.FINALIDADE_DOC, L.MODALIDADE_PAGAMENTO");
}

bool PreparaEnvioPagamento(TF_Enviar_Pagamento_Banco &Envio, double SequencialPagamento) {
    Envio.SQLArquivo = SQLArquivoPagamento();
    Envio.SQLArquivoColunas = [](const QStringList &Colunas, bool UmItem) { return SQLArquivoPagamento(Colunas, UmItem); };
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
