// varnock-cli's set of a whole 4,096-entry list in a 4,500-line file, as a server's start script
// runs it, against one plain write of the same file's new bytes: the physical least a change of
// the file costs. Every run writes changed values (two lists in turn), and after every run the
// file is checked to hold the list.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr int Slots = 4096, Runs = 15;

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteAll(const std::string &path, const std::string &bytes, bool flush) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        (flush && fsync(fd) != 0) || close(fd) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double Milliseconds(std::chrono::steady_clock::duration time) {
    return std::chrono::duration<double, std::milli>(time).count();
}

int RunCli(const std::vector<std::string> &arguments) {
    std::vector<char *> argv;
    std::transform(arguments.begin(), arguments.end(), std::back_inserter(argv),
                   [](const std::string &argument) { return const_cast<char *>(argument.c_str()); });
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, VARNOCK_CLI, nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int main() {
    char folderTemplate[] = "/tmp/varnock-cli-bench-XXXXXX";
    const std::string folder = mkdtemp(folderTemplate);
    // Laid out as an install, whose game folder the running-server check looks in.
    mkdir((folder + "/System").c_str(), 0755);
    const std::string ini = folder + "/System/UnrealTournament.ini", plain = folder + "/plain.ini";
    // About 400 lines of other sections around a list the current patches wrote in full.
    std::string text = "[URL]\r\nProtocol=unreal\r\n";
    for (int s = 0; s < 20; ++s) {
        text += "[Pad.Section" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 19; ++k)
            text += "Key" + std::to_string(k) + "=Value" + std::to_string(k) + "\r\n";
    }
    text += "[Botpack.CTFMapList]\r\n";
    for (int i = 0; i < Slots; ++i)
        text += "Maps[" + std::to_string(i) + "]=\r\n";
    text += "MapNum=0\r\n";
    WriteAll(ini, text, false);
    const long lines = std::count(text.begin(), text.end(), '\n');
    for (const char *list : {"A", "B"}) {
        std::string maps;
        for (int i = 0; i < Slots; ++i)
            maps += std::string("CTF-") + list + std::to_string(i) + "\n";
        WriteAll(folder + "/" + list + ".txt", maps, false);
    }

    std::vector<double> ours, plainWrites, flushedWrites;
    std::string versions[2];
    for (int run = 0; run <= Runs; ++run) {
        const std::string list = run % 2 ? "B" : "A";
        const auto start = std::chrono::steady_clock::now();
        const int code =
            RunCli({"varnock-cli", "--ini", ini, "set", "ctf", "--from", folder + "/" + list + ".txt"});
        const auto time = std::chrono::steady_clock::now() - start;
        const std::string now = ReadAll(ini);
        if (code != 0 || now.find("Maps[4095]=CTF-" + list + "4095.unr\r\n") == std::string::npos) {
            std::fprintf(stderr, "warning: run %d of varnock-cli did not leave list %s (exit %d)\n", run,
                         list.c_str(), code);
            return 1;
        }
        versions[run % 2] = now;
        if (run > 0)
            ours.push_back(Milliseconds(time));
    }
    for (int run = 0; run <= Runs; ++run)
        for (const bool flush : {false, true}) {
            const auto start = std::chrono::steady_clock::now();
            WriteAll(plain, versions[run % 2], flush);
            const auto time = std::chrono::steady_clock::now() - start;
            if (ReadAll(plain) != versions[run % 2]) {
                std::fprintf(stderr, "warning: a plain write did not leave its bytes\n");
                return 1;
            }
            if (run > 0)
                (flush ? flushedWrites : plainWrites).push_back(Milliseconds(time));
        }
    std::printf(
        "| what | ours | baseline | ratio | goal | baseline flushed (fsync) |\n|---|---|---|---|---|---|\n");
    std::printf("| varnock-cli set of %d entries, %ld-line file, against one plain write | %.2f ms | %.2f ms "
                "| %.1f x | "
                "within 3 x | %.2f ms |\n",
                Slots, lines, Median(ours), Median(plainWrites), Median(ours) / Median(plainWrites),
                Median(flushedWrites));
    for (const char *name : {"/System/UnrealTournament.ini", "/System/UnrealTournament.ini.varnock-backup",
                             "/plain.ini", "/A.txt", "/B.txt"})
        unlink((folder + name).c_str());
    rmdir((folder + "/System").c_str());
    rmdir(folder.c_str());
    return 0;
}
