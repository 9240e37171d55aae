// The game's first frame against the bare SDL2 + GLES2 program's, both timed as whole
// processes (start to exit, `--frames 1`), in turn, pinned to one processor: with a fresh
// data directory and on a second start (a directory an earlier run filled), each with
// Mesa's shader cache warm (a cache directory of its own, filled by a first run) and cold
// (MESA_SHADER_CACHE_DISABLE=true). Prints, per case, the median wall and CPU seconds of
// each and the median of the pairwise ratios.
//
//   prismo_first_frame_vs_bare [--runs N] [--cpu N]

#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Timing {
    double wall = 0.0;
    double cpu = 0.0;
};

// Runs `arguments` with `environment` added, its output thrown away; its times, or a
// negative wall time when it did not run to a clean exit.
Timing timeRun(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        const int nothing = open("/dev/null", O_WRONLY);
        if (nothing >= 0) {
            dup2(nothing, 1);
            dup2(nothing, 2);
        }
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    Timing timing;
    timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timing.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) timing.wall = -1.0;
    return timing;
}

double median(std::vector<double> values)
{
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 15, cpu = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--runs") == 0 && (runs = std::atoi(argv[i + 1])) > 0) continue;
        if (std::strcmp(argv[i], "--cpu") == 0 && (cpu = std::atoi(argv[i + 1])) >= 0) continue;
        std::fprintf(stderr, "usage: %s [--runs N] [--cpu N]\n", argv[0]);
        return 2;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) std::fprintf(stderr, "not pinned to cpu %d\n", cpu);

    const fs::path work = fs::temp_directory_path() / ("prismo-first-frame-" + std::to_string(getpid()));
    fs::create_directories(work);
    const std::vector<std::string> bare = {PRISMO_BARE_PROGRAM, "--frames", "1"};
    const auto game = [](const std::string& dataDir, int frames) {
        return std::vector<std::string>{PRISMO_PROGRAM, "--headless",           "--fast",
                                        "--frames",     std::to_string(frames), "--data-dir",
                                        dataDir,        "--resources",          PRISMO_RESOURCE_DIR};
    };
    const std::string secondDir = (work / "second").string();
    const std::string warmCache = "MESA_SHADER_CACHE_DIR=" + (work / "shader-cache").string();
    // What a second start finds: the files a run past the loading screen wrote.
    timeRun(game(secondDir, 200), {warmCache});

    std::printf("%-22s %12s %12s %12s %12s %10s %10s\n", "case", "game wall s", "bare wall s", "game cpu s",
                "bare cpu s", "wall x", "cpu x");
    int fresh = 0;
    bool failed = false;
    for (const bool cold : {false, true}) {
        for (const bool second : {false, true}) {
            const std::vector<std::string> environment = {cold ? "MESA_SHADER_CACHE_DISABLE=true"
                                                               : warmCache};
            std::vector<double> gameWall, bareWall, gameCpu, bareCpu, wallRatio, cpuRatio;
            for (int run = -1; run < runs; ++run) {  // run -1 warms up, uncounted
                const std::string dataDir =
                    second ? secondDir : (work / ("fresh" + std::to_string(fresh++))).string();
                const Timing g = timeRun(game(dataDir, 1), environment);
                const Timing b = timeRun(bare, environment);
                if (g.wall < 0.0 || b.wall < 0.0) failed = true;
                if (run < 0) continue;
                gameWall.push_back(g.wall);
                bareWall.push_back(b.wall);
                gameCpu.push_back(g.cpu);
                bareCpu.push_back(b.cpu);
                wallRatio.push_back(g.wall / b.wall);
                cpuRatio.push_back(b.cpu > 0.0 ? g.cpu / b.cpu : 0.0);
            }
            const std::string name =
                std::string(second ? "second start" : "fresh data") + (cold ? ", cold" : ", warm");
            std::printf("%-22s %12.4f %12.4f %12.4f %12.4f %10.3f %10.3f\n", name.c_str(), median(gameWall),
                        median(bareWall), median(gameCpu), median(bareCpu), median(wallRatio),
                        median(cpuRatio));
        }
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    if (failed) std::fprintf(stderr, "a run did not end cleanly\n");
    return failed ? 1 : 0;
}
