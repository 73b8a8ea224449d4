/*
 * Starts a program that reads its standard input from a stream, and tells on closing whether it
 * succeeded. Sys_OpenPipe remembers the process in `readers` under the stream, and Sys_ClosePipe
 * takes it out again, so a stream from the one must be closed exactly once by the other.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "engine/platform/system.h"

namespace {

constexpr mode_t kLogPermissions = 0666;

std::map<std::FILE*, pid_t> readers;

bool Spawn(pid_t& process, const std::vector<std::string>& arguments, int input, const std::string& logPath) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on standard input survives the exec, while O_CLOEXEC closes both original pipe ends
    // in the child.
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     kLogPermissions);
    const bool started = posix_spawnp(&process, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

}  // namespace

std::FILE* Sys_OpenPipe(const std::vector<std::string>& arguments, const std::string& logPath) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return nullptr;
    const auto [readEnd, writeEnd] = ends;
    pid_t process = 0;
    std::FILE* stream = Spawn(process, arguments, readEnd, logPath) ? fdopen(writeEnd, "w") : nullptr;
    // Only the child may hold the read end, or writes after its exit would not fail.
    close(readEnd);
    if (stream) {
        readers[stream] = process;
    } else {
        close(writeEnd);
    }
    return stream;
}

bool Sys_ClosePipe(std::FILE* pipe) {
    const pid_t process = readers.extract(pipe).mapped();
    // Closing comes before waiting: the child sees the end of its input only now, and could
    // otherwise wait forever.
    const bool flushed = std::fclose(pipe) == 0;
    int status = 0;
    while (waitpid(process, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return flushed && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
