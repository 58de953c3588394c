#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <memory>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = false;   // the sanitizer's allocator ignores the C library's settings
#else
constexpr bool kOwnAllocator = true;
#endif

// A data set's buffer freed on close stays with the process for the next
// open, unless it is beyond what a screen reads.
TEST(Heap, KeepsFreedBlocksForTheNextOpen) {
    if (!kOwnAllocator) GTEST_SKIP();
    constexpr size_t kBlock = 8u << 20;
    const auto heldAfterFreeing = [](size_t Size) {
        auto block = std::make_unique<char[]>(Size);
        std::memset(block.get(), 1, Size);
        block.reset();
        return mallinfo2().fordblks;
    };
    EXPECT_GE(heldAfterFreeing(kBlock), kBlock);
    EXPECT_LT(heldAfterFreeing(64u << 20), 64u << 20);
}

} // namespace
