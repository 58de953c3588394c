#pragma once
// Blocks of bytes handed from one thread to another, in order, with at most
// `capacity` waiting: the side that fills them waits for room, the side that
// empties them waits for a block. Either side can end the hand-over: the
// filler closes when it has no more, perhaps with the failure that stopped
// it, which the emptier meets after the blocks before it; the emptier
// abandons when it can take no more, perhaps with its own failure, which the
// filler meets at its next hand-over. The room of an emptied block goes back
// to the filler, so a steady stream allocates nothing.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace kavra {

class BlockQueue {
public:
    explicit BlockQueue(size_t capacity) : m_capacity(capacity < 1 ? 1 : capacity) {}

    // Filler: hands `block` over and leaves it empty, with a taken block's
    // room when there is one. False, with `block` kept, once abandoned; the
    // emptier's failure is thrown instead, every time.
    bool put(std::string &block) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_abandoned || m_ready.size() < m_capacity; });
        if (m_abandoned) {
            if (m_emptierFailure) std::rethrow_exception(m_emptierFailure);
            return false;
        }
        m_ready.push_back(std::move(block));
        block = std::string();
        if (!m_spare.empty()) {
            block = std::move(m_spare.back());
            m_spare.pop_back();
        }
        block.clear();
        lock.unlock();
        m_changed.notify_all();
        return true;
    }

    // Filler: no more blocks.
    void close(std::exception_ptr failure = nullptr) {
        {
            std::lock_guard lock(m_mutex);
            m_closed = true;
            m_fillerFailure = std::move(failure);
        }
        m_changed.notify_all();
    }

    // Emptier: the next block into `block`, whose old room goes back to the
    // filler. False past the last block, or once abandoned; the filler's
    // failure is thrown after the blocks before it, every time.
    bool take(std::string &block) {
        std::unique_lock lock(m_mutex);
        if (block.capacity() > 0 && m_spare.size() < kSpare) m_spare.push_back(std::move(block));
        m_changed.wait(lock, [this] { return m_abandoned || m_closed || !m_ready.empty(); });
        if (m_abandoned || m_ready.empty()) {
            block.clear();
            if (m_fillerFailure && !m_abandoned) std::rethrow_exception(m_fillerFailure);
            return false;
        }
        block = std::move(m_ready.front());
        m_ready.pop_front();
        lock.unlock();
        m_changed.notify_all();
        return true;
    }

    // Emptier (or whoever owns both sides): takes no more; a filler waiting
    // for room is let go.
    void abandon(std::exception_ptr failure = nullptr) {
        {
            std::lock_guard lock(m_mutex);
            m_abandoned = true;
            m_emptierFailure = std::move(failure);
            m_ready.clear();
        }
        m_changed.notify_all();
    }

private:
    static constexpr size_t kSpare = 4;   // emptied blocks whose room is kept
    const size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::string> m_ready;
    std::vector<std::string> m_spare;
    bool m_closed = false, m_abandoned = false;
    std::exception_ptr m_fillerFailure, m_emptierFailure;
};

} // namespace kavra
