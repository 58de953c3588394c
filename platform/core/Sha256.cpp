/*
 * Turns a stream of bytes into its SHA-256 digest, 64 bytes at a time. addData gathers odd pieces
 * in m_pending and hands whole blocks to the function behind m_compress, which updates m_state;
 * result then pads and compresses on a copy of that state. The constructor sets m_compress to one
 * of three block functions with the same signature, so the streaming code does not depend on the
 * engine. The portable and AVX2 functions fill a schedule wk and then share rounds, while the SHA
 * one interleaves both steps. An instance has no lock of its own.
 */
#include "platform/core/Sha256.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#define KAVRA_SHA256_X86 1
#endif

namespace kavra {
namespace {

// The schedules add these in, so rounds never reads the table. The vector code takes four entries
// at a time with unaligned loads: their order matters, their alignment does not.
constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// n must stay within 1 to 31: at 0 the left shift would be by 32, which is undefined for a 32-bit
// word.
inline std::uint32_t rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

inline std::uint32_t loadBigEndian(const std::uint8_t *p) {
    // The casts come before the shifts because a byte promotes to signed int, where 0x80 or more
    // shifted by 24 would overflow. Bytes 61 62 63 80 give 0x61626380.
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

inline std::uint32_t bigSigma0(std::uint32_t x) { return rotr(x, 2) ^ rotr(x, 13) ^ rotr(x, 22); }
inline std::uint32_t bigSigma1(std::uint32_t x) { return rotr(x, 6) ^ rotr(x, 11) ^ rotr(x, 25); }
inline std::uint32_t smallSigma0(std::uint32_t x) { return rotr(x, 7) ^ rotr(x, 18) ^ (x >> 3); }
inline std::uint32_t smallSigma1(std::uint32_t x) { return rotr(x, 17) ^ rotr(x, 19) ^ (x >> 10); }

// The sixty-four words of a block's schedule, each with its round constant added.
[[gnu::always_inline]] inline void schedulePlain(const std::uint8_t *block, std::uint32_t wk[64]) {
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t) w[t] = loadBigEndian(block + 4 * t);
    // Has to run upwards, since a word needs the one two places before it: w[16] takes w[14],
    // w[9], w[1] and w[0]. The sums are meant to wrap at 32 bits.
    for (int t = 16; t < 64; ++t) w[t] = smallSigma1(w[t - 2]) + w[t - 7] + smallSigma0(w[t - 15]) + w[t - 16];
    for (int t = 0; t < 64; ++t) wk[t] = w[t] + kRound[t];
}

// One round with the working variables renamed rather than moved: the
// caller rotates the names, so only d and h are written.
#define KAVRA_SHA256_ROUND(a, b, c, d, e, f, g, h, wk)                                        \
    do {                                                                                      \
        const std::uint32_t t1 = h + bigSigma1(e) + (g ^ (e & (f ^ g))) + (wk);               \
        d += t1;                                                                              \
        h = t1 + bigSigma0(a) + ((a & b) | (c & (a | b)));                                    \
    } while (0)

// Forced inline so that each caller compiles its own copy under its own target; in compressVector
// this lets plain C++ use the BMI instructions.
[[gnu::always_inline]] inline void rounds(std::uint32_t state[8], const std::uint32_t wk[64]) {
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    std::uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
#pragma GCC unroll 8
    // The first round leaves the new a in h, so the second passes h in a's place, and so on. After
    // eight rounds the names are back where they began, which is why the step is 8 and a still
    // belongs to state[0] below.
    for (int t = 0; t < 64; t += 8) {
        KAVRA_SHA256_ROUND(a, b, c, d, e, f, g, h, wk[t]);
        KAVRA_SHA256_ROUND(h, a, b, c, d, e, f, g, wk[t + 1]);
        KAVRA_SHA256_ROUND(g, h, a, b, c, d, e, f, wk[t + 2]);
        KAVRA_SHA256_ROUND(f, g, h, a, b, c, d, e, wk[t + 3]);
        KAVRA_SHA256_ROUND(e, f, g, h, a, b, c, d, wk[t + 4]);
        KAVRA_SHA256_ROUND(d, e, f, g, h, a, b, c, wk[t + 5]);
        KAVRA_SHA256_ROUND(c, d, e, f, g, h, a, b, wk[t + 6]);
        KAVRA_SHA256_ROUND(b, c, d, e, f, g, h, a, wk[t + 7]);
    }
    // state still holds the values from before the block; adding to them, not replacing them,
    // chains one block to the next.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

#undef KAVRA_SHA256_ROUND

void compressPortable(std::uint32_t state[8], const std::uint8_t *blocks, std::size_t count) {
    for (; count > 0; --count, blocks += 64) {
        std::uint32_t wk[64];
        schedulePlain(blocks, wk);
        rounds(state, wk);
    }
}

#ifdef KAVRA_SHA256_X86

// Must name the same features that supports checks for Engine::Avx2. The lambdas in scheduleVector
// carry it too, as they use the same intrinsics.
#define KAVRA_SHA256_VECTOR __attribute__((target("avx2,bmi,bmi2")))

KAVRA_SHA256_VECTOR inline __m128i rotr4(__m128i x, int n) {
    return _mm_or_si128(_mm_srli_epi32(x, n), _mm_slli_epi32(x, 32 - n));
}

// The schedule four words at a time. sigma1 of the last two words of a group
// needs the first two, so each group takes it in two steps.
KAVRA_SHA256_VECTOR inline void scheduleVector(const std::uint8_t *block, std::uint32_t wk[64]) {
    // Reverses the bytes inside each 32-bit lane, the vector form of loadBigEndian.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    const auto sigma0 = [](__m128i x) KAVRA_SHA256_VECTOR {
        return _mm_xor_si128(_mm_xor_si128(rotr4(x, 7), rotr4(x, 18)), _mm_srli_epi32(x, 3));
    };
    const auto sigma1 = [](__m128i x) KAVRA_SHA256_VECTOR {
        return _mm_xor_si128(_mm_xor_si128(rotr4(x, 17), rotr4(x, 19)), _mm_srli_epi32(x, 10));
    };
    __m128i x[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * i)), byteSwap);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(wk + 4 * i),
                         _mm_add_epi32(x[i], _mm_loadu_si128(reinterpret_cast<const __m128i *>(kRound + 4 * i))));
    }
#pragma GCC unroll 12
    // partial holds the terms already known for four words: W[t-16..t-13], sigma0 of
    // W[t-15..t-12], and W[t-7..t-4]. Each alignr by 4 bytes slides a window one word across two
    // vectors. What remains is sigma1 of W[t-2..t+1], half of which does not exist yet.
    for (int t = 16; t < 64; t += 4) {
        // x[0..3] hold W[t-16..t-1].
        const __m128i partial = _mm_add_epi32(_mm_add_epi32(x[0], sigma0(_mm_alignr_epi8(x[1], x[0], 4))),
                                              _mm_alignr_epi8(x[3], x[2], 4));
        // 0xEE brings W[t-2] and W[t-1] down to the lower lanes; the upper half of low is not used
        // as a result.
        const __m128i low = _mm_add_epi32(partial, sigma1(_mm_shuffle_epi32(x[3], 0xEE)));   // W[t], W[t+1] right
        // 0x44 copies the new W[t] and W[t+1] to the upper lanes, where W[t+2] and W[t+3] need
        // them.
        const __m128i high = _mm_add_epi32(partial, sigma1(_mm_shuffle_epi32(low, 0x44)));   // W[t+2], W[t+3] right
        // The mask counts 16-bit units, so 0xF0 takes lanes 2 and 3 from high.
        const __m128i next = _mm_blend_epi16(low, high, 0xF0);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(wk + t),
                         _mm_add_epi32(next, _mm_loadu_si128(reinterpret_cast<const __m128i *>(kRound + t))));
        x[0] = x[1];
        x[1] = x[2];
        x[2] = x[3];
        x[3] = next;
    }
}

// For processors with AVX2 but no SHA instructions: the schedule in vectors,
// the rounds with three-operand rotates.
KAVRA_SHA256_VECTOR void compressVector(std::uint32_t state[8], const std::uint8_t *blocks, std::size_t count) {
    for (; count > 0; --count, blocks += 64) {
        std::uint32_t wk[64];
        scheduleVector(blocks, wk);
        rounds(state, wk);
    }
}

// The SHA extensions keep the state as two vectors, ABEF and CDGH, and run
// two rounds per instruction; the message schedule takes two more.
__attribute__((target("sha,sse4.1,ssse3"))) void compressShaExtensions(std::uint32_t state[8], const std::uint8_t *blocks,
                                                                   std::size_t count) {
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i *>(state + 4));
    // Memory order puts a in the lowest lane, but the round instruction wants it in the highest.
    // Top lane first, 0xB1 gives c d a b and 0x1B gives e f g h; the alignr then joins a b with e
    // f, and the blend joins c d with g h.
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

    for (; count > 0; --count, blocks += 64) {
        const __m128i abefBefore = abef, cdghBefore = cdgh;
        __m128i m[4];
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) {
            // m is a ring of four groups, each new group overwriting the oldest. At i = 4, m[0]
            // still holds W[0..3], prev3 is W[4..7] and prev1 is W[12..15].
            __m128i &mi = m[i & 3];
            if (i < 4) {
                mi = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(blocks + 16 * i)), byteSwap);
            } else {
                // W[t..t+3] from W[t-16..t-1]: m[i & 3] still holds W[t-16..t-13].
                const __m128i prev1 = m[(i - 1) & 3], prev2 = m[(i - 2) & 3], prev3 = m[(i - 3) & 3];
                // msg1 adds sigma0 of W[t-15..t-12] and the alignr supplies W[t-7..t-4]; msg2 then
                // adds sigma1, including that of the two words it has just made.
                const __m128i partial = _mm_add_epi32(_mm_sha256msg1_epu32(mi, prev3), _mm_alignr_epi8(prev1, prev2, 4));
                mi = _mm_sha256msg2_epu32(partial, prev1);
            }
            __m128i wk = _mm_add_epi32(mi, _mm_loadu_si128(reinterpret_cast<const __m128i *>(kRound + 4 * i)));
            // The instruction returns the new ABEF, and the old ABEF serves as the new CDGH. So
            // the result goes into cdgh and the two variables swap roles; the second call swaps
            // them back.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, wk);
            // Only the lower two words of wk are used per call, so the upper two are brought down
            // for the next two rounds.
            wk = _mm_shuffle_epi32(wk, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, wk);
        }
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }

    // Undoes the shuffles made on entry, so state leaves in the a to h order that result reads.
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(state + 4), hgfe);
}

#endif

} // namespace

bool Sha256::supports(Engine engine) {
#ifdef KAVRA_SHA256_X86
    __builtin_cpu_init();   // the answer may be wanted before the program's constructors ran
#endif
    switch (engine) {
    case Engine::Best:
    case Engine::Portable: return true;
#ifdef KAVRA_SHA256_X86
    case Engine::ShaExtensions: {
        // The SHA bit straight from the processor: not every compiler knows
        // the feature's name.
        unsigned a = 0, b = 0, c = 0, d = 0;
        // Asked once and kept. The call returns 0 where the processor lacks this leaf, and then b
        // is not tested. SSSE3 and SSE4.1 are checked too because the function uses their byte
        // shuffles and blends.
        static const bool has = __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_SHA) &&
                                __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
        return has;
    }
    case Engine::Avx2: {
        static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                                __builtin_cpu_supports("bmi2");
        return has;
    }
#else
    case Engine::ShaExtensions:
    case Engine::Avx2: return false;
#endif
    }
    return false;
}

// Starts from the portable function and replaces it only when supports agrees, so an unsupported
// engine is never installed. m_pending needs no initial value: only its first m_pendingSize bytes
// are read.
Sha256::Sha256(Engine engine) : m_compress(compressPortable) {
    if (engine == Engine::Best) {
        engine = supports(Engine::ShaExtensions) ? Engine::ShaExtensions
                 : supports(Engine::Avx2)        ? Engine::Avx2
                                                 : Engine::Portable;
    }
#ifdef KAVRA_SHA256_X86
    if (engine == Engine::ShaExtensions && supports(engine)) m_compress = compressShaExtensions;
    if (engine == Engine::Avx2 && supports(engine)) m_compress = compressVector;
#endif
    std::memcpy(m_state, kInitial, sizeof m_state);
}

// Leaves m_pendingSize between 0 and 63, which result relies on. With 10 bytes pending and 150
// added, 54 complete the first block, 64 are compressed straight from the caller's memory and 32
// stay pending.
void Sha256::addData(const void *data, std::size_t size) {
    auto p = static_cast<const std::uint8_t *>(data);
    m_total += size;
    if (m_pendingSize > 0) {
        const std::size_t take = std::min(size, 64 - m_pendingSize);
        std::memcpy(m_pending + m_pendingSize, p, take);
        m_pendingSize += take;
        p += take;
        size -= take;
        if (m_pendingSize < 64) return;
        m_compress(m_state, m_pending, 1);
        m_pendingSize = 0;
    }
    if (size >= 64) {
        m_compress(m_state, p, size / 64);
        p += size & ~std::size_t(63);
        size &= 63;
    }
    std::memcpy(m_pending, p, size);
    m_pendingSize = size;
}

Sha256::Digest Sha256::result() const {
    // Pad a copy, so the stream can go on: a 1 bit, zeros, then the length in
    // bits, big-endian, ending a block.
    std::uint32_t state[8];
    std::memcpy(state, m_state, sizeof state);
    std::uint8_t tail[128] = {};
    std::memcpy(tail, m_pending, m_pendingSize);
    tail[m_pendingSize] = 0x80;
    // The 0x80 byte and the 8 length bytes must fit: 55 pending bytes fill one block exactly, 56
    // need a second.
    const std::size_t blocks = m_pendingSize + 1 + 8 <= 64 ? 1 : 2;
    const std::uint64_t bits = m_total * 8;
    // Writes the lowest byte last: 3 bytes added make 24 bits, so tail[63] is 0x18.
    for (int i = 0; i < 8; ++i) tail[blocks * 64 - 1 - i] = std::uint8_t(bits >> (8 * i));
    m_compress(state, tail, blocks);

    Digest digest;
    for (int i = 0; i < 8; ++i) {
        digest[4 * i] = std::uint8_t(state[i] >> 24);
        digest[4 * i + 1] = std::uint8_t(state[i] >> 16);
        digest[4 * i + 2] = std::uint8_t(state[i] >> 8);
        digest[4 * i + 3] = std::uint8_t(state[i]);
    }
    return digest;
}

QString Sha256::hexResult() const {
    const Digest digest = result();
    // fromRawData does not copy, so digest has to outlive the toHex call, as it does here.
    return QString::fromLatin1(QByteArray::fromRawData(reinterpret_cast<const char *>(digest.data()), digest.size()).toHex());
}

} // namespace kavra
