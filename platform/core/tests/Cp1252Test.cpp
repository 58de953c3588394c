#include "platform/core/Cp1252.h"

#include <gtest/gtest.h>

using namespace kavra;

TEST(Cp1252, EncodesPortugueseAndTheWindowsRange) {
    const QString text = QString::fromUtf8("Ação € “x” São Paulo ç");
    const QByteArray bytes = cp1252::encode(text);
    EXPECT_EQ(bytes.size(), text.size());
    EXPECT_EQ(quint8(bytes[1]), 0xE7);   // ç
    EXPECT_EQ(quint8(bytes[5]), 0x80);   // €
    EXPECT_EQ(quint8(bytes[7]), 0x93);   // “
    EXPECT_EQ(cp1252::decode(bytes), text);
}

TEST(Cp1252, ReplacesWhatTheCodePageLacks) {
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("a→b")), QByteArray("a?b"));
    EXPECT_FALSE(cp1252::canEncode(QChar(0x2192)));
    EXPECT_TRUE(cp1252::canEncode(QChar(u'é')));
}
