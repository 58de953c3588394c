// The item checks every payment layout applies: one bad value in one item of
// each layout's fixture batch, for every kind of bad data. The item is
// refused with its log line under the run's key and nothing reaches a bank;
// once the clerk takes it out, the rest of the batch is written.
#include "RemessaTestSupport.h"

#include "platform/core/Format.h"
#include "platform/db/server/tests/FreshDatabase.h"
#include "remittance/RemessaFrame.h"
#include "remittance/RemessaRotinas.h"
#include "remittance/U_GeraPagamentoEletronicoBradesco.h"
#include "remittance/U_GeraPagamentoEletronicoBradescoCNAB240.h"
#include "remittance/U_GeraPagamentoEletronicoBrasil.h"
#include "remittance/U_GeraPagamentoEletronicoCNAB240.h"
#include "remittance/U_GeraPagamentoEletronicoCitiBank.h"
#include "remittance/U_GeraPagamentoEletronicoHSBC.h"
#include "remittance/U_GeraPagamentoEletronicoItau.h"
#include "remittance/U_GeraPagamentoEletronicoReal.h"
#include "remittance/U_GeraPagamentoEletronicoSafra.h"
#include "remittance/U_GeraPagamentoEletronicoSantander.h"
#include "remittance/U_GeraPagamentoEletronicoUnibanco.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

// What the checks tell apart; Qualquer is any payable of the batch.
enum class Classe { Qualquer, Conta, Boleto, PixChave, Tributo, Veiculo, ContaComBarras, ContaComLinha };

struct Leiaute {
    const char *nome;
    GeraPagamentoEletronicoProc job;
    const char *fixture;
    double lote;
    // The forms of payment of each class in the layout's own codes.
    QStringList conta, boleto, pixChave, tributo, veiculo, contaComBarras;
    QStringList contaComLinha = {};   // bills paid by their typed line
    const QStringList &formas(Classe c) const {
        static const QStringList nenhuma;
        switch (c) {
        case Classe::Conta: return conta;
        case Classe::Boleto: return boleto;
        case Classe::PixChave: return pixChave;
        case Classe::Tributo: return tributo;
        case Classe::Veiculo: return veiculo;
        case Classe::ContaComBarras: return contaComBarras;
        case Classe::ContaComLinha: return contaComLinha;
        case Classe::Qualquer: break;
        }
        return nenhuma;
    }
};

// gtest names the layout instead of dumping its bytes.
void PrintTo(const Leiaute &L, std::ostream *Os) { *Os << L.nome; }

const QStringList kTributos{u"16"_qs, u"17"_qs, u"18"_qs, u"21"_qs, u"22"_qs, u"23"_qs, u"24"_qs, u"25"_qs, u"27"_qs};
const QStringList kVeiculos{u"25"_qs, u"26"_qs, u"27"_qs};
const QStringList kBoletos{u"30"_qs, u"31"_qs};
const QStringList kContas{u"11"_qs};

const Leiaute kLeiautes[] = {
    {"Banco do Brasil", GeraPagamentoEletronicoBrasil, "brasil_lote.sql", 10, {u"01"_qs, u"03"_qs, u"05"_qs}, kBoletos, {}, kTributos, {}, kContas},
    {"CNAB 240", GeraPagamentoEletronicoCNAB240, "cnab240_lote.sql", 20, {u"01"_qs, u"03"_qs, u"41"_qs, u"43"_qs}, kBoletos, {}, kTributos, {}, kContas},
    {"Bradesco CNAB 240", GeraPagamentoEletronicoBradescoCNAB240, "cnab240_lote.sql", 30, {u"01"_qs, u"03"_qs, u"41"_qs, u"43"_qs}, kBoletos, {u"45"_qs}, kTributos, {}, kContas},
    // Its INSS payment (34) carries the payment code in segment D.
    {"HSBC", GeraPagamentoEletronicoHSBC, "hsbc_lote.sql", 10, {u"01"_qs, u"03"_qs, u"05"_qs}, kBoletos, {}, {u"34"_qs}, {}, {}},
    {"Itau", GeraPagamentoEletronicoItau, "itau_lote.sql", 10, {u"01"_qs, u"03"_qs, u"41"_qs}, kBoletos, {u"45"_qs}, kTributos, kVeiculos, {},
     {u"13"_qs, u"19"_qs, u"28"_qs}},
    {"Pag-For", GeraPagamentoEletronicoBradesco, "bradesco_pagfor_lote.sql", 20, {u"01"_qs, u"03"_qs, u"05"_qs, u"07"_qs, u"08"_qs}, kBoletos, {}, {}, {}, {}},
    {"Santander", GeraPagamentoEletronicoSantander, "santander_lote.sql", 10, {u"01"_qs, u"03"_qs, u"05"_qs}, kBoletos, {}, kTributos, kVeiculos, kContas},
    {"Real", GeraPagamentoEletronicoReal, "real_lote.sql", 10, {u"01"_qs, u"03"_qs, u"05"_qs}, kBoletos, {}, kTributos, kVeiculos, kContas},
    {"Safra", GeraPagamentoEletronicoSafra, "safra_lote.sql", 30, {u"CC"_qs, u"DOC"_qs, u"TED"_qs}, {u"COB"_qs, u"CAB"_qs}, {}, {}, {}, {}},
    // Its form 30 pays a boleto of its own by number, without a barcode.
    {"Unibanco", GeraPagamentoEletronicoUnibanco, "unibanco_lote.sql", 40, {u"01"_qs, u"02"_qs}, {u"31"_qs}, {}, {u"05"_qs, u"06"_qs, u"07"_qs}, {}, {}},
    {"Citibank", GeraPagamentoEletronicoCitiBank, "citibank_lote.sql", 50, {u"071"_qs, u"072"_qs, u"083"_qs}, {u"081"_qs}, {}, {}, {}, {}},
};

// One kind of bad data: the item it is put into, what is changed on the
// item's payment instruction (M) or on the item itself (I), and what the
// log line says.
struct Defeito {
    const char *nome;
    Classe classe;
    const char *instrucao;   // SET clause on KAVRA_FIN.TITULO_PAGAR_MODALIDADE
    const char *item;        // SET clause on KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO
    const char *mensagem;    // part of the log line, case aside; "|" between alternatives
    const char *filtro = nullptr;   // what else the instruction (M) must be
    // Data a server refuses to store (an amount wider than its column), so
    // only the embedded engine, which keeps it, can show the check.
    bool soEmbutido = false;
};

const Defeito kDefeitos[] = {
    {"barcode with letters", Classe::Boleto,
     "CAMPO_LIVRE = 'ABCDEFGHIJKLMNOPQRSTUVWXY', CODIGO_BARRA_BOLETO = '2379ABCDE0000010000ABCDEFGHIJKLMNOPQRSTUVWXY', "
     "LINHA_DIGITAVEL_BOLETO = '23790ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNO'",
     nullptr, "código de barras"},
    {"barcode missing", Classe::Boleto, "CAMPO_LIVRE = NULL, CODIGO_BARRA_BOLETO = NULL, LINHA_DIGITAVEL_BOLETO = NULL",
     nullptr, "código de barras"},
    // Every source of the barcode's check digit one off.
    {"barcode check digit", Classe::Boleto,
     "DIGITO_CODIGO_BARRA = MOD(NVL(DIGITO_CODIGO_BARRA, 0) + 1, 10), "
     "CODIGO_BARRA_BOLETO = SUBSTR(CODIGO_BARRA_BOLETO, 1, 4) || MOD(SUBSTR(CODIGO_BARRA_BOLETO, 5, 1) + 1, 10) || SUBSTR(CODIGO_BARRA_BOLETO, 6), "
     "LINHA_DIGITAVEL_BOLETO = SUBSTR(LINHA_DIGITAVEL_BOLETO, 1, 32) || MOD(SUBSTR(LINHA_DIGITAVEL_BOLETO, 33, 1) + 1, 10) || SUBSTR(LINHA_DIGITAVEL_BOLETO, 34), "
     "VALOR_DOCUMENTO = CASE WHEN NVL(VALOR_DOCUMENTO, 0) = 0 THEN 100 ELSE VALOR_DOCUMENTO END",
     nullptr, "código de barras"},
    {"credit without the payee's bank", Classe::Conta, "CODIGO_BANCO_FORNECEDOR = NULL", nullptr, "banco"},
    {"credit without agency and account", Classe::Conta, "CODIGO_AGENCIA_FORNECEDOR = NULL, CONTA_CORRENTE = NULL", nullptr,
     "crédito em conta sem"},
    {"payee tax id of zeros", Classe::Qualquer, "CNPJ_FAVORECIDO = '00.000.000/0000-00', TIPO_PESSOA_FAVORECIDO = 'J'", nullptr,
     "cnpj do favorecido"},
    {"payee tax id blank", Classe::Qualquer, "CNPJ_FAVORECIDO = '   ', TIPO_PESSOA_FAVORECIDO = 'F'", nullptr, "cpf do favorecido"},
    {"payee CPF of one repeated digit", Classe::Qualquer, "CNPJ_FAVORECIDO = '111.111.111-11', TIPO_PESSOA_FAVORECIDO = 'F'",
     nullptr, "cpf do favorecido"},
    {"PIX without key", Classe::PixChave, "TIPO_CHAVE = '03', CHAVE_PIX = NULL", nullptr, "chave pix"},
    {"PIX e-mail key without @", Classe::PixChave, "TIPO_CHAVE = '02', CHAVE_PIX = 'financeiro.rotasul.com.br'", nullptr,
     "chave pix"},
    // HSBC's INSS payment names no contributor: its code goes instead.
    {"tax without contributor", Classe::Tributo,
     "ID_CONTRIBUINTE = NULL, CODIGO_RECEITA_TRIBUTO = NULL, CODIGO_PARAMETRO_PAG_INSS = NULL", nullptr,
     "sem identificação do contribuinte|sem código de pagamento do INSS"},
    {"tax period and code with other characters than digits", Classe::Tributo,
     "EXERCICIO = '11/2026', CODIGO_PARAMETRO_PAG_INSS = '21-0'", nullptr, "deve ter só dígitos"},
    {"vehicle tax without RENAVAM", Classe::Veiculo, "RENAVAM = '  '", nullptr, "sem renavam"},
    {"bill without barcode", Classe::ContaComBarras, "CODIGO_BARRA_BOLETO = NULL", nullptr, "sem código de barras"},
    {"FGTS bill without its seal", Classe::ContaComBarras, "NUMERO_LACRE_CONECT_SOCIAL = NULL", nullptr,
     "sem lacre do fgts", "M.PAGAMENTO_FGTS = 1"},
    // Segment W names the contributor and the revenue code.
    {"FGTS bill without contributor", Classe::ContaComBarras, "ID_CONTRIBUINTE = NULL, CODIGO_RECEITA_TRIBUTO = '  '", nullptr,
     "sem código da receita, sem identificação do contribuinte", "M.PAGAMENTO_FGTS = 1"},
    {"bill barcode general digit", Classe::ContaComBarras,
     "CODIGO_BARRA_BOLETO = SUBSTR(CODIGO_BARRA_BOLETO, 1, 3) || MOD(SUBSTR(CODIGO_BARRA_BOLETO, 4, 1) + 1, 10) || "
     "SUBSTR(CODIGO_BARRA_BOLETO, 5)",
     nullptr, "dígito verificador geral não confere"},
    // The second block's own digit one off.
    {"bill typed line block digit", Classe::ContaComLinha,
     "LINHA_DIGITAVEL_BOLETO = SUBSTR(LINHA_DIGITAVEL_BOLETO, 1, 23) || MOD(SUBSTR(LINHA_DIGITAVEL_BOLETO, 24, 1) + 1, 10) || "
     "SUBSTR(LINHA_DIGITAVEL_BOLETO, 25)",
     nullptr, "dígito do bloco 2 não confere"},
    {"amount rounding to zero", Classe::Qualquer, nullptr, "VALOR_BRUTO = 0.004", "valor do pagamento"},
    {"amount wider than its field", Classe::Qualquer, nullptr, "VALOR_BRUTO = 12345678901234.56", "valor do pagamento",
     nullptr, true},
};

class VerificacoesItemTest : public RemessaTest {
protected:
    struct Alvo {
        qint64 item = 0, titulo = 0, instrucao = 0;
    };
    // The batch's first payable whose form is of the class; none when the
    // layout's fixture has no such item.
    std::optional<Alvo> alvo(const Leiaute &L, Classe C, const char *Filtro) {
        QString sql = u"SELECT I.SEQUENCIAL_ITEM_PAGAMENTO, I.SEQUENCIAL_TITULO_PAGAR, I.ID_TITULO_PAGAR_MODALIDADE "
                      u"FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO I, KAVRA_FIN.TITULO_PAGAR_MODALIDADE M "
                      u"WHERE I.SEQUENCIAL_PAGAMENTO = "_qs + QString::number(L.lote) +
                      u" AND M.ID_TITULO_PAGAR_MODALIDADE = I.ID_TITULO_PAGAR_MODALIDADE"_qs;
        if (C != Classe::Qualquer) {
            if (L.formas(C).isEmpty()) return std::nullopt;
            sql += u" AND M.MODALIDADE_PAGAMENTO IN ('"_qs + L.formas(C).join(u"', '"_qs) + u"')"_qs;
        }
        if (Filtro) sql += u" AND "_qs + QString::fromUtf8(Filtro);
        auto c = connection->query(sql + u" ORDER BY I.SEQUENCIAL_ITEM_PAGAMENTO"_qs);
        if (!c.next()) return std::nullopt;
        return Alvo{qint64(c.toDouble(0)), qint64(c.toDouble(1)), qint64(c.toDouble(2))};
    }
    QStringList arquivosNaPasta() { return QDir(pasta()).entryList(QDir::Files | QDir::Hidden); }
    // The layout's batch as its fixture loads it, in the same database: a
    // fresh database for each case costs more than the case on the server.
    void recarregaLote(const Leiaute &L) {
        static const char *const tabelas[] = {
            "KAVRA_FIN.LOG_REMESSA_PAGFOR",   "KAVRA_FIN.ARQUIVO_REMESSA_PENDENTE",
            "KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA", "KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO",
            "KAVRA_FIN.PAGAMENTO_ELETRONICO", "KAVRA_FIN.TITULO_PAGAR_MODALIDADE",
            "KAVRA_FIN.TITULO_PAGAR",         "KAVRA_MAT.FORNECEDOR",
            "KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO", "KAVRA_FIN.CONTA_CORRENTE",
            "KAVRA_FIN.BANCO",                "KAVRA_FIS.EMPRESA",
        };
        for (const char *t : tabelas) exec(u"DELETE FROM "_qs + QString::fromLatin1(t));
        for (const QString &f : arquivosNaPasta()) QFile::remove(pasta() + f);
        lote = L.lote;
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/") + QString::fromLatin1(L.fixture));
        dialogs->takeRecords();
    }
};

class LeiauteTest : public VerificacoesItemTest, public ::testing::WithParamInterface<Leiaute> {};

// A layout's batch, a row per kind of bad data.
TEST_P(LeiauteTest, RefusesEveryKindOfBadItem) {
    const Leiaute &l = GetParam();
    int casos = 0;
    {
        for (const Defeito &d : kDefeitos) {
            SCOPED_TRACE(std::string(l.nome) + ": " + d.nome);
            if (d.soEmbutido && kavra::db::testing::onServer()) continue;
            recarregaLote(l);
            const std::optional<Alvo> a = alvo(l, d.classe, d.filtro);
            if (!a) continue;   // the layout's batch has no item of the kind
            ++casos;
            if (d.instrucao)
                exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET "_qs + QString::fromUtf8(d.instrucao) +
                     u" WHERE ID_TITULO_PAGAR_MODALIDADE = "_qs + QString::number(a->instrucao));
            if (d.item)
                exec(u"UPDATE KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO SET "_qs + QString::fromUtf8(d.item) +
                     u" WHERE SEQUENCIAL_ITEM_PAGAMENTO = "_qs + QString::number(a->item));
            const QString antes = situacao();

            EXPECT_FALSE(geraCom(l.job));
            const QString chave = QString::number(a->titulo) + u": "_qs;
            const QStringList linhas = rejeicoes();
            // Only the bad item is refused, in one line (a batch-wide line has
            // no title).
            const QStringList doItem = linhas.filter(QRegularExpression(u"^"_qs + QRegularExpression::escape(chave)));
            EXPECT_EQ(doItem.size(), 1) << linhas.join(u" | "_qs).toStdString();
            const QStringList esperadas = QString::fromUtf8(d.mensagem).split(u'|');
            EXPECT_TRUE(std::any_of(esperadas.begin(), esperadas.end(), [&](const QString &m) {
                return !doItem.filter(m, Qt::CaseInsensitive).isEmpty();
            })) << linhas.join(u" | "_qs).toStdString();
            for (const QString &r : linhas)
                EXPECT_TRUE(r.startsWith(chave) || r.startsWith(u"0: "_qs)) << r.toStdString();
            EXPECT_EQ(arquivosNaPasta(), QStringList());
            EXPECT_EQ(situacao(), antes);

            // Taken out of the batch, the rest goes to the bank.
            exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_ITEM_PAGAMENTO = "_qs +
                 QString::number(a->item));
            dialogs->takeRecords();
            EXPECT_TRUE(geraCom(l.job));
            EXPECT_EQ(situacao(), u"E"_qs);
            EXPECT_EQ(arquivosNaPasta().size(), 1) << arquivosNaPasta().join(u", "_qs).toStdString();
            EXPECT_EQ(ErroArquivoRemessa, 0);
        }
    }
    // Every layout meets the kinds every item can carry, and its own.
    EXPECT_GE(casos, 5);
}

// The forms a site pays most (credits, boletos, PIX by key) read every
// column their checks and records need with the batch: no statement of its
// own per item (taxes still read theirs item by item).
TEST_P(LeiauteTest, CreditsBoletosAndPixReadNothingItemByItem) {
    const Leiaute &l = GetParam();
    recarregaLote(l);
    const QStringList formas = l.conta + l.boleto + l.pixChave;
    exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA"_qs);
    exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE ID_TITULO_PAGAR_MODALIDADE NOT IN "
         u"(SELECT ID_TITULO_PAGAR_MODALIDADE FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE WHERE MODALIDADE_PAGAMENTO IN ('"_qs +
         formas.join(u"', '"_qs) + u"'))"_qs);
    const int itens = scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = "_qs +
                             QString::number(l.lote)).toInt();
    ASSERT_GE(itens, 2);
    const quint64 antes = ItensRemessa::LeiturasDeUmItem();
    ASSERT_TRUE(geraCom(l.job)) << observacoes().join(u" | "_qs).toStdString();
    EXPECT_EQ(situacao(), u"E"_qs);
    EXPECT_EQ(ItensRemessa::LeiturasDeUmItem() - antes, 0u);
}

INSTANTIATE_TEST_SUITE_P(TodosOsLeiautes, LeiauteTest, ::testing::ValuesIn(kLeiautes),
                         [](const ::testing::TestParamInfo<Leiaute> &info) {
                             std::string nome;
                             for (const char c : std::string(info.param.nome))
                                 if (std::isalnum(static_cast<unsigned char>(c))) nome += c;
                             return nome;
                         });

// A tax value one layout writes as it stands and another as a number: each
// refuses what it would write wrong. The other side of each row is in the
// frozen files: two-digit contributor types (CNAB 240, Banco do Brasil),
// revenue code "046-2" (Bradesco CNAB 240's DARJ), GPS type "1-" (Santander).
struct TributoDoLeiaute {
    const char *nome;
    GeraPagamentoEletronicoProc job;
    const char *fixture;
    double lote;
    int instrucao;          // ID_TITULO_PAGAR_MODALIDADE
    const char *alteracao;  // SET clause on it
    const char *mensagem;   // the item's log line
    friend void PrintTo(const TributoDoLeiaute &t, std::ostream *os) { *os << t.nome; }
};

class TributoDoLeiauteTest : public VerificacoesItemTest, public ::testing::WithParamInterface<TributoDoLeiaute> {};

TEST_P(TributoDoLeiauteTest, RefusesWhatItWouldWriteWrong) {
    const TributoDoLeiaute &t = GetParam();
    lote = t.lote;
    carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/") + QString::fromLatin1(t.fixture));
    const QString instrucao = QString::number(t.instrucao);
    exec(u"UPDATE KAVRA_FIN.TITULO_PAGAR_MODALIDADE SET "_qs + QString::fromUtf8(t.alteracao) +
         u" WHERE ID_TITULO_PAGAR_MODALIDADE = "_qs + instrucao);
    const QString titulo =
        scalar(u"SELECT SEQUENCIAL_TITULO_PAGAR FROM KAVRA_FIN.TITULO_PAGAR_MODALIDADE WHERE ID_TITULO_PAGAR_MODALIDADE = "_qs +
               instrucao)
            .toString();
    EXPECT_FALSE(geraCom(t.job));
    EXPECT_EQ(rejeicoes(), QStringList{titulo + u": "_qs + QString::fromUtf8(t.mensagem)});
    EXPECT_EQ(arquivosNaPasta(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Tributos, TributoDoLeiauteTest,
    ::testing::Values(
        TributoDoLeiaute{"ItauContributorTypeOfOneDigit", GeraPagamentoEletronicoItau, "itau_lote.sql", 10, 7016,
                         "TIPO_CONTRIBUINTE = '01'",
                         "DARF: tipo do contribuinte \"01\" tem mais dígitos que o campo (até 1)!"},
        TributoDoLeiaute{"BrasilRevenueCodeAsANumber", GeraPagamentoEletronicoBrasil, "brasil_lote.sql", 10, 7022,
                         "CODIGO_RECEITA_TRIBUTO = '046-2'",
                         "GARE: código da receita \"046-2\" deve ter só dígitos (até 6)!"},
        TributoDoLeiaute{"RealGpsTypeAsItStands", GeraPagamentoEletronicoReal, "real_lote.sql", 10, 7017,
                         "TIPO_CONTRIBUINTE = '1-'", "GPS: tipo do contribuinte \"1-\" deve ter só dígitos (até 2)!"},
        TributoDoLeiaute{"ItauGpsByItsInssCode", GeraPagamentoEletronicoItau, "itau_lote.sql", 10, 7017,
                         "CODIGO_PARAMETRO_PAG_INSS = NULL, EXERCICIO = '2026-11'",
                         "GPS: sem código de pagamento do INSS, competência \"2026-11\" deve ter só dígitos (até 6)!"},
        TributoDoLeiaute{"SantanderBillBarcodeAsANumber", GeraPagamentoEletronicoSantander, "santander_lote.sql", 10, 7004,
                         "CODIGO_BARRA_BOLETO = '82650000003.18420123000012345678902026113000'",
                         "Conta/tributo: código de barras "
                         "\"82650000003.18420123000012345678902026113000\" deve ter só dígitos!"}),
    [](const ::testing::TestParamInfo<TributoDoLeiaute> &info) { return std::string(info.param.nome); });

// Over the Banco do Brasil batch: what the batch as a whole cannot be, and
// what the clerk is told about the file.
class LoteBrasilTest : public VerificacoesItemTest {
protected:
    void SetUp() override {
        VerificacoesItemTest::SetUp();
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/brasil_lote.sql"));
    }
    bool gera() { return geraCom(GeraPagamentoEletronicoBrasil); }
    QString mensagem() { return dialogs->records().isEmpty() ? QString() : dialogs->records().last().text; }
};

TEST_F(LoteBrasilTest, BatchWithoutItemsIsRefusedSayingSo) {
    somenteItens(u"0"_qs);
    exec(u"DELETE FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA"_qs);
    EXPECT_FALSE(gera());
    EXPECT_EQ(mensagem(), u"O lote de pagamento não tem itens: nenhum arquivo foi gerado."_qs);
    EXPECT_EQ(arquivosNaPasta(), QStringList());
    EXPECT_EQ(situacao(), u"A"_qs);
}

// A job that writes nothing, with the widths and the counter given; the
// fixture's boletos are left to the layout that rebuilds their barcode.
struct JobLimitado : RemessaJob {
    JobLimitado(TF_Enviar_Pagamento_Banco **e, TF_Enviar_Pagamento_Banco_Senha *s, int DigitosTotal, qint64 Limite)
        : RemessaJob(e, s, [=] {
              VariacaoRemessa v;
              v.programa = QStringLiteral("#1");
              v.digitosTotal = DigitosTotal;
              v.limiteRegistros = Limite;
              return v;
          }()) {}
    bool ModalidadeAceita(const QString &) const override { return true; }
    bool Boleto(const QString &) const override { return false; }
    void GravaRegistros() override {}
};

// A total wider than the trailer's field is refused in step 2, never by the
// file check (which could only ask for the same file again).
TEST_F(LoteBrasilTest, TotalWiderThanItsFieldIsRefusedBeforeWriting) {
    ASSERT_TRUE(kavra::host::PreparaEnvioPagamento(*envio, 10));
    EXPECT_THROW(JobLimitado(&variavel, senha.get(), 5, 999999).Executa(), kavra::Abort);
    const QStringList linhas = rejeicoes();
    ASSERT_EQ(linhas.size(), 1) << linhas.join(u" | "_qs).toStdString();
    EXPECT_TRUE(linhas[0].startsWith(u"0: Valor total do lote "_qs));
    EXPECT_TRUE(linhas[0].endsWith(u" não cabe no campo de total do arquivo (5 dígitos)!"_qs)) << linhas[0].toStdString();
    EXPECT_EQ(mensagem(), u"Envio do arquivo cancelado !"_qs);
    EXPECT_EQ(arquivosNaPasta(), QStringList());
}

// More records than the file's counter can number: refused before a single
// item is checked, with nothing logged and no file.
TEST_F(LoteBrasilTest, BatchBeyondTheRecordCounterIsRefusedBeforeWriting) {
    const int itens = scalar(u"SELECT (SELECT COUNT(*) FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 10) + "
                             u"(SELECT COUNT(*) FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = 10) FROM DUAL"_qs)
                          .toInt();
    ASSERT_TRUE(kavra::host::PreparaEnvioPagamento(*envio, 10));
    // A header and a trailer besides one record per item.
    EXPECT_THROW(JobLimitado(&variavel, senha.get(), 18, itens + 1).Executa(), kavra::Abort);
    EXPECT_EQ(mensagem(), u"O lote de pagamento precisaria de "_qs + QString::number(itens + 2) +
                              u" registros, mas o arquivo deste banco comporta no máximo "_qs + QString::number(itens + 1) +
                              u". Divida os pagamentos em lotes menores: nenhum arquivo foi gerado."_qs);
    EXPECT_EQ(logs(), 0);
    EXPECT_EQ(arquivosNaPasta(), QStringList());
    // At the limit it goes on.
    dialogs->takeRecords();
    JobLimitado(&variavel, senha.get(), 18, itens + 2).Executa();
    EXPECT_EQ(logs(), 0);
}

// What a CNAB 240 layout counts before writing is what it writes: items of
// several segments (FGTS bills, credits with B) and every lote's header and
// trailer.
struct BrasilContado : TRemessaBrasil {
    using TRemessaBrasil::TRemessaBrasil;
    qint64 previstos = -1;
    void GravaRegistros() override {
        previstos = RegistrosPrevistos();
        TRemessaBrasil::GravaRegistros();
    }
};

TEST_F(LoteBrasilTest, RecordsCountedBeforeWritingAreTheRecordsWritten) {
    ASSERT_TRUE(kavra::host::PreparaEnvioPagamento(*envio, 10));
    BrasilContado job(&variavel, senha.get());
    job.Executa();
    const QStringList arquivos = arquivosNaPasta();
    ASSERT_EQ(arquivos.size(), 1) << arquivos.join(u" "_qs).toStdString();
    const QStringList escritas = linhas(arquivos[0]);
    // More lines than items: the count must follow the segments.
    ASSERT_GT(escritas.size(), scalar(u"SELECT COUNT(*) FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 10"_qs).toInt() + 2);
    EXPECT_EQ(job.previstos, escritas.size());
}

// A batch of another payment date sent today took the first name: this one
// gets the next, without a question.
TEST_F(LoteBrasilTest, NameOfAnotherBatchSentTodayIsSkipped) {
    exec(u"INSERT INTO KAVRA_FIN.PAGAMENTO_ELETRONICO (SEQUENCIAL_PAGAMENTO, CODIGO_EMPRESA, NUMERO_PAGAMENTO, "
         u"SEQUENCIAL_CONTA_CORRENTE, DATA_PAGAMENTO, SITUACAO, NOME_ARQUIVO) "
         u"SELECT 11, CODIGO_EMPRESA, NUMERO_PAGAMENTO + 1, SEQUENCIAL_CONTA_CORRENTE, DATA_PAGAMENTO + 1, 'E', 'PG151200' "
         u"FROM KAVRA_FIN.PAGAMENTO_ELETRONICO WHERE SEQUENCIAL_PAGAMENTO = 10"_qs);
    QFile outro(pasta() + u"PG151200.REM"_qs);
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    outro.close();
    ASSERT_TRUE(gera());
    EXPECT_EQ(dialogs->records().size(), 1);
    EXPECT_EQ(mensagem(), u"Arquivo "_qs + pasta() + u"PG151201.REM gerado !"_qs);
    EXPECT_EQ(nomeArquivo().toString(), u"PG151201"_qs);
    EXPECT_EQ(QFileInfo(pasta() + u"PG151200.REM"_qs).size(), 0);
}

// The folder the parameters name is gone: the clerk reads the file's own
// name and the cause in Portuguese.
TEST_F(LoteBrasilTest, FolderErrorNamesTheFileAndTheCause) {
    exec(u"UPDATE KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = '"_qs + pasta() +
         u"nao-existe/'"_qs);
    try {
        gera();
        ADD_FAILURE() << "no error";
    } catch (const kavra::Exception &e) {
        EXPECT_EQ(e.message(), u"Não foi possível criar o arquivo "_qs + pasta() + u"nao-existe/PG151200.REM: a pasta não existe"_qs);
    }
    EXPECT_EQ(situacao(), u"A"_qs);
}

} // namespace
