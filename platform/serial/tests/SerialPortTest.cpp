/*
 * Feeds byte pieces to a PacketFramer and checks that the packets handed back hold just the text
 * between the start and stop strings.
 */
#include "platform/serial/SerialPort.h"

#include <gtest/gtest.h>

using kavra::serial::PacketFramer;

// Packets between the start and stop strings, in pieces, with noise around.
TEST(PacketFramer, CortaEntreInicioEFim) {
    const QByteArray inicio("\x02<"), fim(":\x03");
    struct Caso {
        const char *nome;
        QList<QByteArray> pedacos;
        QList<QByteArray> esperado;
    } casos[] = {
        {"um pacote", {QByteArray("\x02<123:\x03")}, {"123"}},
        {"ruído antes e depois", {QByteArray("xx\x02<45:\x03yy")}, {"45"}},
        {"em pedaços", {QByteArray("\x02"), QByteArray("<6"), QByteArray("7:"), QByteArray("\x03")}, {"67"}},
        {"dois de uma vez", {QByteArray("\x02<1:\x03\x02<2:\x03")}, {"1", "2"}},
        {"sem fim ainda", {QByteArray("\x02<99")}, {}},
    };
    for (const Caso &c : casos) {
        // A new framer for each case, as bytes kept from an unfinished packet would run into the
        // next.
        PacketFramer f(inicio, fim);
        QList<QByteArray> recebidos;
        // The results are joined, so the test does not tell which piece completed a packet.
        for (const QByteArray &p : c.pedacos) recebidos += f.feed(p);
        EXPECT_EQ(recebidos, c.esperado) << c.nome;
    }
}
