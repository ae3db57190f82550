// Runs a piece of a test in a forked child: what it returns, whether it
// ended before a deadline (a child that might hang is killed after it),
// and how far its resident memory grew meanwhile.
#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <functional>

struct ChildOutcome {
    bool ended = false;    // false: still running at the deadline, killed
    int status = -1;       // the body's result when ended and exited normally
    long peakGrowthKb = -1;  // peak resident size above the size at the fork
};

inline ChildOutcome runInChild(const std::function<int()>& body, int deadlineSeconds = 60) {
    ChildOutcome outcome;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return outcome;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        // A forked child's peak starts at its size when forked.
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const int result = body();
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const long growth = after.ru_maxrss - before.ru_maxrss;
        if (write(pipeFds[1], &growth, sizeof growth) != sizeof growth) _exit(120);
        _exit(result);
    }
    close(pipeFds[1]);
    if (pid < 0) {
        close(pipeFds[0]);
        return outcome;
    }
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    int raw = 0;
    for (;;) {
        if (waitpid(pid, &raw, WNOHANG) == pid) {
            outcome.ended = true;
            break;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec - start.tv_sec >= deadlineSeconds) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            break;
        }
        const timespec pause{0, 5 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    if (outcome.ended && WIFEXITED(raw)) {
        outcome.status = WEXITSTATUS(raw);
        long growth = -1;
        if (read(pipeFds[0], &growth, sizeof growth) == sizeof growth) outcome.peakGrowthKb = growth;
    }
    close(pipeFds[0]);
    return outcome;
}
