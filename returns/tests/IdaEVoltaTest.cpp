// What the remittance sends comes back the same: every layout's file,
// echoed by the bank as a return (the header says return, every detail
// "00", or the bank's own record built from the one sent), is read by its
// reader with every item it sent matched once, transfers included (every
// fixture sends one), each row's key and modality the item's and its
// document and paid amounts the ones sent for it; nothing is left unmatched.
#include "remittance/tests/RemessaTestSupport.h"

#include "frame/Rotinas.h"
#include "host_api/TF_Processar_Retorno.h"
#include "platform/core/Cp1252.h"
#include "platform/core/Format.h"
#include "remittance/U_GeraPagamentoEletronicoBradesco.h"
#include "remittance/U_GeraPagamentoEletronicoBradescoCNAB240.h"
#include "remittance/U_GeraPagamentoEletronicoBrasil.h"
#include "remittance/U_GeraPagamentoEletronicoCNAB240.h"
#include "remittance/U_GeraPagamentoEletronicoHSBC.h"
#include "remittance/U_GeraPagamentoEletronicoItau.h"
#include "remittance/U_GeraPagamentoEletronicoReal.h"
#include "remittance/U_GeraPagamentoEletronicoSafra.h"
#include "remittance/U_GeraPagamentoEletronicoSantander.h"
#include "remittance/U_GeraPagamentoEletronicoUnibanco.h"
#include "returns/U_ProcessarRetornoBradesco.h"
#include "returns/U_ProcessarRetornoBradescoCNAB240.h"
#include "returns/U_ProcessarRetornoBrasil.h"
#include "returns/U_ProcessarRetornoCNAB240.h"
#include "returns/U_ProcessarRetornoHSBC.h"
#include "returns/U_ProcessarRetornoItau.h"
#include "returns/U_ProcessarRetornoREAL.h"
#include "returns/U_ProcessarRetornoSafra.h"
#include "returns/U_ProcessarRetornoSantander.h"
#include "returns/U_ProcessarRetornoUnibanco.h"

#include <QDir>
#include <QLineEdit>
#include <QMap>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The bank's echo of a remittance, one per family of layouts: the header's
// file kind set to return, each detail's occurrence "00".
using Eco = QString (*)(QString Linha, bool Header);

QString troca(QString Linha, int Primeiro, const QString &Texto) {
    return Linha.replace(Primeiro - 1, Texto.size(), Texto);
}

QString ecoCnab240(QString Linha, bool Header) {
    if (Header) return troca(Linha, 143, u"2"_qs);
    if (Linha.at(7) != u'3') return Linha;
    // A credit's bank fills in what it paid: the amount asked.
    if (Linha.at(13) == u'A') Linha = troca(Linha, 163, Linha.mid(119, 15));
    return troca(Linha, 231, u"00        "_qs);
}
// HSBC's header also tells a payment confirmation (0) from a consistency file (1).
QString ecoHsbc(QString Linha, bool Header) {
    return Header ? troca(ecoCnab240(Linha, true), 181, u"0"_qs) : ecoCnab240(Linha, false);
}
QString ecoPagFor(QString Linha, bool Header) {
    if (Header) return troca(troca(Linha, 106, u"1"_qs), 68, u"2"_qs);
    return Linha.at(0) == u'1' ? troca(Linha, 279, u"00        "_qs) : Linha;
}

// Layouts whose return is a record of the bank's own: the echo writes it
// from the fields the remittance record carried, moved to the return's
// positions, and the texts the bank adds.
struct Movimento {
    int de, ate, para;   // remittance positions de-ate go to para on
};
struct Fixo {
    int para;
    QString texto;
};
struct FormaEco {
    std::vector<Movimento> movimentos;
    std::vector<Fixo> fixos;
};
void aplica(QString &Eco, const QString &Remessa, const FormaEco &Forma) {
    for (const Movimento &m : Forma.movimentos) Eco.replace(m.para - 1, m.ate - m.de + 1, Remessa.mid(m.de - 1, m.ate - m.de + 1));
    for (const Fixo &f : Forma.fixos) Eco.replace(f.para - 1, f.texto.size(), f.texto);
}
QString eco(const QString &Remessa, int Largura, std::initializer_list<const FormaEco *> Formas) {
    QString linha(Largura, u' ');
    for (const FormaEco *f : Formas) aplica(linha, Remessa, *f);
    return linha;
}

// Safra: the payment kind at 108 (C a credit, K a cheque, L a boleto) says
// where the amounts and dates stand; the occurrence at 109-110.
QString ecoSafra(QString Linha, bool Header) {
    if (Header) return troca(Linha, 2, u"2"_qs);
    if (Linha.at(0) != u'1') return Linha;   // the trailer, never read
    using Grupo = TRemessaSafra::Grupo;
    // Kind and key, payee's tax id, title number, due date, payee's name,
    // record number.
    static const FormaEco comuns{{{1, 1, 1}, {38, 62, 38}, {63, 76, 63}, {80, 89, 80}, {121, 126, 147}, {264, 293, 296}, {395, 400, 395}},
                                 {{109, u"00"_qs}}};
    static const QMap<Grupo, FormaEco> formas{
        {Grupo::Conta, {{{127, 139, 153}, {143, 145, 127}, {146, 152, 346}, {156, 165, 353}}, {{108, u"C"_qs}}}},
        {Grupo::Cheque, {{{127, 139, 358}, {361, 366, 371}}, {{108, u"K"_qs}}}},
        {Grupo::Boleto,
         {{{127, 139, 153}, {367, 379, 218}, {361, 366, 385}, {143, 145, 247}},
          {{108, u"L"_qs}, {250, u"0000000"_qs}, {260, u"0000000000"_qs}}}},
    };
    const FormaEco &forma = formas[TRemessaSafra::GrupoDaModalidade(Linha.mid(139, 3).trimmed())];
    return eco(Linha, 400, {&comuns, &forma});
}

// Unibanco: a boleto of its own (record 1) and the others (record 2, kind
// 0, or 6 for DARF and GPS, which the remittance tells apart at 237).
QString ecoUnibanco(QString Linha, bool Header) {
    if (Header) return Linha.leftJustified(500);
    // Key, the document amount (also what is paid), payment date, status "17".
    static const FormaEco boleto{{{1, 1, 1}, {59, 68, 273}, {142, 154, 405}, {142, 154, 488}, {84, 89, 378}},
                                 {{376, u"17"_qs}, {399, u"000000"_qs}}};
    // Amount, key, payee, bank, branch and account, due and payment dates.
    static const FormaEco outros{{{1, 1, 1}, {55, 67, 66}, {68, 82, 79}, {95, 124, 106}, {33, 36, 44}, {37, 40, 48},
                                  {41, 50, 52}, {242, 247, 253}, {89, 94, 351}},
                                 {{65, u"0"_qs}, {376, u"52"_qs}}};
    // The company's account, amount, taxpayer, key, DARF (1) or GPS (2),
    // the payment date year first.
    static const FormaEco tributo{{{1, 1, 1}, {2, 12, 2}, {55, 67, 66}, {95, 124, 13}, {248, 258, 357}, {237, 237, 334},
                                   {93, 94, 351}, {91, 92, 353}, {89, 90, 355}},
                                  {{65, u"6"_qs}, {376, u"52"_qs}}};
    if (Linha.at(0) == u'1') return eco(Linha, 500, {&boleto});
    if (Linha.at(0) != u'2') return Linha.leftJustified(500);
    const bool imposto = Linha.at(236) == u'1' || Linha.at(236) == u'2';
    return eco(Linha, 500, {imposto ? &tributo : &outros});
}

// Santander's credits (A) and taxes (N) carry the amount paid alone; the
// title's value goes in segment B, which the return does not read.
bool santanderSoPago(const QString &Modalidade) {
    const QStringList segmentos = TRemessaSantander::SegmentosDaModalidade(Modalidade);
    return !segmentos.isEmpty() && (segmentos.first() == u"A" || segmentos.first() == u"N");
}

struct Leiaute {
    const char *caso;
    const char *lote;   // the fixture's batch script; null: the demo database
    double numero;      // the batch
    int conta;          // the account it goes through; 0: its own
    GeraPagamentoEletronicoProc gera;
    ProcessarRetornoProc le;
    Eco eco;
    // Its records carry one amount, the document's (the title's value),
    // read back as paid too.
    bool pagaDocumento = false;
    // Forms whose records carry the amount paid and no document amount: the
    // row's document amount is the one paid.
    bool (*soPago)(const QString &Modalidade) = nullptr;
    // Its transfers carry no document amount (zeros), only what they pay.
    bool transferenciaSemDocumento = false;
    friend void PrintTo(const Leiaute &l, std::ostream *os) { *os << l.caso; }
};

const Leiaute kLeiautes[] = {
    {"BrasilFrozen", "brasil_lote.sql", 10, 0, GeraPagamentoEletronicoBrasil, ProcessarRetornoBrasil, ecoCnab240},
    {"Cnab240Banco041Frozen", "cnab240_lote.sql", 20, 1, GeraPagamentoEletronicoCNAB240, ProcessarRetornoCNAB240, ecoCnab240},
    {"Cnab240Banco756Frozen", "cnab240_lote.sql", 20, 3, GeraPagamentoEletronicoCNAB240, ProcessarRetornoCNAB240, ecoCnab240},
    {"BradescoCnab240Frozen", "cnab240_lote.sql", 30, 2, GeraPagamentoEletronicoBradescoCNAB240,
     ProcessarRetornoBradescoCNAB240, ecoCnab240},
    {"ItauFrozen", "itau_lote.sql", 10, 0, GeraPagamentoEletronicoItau, ProcessarRetornoItau, ecoCnab240},
    {"HsbcFrozen", "hsbc_lote.sql", 10, 0, GeraPagamentoEletronicoHSBC, ProcessarRetornoHSBC, ecoHsbc},
    {"RealFrozen", "real_lote.sql", 10, 0, GeraPagamentoEletronicoReal, ProcessarRetornoREAL, ecoCnab240, true},
    {"SantanderFrozen", "santander_lote.sql", 10, 0, GeraPagamentoEletronicoSantander, ProcessarRetornoSantander, ecoCnab240,
     false, santanderSoPago},
    {"PagForFrozen", "bradesco_pagfor_lote.sql", 20, 0, GeraPagamentoEletronicoBradesco, ProcessarRetornoBradesco, ecoPagFor,
     false, nullptr, true},
    {"SafraFrozen", "safra_lote.sql", 30, 0, GeraPagamentoEletronicoSafra, ProcessarRetornoSafra, ecoSafra},
    {"UnibancoFrozen", "unibanco_lote.sql", 40, 0, GeraPagamentoEletronicoUnibanco, ProcessarRetornoUnibanco, ecoUnibanco, true},
    {"ItauDemo", nullptr, 1, 0, GeraPagamentoEletronicoItau, ProcessarRetornoItau, ecoCnab240},
    {"BrasilDemo", nullptr, 2, 0, GeraPagamentoEletronicoBrasil, ProcessarRetornoBrasil, ecoCnab240},
    {"Cnab240Demo", nullptr, 3, 0, GeraPagamentoEletronicoCNAB240, ProcessarRetornoCNAB240, ecoCnab240},
    {"BradescoCnab240Demo", nullptr, 4, 0, GeraPagamentoEletronicoBradescoCNAB240, ProcessarRetornoBradescoCNAB240, ecoCnab240},
    {"PagForDemo", nullptr, 5, 0, GeraPagamentoEletronicoBradesco, ProcessarRetornoBradesco, ecoPagFor},
    {"SantanderDemo", nullptr, 33, 0, GeraPagamentoEletronicoSantander, ProcessarRetornoSantander, ecoCnab240, false,
     santanderSoPago},
    {"HsbcDemo", nullptr, 399, 0, GeraPagamentoEletronicoHSBC, ProcessarRetornoHSBC, ecoHsbc},
    {"RealDemo", nullptr, 356, 0, GeraPagamentoEletronicoReal, ProcessarRetornoREAL, ecoCnab240, true},
};

class IdaEVoltaTest : public RemessaTest, public ::testing::WithParamInterface<Leiaute> {
protected:
    // The remittance's file, echoed as the bank's return.
    QString ecoDaRemessa(Eco Eco) {
        const QStringList escritos = QDir(pasta()).entryList(QDir::Files);
        if (escritos.size() != 1) {
            ADD_FAILURE() << "files written: " << escritos.join(u' ').toStdString();
            return {};
        }
        const QString remessa = pasta() + escritos.first();
        QByteArray eco;
        bool header = true;
        for (const QString &linha : kavra::cp1252::decode(lerBytes(remessa)).split(u"\r\n"_qs, Qt::SkipEmptyParts))
            eco += kavra::cp1252::encode(Eco(linha, std::exchange(header, false))) + "\r\n";
        const QString caminho = pasta() + u"eco.ret"_qs;
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(eco) == eco.size());
        return caminho;
    }
    // The items the file holds, by kind and number ("D12", "T3"): their
    // modality and its form, what they pay and their title's value (a
    // transfer's own amount).
    struct Enviado {
        QString modalidade, forma;
        double pago = 0, titulo = 0;
    };
    QMap<QString, Enviado> enviados() {
        QMap<QString, Enviado> out;
        auto c = connection->query(
            u"SELECT I.SEQUENCIAL_ITEM_PAGAMENTO, I.ID_TITULO_PAGAR_MODALIDADE, I.VALOR_BRUTO, "
            u"NVL(T.VALOR_TITULO, I.VALOR_BRUTO), M.MODALIDADE_PAGAMENTO "
            u"FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO I "
            u"LEFT JOIN KAVRA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = I.ID_TITULO_PAGAR_MODALIDADE "
            u"LEFT JOIN KAVRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR "
            u"WHERE I.SEQUENCIAL_PAGAMENTO = :L AND NOT EXISTS (SELECT 1 FROM KAVRA_FIN.LOG_REMESSA_PAGFOR G "
            u"WHERE G.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR)"_qs,
            {{u"L"_qs, lote}});
        while (c.next())
            out.insert(u'D' + QString::number(qint64(c.toDouble(0))), {c.toString(1), c.toString(4), c.toDouble(2), c.toDouble(3)});
        auto t = connection->query(u"SELECT ID_ITEM_PAGAMENTO_TRANSF, VALOR_BRUTO, MODALIDADE_PAGAMENTO "
                                   u"FROM KAVRA_FIN.ITEM_PAGAMENTO_TRANSFERENCIA WHERE SEQUENCIAL_PAGAMENTO = :L"_qs,
                                   {{u"L"_qs, lote}});
        while (t.next())
            out.insert(u'T' + QString::number(qint64(t.toDouble(0))), {QString(), t.toString(2), t.toDouble(1), t.toDouble(1)});
        return out;
    }
    // key|modality|document amount/paid amount: each item as sent, in key order.
    static QStringList comoEnviados(const Leiaute &L, const QMap<QString, Enviado> &Itens) {
        QStringList out;
        for (auto i = Itens.begin(); i != Itens.end(); ++i) {
            const bool soPago = L.soPago && L.soPago(i->forma);
            const bool semDocumento = L.transferenciaSemDocumento && i.key().startsWith(u'T');
            const QString documento = kavra::ptbr::formatMoney(semDocumento ? 0 : soPago ? i->pago : i->titulo);
            out << i.key() + u'|' + i->modalidade + u'|' + documento + u'/' +
                       (L.pagaDocumento ? documento : kavra::ptbr::formatMoney(i->pago));
        }
        return out;
    }
    // The rows the same way, each amount as read.
    // A transfer's row has no modality; its key is its number, after a "T"
    // or, in Unibanco's digits-only fields, after a 9 in 15 digits.
    static QStringList lidos(TF_Processar_Retorno &Tela) {
        QList<std::pair<QString, QString>> linhas;
        kavra::db::Query &q = *Tela.Q_Retorno;
        for (q.first(); !q.eof(); q.next()) {
            const QString modalidade = q.fieldByName(u"ID_TITULO_PAGAR_MODALIDADE"_qs).asString();
            const bool transferencia = q.fieldByName(u"TIPO"_qs).asString() == u"T" || modalidade.isEmpty() || modalidade == u"0";
            const qint64 numero = SomenteNumeros(q.fieldByName(u"NUMERO_PAGAMENTO"_qs).asString()).toLongLong();
            const QString chave = transferencia ? u'T' + QString::number(numero % 100000000000000) : u'D' + QString::number(numero);
            const double documento = q.fieldByName(u"VALOR_DOCUMENTO"_qs).asFloat();
            const double pago = q.fieldByName(u"VALOR_PAGAMENTO"_qs).asFloat();
            const QString valor = kavra::ptbr::formatMoney(documento) + u'/' + kavra::ptbr::formatMoney(pago);
            linhas << std::pair{chave, chave + u'|' + (transferencia ? QString() : modalidade) + u'|' + valor};
        }
        std::sort(linhas.begin(), linhas.end());
        QStringList out;
        for (const auto &l : linhas) out << l.second;
        return out;
    }
};

TEST_P(IdaEVoltaTest, EveryItemSentIsReadBackTheSame) {
    const Leiaute &l = GetParam();
    lote = l.numero;
    if (l.lote) {
        carregaLote(QStringLiteral(KAVRA_REMITTANCE_DATA "/") + QString::fromLatin1(l.lote));
    } else {
        kavra::db::server::loadDemoData(*connection);
        exec(u"UPDATE KAVRA_FIN.PARAMETRO_PAGAMENTO_ELETRONICO SET DIRETORIO_ARQUIVO_REMESSA = '"_qs + pasta() + u"'"_qs);
    }
    if (l.conta)
        exec(u"UPDATE KAVRA_FIN.PAGAMENTO_ELETRONICO SET SEQUENCIAL_CONTA_CORRENTE = "_qs + QString::number(l.conta) +
             u" WHERE SEQUENCIAL_PAGAMENTO = "_qs + QString::number(lote));
    ASSERT_TRUE(geraCom(l.gera));
    const QMap<QString, Enviado> itens = enviados();
    ASSERT_FALSE(itens.isEmpty());

    TF_Processar_Retorno tela(nullptr, &database);
    TF_Processar_Retorno *variavelRetorno = &tela;
    tela.Edit2->setText(ecoDaRemessa(l.eco));
    try {
        l.le(&variavelRetorno);
    } catch (const kavra::Exception &e) {
        FAIL() << e.message().toStdString();
    }
    EXPECT_EQ(lidos(tela), comoEnviados(l, itens));
    EXPECT_TRUE(tela.SemPagamento.isEmpty()) << tela.SemPagamento.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Leiautes, IdaEVoltaTest, ::testing::ValuesIn(kLeiautes),
                         [](const ::testing::TestParamInfo<Leiaute> &info) { return std::string(info.param.caso); });

} // namespace
