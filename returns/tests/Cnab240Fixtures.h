#pragma once
#include "RetornoTestSupport.h"

// CNAB 240 return records written at the positions of the layout the
// remittance jobs use (file header 0, lote header 1, details 3 with their
// segment letter at 14, lote trailer 5, file trailer 9; occurrence codes at
// 231-240).
namespace cnab {

inline Registro inicio(int banco, int lote, char tipo) {
    Registro r;
    return r.num(1, 3, banco).num(4, 7, lote).txt(8, 8, QString(QChar::fromLatin1(tipo)));
}
// remessaRetorno: "1" remittance, "2" return (position 143).
inline Registro headerArquivo(int banco, const char *remessaRetorno = "2") {
    return inicio(banco, 0, '0').num(18, 18, 2).num(19, 32, 47385216000186).txt(73, 102, QStringLiteral("FRIGORIFICO SAO JOAO"))
        .txt(103, 132, QStringLiteral("BANCO")).txt(143, 143, QLatin1String(remessaRetorno)).txt(144, 151, QStringLiteral("18122026"));
}
inline Registro headerLote(int banco, int lote, int forma) {
    return inicio(banco, lote, '1').txt(9, 9, QStringLiteral("C")).num(10, 11, 20).num(12, 13, forma).num(14, 16, 20);
}
inline Registro trailerLote(int banco, int lote) { return inicio(banco, lote, '5').num(18, 23, 4); }
inline Registro trailerArquivo(int banco) { return inicio(banco, 9999, '9').num(18, 23, 1).num(24, 29, 10); }
inline Registro detalhe(int banco, int lote, char segmento, const QString &codigos) {
    return inicio(banco, lote, '3').num(9, 13, 1).txt(14, 14, QString(QChar::fromLatin1(segmento))).txt(231, 240, codigos);
}

// The file as a bank sends it: the records given (a file header first,
// lote headers opening lotes; details before any lote get a lote header
// without payment form), each lote numbered and closed by its trailer with
// its count and the sum of its items (where the bank keeps it: HSBC at
// 27-41, Itaú's tax lotes at 24-37, the others at 24-41), details numbered
// in their lote, the file trailer last with its counts. Trailers among the
// records given are laid anew.
inline QList<Registro> fechado(const QList<Registro> &registros) {
    QList<Registro> saida;
    const int banco = registros.first().texto().left(3).toInt();
    int lote = 0, noLote = 0, sequencia = 0;
    qint64 soma = 0;
    bool tributos = false;
    auto fechaLote = [&] {
        if (noLote) {
            Registro trailer = trailerLote(banco, lote).num(18, 23, noLote + 1);
            if (banco == 399) trailer.num(27, 41, soma);
            else if (banco == 341 && tributos) trailer.num(24, 37, soma);
            else trailer.num(24, 41, soma);
            saida << trailer;
        }
        noLote = 0;
        soma = 0;
        tributos = false;
    };
    for (Registro r : registros) {
        const QChar tipo = r.texto().at(7);
        if (tipo == u'5' || tipo == u'9') continue;
        if (tipo == u'1' || (tipo != u'0' && !noLote)) {
            fechaLote();
            ++lote;
            sequencia = 0;
            noLote = 1;
            if (tipo != u'1') saida << inicio(banco, lote, '1').txt(9, 9, QStringLiteral("C"));
            else {
                saida << r.num(4, 7, lote);
                continue;
            }
        }
        if (tipo == u'0') {
            saida << r;
            continue;
        }
        saida << r.num(4, 7, lote).num(9, 13, ++sequencia);
        soma += r.soma();
        // Itaú's trailer follows the kind of the lote's last item.
        if (r.soma()) tributos = r.texto().at(13) == u'N';
        ++noLote;
    }
    fechaLote();
    saida << trailerArquivo(banco).num(18, 23, lote).num(24, 29, saida.size() + 1);
    return saida;
}

// A credit to an account: the payee's bank, branch and account, the key,
// the scheduled date and amount, the effective date and amount.
struct A {
    int bancoFavorecido = 1;
    QString agencia, digitoAgencia, conta, digitoConta;
    QString nome;
    QString chave;
    QString agendada = QStringLiteral("18122026");
    qint64 valor = 0;            // cents, 120-134
    QString efetiva = QStringLiteral("18122026");
    qint64 valorEfetivo = -1;    // cents, 163-177; the scheduled amount when negative
};
inline Registro segmentoA(int banco, int lote, const A &a, const QString &codigos) {
    return detalhe(banco, lote, 'A', codigos)
        .num(18, 20, 18).num(21, 23, a.bancoFavorecido).txt(24, 28, a.agencia).txt(29, 29, a.digitoAgencia)
        .txt(30, 41, a.conta).txt(42, 42, a.digitoConta).txt(44, 73, a.nome).txt(74, 93, a.chave)
        .txt(94, 101, a.agendada).txt(102, 104, QStringLiteral("BRL")).num(120, 134, a.valor)
        .txt(155, 162, a.efetiva).num(163, 177, a.valorEfetivo < 0 ? a.valor : a.valorEfetivo).soma(a.valor);
}
inline Registro segmentoB(int banco, int lote) {
    return detalhe(banco, lote, 'B', QString()).num(18, 18, 2).num(19, 32, 12873495000142);
}
// A boleto (J) or a bill with barcode (O).
struct Barras {
    QString codigo;              // 44 digits; its first three are the bank
    QString nome;
    QString chave;
    QString vencimento = QStringLiteral("18122026");
    qint64 valorTitulo = 0;      // J 100-114
    QString pagamento = QStringLiteral("18122026");
    qint64 valorPago = 0;        // J 153-167, O 108-122
};
inline Registro segmentoJ(int banco, int lote, const Barras &b, const QString &codigos) {
    return detalhe(banco, lote, 'J', codigos)
        .txt(18, 61, b.codigo).txt(62, 91, b.nome).txt(92, 99, b.vencimento).num(100, 114, b.valorTitulo)
        .num(115, 144, 0).txt(145, 152, b.pagamento).num(153, 167, b.valorPago).num(168, 182, 0)
        .txt(183, 202, b.chave).txt(223, 224, QStringLiteral("09")).soma(b.valorPago);
}
// The J-52 complement: payer and beneficiary; position 15 is the movement kind.
inline Registro segmentoJ52(int banco, int lote, const QString &posicao15 = QStringLiteral(" ")) {
    return detalhe(banco, lote, 'J', QString()).txt(15, 15, posicao15).num(16, 17, 0).num(18, 19, 52)
        .num(20, 20, 2).num(21, 35, 47385216000186).txt(36, 75, QStringLiteral("FRIGORIFICO SAO JOAO"));
}
inline Registro segmentoO(int banco, int lote, const Barras &b, const QString &codigos) {
    return detalhe(banco, lote, 'O', codigos)
        .txt(18, 61, b.codigo).txt(62, 91, b.nome).txt(92, 99, b.vencimento).txt(100, 107, b.pagamento)
        .num(108, 122, b.valorPago).txt(123, 142, b.chave).soma(b.valorPago);
}
// A tax without barcode: the key first, one date for due and payment.
inline Registro segmentoN(int banco, int lote, const QString &chave, const QString &nome, const QString &data,
                             qint64 valor, const QString &codigos) {
    return detalhe(banco, lote, 'N', codigos).txt(18, 37, chave).txt(58, 87, nome).txt(88, 95, data).num(96, 110, valor).soma(valor);
}

} // namespace cnab
