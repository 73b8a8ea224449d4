#include "tools/web_runtime/browser/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace zarn::webrt::browser {
namespace {

/// The descriptors on which the browser reads commands and writes replies.
constexpr int kChildCommandDescriptor = 3;
constexpr int kChildReplyDescriptor = 4;
/// Our own copies of the pipe ends are moved above the child's fixed descriptors, so that placing one end cannot
/// close another before it was placed.
constexpr int kFirstFreeDescriptor = 10;
constexpr auto kExitPollInterval = std::chrono::milliseconds(5);

/// Owns a descriptor until it is released.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        Reset();
        fd_ = other.Release();
        return *this;
    }
    int Get() const { return fd_; }
    int Release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

std::string SystemError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

/// Both ends of a pipe, closed on exec, above the child's fixed descriptors.
bool MakePipe(Descriptor& readEnd, Descriptor& writeEnd, std::string& error) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error = SystemError("pipe");
        return false;
    }
    Descriptor low[2] = {Descriptor(ends[0]), Descriptor(ends[1])};
    readEnd = Descriptor(fcntl(low[0].Get(), F_DUPFD_CLOEXEC, kFirstFreeDescriptor));
    writeEnd = Descriptor(fcntl(low[1].Get(), F_DUPFD_CLOEXEC, kFirstFreeDescriptor));
    if (readEnd.Get() < 0 || writeEnd.Get() < 0) {
        error = SystemError("fcntl");
        return false;
    }
    return true;
}

/// Frees the spawn attributes and file actions however the launch ends.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
};

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::Launch(const LaunchPlan& plan, std::string& error) {
    Descriptor commandRead, commandWrite, replyRead, replyWrite;
    if (!MakePipe(commandRead, commandWrite, error) || !MakePipe(replyRead, replyWrite, error)) return nullptr;

    SpawnSetup setup;
    // dup2 leaves the copies open across exec; everything else of ours is closed on exec.
    posix_spawn_file_actions_adddup2(&setup.actions, commandRead.Get(), kChildCommandDescriptor);
    posix_spawn_file_actions_adddup2(&setup.actions, replyWrite.Get(), kChildReplyDescriptor);
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string& errorLog = plan.errorLogPath.empty() ? std::string("/dev/null") : plan.errorLogPath;
    posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    // A group of its own; the browser's default signal handling, whatever the engine installed.
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(plan.program.c_str()));
    for (const std::string& argument : plan.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t id = 0;
    const int failure = posix_spawn(&id, plan.program.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (failure != 0) {
        error = plan.program + ": " + std::strerror(failure);
        return nullptr;
    }
    return std::unique_ptr<ChildProcess>(new ChildProcess(id, commandWrite.Release(), replyRead.Release()));
}

ChildProcess::~ChildProcess() {
    Terminate(std::chrono::milliseconds(0));
    close(commandOutput_);
    close(replyInput_);
}

bool ChildProcess::WaitForExit(std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // WNOWAIT keeps the child a zombie, so its group number cannot be taken by another process yet.
        siginfo_t info{};
        if (waitid(P_PID, static_cast<id_t>(id_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
        if (info.si_pid == id_) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kExitPollInterval);
    }
}

void ChildProcess::Terminate(std::chrono::milliseconds grace) {
    if (reaped_) return;
    if (grace.count() > 0) {
        kill(-id_, SIGTERM);
        WaitForExit(grace);
    }
    kill(-id_, SIGKILL);
    while (waitpid(id_, nullptr, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
}

}  // namespace zarn::webrt::browser
