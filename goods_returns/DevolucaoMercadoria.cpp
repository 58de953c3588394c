/*
 * Keeps one sales order open for editing and supplies the SQL and starting values it needs.
 * Q_Pedido reads the order with its descriptions, and UpdPedido holds the statements that write
 * the order's own columns back. Abre loads an existing order, while an insert on the query draws a
 * new key and fills the defaults; both leave the current key in pedido. Before a post, the record
 * goes to AntesDeGravar if that is set, otherwise its key goes to InsereClausulaIn.
 */
#include "goods_returns/DevolucaoMercadoria.h"

#include "frame/U_KAVRA.h"
#include "goods_returns/AssistenteDevolucaoRegras.h"
#include "goods_returns/DevolucaoPedidoRegras.h"
#include "platform/db/Field.h"

using namespace kavra;

// The handlers set here capture this, and updateObject points at a member, so the object must stay
// at the same address for as long as Q_Pedido is used.
PedidoDevolucao::PedidoDevolucao() {
    Q_Pedido.name = QStringLiteral("Q_Pedido");
    Q_Pedido.cachedUpdates = true;
    Q_Pedido.updateObject = &UpdPedido;
    // The (+) marks are Oracle outer joins: an order with no region or price table still comes
    // back, with those descriptions null. Dropping one would hide such orders.
    Q_Pedido.sql().setLines({
        QStringLiteral("SELECT P.*, E.RAZAO_SOCIAL, R.NOME REGIAO_VENDA, EV.DESCRICAO DESCRICAO_EQUIPE_VENDA,"),
        QStringLiteral("       ER.FANTASIA NOME_FANTASIA_REPRESENTANTE, EC.FANTASIA NOME_FANTASIA_CLIENTE,"),
        QStringLiteral("       SC.DESCRICAO DESCRICAO_SECAO_COMERCIAL, CP.DESCRICAO DESCRICAO_CATEGORIA,"),
        QStringLiteral("       TP.DESCRICAO DESCRICAO_TABELA_PRECO, CO.DESCRICAO DESCRICAO_CONDICAO_PAGAMENTO,"),
        QStringLiteral("       ES.DESCRICAO DESCRICAO_ESPECIE_COBRANCA"),
        QStringLiteral("  FROM KAVRA_VEN.PEDIDO P, KAVRA_FIS.EMPRESA E, KAVRA_FIN.REGIAO_VENDA R, KAVRA_VEN.EQUIPE_VENDA EV,"),
        QStringLiteral("       KAVRA_VEN.ENTIDADE ER, KAVRA_VEN.ENTIDADE EC, KAVRA_VEN.SECAO_COMERCIAL SC,"),
        QStringLiteral("       KAVRA_VEN.CATEGORIA_PEDIDO CP, KAVRA_VEN.TABELA_PRECO TP, KAVRA_VEN.CONDICAO_PAGAMENTO CO,"),
        QStringLiteral("       KAVRA_FIN.ESPECIE_COBRANCA ES"),
        QStringLiteral(" WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
        QStringLiteral("   AND E.CODIGO_EMPRESA(+) = P.CODIGO_EMPRESA"),
        QStringLiteral("   AND R.SEQUENCIAL_REGIAO_VENDA(+) = P.SEQUENCIAL_REGIAO_VENDA"),
        QStringLiteral("   AND EV.ID_EQUIPE_VENDA(+) = P.ID_EQUIPE_VENDA"),
        QStringLiteral("   AND ER.CODIGO_ENTIDADE(+) = P.CODIGO_ENTIDADE_REPRESENTANTE"),
        QStringLiteral("   AND EC.CODIGO_ENTIDADE(+) = P.CODIGO_ENTIDADE_CLIENTE"),
        QStringLiteral("   AND SC.ID_SECAO_COMERCIAL(+) = P.ID_SECAO_COMERCIAL"),
        QStringLiteral("   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO(+) = P.SEQUENCIAL_CATEGORIA_PEDIDO"),
        QStringLiteral("   AND TP.SEQUENCIAL_TABELA_PRECO(+) = P.SEQUENCIAL_TABELA_PRECO"),
        QStringLiteral("   AND CO.SEQUENCIAL_CONDICAO_PAGAMENTO(+) = P.SEQUENCIAL_CONDICAO_PAGAMENTO"),
        QStringLiteral("   AND ES.ID_ESPECIE_COBRANCA(+) = P.ID_ESPECIE_COBRANCA"),
    });
    // One list feeds both the insert and the update, so a new column is added once. The joined
    // descriptions, such as RAZAO_SOCIAL, must stay out, because the statements write to PEDIDO
    // alone.
    static const char *const colunas[] = {
        "SEQUENCIAL_PEDIDO", "NUMERO_PEDIDO", "CODIGO_EMPRESA", "SEQUENCIAL_REGIAO_VENDA", "DATA_EMISSAO", "DATA_ENTREGA",
        "CODIGO_EQUIPE_VENDA", "ID_EQUIPE_VENDA", "CODIGO_ENTIDADE_REPRESENTANTE", "CODIGO_REPRESENTANTE", "FORMA_PEDIDO",
        "CODIGO_ENTIDADE_CLIENTE", "CODIGO_CLIENTE", "ID_SECAO_COMERCIAL", "SEQUENCIAL_CATEGORIA_PEDIDO",
        "SEQUENCIAL_TABELA_PRECO", "NUMERO_TABELA", "TABELA_CLIENTE", "SEQUENCIAL_CONDICAO_PAGAMENTO",
        "CODIGO_CONDICAO_PAGAMENTO", "ID_ESPECIE_COBRANCA", "OBSERVACAO_NOTA", "OBSERVACAO", "DESCONTO_PROMOCIONAL",
        "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA", "SITUACAO", "MERCADO", "DATA_CHEGADA", "USUARIO_DIGITACAO",
        "ORDEM_CARREGAMENTO"};
    QStringList nomes, valores, atribuicoes;
    for (const char *c : colunas) {
        const QString nome = QString::fromLatin1(c);
        nomes << nome;
        valores << u':' + nome;
        // The key is inserted but not reassigned on update, so the first assignment is
        // "NUMERO_PEDIDO = :NUMERO_PEDIDO".
        if (nome != u"SEQUENCIAL_PEDIDO") atribuicoes << nome + u" = :"_qs + nome;
    }
    UpdPedido.insertSql = u"INSERT INTO KAVRA_VEN.PEDIDO ("_qs + nomes.join(u", "_qs) + u") VALUES ("_qs
                          + valores.join(u", "_qs) + u')';
    // The row is found by the OLD_ parameter, kept apart from the plain names that carry the new
    // values.
    UpdPedido.modifySql = u"UPDATE KAVRA_VEN.PEDIDO SET "_qs + atribuicoes.join(u", "_qs)
                          + u" WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO"_qs;
    UpdPedido.deleteSql = QStringLiteral("DELETE FROM KAVRA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO");

    Q_Pedido.afterInsert = [this](db::DataSet &d) {
        // An Empresa other than 0 wins over the current company. The result also chooses the
        // sequence, so the key and CODIGO_EMPRESA belong to the same company.
        const double empresa = Empresa != 0 ? Empresa : EmpresaAtual().toDouble();
        // SequenciaPedido throws when the name is refused, before any field is filled here. The
        // key is drawn now and not at posting because the event inserted below already refers to
        // it.
        pedido = ProximoSequencial(AssistenteDevolucaoRegras::SequenciaPedido(empresa));
        const QString usuario = UsuarioAtual().trimmed();
        d.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(pedido);
        d.fieldByName(QStringLiteral("NUMERO_PEDIDO")).setValue(pedido);
        d.fieldByName(QStringLiteral("CODIGO_EMPRESA")).setValue(empresa);
        d.fieldByName(QStringLiteral("USUARIO_DIGITACAO")).setValue(usuario);
        d.fieldByName(QStringLiteral("MERCADO")).setValue(QStringLiteral("I"));
        d.fieldByName(QStringLiteral("SITUACAO")).setValue(QStringLiteral("A"));
        d.fieldByName(QStringLiteral("ORDEM_CARREGAMENTO")).setValue(0);
        // Read once, so that both dates agree even if midnight passes between the two assignments.
        const DateTime hoje = DateTime::today();
        d.fieldByName(QStringLiteral("DATA_EMISSAO")).setAsDateTime(hoje);
        d.fieldByName(QStringLiteral("DATA_CHEGADA")).setAsDateTime(hoje);
        for (const char *c : {"DESCONTO_PROMOCIONAL", "DESCONTO_ESPECIAL", "DESCONTO_DUPLICATA"})
            d.fieldByName(QString::fromLatin1(c)).setValue(0);
        // Numbered orders get their event at once, before the order itself is saved.
        if (LeConfiguracao(QStringLiteral("controla_numeracao_pedido")).toInt() == 1)
            DevolucaoPedidoRegras::Executa(
                QStringLiteral("BEGIN\n  INSERT INTO KAVRA_VEN.OCORRENCIA_PEDIDO (id_ocorrencia_pedido, sequencial_pedido, codigo_empresa,\n"
                               "    usuario_ult_alt_pedido, data_ult_alteracao, DATA_PEDIDO, status_pedido, status_faturamento)\n"
                               "  VALUES (:id_ocorrencia_pedido, :sequencial_pedido, :codigo_empresa, :usuario_ult_alt_pedido,\n"
                               "    SYSDATE, SYSDATE, 0, 0);\nEND;"),
                {{QStringLiteral("id_ocorrencia_pedido"), ProximoSequencial(QStringLiteral("KAVRA_VEN.SQ_OCORRENCIA_PEDIDO"))},
                 {QStringLiteral("sequencial_pedido"), pedido},
                 {QStringLiteral("codigo_empresa"), empresa},
                 {QStringLiteral("usuario_ult_alt_pedido"), usuario}});
    };
    // AntesDeGravar replaces the default step and does not add to it: a handler that still needs
    // InsereClausulaIn has to call it itself.
    Q_Pedido.beforePost = [this](db::DataSet &d) {
        if (AntesDeGravar) AntesDeGravar(d);
        else InsereClausulaIn(0, d.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat());
    };
}

// A key that matches no order opens an empty result, while pedido still holds the key asked for.
void PedidoDevolucao::Abre(double SequencialPedido) {
    pedido = SequencialPedido;
    // Closed before the parameter changes, so that open runs the select again with the new key.
    Q_Pedido.close();
    Q_Pedido.paramByName(QStringLiteral("SEQUENCIAL_PEDIDO")).setValue(SequencialPedido);
    Q_Pedido.open();
}
