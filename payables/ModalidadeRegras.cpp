/*
 * Fills, adjusts and checks the columns of a payment-modality row, working directly on the data
 * set the caller passes. A new row takes account data from the supplier, entering a bank yields
 * its layout, and choosing a kind sets defaults, clears columns that belong to other kinds and
 * fixes the codes the kind implies. A refusal shows a message and throws kavra::Abort; columns
 * written before it are not restored here. What has to outlast a call lives with the caller, in
 * the row itself and in the UltimaForma reference.
 */
#include "payables/ModalidadeRegras.h"

#include "frame/U_KAVRA.h"
#include "payables/ChavePix.h"
#include "payables/FormasLancamento.h"
#include "payables/ModalidadePaginas.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/core/Exception.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"

#include <QStringList>

#include <optional>
#include <span>

using kavra::db::DataSet;
using kavra::db::DataSetState;

namespace ModalidadeRegras {
namespace {

// Never returns, so callers use it as a guard and the code after it may assume the condition held.
[[noreturn]] void recusa(const QString &texto) {
    kavra::ui::Application::instance().dialogs().message(kavra::ui::MessageKind::Information, texto, CaptionOpcaoNaoDisponivel,
                                                         int(kavra::ui::Button::Ok));
    throw kavra::Abort();
}

QString texto(DataSet &Modalidade, const char *coluna) { return Modalidade.fieldByName(QString::fromLatin1(coluna)).asString(); }

// Row column ← supplier register column ← column of the supplier entity's
// account, in the order they are looked up.
struct ColunaFornecedor {
    const char *modalidade;
    const char *fornecedor;
    const char *contaEntidade;
};
// The row order is a contract: contaDaEntidade selects its columns in this order,
// PreencheContaDoFornecedor pairs them by index, and BancoPadraoFavorecido takes index 0 as the
// bank. A new column belongs at the end, and the bank must stay first.
constexpr ColunaFornecedor kContaFornecedor[] = {
    {"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO", "CODIGO_BANCO"},
    {"CONTA_CORRENTE", "CONTA_CORRENTE_FORNECEDOR", "CONTA"},
    {"DIGITO_CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE", "DIGITO_CONTA"},
    {"CODIGO_AGENCIA_FORNECEDOR", "CODIGO_AGENCIA", "AGENCIA"},
    {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA", "DIGITO_AGENCIA"},
};

// Covers both a null and an empty text, since lookups may yield either. Blanks count as content
// here, unlike in the overload that takes a column name.
bool vazio(const QVariant &v) { return v.isNull() || v.toString().isEmpty(); }

// The supplier entity's first active account, the columns of the table in order; empty without one.
QVariantList contaDaEntidade(const QVariant &CodigoFornecedor) {
    // Built from kContaFornecedor so that value i of the result always belongs to row i of that
    // table.
    QStringList colunas;
    for (const ColunaFornecedor &c : kContaFornecedor) colunas << u"C."_qs + QString::fromLatin1(c.contaEntidade);
    // The inner join on ID_ENTIDADE means a supplier without an entity, or whose entity has no
    // active account, gives no record. The ordering by account id makes "first" repeatable between
    // calls.
    auto q = AbreConsulta(u"SELECT "_qs + colunas.join(u", "_qs)
                              + u"\n  FROM KAVRA_MAT.FORNECEDOR F, KAVRA_FIN.CONTA_CORRENTE_ENTIDADE C\n"
                                " WHERE F.CODIGO_FORNECEDOR = :fornecedor AND C.ID_ENTIDADE = F.ID_ENTIDADE AND C.ATIVA = 1\n"
                                " ORDER BY C.ID_CONTA_CORRENTE_ENTIDADE"_qs,
                          {{u"fornecedor"_qs, CodigoFornecedor}});
    QVariantList valores;
    // Only the record the query opens on is read. Without one the list stays empty, and callers
    // rely on QVariantList::value returning an invalid value for an index that is not there.
    if (!q->isEmpty())
        for (int i = 0; i < q->fieldCount(); ++i) valores << q->field(i).value();
    return valores;
}

} // namespace

// Looks up each blank account column by itself, first in the supplier register and then in the
// account of the supplier's entity. Columns that already hold something are skipped, so the
// function can run again without overwriting typed data.
void PreencheContaDoFornecedor(DataSet &Modalidade, const QVariant &CodigoFornecedor) {
    // Loaded at the first register column found empty and then reused, so the entity's account is
    // queried at most once when the query succeeds, and not at all when the register is complete.
    // An empty list is remembered too, which an optional can tell apart from "not asked yet".
    std::optional<QVariantList> conta;
    for (qsizetype i = 0; i < qsizetype(std::size(kContaFornecedor)); ++i) {
        const ColunaFornecedor &c = kContaFornecedor[i];
        kavra::db::Field &campo = Modalidade.fieldByName(QString::fromLatin1(c.modalidade));
        if (!campo.asString().isEmpty()) continue;
        // A failed lookup leaves this column and goes on with the next.
        try {
            QVariant valor = BuscaValor(u"KAVRA_MAT.FORNECEDOR"_qs, QString::fromLatin1(c.fornecedor), u"CODIGO_FORNECEDOR"_qs,
                                        CodigoFornecedor);
            if (vazio(valor)) {
                if (!conta) conta = contaDaEntidade(CodigoFornecedor);
                // For i = 1 this is CONTA, the counterpart of CONTA_CORRENTE. A supplier without
                // an account yields an invalid value, which the next test drops.
                valor = conta->value(i);
            }
            // A blank result is not written, so the column keeps its state instead of being set to
            // an empty value.
            if (!vazio(valor)) campo.setValue(valor);
        } catch (const kavra::Exception &) {
        }
    }
}

// Acts only on a row being inserted, so opening a saved row changes nothing. The supplier's
// account comes second and fills only blanks, so anything the first call leaves in those columns
// is kept.
void AbreModalidade(DataSet &Modalidade, const QVariant &CodigoFornecedor) {
    if (Modalidade.state() != DataSetState::Insert) return;
    FormasLancamento::PreencheModalidadeBrasil(Modalidade);
    PreencheContaDoFornecedor(Modalidade, CodigoFornecedor);
}

namespace {
// Shared by the chamber edit and the final check, so both refuse with the same words.
const QString kSoPix = u"Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""_qs;
}

// Keeps chamber "009" and payment kind "45" together. Because the mismatch throws, a true result
// means that both are set; false covers every other accepted chamber, including one chosen with
// kind "45".
bool CamaraCompensacaoBanrisul(DataSet &Modalidade) {
    const bool pix = texto(Modalidade, "CODIGO_COMPENSACAO") == u"009";
    const bool transferenciaPix = texto(Modalidade, "MODALIDADE_PAGAMENTO") == u"45";
    // Columns can only be written in these two states. In browse state the clearing is skipped,
    // but the refusal below still applies.
    const bool editando = Modalidade.state() == DataSetState::Insert || Modalidade.state() == DataSetState::Edit;
    // Runs before the refusal, so the PIX key and its type are dropped for any other kind even
    // when the chamber is then rejected.
    if (!transferenciaPix && editando)
        for (const char *c : {"CHAVE_PIX", "TIPO_CHAVE"}) Modalidade.fieldByName(QString::fromLatin1(c)).clear();
    if (pix && !transferenciaPix) recusa(kSoPix);
    return pix;
}

bool FinalidadeDeposito(const QString &TipoDocTed) { return TipoDocTed == u"D"; }

void SaiTipoDocTed(DataSet &Modalidade) {
    kavra::db::Field &finalidade = Modalidade.fieldByName(u"FINALIDADE_DOC"_qs);
    if (finalidade.isNull()) finalidade.setValue(u"1"_qs);
}

// A null, "1" or "2" becomes "01"; any other account type is left as it stands.
void SaiFinalidadeDoc(DataSet &Modalidade) {
    kavra::db::Field &tipo = Modalidade.fieldByName(u"TIPO_CONTA"_qs);
    if (tipo.isNull() || tipo.asString() == u"1" || tipo.asString() == u"2") tipo.setValue(u"01"_qs);
}

void SaiTipoContaDda(DataSet &Modalidade) {
    kavra::db::Field &tipo = Modalidade.fieldByName(u"TIPO_DOCUMENTO"_qs);
    if (tipo.isNull()) tipo.setValue(u"01"_qs);
}

// Unlike the handlers above, which fill only certain values, this one accepts nothing but "C" or
// "D": null, empty or any other text is replaced with "C".
void SaiHoraSaldo(DataSet &Modalidade) {
    kavra::db::Field &tipo = Modalidade.fieldByName(u"CAMPO_LIVRE"_qs);
    if (tipo.asString() != u"C" && tipo.asString() != u"D") tipo.setValue(u"C"_qs);
}

// Kinds "07" and "08" also satisfy PagforDocTed, so the two tests are independent and must not be
// turned into an either-or.
bool PagforHoraSaldo(const QString &Forma) { return QStringList{u"05"_qs, u"07"_qs, u"08"_qs}.contains(Forma); }
bool PagforDocTed(const QString &Forma) { return QStringList{u"03"_qs, u"07"_qs, u"08"_qs}.contains(Forma); }

// Checks the whole row again, since CamaraCompensacaoBanrisul sees only the moment the chamber is
// edited and the kind may change afterwards. Other banks pass untouched. The order is chamber
// against kind, then key type, then key, and the first failure ends the check with Abort.
void VerificaPixBanrisul(DataSet &Modalidade) {
    if (texto(Modalidade, "CODIGO_BANCO") != u"41") return;
    const bool transferenciaPix = texto(Modalidade, "MODALIDADE_PAGAMENTO") == u"45";
    if (texto(Modalidade, "CODIGO_COMPENSACAO") == u"009" && !transferenciaPix) recusa(kSoPix);
    if (!transferenciaPix) return;
    const QString tipo = texto(Modalidade, "TIPO_CHAVE");
    if (tipo.isEmpty())
        recusa(u"Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo PIX\" prenchido! "
               u"Por favor verifique"_qs);
    // Type "05" is the only one accepted without a key. Blanks are trimmed first, so a key made of
    // spaces counts as missing.
    if (tipo != u"05" && texto(Modalidade, "CHAVE_PIX").trimmed().isEmpty())
        recusa(u"Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"CHAVE PIX\" prenchido! "
               u"Por favor verifique"_qs);
}

} // namespace ModalidadeRegras

// ---------------------------------------------------------------- the editor's rules

namespace ModalidadeRegras {
namespace {

kavra::db::Field &campo(DataSet &m, const char *nome) { return m.fieldByName(QString::fromLatin1(nome)); }
// Trims before testing, so a column holding only blanks is open to defaults.
bool vazio(DataSet &m, const char *nome) { return campo(m, nome).asString().trimmed().isEmpty(); }
bool inserindo(DataSet &m) { return m.state() == DataSetState::Insert; }
bool editando(DataSet &m) { return m.state() == DataSetState::Insert || m.state() == DataSetState::Edit; }
// Uses findField and skips what is absent, so one column group can serve data sets that do not
// carry every column. Callers must already be in an editable state.
void limpa(DataSet &m, std::initializer_list<const char *> nomes) {
    for (const char *n : nomes)
        if (kavra::db::Field *f = m.findField(QString::fromLatin1(n))) f->clear();
}
// Compares whole codes: "07" is not found in "071 072". An empty list splits into one empty
// string, so no actual code matches it, but an empty code does.
bool em(const QString &codigo, const char *lista) { return QString::fromLatin1(lista).split(u' ').contains(codigo); }

// The document decides the person type; padrao applies only when PessoaPeloDocumento gives no
// answer.
QString pessoa(const QString &documento, const QString &padrao) {
    const QString p = FormasLancamento::PessoaPeloDocumento(documento);
    return p.isEmpty() ? padrao : p;
}

// Column groups the defaults of the view-driven banks clear.
const std::initializer_list<const char *> kBoleto{"CODIGO_BARRA_BOLETO", "LINHA_DIGITAVEL_BOLETO", "LINHA_DIGITAVEL_BLOCO1",
                                                 "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4",
                                                 "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"};
const std::initializer_list<const char *> kFgts{"ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL"};
const std::initializer_list<const char *> kTributo{"CODIGO_RECEITA_TRIBUTO", "NUMERO_REFERENCIA_TRIBUTO", "TIPO_CONTRIBUINTE",
                                                  "ID_CONTRIBUINTE", "NOME_CONTRIBUINTE", "EXERCICIO", "VALOR_OUTRAS_ENTIDADES"};
// Code, description and key describe one payment code and are cleared as a unit, so that no key
// survives without its code.
const std::initializer_list<const char *> kGps{"CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"};
const std::initializer_list<const char *> kTransferencia{"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED",
                                                        "INDICATIVO_FORMA_PAGAMENTO"};
// Includes BANCO_CREDITO, the bank's name derived from CODIGO_BANCO_FORNECEDOR, which would
// otherwise go on naming a bank that has been cleared.
const std::initializer_list<const char *> kContaFavorecido{"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR",
                                                          "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE"};

// The kind groups of the view-driven banks.
struct GruposVista {
    int banco;
    // Two account lists are kept because entry and later effects differ: conta is read by
    // EfeitosDaPagina, contaInclusao by PreencheModalidadeVista. They differ only for Banrisul,
    // whose "05" gets its chamber from the first but no account defaults from the second.
    const char *conta, *contaInclusao, *boleto, *tributo, *pix;
    const char *camara700, *camara018;   // transfer kinds with a fixed clearing chamber
};
// An empty pix list means the bank has no separate PIX branch; Banrisul instead treats "45" as an
// account kind. Kinds in neither chamber list get no fixed chamber from the table.
constexpr GruposVista kVistas[] = {
    {41, "01 03 05 10 41 43 45", "01 03 10 41 43 45", "20 30 31", "16 17 18", "", "03", "10 41 43"},
    {637, "01 03 04 05 41 43 44 50 70", "01 03 04 05 41 43 44 50 70", "30 31", "16 17 18 19 20 21 22 23 24 25 26 27", "45 47", "03",
     "41 43 44"},
    {756, "01 03 05 41 43", "01 03 05 41 43", "30 31", "16 17 18", "", "03", "41 43"},
};
// Null means the bank does not follow these lists. Safra (422) is among them, which is why callers
// handle it before asking.
const GruposVista *vista(int banco) {
    for (const GruposVista &v : kVistas)
        if (v.banco == banco) return &v;
    return nullptr;
}

struct Filial {
    const char *codigo;
    const char16_t *nome;
};
// Feeds both SqlFilialCitibank and NomeFilialCitibank, so the list offered and the name shown
// afterwards cannot disagree.
constexpr Filial kFiliaisCitibank[] = {
    {"001", u"SÃO PAULO"},   {"003", u"RIO DE JANEIRO"}, {"004", u"CAMPINAS"},      {"006", u"RECIFE"},
    {"007", u"SALVADOR"},    {"008", u"BRASILIA"},       {"009", u"BELO HORIZONTE"}, {"010", u"CURITUBA"},
    {"011", u"PORTO ALEGRE"}, {"016", u"RIBEIRÃO PRETO"}, {"021", u"CAMPO GRANDE"},
};

// The INSS payment codes of the GPS by the identifier the guide carries.
struct CodigoGps {
    int codigo;
    char tipo;   // 1 DEBCAD, 2 reference, 3 CNPJ, 6 CEI, 7 NIT/PIS/PASEP, 8 NB, 9 collection title
    const char16_t *descricao;
};
// clang-format off
constexpr CodigoGps kCodigosGps[] = {
    {1007, '7', u"Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1104, '7', u"Contribuinte Individual - Recolhimento Trimestral - NIT/PIS/PASEP"},
    {1120, '7', u"Contribuinte Individual - Recolhimento Mensal - com dedução de 45% - NIT/PIS/PASEP"},
    {1147, '7', u"Contribuinte Individual - Recolhimento Trimestral - com dedução de 45% - NIT/PIS/PASEP"},
    {1406, '7', u"Facultativo - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1457, '7', u"Facultativo - Recolhimento Trimestral - NIT/PIS/PASEP"},
    {1503, '7', u"Segurado Especial - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1554, '7', u"Segurado Especial - Recolhimento Trimestral - NIT/PIS/PASEP"},
    {1600, '7', u"Empregado Doméstico - Recolhimento Mensal - NIT/PIS/PASEP"},
    {1651, '7', u"Empregado Doméstico - Recolhimento Trimestral - NIT/PIS/PASEP"},
    {1708, '7', u"Reclamatória Trabalhista - NIT/PIS/PASEP"},
    {6467, '7', u"Pagamento de Débito - NIT/PIS/PASEP"},
    {1201, '1', u"Pagamento de Débito - DEBCAD"},
    {3204, '1', u"Parcelamento - DEBCAD"},
    {4006, '1', u"Pagamento de Débito DEBCAD (Preenchimento exclusivo pelo INSS)"},
    {6440, '1', u"Pagamento de Débito Administrativo - DEBCAD"},
    {2003, '3', u"Empresas Optantes pelo Simples CNPJ"},
    {2011, '3', u"Empresas Optantes pelo Simples - Reclamatória Trabalhista CNPJ"},
    {2020, '3', u"Empresas Optantes pelo Simples - Órgão do Poder Público CNPJ"},
    {2100, '3', u"Empresas em Geral CNPJ"},
    {2119, '3', u"Empresas em Geral - Recolhimento Exclusivo para Outras Entidades CNPJ"},
    {2305, '3', u"Entidades Filantrópicas com Isenção Total ou Parcial CNPJ"},
    {2402, '3', u"Órgãos do Poder Público CNPJ"},
    {2437, '3', u"Órgãos do Poder Público - Recolhimento sobre Aquisição de Produto Rural CNPJ"},
    {2445, '3', u"Órgãos do Poder Público - Contribuição sobre Cooperativa de Trabalho CNPJ"},
    {2500, '3', u"Recolhimento sobre a Receita Bruta de Espetáculos Desportivos CNPJ"},
    {2607, '3', u"Recolhimento sobre a Comercialização de Produto Rural CNPJ"},
    {2615, '3', u"Recolhimento sobre a Comercialização de Produto Rural - Retenção CNPJ"},
    {2631, '3', u"Contribuição retida sobre a NF/Fatura da Empresa Prestadora de Serviço CNPJ"},
    {2640, '3', u"Contribuição retida sobre a NF/Fatura da Prestadora de Serviço - Órgão do Poder Público CNPJ"},
    {2909, '3', u"Reclamatória Trabalhista CNPJ"},
    {2917, '3', u"Reclamatória Trabalhista - Recolhimento Exclusivo para Outras Entidades CNPJ"},
    {3000, '3', u"Acordo de Parcelamento CNPJ"},
    {4103, '3', u"Parcelamento - Recolhimento da Parcela CNPJ"},
    {4316, '3', u"Parcelamento - Parcela de Débito CNPJ"},
    {5037, '3', u"Contribuição sobre Cooperativa de Trabalho CNPJ"},
    {5045, '3', u"Contribuição Adicional sobre Cooperativa de Trabalho - 15 Anos CNPJ"},
    {5053, '3', u"Contribuição Adicional sobre Cooperativa de Trabalho - 20 Anos CNPJ"},
    {5061, '3', u"Contribuição Adicional sobre Cooperativa de Trabalho - 25 Anos CNPJ"},
    {5088, '3', u"Contribuição Adicional sobre Cooperativa de Trabalho - Órgão do Poder Público - 15 Anos CNPJ"},
    {5096, '3', u"Contribuição Adicional sobre Cooperativa de Trabalho - Órgão do Poder Público - 20 Anos CNPJ"},
    {5100, '3', u"Contribuição Adicional sobre Cooperativa de Trabalho - Órgão do Poder Público - 25 Anos CNPJ"},
    {5118, '3', u"Contribuição Adicional - Empresa Prestadora de Serviço - 15 Anos CNPJ"},
    {5126, '3', u"Contribuição Adicional - Empresa Prestadora de Serviço - 20 Anos CNPJ"},
    {5134, '3', u"Contribuição Adicional - Empresa Prestadora de Serviço - 25 Anos CNPJ"},
    {6408, '3', u"Pagamento de Débito Administrativo CNPJ"},
    {2208, '6', u"Empresas em Geral CEI"},
    {2216, '6', u"Empresas em Geral - Recolhimento Exclusivo para Outras Entidades CEI"},
    {2321, '6', u"Entidades Filantrópicas com Isenção Total ou Parcial CEI"},
    {2429, '6', u"Órgãos do Poder Público CEI"},
    {2658, '6', u"Contribuição retida sobre a NF/Fatura da Empresa Prestadora de Serviço CEI"},
    {2682, '6', u"Contribuição retida sobre a NF/Fatura da Prestadora de Serviço - Órgão do Poder Público CEI"},
    {2704, '6', u"Recolhimento sobre a Comercialização de Produto Rural CEI"},
    {2712, '6', u"Recolhimento sobre a Comercialização de Produto Rural - Retenção CEI"},
    {2801, '6', u"Reclamatória Trabalhista CEI"},
    {2810, '6', u"Reclamatória Trabalhista - Recolhimento Exclusivo para Outras Entidades CEI"},
    {3107, '6', u"Acordo de Parcelamento CEI"},
    {6432, '6', u"Pagamento de Débito Administrativo CEI"},
    {4200, '9', u"Parcelamento - Número do Título de Cobrança"},
    {4308, '9', u"Parcelamento - Parcela de Débito - Número do Título de Cobrança"},
    {6009, '2', u"Contribuição em Atraso - Referência"},
    {6106, '2', u"Contribuição Individual em Atraso - Referência"},
    {6203, '2', u"Recolhimento de Reclamatória Trabalhista - Referência"},
    {6300, '2', u"Parcelamento - Referência"},
    {8001, '2', u"Contribuição sobre Cessão de Mão de Obra - Referência"},
    {8109, '2', u"Produtor Rural - Referência"},
    {8133, '2', u"Aquisição de Produção Rural - Referência"},
    {8141, '2', u"Comercialização de Produção Rural - Referência"},
    {8150, '2', u"Recolhimento de Outras Entidades - Referência"},
    {8168, '2', u"Contribuição sobre Espetáculo Desportivo - Referência"},
    {8176, '2', u"Contribuição de Cooperativa de Trabalho - Referência"},
    {8206, '2', u"Débito de Construção Civil - Referência"},
    {8257, '2', u"Recolhimento de Débito de Órgão Público - Referência"},
    {6459, '8', u"Pagamento de Débito NB (Preenchimento exclusivo pelo INSS)"},
    {9008, '8', u"Devolução de Benefício NB (Preenchimento exclusivo pelo INSS)"},
    {9016, '8', u"Devolução de Benefício - Complemento NB (Preenchimento exclusivo pelo INSS)"},
};
// clang-format on

QString literal(const QString &texto) { return u'\'' + QString(texto).replace(u'\'', u"''"_qs) + u'\''; }

} // namespace

// Loads the title with its supplier. The outer join keeps a title whose supplier record is
// missing; its supplier name, person type and document then come back empty. The separate payee
// that PreencheFavorecido reads (codigoFavorecido and its companions) and observacaoPagfor are not
// set here, so they keep their initial values until the caller fills them.
TituloModalidade CarregaTitulo(double SequencialTitulo) {
    auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #6018 */ T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_FORNECEDOR, T.CODIGO_EMPRESA,\n"
                                         "       T.DATA_EMISSAO, T.VALOR_TITULO, F.RAZAO_SOCIAL, F.TIPO_PESSOA, F.CGC\n"
                                         "  FROM KAVRA_FIN.TITULO_PAGAR T, KAVRA_MAT.FORNECEDOR F\n"
                                         " WHERE F.CODIGO_FORNECEDOR (+) = T.CODIGO_FORNECEDOR\n"
                                         "   AND T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"),
                          {{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), SequencialTitulo}});
    TituloModalidade t;
    // Fixed notation without decimals: 1234567 is printed as 1234567 and not in exponent form.
    if (q->eof()) throw kavra::Exception(QStringLiteral("Título a pagar %1 não encontrado").arg(SequencialTitulo, 0, 'f', 0));
    const auto v = [&](const char *c) -> kavra::db::Field & { return q->fieldByName(QString::fromLatin1(c)); };
    t.sequencial = SequencialTitulo;
    t.codigoFornecedor = v("CODIGO_FORNECEDOR").asFloat();
    t.codigoEmpresa = v("CODIGO_EMPRESA").asFloat();
    t.dataEmissao = v("DATA_EMISSAO").asDateTime();
    t.valorTitulo = v("VALOR_TITULO").asFloat();
    t.razaoFornecedor = v("RAZAO_SOCIAL").asString();
    t.tipoPessoaFornecedor = v("TIPO_PESSOA").asString();
    t.cgcFornecedor = v("CGC").asString();
    return t;
}

// Fills the parties of the payment in an order that matters: the supplier as payee, Itaú's drawer
// and payer copied from it or from the company, then the title's own payee over the supplier, and
// last the removal of what the page cannot show. On a saved row only the Itaú part has an effect.
// A page without a bank sheet changes nothing.
void PreencheFavorecido(DataSet &m, const ModalidadePaginas::Pagina &p, const TituloModalidade &t) {
    if (!p.banco) return;
    const bool novo = inserindo(m);
    // Limited to Itaú pages with a place for the payee's name; its PIX kinds "45" and "47" have
    // none and so get no drawer or payer here.
    const bool itau = p.banco->codigo == 341 && p.favorecido;
    if (novo && vazio(m, "RAZAO_SOCIAL_FAVORECIDO") && p.favorecido) campo(m, "RAZAO_SOCIAL_FAVORECIDO").setValue(t.razaoFornecedor);
    if (itau && editando(m)) {
        // Must run after the supplier's name is filled and before the title's payee replaces it.
        // On a new blank row the drawer is therefore the supplier even when the money goes to
        // another payee.
        if (vazio(m, "RAZAO_SOCIAL_SACADOR")) campo(m, "RAZAO_SOCIAL_SACADOR").setValue(campo(m, "RAZAO_SOCIAL_FAVORECIDO").value());
        // The payer's name alone decides: while it is blank, person type and document are written
        // with it from the title's company. If the company is not found, all three stay as they
        // were.
        if (vazio(m, "RAZAO_SOCIAL_PAGADOR")) {
            auto e = AbreConsulta(QStringLiteral("SELECT /*PRG #6018 */ RAZAO_SOCIAL, CNPJ FROM KAVRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :codigo_empresa"),
                                  {{QStringLiteral("codigo_empresa"), t.codigoEmpresa}});
            if (!e->eof()) {
                const QString cnpj = e->fieldByName(QStringLiteral("CNPJ")).asString();
                campo(m, "RAZAO_SOCIAL_PAGADOR").setValue(e->fieldByName(QStringLiteral("RAZAO_SOCIAL")).value());
                // "J" applies only when the company's document does not tell the person type.
                campo(m, "TIPO_PESSOA_PAGADOR").setValue(pessoa(cnpj, QStringLiteral("J")));
                campo(m, "CNPJ_CPF_PAGADOR").setValue(cnpj);
            }
        }
    }
    // Type and document are filled as a pair, so the type always describes the document beside it.
    if (novo && vazio(m, "CNPJ_FAVORECIDO") && p.documento) {
        campo(m, "TIPO_PESSOA_FAVORECIDO").setValue(pessoa(t.cgcFornecedor, t.tipoPessoaFornecedor));
        campo(m, "CNPJ_FAVORECIDO").setValue(t.cgcFornecedor);
    }
    // Copies whatever the payee columns hold at this point, which on a page without a document
    // place may be nothing. As with the name, it has to come before the title's payee is applied.
    if (itau && editando(m) && vazio(m, "CNPJ_CPF_SACADOR")) {
        campo(m, "TIPO_PESSOA_SACADOR").setValue(campo(m, "TIPO_PESSOA_FAVORECIDO").value());
        campo(m, "CNPJ_CPF_SACADOR").setValue(campo(m, "CNPJ_FAVORECIDO").value());
    }
    // The steps below overwrite or remove payee data, so a row that is merely being edited stops
    // here.
    if (!novo) return;
    // A title that names its own payee overrides everything filled above, including values that
    // were already in the row, so that name, document and account belong to the same party.
    if (t.codigoFavorecido > 0) {
        // When the payee's document does not tell, the supplier's person type is used.
        campo(m, "TIPO_PESSOA_FAVORECIDO").setValue(pessoa(t.cgcFavorecido, t.tipoPessoaFornecedor));
        campo(m, "CNPJ_FAVORECIDO").setValue(t.cgcFavorecido);
        // A bank code of zero or less is stored as null, since zero would look like a chosen bank.
        campo(m, "CODIGO_BANCO_FORNECEDOR").setValue(t.bancoFavorecido > 0 ? QVariant(t.bancoFavorecido) : QVariant());
        campo(m, "CODIGO_AGENCIA_FORNECEDOR").setValue(t.agenciaFavorecido);
        campo(m, "CONTA_CORRENTE").setValue(t.contaFavorecido);
        campo(m, "DIGITO_AGENCIA_FORNECEDOR").setValue(t.digitoAgenciaFavorecido);
        campo(m, "DIGITO_CONTA_CORRENTE").setValue(t.digitoContaFavorecido);
        campo(m, "RAZAO_SOCIAL_FAVORECIDO").setValue(t.razaoFavorecido);
    }
    // A payee the page has no place for is not paid to: dropped again.
    if (!p.favorecido && !vazio(m, "RAZAO_SOCIAL_FAVORECIDO")) campo(m, "RAZAO_SOCIAL_FAVORECIDO").clear();
    // Comes last because the title's payee is written without regard to the page. With Banco do
    // Brasil's "11", which has a name place but no document place, the name stays while the type
    // and document are dropped.
    if (!p.documento && !vazio(m, "CNPJ_FAVORECIDO")) limpa(m, {"TIPO_PESSOA_FAVORECIDO", "CNPJ_FAVORECIDO"});
}

// Writes the codes that follow from bank and kind, on new and edited rows alike. Most of them
// replace what is there, so it has to run after a change of kind or of the FGTS box; outside an
// edit it does nothing.
void EfeitosDaPagina(DataSet &m, int banco, const QString &leiaute) {
    if (!editando(m)) return;
    const QString forma = campo(m, "MODALIDADE_PAGAMENTO").asString();
    const bool fgts = campo(m, "PAGAMENTO_FGTS").asInteger() == 1;
    kavra::db::Field &finalidade = campo(m, "FINALIDADE_DOC");
    kavra::db::Field &camara = campo(m, "CODIGO_COMPENSACAO");
    // Banco do Brasil and Banco Real get "98" on kind "11" only while the FGTS box is clear;
    // Santander gets it in either case.
    if (forma == u"11" && (((banco == 1 || banco == 356) && !fgts) || banco == 33)) finalidade.setValue(QStringLiteral("98"));
    if (em(forma, "45 47") && banco == 341) finalidade.setValue(QStringLiteral("20"));
    if (em(forma, "45 47") && banco == 237 && leiaute == u"CNAB 240") finalidade.setValue(QStringLiteral("01"));
    if (banco == 422) {
        static const QStringList safra{QStringLiteral("DOC"), QStringLiteral("TED"), QStringLiteral("CC")};
        // The position in the list gives the chamber: DOC is index 0 and becomes "01", TED "02",
        // CC "03". Reordering the list changes the stored codes. CHQ is absent from it and keeps
        // its chamber.
        if (const qsizetype i = safra.indexOf(forma); i >= 0) camara.setValue(u"0"_qs + QString::number(i + 1));
        // Account kinds and the cheque have both columns forced, while the collection kinds below
        // only fill blanks and so keep a document type the user chose.
        if (em(forma, "CC DOC TED CHQ")) {
            campo(m, "TIPO_DOCUMENTO").setValue(QStringLiteral("OUT"));
            campo(m, "INDICATIVO_FORMA_PAGAMENTO").setValue(QStringLiteral("01"));
        } else if (em(forma, "CAB COB")) {
            if (vazio(m, "TIPO_DOCUMENTO")) campo(m, "TIPO_DOCUMENTO").setValue(QStringLiteral("OUT"));
            if (vazio(m, "INDICATIVO_FORMA_PAGAMENTO")) campo(m, "INDICATIVO_FORMA_PAGAMENTO").setValue(QStringLiteral("01"));
        }
        // Safra has no entry in kVistas, so there is nothing more to apply.
        return;
    }
    const GruposVista *v = vista(banco);
    // Boleto and tax kinds stop here with their chamber unchanged, and so does Sofisa's PIX, which
    // is not in its account list.
    if (!v || !em(forma, v->conta)) return;
    // The order and the Banrisul exceptions decide the result. Banrisul: "45" gives "009", "03"
    // and "05" give "700", "41" and "43" give "018", while "01" and "10" keep what they have. For
    // the other two banks a kind in neither list, such as Sofisa's "01", has its chamber cleared.
    if (banco == 41 && forma == u"45") camara.setValue(QStringLiteral("009"));
    else if (em(forma, v->camara700) || (banco == 41 && forma == u"05")) camara.setValue(QStringLiteral("700"));
    else if (em(forma, v->camara018) && !(banco == 41 && forma == u"10")) camara.setValue(QStringLiteral("018"));
    else if (banco != 41) camara.clear();
}

// Prepares a new row for the chosen kind: shared defaults first, then one branch that clears the
// columns of the other groups and writes its own. UltimaForma carries the previous kind in and, in
// the branches that set it, the new kind out; the caller must keep the same variable between
// calls. Saved rows are left alone, so editing one never loses its data here.
void PreencheModalidadeVista(DataSet &m, int banco, QString &UltimaForma, double CodigoFornecedor) {
    if (!inserindo(m)) return;
    const QString forma = campo(m, "MODALIDADE_PAGAMENTO").asString();
    // Set again on each call, whatever the row held; anything more precise has to be written
    // afterwards.
    campo(m, "TIPO_PESSOA_FAVORECIDO").setValue(QStringLiteral("F"));
    campo(m, "TIPO_CONTRIBUINTE").setValue(QStringLiteral("2"));
    // Zero or a non-numeric blank is turned into null, so later tests with isNull see the payee
    // bank as missing.
    if (campo(m, "CODIGO_BANCO_FORNECEDOR").asFloat() == 0) campo(m, "CODIGO_BANCO_FORNECEDOR").clear();
    if (banco == 422) {
        campo(m, "INDICATIVO_FORMA_PAGAMENTO").setValue(QStringLiteral("01"));
        campo(m, "TIPO_DOCUMENTO").setValue(QStringLiteral("OUT"));
        limpa(m, kBoleto), limpa(m, kFgts), limpa(m, kTributo), limpa(m, kGps), limpa(m, {"VALOR_DOCUMENTO", "FINALIDADE_DOC"});
        if (em(forma, "CAB COB")) limpa(m, {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "ID_TIPO_CODBAR"});
        // Recorded only for kinds this bank knows, so a blank or unknown kind does not replace the
        // last valid one.
        if (em(forma, "CC DOC TED CHQ CAB COB")) UltimaForma = forma;
        return;
    }
    const GruposVista *v = vista(banco);
    if (!v) return;
    if (em(forma, v->contaInclusao)) {
        limpa(m, kBoleto), limpa(m, kFgts), limpa(m, kTributo), limpa(m, kGps), limpa(m, {"INDICATIVO_FORMA_PAGAMENTO", "VALOR_DOCUMENTO"});
        // Leaving a barcode kind drops its barcode type.
        if (!UltimaForma.isEmpty() && !em(UltimaForma, v->contaInclusao)) limpa(m, {"ID_TIPO_CODBAR"});
        // Banrisul keeps purposes and service type already in the row and fills only blanks.
        // Sofisa and SICOOB have all three rewritten at each choice of an account kind.
        const bool soVazios = banco == 41;
        const auto padrao = [&](const char *coluna, const char *valor) {
            if (!soVazios || vazio(m, coluna)) campo(m, coluna).setValue(QString::fromLatin1(valor));
        };
        padrao("FINALIDADE_TED", "5");
        padrao("FINALIDADE_DOC", "20");
        padrao("COMP_TIPO_SERVICO", "01");
        if (vazio(m, "INDICATIVO_FORMA_PAGAMENTO")) campo(m, "INDICATIVO_FORMA_PAGAMENTO").setValue(QStringLiteral("01"));
        const bool setecentos = em(forma, v->camara700);
        const bool dezoito = em(forma, v->camara018);
        // Any kind outside the two lists ends with a null chamber, which also removes one left by
        // the previous kind. "03" gives "700" and "41" gives "018"; Banrisul's "10" gets "018"
        // here, although EfeitosDaPagina leaves that kind's chamber alone.
        campo(m, "CODIGO_COMPENSACAO").setValue(setecentos ? QVariant(u"700"_qs) : dezoito ? QVariant(u"018"_qs) : QVariant());
        // Kind "45" is in neither chamber list, so the assignment above has just made the chamber
        // null; "009" must be written after it.
        if (banco == 41 && forma == u"45") {
            campo(m, "CODIGO_COMPENSACAO").setValue(QStringLiteral("009"));
            // Only the key type that stands for bank data needs the payee's account, so for other
            // types the account goes, along with the old key and its type. Clearing comes before
            // the supplier lookup because that lookup fills blanks only; a leftover key would
            // otherwise survive.
            if (ChavePix::IndiceTipo(campo(m, "TIPO_CHAVE").asString()) != ChavePix::DadosBancarios)
                limpa(m, kContaFavorecido), limpa(m, {"TIPO_CHAVE", "CHAVE_PIX"});
            limpa(m, {"PIX_QRCODE"});
            PreencheChavePixDoFornecedor(m, CodigoFornecedor);
        }
        UltimaForma = forma;
    } else if (em(forma, v->boleto)) {
        limpa(m, kTransferencia), limpa(m, kFgts), limpa(m, kTributo), limpa(m, kGps), limpa(m, kBoleto);
        campo(m, "FINALIDADE_DOC").setValue(QStringLiteral("3"));
        UltimaForma = forma;
    } else if (em(forma, v->tributo)) {
        limpa(m, kTransferencia), limpa(m, kBoleto), limpa(m, {"ID_TIPO_CODBAR", "VALOR_DOCUMENTO"});
        // Kind "16" is the one tax kind here that keeps its reference number and GPS payment code;
        // the others must not carry them over from it.
        if (forma != u"16") limpa(m, {"NUMERO_REFERENCIA_TRIBUTO"}), limpa(m, kGps);
        campo(m, "FINALIDADE_DOC").setValue(QStringLiteral("3"));
        UltimaForma = forma;
    } else if (em(forma, v->pix)) {
        // Of the three banks in kVistas only Sofisa lists PIX kinds here. The payee is then
        // identified by key, so the account and barcode columns are emptied and the key has to be
        // entered anew.
        limpa(m, kContaFavorecido), limpa(m, {"TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE"}), limpa(m, kBoleto);
    }
}

// Tries three sources and stops at the first that is not blank: the bank saved with this row, the
// supplier register, then the first active account of the supplier's entity. A new row has a null
// id and skips the first.
QVariant BancoPadraoFavorecido(const QVariant &IdModalidade, double CodigoFornecedor) {
    QVariant banco;
    if (!IdModalidade.isNull())
        banco = BuscaValor(QStringLiteral("KAVRA_FIN.TITULO_PAGAR_MODALIDADE"), QStringLiteral("CODIGO_BANCO_FORNECEDOR"),
                           QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), IdModalidade);
    if (vazio(banco))
        banco = BuscaValor(QStringLiteral("KAVRA_MAT.FORNECEDOR"), QStringLiteral("CODIGO_BANCO"), QStringLiteral("CODIGO_FORNECEDOR"),
                           CodigoFornecedor);
    // Index 0 is CODIGO_BANCO because that is the first row of kContaFornecedor; without an
    // account value(0) is invalid and counts as blank.
    if (vazio(banco)) banco = contaDaEntidade(CodigoFornecedor).value(0);
    // An empty text is returned as null, so callers need only isNull to see that nothing was
    // found.
    return vazio(banco) ? QVariant() : banco;
}

namespace {
// Has to follow each change of CODIGO_BANCO_FORNECEDOR, since nothing here links the two columns.
// A null bank clears the name, and a data set without the name column is accepted.
void nomeBancoCredito(DataSet &m) {
    kavra::db::Field *nome = m.findField(QStringLiteral("BANCO_CREDITO"));
    if (!nome) return;
    const QVariant banco = campo(m, "CODIGO_BANCO_FORNECEDOR").value();
    nome->setValue(banco.isNull() ? QVariant()
                                  : BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), banco));
}
} // namespace

// Reacts to a paying bank: proposes the payee's bank, fills the bank name and returns the layout
// the pages are chosen by. No bank gives an empty string without complaint, whereas a bank without
// a layout is refused with Abort, so an empty result always means that no bank was entered.
QString EntraBancoModalidade(DataSet &m, double CodigoFornecedor) {
    const double banco = campo(m, "CODIGO_BANCO").asFloat();
    if (banco == 0) return {};
    if (editando(m)) {
        const QVariant padrao = BancoPadraoFavorecido(campo(m, "ID_TITULO_PAGAR_MODALIDADE").value(), CodigoFornecedor);
        kavra::db::Field &favorecido = campo(m, "CODIGO_BANCO_FORNECEDOR");
        // On a saved row the proposal replaces the payee's bank, and as the saved value is its
        // first source, it normally puts that value back. On a new row it only fills a null. A
        // read-only column is left alone.
        if (!padrao.isNull() && !favorecido.isReadOnly() && (m.state() == DataSetState::Edit || favorecido.isNull()))
            favorecido.setValue(padrao);
        nomeBancoCredito(m);
    }
    // Both lookups below share this restriction, so a bank registered without an electronic
    // payment remittance is treated like one that does not exist.
    const QString condicao = QStringLiteral("REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL");
    const QVariant nome = BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("NOME"), QStringLiteral("CODIGO_BANCO"), banco, condicao);
    const QString leiaute = BuscaValor(QStringLiteral("KAVRA_FIN.BANCO"), QStringLiteral("LEIAUTE_PAGFOR"), QStringLiteral("CODIGO_BANCO"),
                                       banco, condicao)
                                .toString()
                                .trimmed();
    if (kavra::db::Field *f = m.findField(QStringLiteral("BANCO_MODALIDADE"))) f->setValue(nome);
    // An unknown bank, one outside the restriction and one whose layout is blank all arrive here
    // with an empty text and get the same message. The payee's bank and the name have already been
    // written by then.
    if (leiaute.isEmpty()) {
        kavra::ui::Application::instance().dialogs().error(QStringLiteral("Banco não Localizado! Por favor, verifique!"));
        throw kavra::Abort();
    }
    if (kavra::db::Field *f = m.findField(QStringLiteral("LEIAUTE_PAGFOR"))) f->setValue(leiaute);
    return leiaute;
}

// Proposes the payee's bank before handing the choice to FormasLancamento, whose result is
// returned unchanged. The proposal overwrites a bank already in the row, but is skipped when none
// is found or when the first entry of the list is chosen. It relies on a list existing for bank
// 33.
bool EscolheSantander(DataSet &m, const QString &Descricao, const TituloModalidade &t) {
    const FormasLancamento::ListaBanco &lista = *FormasLancamento::ListaDoBanco(33);
    if (editando(m) && campo(m, "CODIGO_BANCO").asInteger() == 33 && !lista.formas.empty() && Descricao != lista.formas.front().descricao) {
        const QVariant padrao = BancoPadraoFavorecido(campo(m, "ID_TITULO_PAGAR_MODALIDADE").value(), t.codigoFornecedor);
        if (!padrao.isNull()) {
            campo(m, "CODIGO_BANCO_FORNECEDOR").setValue(padrao);
            nomeBancoCredito(m);
        }
    }
    return FormasLancamento::EscolheSantander(m, Descricao, t.observacaoPagfor);
}

// Key and type are looked up separately and only where the row is blank, so a typed value is never
// replaced. To force a refresh the caller clears both first, as PreencheModalidadeVista does.
void PreencheChavePixDoFornecedor(DataSet &m, double CodigoFornecedor) {
    for (const char *c : {"CHAVE_PIX", "TIPO_CHAVE"}) {
        if (!vazio(m, c)) continue;
        const QVariant v = BuscaValor(QStringLiteral("KAVRA_MAT.FORNECEDOR"), QString::fromLatin1(c), QStringLiteral("CODIGO_FORNECEDOR"),
                                      CodigoFornecedor);
        if (!v.toString().isEmpty()) campo(m, c).setValue(v);
    }
}

// Turns the typed payment code into the register's key and description. A blank or zero code is
// accepted and nothing is looked up, so the key is then left as it was.
void VerificaCodigoPagamento(DataSet &m) {
    kavra::db::Field &codigo = campo(m, "CODIGO_PARAMETRO_PAG_INSS");
    if (codigo.asFloat() == 0) return;
    auto q = AbreConsulta(QStringLiteral("SELECT /*PRG #6018 */ ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO   FROM KAVRA_RH.PARAMETRO_PAGAMENTO_INSS  "
                                         "WHERE CODIGO = :CODIGO_PARAMETRO_PAG_INSS"),
                          {{QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"), codigo.asInteger()}});
    kavra::db::Field *descricao = m.findField(QStringLiteral("DESCRICAO_PARAMETRO_PAG_INSS"));
    if (q->eof()) {
        // Refused at the field: a code without its key would reach the bank file unusable.
        limpa(m, kGps);
        kavra::ui::Application::instance().dialogs().error(QStringLiteral("Atenção! \rCódigo de Pagamento não localizado!"));
        throw kavra::Abort();
    }
    campo(m, "ID_PARAMETRO_PAGAMENTO_INSS").setValue(q->fieldByName(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS")).value());
    // Cut to 250 characters before it is stored; the column is optional in the data set.
    if (descricao) descricao->setValue(q->fieldByName(QStringLiteral("DESCRICAO")).asString().left(250));
}

// Builds a lookup query from the constant table, one SELECT from DUAL per branch joined by UNION
// ALL. The first part reads SELECT '001' "Código", 'SÃO PAULO' "Filial" FROM DUAL, with the
// program tag after SELECT. The codes are quoted as text so that their leading zeros survive.
QString SqlFilialCitibank() {
    QStringList linhas;
    for (const Filial &f : kFiliaisCitibank)
        linhas << (linhas.isEmpty() ? u" SELECT /*PRG #6018 */ "_qs : u"SELECT "_qs) + literal(QString::fromLatin1(f.codigo))
                      + u" \"Código\", "_qs + literal(QString::fromUtf16(f.nome)) + u" \"Filial\" FROM DUAL"_qs;
    return linhas.join(u"\nUNION ALL\n"_qs);
}

// Ignores blanks around the code but needs the zeros: "001" gives SÃO PAULO, while "1" gives a
// null string.
QString NomeFilialCitibank(const QString &Codigo) {
    for (const Filial &f : kFiliaisCitibank)
        if (Codigo.trimmed() == QLatin1String(f.codigo)) return QString::fromUtf16(f.nome);
    return {};
}

QString SqlCodigosGps() {
    QStringList linhas;
    for (const CodigoGps &c : kCodigosGps)
        linhas << (linhas.isEmpty() ? u" SELECT /*PRG #6018 */ "_qs : u"SELECT "_qs) + QString::number(c.codigo) + u" \"Código\", "_qs
                      + literal(QString::fromUtf16(c.descricao)) + u" \"Descrição\", '"_qs + QChar::fromLatin1(c.tipo)
                      + u"' \"Tipo documento\" FROM DUAL"_qs;
    // The union is wrapped in an outer SELECT so that the result can be sorted by the column
    // alias. Only the document type is sorted, so the order of codes within one type is not fixed.
    return u"SELECT * FROM (\n"_qs + linhas.join(u"\nUNION ALL\n"_qs) + u"\n) ORDER BY \"Tipo documento\""_qs;
}

// Copies the row's account, or its PIX key for the PIX kinds of four banks, back to the supplier
// register after a confirmation. Any answer but Yes returns quietly with nothing changed. A
// failure ends in a warning and Abort, so code after the call runs only when the update succeeded
// or was declined.
void AtualizaFornecedor(DataSet &m, double CodigoFornecedor) {
    auto &dialogs = kavra::ui::Application::instance().dialogs();
    if (dialogs.message(kavra::ui::MessageKind::Information,
                        QStringLiteral("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no cadastro do fornecedor?"),
                        {}, kavra::ui::Button::Yes | kavra::ui::Button::No)
        != kavra::ui::mrYes)
        return;
    const int banco = int(campo(m, "CODIGO_BANCO").asInteger());
    // Selects which of the two column tables is used; the account and the key are never updated
    // together.
    const bool pix = (banco == 341 || banco == 237 || banco == 41 || banco == 637) && em(campo(m, "MODALIDADE_PAGAMENTO").asString(), "45 47");
    // Row column -> register column; an empty value never overwrites the register.
    struct Coluna {
        const char *modalidade, *fornecedor;
    };
    static const Coluna conta[] = {{"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO"}, {"CODIGO_AGENCIA_FORNECEDOR", "CODIGO_AGENCIA"},
                                   {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA"}, {"CONTA_CORRENTE", "CONTA_CORRENTE_FORNECEDOR"},
                                   {"DIGITO_CONTA_CORRENTE", "DIGITO_CONTA_CORRENTE"}};
    static const Coluna chave[] = {{"TIPO_CHAVE", "TIPO_CHAVE"}, {"CHAVE_PIX", "CHAVE_PIX"}};
    kavra::db::Database *base = kavra::db::Database::find(QStringLiteral("Data_Base"));
    // If the caller already has a transaction open, the update joins it and the caller decides on
    // commit or rollback. Otherwise this function opens and ends its own.
    const bool propria = !base->inTransaction();
    // The key check, the gathering of columns and the update share one try, so a std::exception
    // from any of them leads to the same warning.
    try {
        if (pix) ChavePix::VerificaChave(ChavePix::IndiceTipo(campo(m, "TIPO_CHAVE").asString()), campo(m, "CHAVE_PIX").asString());
        QStringList sets;
        kavra::db::Params params;
        for (const Coluna &c : pix ? std::span<const Coluna>(chave) : std::span<const Coluna>(conta)) {
            const QString valor = campo(m, c.modalidade).asString().trimmed();
            // A lone "0" is treated like an empty value, so a bank code of zero does not reach the
            // register.
            if (valor.isEmpty() || valor == u"0") continue;
            // Column names come from the constant tables above and the values travel as
            // parameters. Each parameter is named after its register column, so the entries in
            // sets and params must be added together.
            sets << QString::fromLatin1(c.fornecedor) + u" = :"_qs + QString::fromLatin1(c.fornecedor);
            params.set(QString::fromLatin1(c.fornecedor), campo(m, c.modalidade).value());
        }
        // A PIX key goes with its type; an account without its bank is no account.
        if (sets.isEmpty() || (pix && sets.size() != 2)) throw kavra::Exception(QStringLiteral("dados vazios"));
        params.set(QStringLiteral("fornecedor"), CodigoFornecedor);
        if (propria) base->startTransaction();
        base->connection().execute(u"UPDATE /*PRG #6018 */ KAVRA_MAT.FORNECEDOR SET "_qs + sets.join(u", "_qs)
                                       + u" WHERE CODIGO_FORNECEDOR = :fornecedor"_qs,
                                   params);
        if (propria) base->commit();
    } catch (const std::exception &) {
        // Undoes only a transaction started here, and only if it is still open, since the failure
        // may have come before startTransaction.
        if (propria && base->inTransaction()) base->rollback();
        dialogs.warning(QStringLiteral("Não foi possível atualizar os dados no cad. do forncedor!"));
        throw kavra::Abort();
    }
    // Success with a PIX key is silent; only the account update is confirmed.
    if (!pix) dialogs.warning(QStringLiteral("Dados atualizados!"));
}

} // namespace ModalidadeRegras
