// Peak memory of the demonstration: one offscreen render at 800 x 600 in a child
// process, whose maximum resident set size is reported as a counter.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

const std::string kProgram = KESTRELLE_EXE;

// Runs the program with no display and returns its peak resident size in KiB,
// or -1 when it could not be run or failed.
long RenderPeakKiB(const std::string& output) {
    std::vector<std::string> args = {
        "/usr/bin/env", "-u",       "DISPLAY", "GALLIUM_DRIVER=llvmpipe",
        kProgram,       "--render", "32783",   "--size",
        "800x600",      "--output", output};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return usage.ru_maxrss;  // KiB on Linux
}

void BM_DemoRender800x600PeakMemory(benchmark::State& state) {
    const std::string output = "/tmp/kestrelle-bench-" + std::to_string(getpid()) + ".png";
    long peakKiB = 0;
    for (auto _ : state) {
        peakKiB = RenderPeakKiB(output);
        if (peakKiB < 0) {
            state.SkipWithError("the demonstration did not render");
            break;
        }
    }
    std::remove(output.c_str());
    state.counters["peak_rss_MiB"] = static_cast<double>(peakKiB) / 1024.0;
}
BENCHMARK(BM_DemoRender800x600PeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
