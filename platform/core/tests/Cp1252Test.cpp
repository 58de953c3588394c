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

TEST(Cp1252, DecodesTheWindowsRangeWhereverItStands) {
    // The bulk path reads eight bytes at a time: put the special byte at
    // and around those boundaries, and past a long ASCII stretch.
    for (int at : {0, 7, 8, 9, 16, 239}) {
        QByteArray bytes(240, 'a');
        bytes[at] = char(0x80);
        if (at + 1 < bytes.size()) bytes[at + 1] = char(0xE7);
        QString expected(240, u'a');
        expected[at] = QChar(0x20AC);
        if (at + 1 < expected.size()) expected[at + 1] = QChar(0xE7);
        EXPECT_EQ(cp1252::decode(bytes), expected) << "byte at " << at;
    }
    EXPECT_EQ(cp1252::decode(QByteArray("\x81\x8d", 2)), QString::fromUtf16(u"\u0081\u008d")) << "undefined bytes decode as they are";
    EXPECT_EQ(cp1252::decode(QByteArray()), QString());
}

TEST(Cp1252, EncodesEachCharacterWhereverItStands) {
    // Plain text goes eight or sixteen units at a time: put each kind of
    // character at and around those groups and in the short tail. U+0100 and U+FF41 end
    // in an ASCII byte, so only their high byte tells them apart.
    const struct { char16_t unit; char byte; } kinds[] = {
        {u'ç', char(0xE7)}, {0x20AC, char(0x80)}, {0x00FF, char(0xFF)}, {0x2192, '?'},
        {0x0080, '?'},      {0x0100, '?'},        {0xFF41, '?'},        {u'\x7F', '\x7F'}};
    for (const qsizetype size : {1, 7, 8, 9, 16, 17, 33, 240}) {
        for (const qsizetype at : {0, 1, 7, 8, 9, 15, 16, 17, 31, 32, 224, 232, 239}) {
            if (at >= size) continue;
            for (const auto &kind : kinds) {
                QString text(size, u'x');
                text[at] = QChar(kind.unit);
                QByteArray expected = "head:" + QByteArray(size, 'x');
                expected[5 + at] = kind.byte;
                QByteArray out = "head:";
                cp1252::encodeAppend(text, out);
                EXPECT_EQ(out, expected) << "size " << size << ", U+" << std::hex << int(kind.unit) << std::dec << " at " << at;
            }
        }
    }
    EXPECT_EQ(cp1252::encode(QString::fromUtf8("çççççççççç São Paulo →€")), QByteArray("\xE7\xE7\xE7\xE7\xE7\xE7\xE7\xE7\xE7\xE7 S\xE3o Paulo ?\x80"));
}
