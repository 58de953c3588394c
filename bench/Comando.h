#pragma once
// A command run in a process of its own, as a clerk's shell or a scheduler
// runs it: its CPU (user and system, every thread) and wall time, read off
// the child when it ends.
#include "bench/ProcessoProprio.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kavra::bench {

// Runs `argv` with `entrada` as its standard input and `saida` as its
// standard output (files; empty: /dev/null). Throws when it cannot start or
// ends with an exit status other than 0.
inline Medida RodaComando(const std::vector<std::string> &argv, const std::string &entrada = {},
                          const std::string &saida = {}) {
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    const double wall = wallSegundos();
    const pid_t filho = fork();
    if (filho < 0) throw std::runtime_error("fork");
    if (filho == 0) {
        const int in = open(entrada.empty() ? "/dev/null" : entrada.c_str(), O_RDONLY);
        const int out = open(saida.empty() ? "/dev/null" : saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage uso{};
    if (wait4(filho, &status, 0, &uso) != filho) throw std::runtime_error("wait4");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv.front() + " ended with status " + std::to_string(WEXITSTATUS(status)));
    Medida m;
    m.cpu = double(uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) + double(uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
    m.wall = wallSegundos() - wall;
    return m;
}

} // namespace kavra::bench
