#pragma once
// A case measured in a process of its own, forked from the benchmark's: its
// heap, the engine's caches and the statements' translations as fresh as a
// clerk's first click finds them, and no heap another case freed. The child
// runs the case once and hands its figures back over a pipe.
#include "bench/PeakMemory.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace kavra::bench {

// Process CPU (user and system, every thread) in seconds.
inline double cpuSegundos() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double wallSegundos() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Medida {
    double cpu = 0;      // seconds of process CPU
    double wall = 0;     // seconds
    double heapMb = 0;   // heap held at the end beyond what was held at the start
    double picoMb = 0;   // resident peak beyond the start, freed heap given back first
    double proprio = 0;  // a figure of the case's own (rows shown, bytes written)
};

// What a case calls once it is set up: the figures start there.
class Cronometro {
public:
    void inicia() {
        resetPeak();
        m_rss = rssMb();
        m_heap = heapMb();
        m_cpu = cpuSegundos();
        m_wall = wallSegundos();
    }
    Medida para(double proprio) const {
        return {cpuSegundos() - m_cpu, wallSegundos() - m_wall, heapMb() - m_heap, peakMb() - m_rss, proprio};
    }

private:
    double m_rss = 0, m_heap = 0, m_cpu = 0, m_wall = 0;
};

// Runs `caso` in a child process; it sets itself up, starts the clock and
// stops it before it tears down. Throws when the child failed.
inline Medida EmProcessoProprio(const std::function<Medida(Cronometro &)> &caso) {
    int canal[2];
    if (pipe(canal) != 0) throw std::runtime_error("pipe");
    const pid_t filho = fork();
    if (filho < 0) throw std::runtime_error("fork");
    if (filho == 0) {
        close(canal[0]);
        Medida m{-1, -1, 0, 0, 0};
        try {
            Cronometro c;
            m = caso(c);
        } catch (...) {
        }
        const ssize_t escrito = write(canal[1], &m, sizeof m);
        _exit(escrito == ssize_t(sizeof m) ? 0 : 1);
    }
    close(canal[1]);
    Medida m;
    const ssize_t lido = read(canal[0], &m, sizeof m);
    close(canal[0]);
    int status = 0;
    waitpid(filho, &status, 0);
    if (lido != ssize_t(sizeof m) || m.wall < 0) throw std::runtime_error("the case failed in its own process");
    return m;
}

} // namespace kavra::bench
