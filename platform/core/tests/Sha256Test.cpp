/*
 * Checks every SHA-256 engine against known digests, against itself when the data comes in pieces,
 * and the fast ones against the portable code. The tests take the engine as a parameter, and the
 * fixture skips those the processor lacks. Random data comes from fixed seeds, so a failure
 * repeats on the next run.
 */
#include "platform/core/Sha256.h"

#include <gtest/gtest.h>

#include <random>

using kavra::Sha256;

namespace {

class Sha256Test : public ::testing::TestWithParam<Sha256::Engine> {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so an engine's instructions are not
        // executed on a processor without them.
        if (!Sha256::supports(GetParam())) GTEST_SKIP() << "not on this processor";
    }
};

QString hexOf(const QByteArray &data, Sha256::Engine engine) {
    Sha256 sha(engine);
    sha.addData(data);
    return sha.hexResult();
}

QByteArray randomBytes(std::mt19937 &random, qsizetype size) {
    // The bytes start uninitialized because the loop below writes each one, keeping the low 8 bits
    // of a draw.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes) b = char(random());
    return bytes;
}

TEST_P(Sha256Test, PublishedVectors) {
    struct Case { QByteArray message; const char *digest; };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the block, padding takes a second one.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    };
    for (const auto &c : cases) EXPECT_EQ(hexOf(c.message, GetParam()), QLatin1String(c.digest)) << c.message.constData();

    Sha256 million(GetParam());
    const QByteArray thousand(1000, 'a');
    // A thousand bytes are 15 blocks and 40 bytes over, so successive calls start at different
    // places within a block.
    for (int i = 0; i < 1000; ++i) million.addData(thousand);
    EXPECT_EQ(million.hexResult(), u"cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"_qs);
}

// Pieces of any size, cut anywhere around the 64-byte blocks, give the digest
// of the whole; taking the digest midway does not disturb the stream.
TEST_P(Sha256Test, PiecesGiveTheDigestOfTheWhole) {
    std::mt19937 random(20261216);
    for (int round = 0; round < 20; ++round) {
        const QByteArray data = randomBytes(random, qsizetype(random() % 1500));
        const QString whole = hexOf(data, GetParam());
        Sha256 sha(GetParam());
        for (qsizetype at = 0; at < data.size();) {
            // A piece has 0 to 139 bytes, so it may span more than two blocks; an empty one leaves
            // the position where it is and the loop draws again.
            const qsizetype piece = std::min<qsizetype>(qsizetype(random() % 140), data.size() - at);
            sha.addData(data.constData() + at, std::size_t(piece));
            at += piece;
            if (random() % 4 == 0) {
                EXPECT_EQ(sha.hexResult(), hexOf(data.left(at), GetParam()));
            }
        }
        EXPECT_EQ(sha.hexResult(), whole) << "round " << round << ", " << data.size() << " bytes";
    }
}

// Every engine agrees with the plain code on each length around the
// padding's edges and on several blocks at once.
class Sha256FastTest : public Sha256Test {};

TEST_P(Sha256FastTest, AgreesWithThePortableCode) {
    std::mt19937 random(7);
    // 700 bytes reach ten full blocks and 60 bytes, so the padding's edge is crossed after zero
    // blocks as well as after several.
    const QByteArray data = randomBytes(random, 700);
    for (qsizetype size = 0; size <= data.size(); ++size) {
        const QByteArray part = data.left(size);
        ASSERT_EQ(hexOf(part, GetParam()), hexOf(part, Sha256::Engine::Portable)) << size << " bytes";
    }
}

// The name becomes part of the test's name, so it must be unique within the suite and hold no
// spaces or punctuation.
std::string engineName(const ::testing::TestParamInfo<Sha256::Engine> &info) {
    switch (info.param) {
    case Sha256::Engine::ShaExtensions: return "ShaExtensions";
    case Sha256::Engine::Avx2: return "Avx2";
    default: return "Portable";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Sha256Test,
                         ::testing::Values(Sha256::Engine::ShaExtensions, Sha256::Engine::Avx2, Sha256::Engine::Portable),
                         engineName);
// Portable is left out here because it is the reference the others are compared with.
INSTANTIATE_TEST_SUITE_P(Engines, Sha256FastTest,
                         ::testing::Values(Sha256::Engine::ShaExtensions, Sha256::Engine::Avx2), engineName);

} // namespace
