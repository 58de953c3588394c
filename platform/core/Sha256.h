#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace kavra {

// SHA-256, fed in pieces of any size. Uses the processor's SHA instructions
// where it has them, else AVX2, else plain C++ (chosen once per run); all
// give the same digest.
class Sha256 {
public:
    using Digest = std::array<std::uint8_t, 32>;
    // Best: the fastest this processor supports. A named engine it lacks
    // falls back to Portable.
    enum class Engine { Best, ShaExtensions, Avx2, Portable };

    explicit Sha256(Engine engine = Engine::Best);

    void addData(const void *data, std::size_t size);
    void addData(QByteArrayView data) { addData(data.data(), std::size_t(data.size())); }
    // The digest of everything added so far; more data may still follow.
    Digest result() const;
    // The same, as lower-case hex.
    QString hexResult() const;

    static bool supports(Engine engine);

private:
    using Compress = void (*)(std::uint32_t state[8], const std::uint8_t *blocks, std::size_t count);
    std::uint32_t m_state[8];
    std::uint8_t m_pending[64];
    std::size_t m_pendingSize = 0;
    std::uint64_t m_total = 0;   // bytes added
    Compress m_compress;
};

} // namespace kavra
