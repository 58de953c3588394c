/*
 * Guards the boleto settings approved for an account and species by joining them into one text key
 * and comparing it with the key stored encrypted in the homologation row.
 * ValidaHomologacaoContaBoleto drives it: it clears the title's old differences, reads the row and
 * builds the current key. If the row is not yet approved, the key is stored and logged in the
 * history; if it is approved, each changed element becomes a row in the difference table, which
 * ExisteDivergenciaHomologacao looks at. The table kElementos ties both halves together, as its
 * order gives the key its layout and the differences their labels.
 */
#include "receivables/U_ValidacaoHomologacaoBoleto.h"

#include "frame/U_KAVRA.h"
#include "platform/core/Exception.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"

using kavra::db::Query;

namespace {

// Tells MontaChaveHomologacao where a value comes from: the first three read a named field of a
// dataset, Observacao, Posto and DadosAgencia take a ready text from the caller, and ParteAgencia
// adds nothing itself.
enum class Origem { Titulo, ParametrosFinanceiro, Parametros, Observacao, Posto, DadosAgencia, ParteAgencia };

struct Elemento {
    const char *rotulo;
    Origem origem;
    // Null for the origins that read no dataset field; it must be set for the others, as it is
    // passed on to texto.
    const char *campo;
};

// The key's elements in order, with the label a difference gets. The agency
// data enter as one value that already holds elements 47 to 52.
constexpr Elemento kElementos[ElementosChaveHomologacao] = {
    {"Número Documento", Origem::Titulo, "NUMERO_DOCUMENTO_BOLETO"},
    {"Impressão Vencimento", Origem::Titulo, "IMPRESSAO_VENCIMENTO_FAT"},
    {"Complemento Cedente", Origem::Titulo, "COMPLEMENTO_CEDENTE"},
    {"Valor Mínimo Boleto", Origem::Titulo, "VALOR_MINIMO_BOLETO"},
    {"Não Imprimir/Enviar Boleto no Faturamento", Origem::Titulo, "NAO_EMITE_BOLETO_FATURAMENTO"},
    {"Taxa Adicional", Origem::Titulo, "TAXA_ADICIONAL"},
    {"Mora Diária", Origem::Titulo, "PERCENTUAL_MORA_DIARIA"},
    {"Local Pagamento", Origem::Titulo, "LOCAL_PAGAMENTO"},
    {"Carteira", Origem::Titulo, "CARTEIRA"},
    {"Carteira Boleto", Origem::Titulo, "CARTEIRA_IMPRESSAO"},
    {"Espécie Boleto", Origem::Titulo, "ESPECIE_BOLETO"},
    {"Nome Cedente", Origem::Titulo, "NOME_CEDENTE"},
    {"Imprime Endereço Cedente", Origem::Titulo, "IMPRIME_ENDERECO_CEDENTE"},
    {"Endereço Cedente", Origem::Titulo, "ENDERECO_CEDENTE"},
    {"Imprime Sacador Avalista", Origem::Titulo, "IMPRIME_SACADOR_AVALISTA"},
    {"Uso Banco", Origem::Titulo, "USO_BANCO_COBRANCA"},
    {"Imprime Dígito Verificador", Origem::Titulo, "IMPRIME_DIGITO_VERIFICADOR"},
    {"Seguir Regra Padrão para o Nosso Número", Origem::Titulo, "NOSSO_NUMERO_REGRA_PADRAO"},
    {"Aceite", Origem::Titulo, "ACEITE_COBRANCA"},
    {"Código Cedente Formatado", Origem::Titulo, "CODIGO_CEDENTE_FORMATADO"},
    {"Código Cedente", Origem::Titulo, "CODIGO_CEDENTE"},
    {"Dígito Cedente", Origem::Titulo, "DIGITO_CEDENTE"},
    {"Código Empresa Banco", Origem::Titulo, "CODIGO_EMPRESA_BANCO"},
    {"Identificação Empresa", Origem::Titulo, "IDENTIFICACAO_EMPRESA_COBRANCA"},
    {"Sequencial Conta Corrente Default", Origem::Titulo, "SEQ_CONTA_CORRENTE_DEFAULT"},
    {"Conta Corrente Default", Origem::Titulo, "CONTA_CORRENTE_DEFAULT"},
    {"Dígito Conta Corrente Default", Origem::Titulo, "DIGITO_CONTA_CORRENTE_DEFAULT"},
    {"Tipo Conta", Origem::Titulo, "TIPO_CONTA"},
    {"Multa", Origem::Titulo, "MULTA"},
    {"Tipo Identificador Boleto", Origem::Titulo, "TIPO_IDENTIFICADOR_BOLETO"},
    {"Cobrança Registrada", Origem::Titulo, "COBRANCA_REGISTRADA"},
    {"Tipo Cobrança", Origem::Titulo, "TIPO_COBRANCA_CARTEIRA"},
    {"CIP", Origem::Titulo, "CIP"},
    {"Responsabilidade Boleto", Origem::Titulo, "BOLETO_RESPONSABILIDADE"},
    {"Dias Protesto", Origem::Titulo, "DIAS_PROTESTO"},
    {"Convênio Pagamento", Origem::Titulo, "CODIGO_CONVENIO_PAGAMENTO"},
    {"Imprime Linha Digitável no Recibo do Pagador", Origem::Titulo, "LINHA_DIGITAVEL_RECIB_PAGADOR"},
    {"Operação DAYCOVAL", Origem::Titulo, "OPERACAO_DAYCOVAL"},
    {"Código Cedente DAYCOVAL", Origem::Titulo, "CODIGO_CEDENTE_DAYCOVAL"},
    {"Dígito Cedente DAYCOVAL", Origem::Titulo, "DIGITO_CEDENTE_DAYCOVAL"},
    {"Nome Beneficiário", Origem::Titulo, "NOME_BENEFICIARIO"},
    {"Imprime Comprovante Entrega", Origem::ParametrosFinanceiro, "IMPRIME_COMPROVANTE_ENTREGA"},
    {"Observação", Origem::Observacao, nullptr},
    {"Posto Agência", Origem::Posto, nullptr},
    {"Conta Correspondente", Origem::Titulo, "SEQ_CONTA_CORRESPONDENTE"},
    {"Banco Correspondente", Origem::Titulo, "BANCO_CORRESPONDENTE"},
    {"Agencia Default", Origem::DadosAgencia, nullptr},
    {"Dígito Agência Default", Origem::ParteAgencia, nullptr},
    {"Agência Correspondente", Origem::ParteAgencia, nullptr},
    {"Dígito Agência Correspondente", Origem::ParteAgencia, nullptr},
    {"Conta Correspondente", Origem::ParteAgencia, nullptr},
    {"Dígito Conta Correspondente", Origem::ParteAgencia, nullptr},
    {"Desconto Abatimento Boleto", Origem::Parametros, "DESCONTO_ABATIMENTO_BOLETO"},
    {"Início Faixa", Origem::Titulo, "NOSSO_NUMERO_INI"},
    {"Fim Faixa", Origem::Titulo, "NOSSO_NUMERO_FIM"},
    {"Prefixo/Código Convenio", Origem::Titulo, "PREFIXO_BOLETO"},
    {"Quantidade para Aviso", Origem::Titulo, "QUANTIDADE_RESTA_MSG"},
    {"Exibir Aviso de Término da Faixa", Origem::Titulo, "FLAG_MENSAGEM"},
};

// The homologation row of one account and species, as read for one check.
struct THomologacaoBoleto {
    // Stays 0 when no row was found, which the caller takes as no control for this account and
    // species.
    double Id_homologacao_boleto = 0;
    // Empty or "0" means not approved yet; anything else counts as approved.
    QString Homologado;
    QString Chave_boleto;
    QString Data_chave_boleto;
    QString Usuario_chave_boleto;
    QString Versao_chave_boleto;
    // Not read from the homologation row: ValidaHomologacaoContaBoleto fills it in before
    // differences or history are written.
    double Sequencial_titulo_receber = 0;
    double Id_especie_cobranca = 0;
    double sequencial_conta_corrente = 0;
};

// A missing, closed or empty dataset and an unknown field all give an empty text. The element then
// still takes its place in the key, so the ones after it keep their positions.
QString texto(kavra::db::DataSet *q, const char *campo) {
    if (!q || !q->isActive() || q->isEmpty()) return {};
    kavra::db::Field *f = q->findField(QString::fromLatin1(campo));
    return f ? f->asString() : QString();
}

THomologacaoBoleto leHomologacaoBoleto(double conta, double especie) {
    THomologacaoBoleto r;
    Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral(
        "select id_homologacao_boleto, homologado, chave_boleto, data_chave_boleto, usuario_chave_boleto, "
        "versao_chave_boleto, id_especie_cobranca, sequencial_conta_corrente from kavra_fin.homologacao_boleto "
        "where sequencial_conta_corrente = :sequencial_conta_corrente and id_especie_cobranca = :id_especie_cobranca"));
    q.paramByName(QStringLiteral("sequencial_conta_corrente")).setAsFloat(conta);
    q.paramByName(QStringLiteral("id_especie_cobranca")).setAsFloat(especie);
    q.open();
    if (q.isEmpty()) return r;
    // Fields are read by position, so this order must follow the select list: field(5), for
    // example, is versao_chave_boleto.
    r.Id_homologacao_boleto = q.field(0).asFloat();
    r.Homologado = q.field(1).asString();
    r.Chave_boleto = q.field(2).asString();
    r.Data_chave_boleto = q.field(3).asString();
    r.Usuario_chave_boleto = q.field(4).asString();
    r.Versao_chave_boleto = q.field(5).asString();
    r.Id_especie_cobranca = q.field(6).asFloat();
    r.sequencial_conta_corrente = q.field(7).asFloat();
    return r;
}

// Writes one difference. Account and species come from the homologation row, the title from the
// check in progress; the account and title are what the next check of the same title deletes by.
void insereDivergencia(const THomologacaoBoleto &r, const QString &rotulo, const QString &antigo, const QString &novo) {
    Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral(
        "insert into kavra_fin.divergencia_homologacao_boleto (sequencial_conta_corrente, id_especie_cobranca, "
        "sequencial_titulo_receber, campo_alterado, valor_antigo, valor_novo) values (:sequencial_conta_corrente, "
        ":id_especie_cobranca, :sequencial_titulo_receber, :campo_alterado, :valor_antigo, :valor_novo)"));
    q.paramByName(QStringLiteral("sequencial_conta_corrente")).setAsFloat(r.sequencial_conta_corrente);
    q.paramByName(QStringLiteral("id_especie_cobranca")).setAsFloat(r.Id_especie_cobranca);
    q.paramByName(QStringLiteral("sequencial_titulo_receber")).setAsFloat(r.Sequencial_titulo_receber);
    q.paramByName(QStringLiteral("campo_alterado")).setAsString(rotulo);
    q.paramByName(QStringLiteral("valor_antigo")).setAsString(antigo);
    q.paramByName(QStringLiteral("valor_novo")).setAsString(novo);
    q.execSql();
}

void listaDivergencias(const THomologacaoBoleto &r, const QStringList &aprovado, const QStringList &atual) {
    // With different lengths the positions no longer match, and a comparison by index would report
    // elements that did not change. One row with both counts replaces it; list sizes of 59 and 58
    // are stored as "58" and "57".
    if (aprovado.size() != atual.size()) {
        insereDivergencia(r, QStringLiteral("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE"),
                          QString::number(aprovado.size() - 1), QString::number(atual.size() - 1));
        kavra::ui::Application::instance().dialogs().message(
            kavra::ui::MessageKind::Warning, QStringLiteral("Houve Alteração na quantidade de registro que compõem a chave de homologação!"),
            QStringLiteral(".:: Erro ::."), int(kavra::ui::Button::Ok));
        return;
    }
    // The cap keeps the index within the label table when the lists hold more entries than there
    // are elements.
    const int n = std::min<int>(int(aprovado.size()), ElementosChaveHomologacao);
    // The lists count from 0 and the labels from 1: index 0 is "Número Documento", index 46 is
    // element 47, "Agencia Default".
    for (int i = 0; i < n; ++i)
        if (aprovado[i] != atual[i]) insereDivergencia(r, RotuloElementoHomologacao(i + 1), aprovado[i], atual[i]);
}

// Stores the encrypted key of an unapproved row and adds a history entry. Time and user are read
// once, so both records carry the same values.
void gravaChave(const THomologacaoBoleto &r, const QString &cifrada) {
    const kavra::DateTime agora = DataServidor();
    const QString usuario = UsuarioAtual();
    bool numero = false;
    // A version that is not a whole number is written as 1: "2" stays 2, while "A" fails the
    // conversion and becomes 1.
    const int versao = r.Versao_chave_boleto.toInt(&numero);
    Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral(
        "update kavra_fin.homologacao_boleto set chave_boleto = :chave_boleto, "
        "homologado = case when :em_homologacao = 1 then 0 else homologado end, data_chave_boleto = :data_chave_boleto, "
        "usuario_chave_boleto = :usuario_chave_boleto, versao_chave_boleto = :versao_chave_boleto "
        "where id_homologacao_boleto = :id_homologacao_boleto"));
    q.paramByName(QStringLiteral("chave_boleto")).setAsString(cifrada);
    // An empty Homologado sets the flag to 1 and the update turns the column into 0. A row already
    // at 0 keeps its value, so only the first check changes the status.
    q.paramByName(QStringLiteral("em_homologacao")).setAsInteger(r.Homologado.isEmpty() ? 1 : 0);
    q.paramByName(QStringLiteral("data_chave_boleto")).setAsDateTime(agora);
    q.paramByName(QStringLiteral("usuario_chave_boleto")).setAsString(usuario);
    q.paramByName(QStringLiteral("versao_chave_boleto")).setAsInteger(numero ? versao : 1);
    q.paramByName(QStringLiteral("id_homologacao_boleto")).setAsFloat(r.Id_homologacao_boleto);
    q.execSql();

    Query h(QStringLiteral("Data_Base"));
    h.sql().setText(QStringLiteral(
        "insert into kavra_fin.historico_homologacao (id_historico_homologacao, sequencial_conta_corrente, id_especie_cobranca, "
        "tipo, sequencial_titulo_receber, usuario, data) values (:id, :conta, :especie, 'B', :titulo, :usuario, :data)"));
    // The history row takes its id from a sequence, so repeated checks add entries and do not
    // replace earlier ones.
    h.paramByName(QStringLiteral("id")).setAsFloat(ProximoSequencial(QStringLiteral("KAVRA_FIN.SQ_HISTORICO_HOMOLOGACAO")));
    h.paramByName(QStringLiteral("conta")).setAsFloat(r.sequencial_conta_corrente);
    h.paramByName(QStringLiteral("especie")).setAsFloat(r.Id_especie_cobranca);
    h.paramByName(QStringLiteral("titulo")).setAsFloat(r.Sequencial_titulo_receber);
    h.paramByName(QStringLiteral("usuario")).setAsString(usuario);
    h.paramByName(QStringLiteral("data")).setAsDateTime(agora);
    h.execSql();
}

} // namespace

QString RotuloElementoHomologacao(int Elemento) {
    // Positions start at 1; 0, negative numbers and anything past the last element give an empty
    // label instead of reading outside the table.
    if (Elemento < 1 || Elemento > ElementosChaveHomologacao) return {};
    return QString::fromUtf8(kElementos[Elemento - 1].rotulo);
}

// Walks the table in order and adds one value per row, except for the agency parts. The 58 rows
// give 53 values; the agency text must bring five separators of its own, so that splitting the key
// gives 58 pieces again.
QString MontaChaveHomologacao(const DadosHomologacaoBoleto &Form) {
    QStringList valores;
    for (const Elemento &e : kElementos) {
        switch (e.origem) {
        case Origem::Titulo: valores << texto(Form.Q_Impressao_Boleto_Laser, e.campo); break;
        case Origem::ParametrosFinanceiro: valores << texto(Form.Q_ParametrosFinanceiro, e.campo); break;
        case Origem::Parametros: valores << texto(Form.Q_Parametros, e.campo); break;
        case Origem::Observacao: valores << Form.V_ObservacaoBoleto; break;
        case Origem::Posto: valores << Form.V_PostoAgencia; break;
        case Origem::DadosAgencia: valores << Form.V_DadosAgenciaBoleto; break;
        // An empty value here would push every later element five places on, and element 53 would
        // be compared under the wrong label.
        case Origem::ParteAgencia: break;
        }
    }
    return valores.join(u'|');
}

bool ExisteDivergenciaHomologacao() {
    Query q(QStringLiteral("Data_Base"));
    // Counts the whole table without a filter, so a difference left by another title or account
    // also makes this true.
    q.sql().setText(QStringLiteral("select count(*) from kavra_fin.divergencia_homologacao_boleto"));
    q.open();
    return q.field(0).asFloat() > 0;
}

// Checks one title's boleto against its account's homologation. An absent, closed or empty title
// dataset ends the check before the database is touched.
void ValidaHomologacaoContaBoleto(const DadosHomologacaoBoleto &Form) {
    kavra::db::DataSet *titulo = Form.Q_Impressao_Boleto_Laser;
    if (!titulo || !titulo->isActive() || titulo->isEmpty()) return;
    const auto numero = [&](const char *campo) { return titulo->fieldByName(QString::fromLatin1(campo)).asFloat(); };
    // The correspondent account goes first when the title has one; the default account is used
    // only if that field is null.
    const double conta = titulo->fieldByName(QStringLiteral("SEQ_CONTA_CORRESPONDENTE")).isNull()
                             ? numero("SEQ_CONTA_CORRENTE_DEFAULT")
                             : numero("SEQ_CONTA_CORRESPONDENTE");
    const double especie = numero("ID_ESPECIE_COBRANCA");
    const double chaveTitulo = numero("SEQUENCIAL_TITULO_RECEBER");
    // Only this account's and this title's earlier differences go: the other
    // titles of a batch keep theirs until the report prints them.
    {
        // This runs before the homologation row is looked up, so old differences also go when the
        // account is no longer under control. The species is not part of the condition.
        Query apaga(QStringLiteral("Data_Base"));
        apaga.sql().setText(QStringLiteral("delete from kavra_fin.divergencia_homologacao_boleto "
                                           "where sequencial_conta_corrente = :conta and sequencial_titulo_receber = :titulo"));
        apaga.paramByName(QStringLiteral("conta")).setAsFloat(conta);
        apaga.paramByName(QStringLiteral("titulo")).setAsFloat(chaveTitulo);
        apaga.execSql();
    }
    THomologacaoBoleto r = leHomologacaoBoleto(conta, especie);
    if (r.Id_homologacao_boleto == 0) return;   // the account is not under homologation control
    r.Sequencial_titulo_receber = chaveTitulo;
    // Empty and "0" are treated as version 1, both for choosing the key layout and for the version
    // that gravaChave writes back.
    if (r.Versao_chave_boleto.isEmpty() || r.Versao_chave_boleto == u"0") r.Versao_chave_boleto = QStringLiteral("1");
    // Only version 1 has a layout here; another version leaves the key empty.
    const QString chave = r.Versao_chave_boleto == u"1" ? MontaChaveHomologacao(Form) : QString();
    if (r.Homologado != u"0" && !r.Homologado.isEmpty()) {
        // An approved row of another version ends without comparison or message, as there is no
        // current key to hold against it.
        if (r.Versao_chave_boleto != u"1") return;
        const QString aprovada = r.Chave_boleto.isEmpty() ? QString() : Criptografa(QStringLiteral("D"), r.Chave_boleto, {});
        // Approved key first, current key second: this order decides which text is saved as the
        // old value and which as the new.
        listaDivergencias(r, SeparaTexto(aprovada, QStringLiteral("|")), SeparaTexto(chave, QStringLiteral("|")));
        return;
    }
    // Every check of an unapproved row overwrites the stored key, so the last title checked
    // determines what later gets compared once the row is approved.
    gravaChave(r, chave.isEmpty() ? QString() : Criptografa(QStringLiteral("E"), chave, {}));
    kavra::ui::Application::instance().dialogs().message(kavra::ui::MessageKind::Warning,
                                                         QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"),
                                                         QStringLiteral(".:: Advertência ::."), int(kavra::ui::Button::Ok));
}
