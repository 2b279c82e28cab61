// Times whole processes side by side: each round starts every program once, in turn, with its
// own standard input and standard output to /dev/null, so that a slow moment of a shared
// machine falls on all of them alike. Prints per program the median wall time and the median
// processor time (user and system, from the kernel's account of the child), and their ratios
// to the first program's.
//
// Usage: time_processes RUNS NAME INPUT PROGRAM [NAME INPUT PROGRAM]...
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Program {
    std::string name;
    std::string input;
    std::string path;
    std::vector<double> wall_ms;
    std::vector<double> cpu_ms;
};

double milliseconds(const timeval& time) {
    return time.tv_sec * 1e3 + time.tv_usec / 1e3;
}

// Runs the program once; false when it could not start or did not exit with status 0.
bool run_once(Program& program) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, program.input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char* argv[] = {program.path.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return false;
    const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
    program.wall_ms.push_back(wall.count());
    program.cpu_ms.push_back(milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime));
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    if (runs < 1 || runs > 10000 || argc < 5 || (argc - 2) % 3 != 0) {
        std::fprintf(stderr, "usage: time_processes RUNS(1-10000) NAME INPUT PROGRAM...\n");
        return 2;
    }
    // Every child inherits this: one that runs away is stopped after a minute of processor.
    const rlimit minute{60, 60};
    setrlimit(RLIMIT_CPU, &minute);
    std::vector<Program> programs;
    for (int i = 2; i + 2 < argc; i += 3)
        programs.push_back({argv[i], argv[i + 1], argv[i + 2], {}, {}});
    for (int round = 0; round < runs; ++round) {
        for (Program& program : programs) {
            if (!run_once(program)) {
                std::fprintf(stderr, "time_processes: %s failed\n", program.name.c_str());
                return 1;
            }
        }
    }
    const double first_wall = median(programs.front().wall_ms);
    const double first_cpu = median(programs.front().cpu_ms);
    for (const Program& program : programs) {
        const double wall = median(program.wall_ms);
        const double cpu = median(program.cpu_ms);
        std::printf("%-24s wall median %8.3f ms (x%.2f)   cpu median %8.3f ms (x%.2f)   %d runs\n",
                    program.name.c_str(), wall, wall / first_wall, cpu, cpu / first_cpu, runs);
    }
}
