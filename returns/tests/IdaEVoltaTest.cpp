// What the remittance sends comes back the same: every layout's file,
// echoed by the bank as a return (the header says return, every detail
// "00"), is read by its reader with every item it sent matched once, and
// each row's key and modality the item's and its amounts ones sent for it.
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
#include "remittance/U_GeraPagamentoEletronicoSantander.h"
#include "returns/U_ProcessarRetornoBradesco.h"
#include "returns/U_ProcessarRetornoBradescoCNAB240.h"
#include "returns/U_ProcessarRetornoBrasil.h"
#include "returns/U_ProcessarRetornoCNAB240.h"
#include "returns/U_ProcessarRetornoHSBC.h"
#include "returns/U_ProcessarRetornoItau.h"
#include "returns/U_ProcessarRetornoREAL.h"
#include "returns/U_ProcessarRetornoSantander.h"

#include <QDir>
#include <QLineEdit>
#include <QMap>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The bank's echo of a remittance, one per family of layouts: the header's
// file kind set to return, each detail's occurrence "00".
using Eco = QString (*)(QString Linha, bool Header);

QString troca(QString Linha, int Primeiro, const QString &Texto) {
    return Linha.replace(Primeiro - 1, Texto.size(), Texto);
}

QString ecoCnab240(QString Linha, bool Header) {
    if (Header) return troca(Linha, 143, u"2"_qs);
    return Linha.at(7) == u'3' ? troca(Linha, 231, u"00        "_qs) : Linha;
}
// HSBC's header also tells a payment confirmation (0) from a consistency file (1).
QString ecoHsbc(QString Linha, bool Header) {
    return Header ? troca(ecoCnab240(Linha, true), 181, u"0"_qs) : ecoCnab240(Linha, false);
}
QString ecoPagFor(QString Linha, bool Header) {
    if (Header) return troca(troca(Linha, 106, u"1"_qs), 68, u"2"_qs);
    return Linha.at(0) == u'1' ? troca(Linha, 279, u"00        "_qs) : Linha;
}

struct Leiaute {
    const char *caso;
    const char *lote;   // the fixture's batch script; null: the demo database
    double numero;      // the batch
    int conta;          // the account it goes through; 0: its own
    GeraPagamentoEletronicoProc gera;
    ProcessarRetornoProc le;
    Eco eco;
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
    {"RealFrozen", "real_lote.sql", 10, 0, GeraPagamentoEletronicoReal, ProcessarRetornoREAL, ecoCnab240},
    {"SantanderFrozen", "santander_lote.sql", 10, 0, GeraPagamentoEletronicoSantander, ProcessarRetornoSantander, ecoCnab240},
    {"PagForFrozen", "bradesco_pagfor_lote.sql", 20, 0, GeraPagamentoEletronicoBradesco, ProcessarRetornoBradesco, ecoPagFor},
    {"ItauDemo", nullptr, 1, 0, GeraPagamentoEletronicoItau, ProcessarRetornoItau, ecoCnab240},
    {"BrasilDemo", nullptr, 2, 0, GeraPagamentoEletronicoBrasil, ProcessarRetornoBrasil, ecoCnab240},
    {"Cnab240Demo", nullptr, 3, 0, GeraPagamentoEletronicoCNAB240, ProcessarRetornoCNAB240, ecoCnab240},
    {"BradescoCnab240Demo", nullptr, 4, 0, GeraPagamentoEletronicoBradescoCNAB240, ProcessarRetornoBradescoCNAB240, ecoCnab240},
    {"PagForDemo", nullptr, 5, 0, GeraPagamentoEletronicoBradesco, ProcessarRetornoBradesco, ecoPagFor},
    {"SantanderDemo", nullptr, 33, 0, GeraPagamentoEletronicoSantander, ProcessarRetornoSantander, ecoCnab240},
    {"HsbcDemo", nullptr, 399, 0, GeraPagamentoEletronicoHSBC, ProcessarRetornoHSBC, ecoHsbc},
    {"RealDemo", nullptr, 356, 0, GeraPagamentoEletronicoReal, ProcessarRetornoREAL, ecoCnab240},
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
    // The items the file holds, by key: their modality and the amounts the
    // remittance may send for them (paid, the bill's, the title's, the
    // document's before charges and rebates).
    struct Enviado {
        QString modalidade;
        double pago = 0;
        QList<double> valores;
    };
    QMap<qint64, Enviado> enviados() {
        QMap<qint64, Enviado> out;
        auto c = connection->query(
            u"SELECT I.SEQUENCIAL_ITEM_PAGAMENTO, I.ID_TITULO_PAGAR_MODALIDADE, I.VALOR_BRUTO, M.VALOR_DOCUMENTO, T.VALOR_TITULO, "
            // the document's amount: the paid one without a late title's fine and interest, with its rebate
            u"I.VALOR_BRUTO - CASE WHEN I.DATA_PAGAMENTO > T.DATA_VENCIMENTO THEN NVL(T.MULTA, 0) + "
            u"NVL(T.MORA_DIARIA, 0) * (I.DATA_PAGAMENTO - T.DATA_VENCIMENTO) ELSE 0 END + NVL(T.ABATIMENTO, 0) "
            u"FROM KAVRA_FIN.ITEM_PAGAMENTO_ELETRONICO I "
            u"LEFT JOIN KAVRA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = I.ID_TITULO_PAGAR_MODALIDADE "
            u"LEFT JOIN KAVRA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR "
            u"WHERE I.SEQUENCIAL_PAGAMENTO = :L AND NOT EXISTS (SELECT 1 FROM KAVRA_FIN.LOG_REMESSA_PAGFOR G "
            u"WHERE G.SEQUENCIAL_TITULO_PAGAR = I.SEQUENCIAL_TITULO_PAGAR)"_qs,
            {{u"L"_qs, lote}});
        while (c.next())
            out.insert(qint64(c.toDouble(0)), {c.toString(1), c.toDouble(2), {c.toDouble(2), c.toDouble(3), c.toDouble(4), c.toDouble(5)}});
        return out;
    }
    // key|modality|amount: each item as sent, in key order.
    static QStringList comoEnviados(const QMap<qint64, Enviado> &Itens) {
        QStringList out;
        for (auto i = Itens.begin(); i != Itens.end(); ++i)
            out << QString::number(i.key()) + u'|' + i->modalidade + u'|' + kavra::ptbr::formatMoney(i->pago);
        return out;
    }
    // The rows the same way: the amount shows as the item's paid amount when
    // the row's document or paid amount is one sent for it (a paid amount
    // the bank fills in reads 0 in the echo), and as read otherwise.
    static QStringList lidos(TF_Processar_Retorno &Tela, const QMap<qint64, Enviado> &Itens) {
        QList<std::pair<qint64, QString>> linhas;
        kavra::db::Query &q = *Tela.Q_Retorno;
        for (q.first(); !q.eof(); q.next()) {
            if (q.fieldByName(u"TIPO"_qs).asString() == u"T") continue;   // transfers have no item
            const qint64 chave = SomenteNumeros(q.fieldByName(u"NUMERO_PAGAMENTO"_qs).asString()).toLongLong();
            const double documento = q.fieldByName(u"VALOR_DOCUMENTO"_qs).asFloat();
            const double pago = q.fieldByName(u"VALOR_PAGAMENTO"_qs).asFloat();
            const Enviado item = Itens.value(chave);
            auto enviado = [&item](double Valor) {
                return std::any_of(item.valores.begin(), item.valores.end(), [Valor](double V) { return std::abs(V - Valor) < 0.005; });
            };
            const QString valor = enviado(documento) || enviado(pago)
                                      ? kavra::ptbr::formatMoney(item.pago)
                                      : kavra::ptbr::formatMoney(documento) + u'/' + kavra::ptbr::formatMoney(pago);
            linhas << std::pair{chave, QString::number(chave) + u'|' + q.fieldByName(u"ID_TITULO_PAGAR_MODALIDADE"_qs).asString() +
                                           u'|' + valor};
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
    const QMap<qint64, Enviado> itens = enviados();
    ASSERT_FALSE(itens.isEmpty());

    TF_Processar_Retorno tela(nullptr, &database);
    TF_Processar_Retorno *variavelRetorno = &tela;
    tela.Edit2->setText(ecoDaRemessa(l.eco));
    try {
        l.le(&variavelRetorno);
    } catch (const kavra::Exception &e) {
        FAIL() << e.message().toStdString();
    }
    EXPECT_EQ(lidos(tela, itens), comoEnviados(itens));
    // Transfers are matched by HSBC's transfer lotes, Pag-For and Safra only: the others list them.
    for (const QString &semPagamento : tela.SemPagamento)
        EXPECT_FALSE(itens.contains(SomenteNumeros(semPagamento.section(u'"', 1, 1)).toLongLong())) << semPagamento.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Leiautes, IdaEVoltaTest, ::testing::ValuesIn(kLeiautes),
                         [](const ::testing::TestParamInfo<Leiaute> &info) { return std::string(info.param.caso); });

} // namespace
