#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

// The browser runs as a child process in a process group of its own, so that ending it ends every process it made.
// Commands go to it on descriptor 3 and replies come back on descriptor 4.
namespace zarn::webrt::browser {

/// What to start.
struct LaunchPlan {
    std::string program;
    /// After the program's own name.
    std::vector<std::string> arguments;
    /// Where the child's standard error goes; empty discards it.
    std::string errorLogPath;
};

class ChildProcess {
public:
    /// Null, with the reason, when the process cannot be started.
    static std::unique_ptr<ChildProcess> Launch(const LaunchPlan& plan, std::string& error);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Where this process writes commands, and reads replies.
    int CommandOutput() const { return commandOutput_; }
    int ReplyInput() const { return replyInput_; }
    pid_t Id() const { return id_; }

    /// Asks the group to end, waits at most `grace` for the child, then kills the whole group and reaps the child.
    void Terminate(std::chrono::milliseconds grace);

private:
    ChildProcess(pid_t id, int commandOutput, int replyInput)
        : id_(id), commandOutput_(commandOutput), replyInput_(replyInput) {}
    bool WaitForExit(std::chrono::milliseconds limit) const;

    pid_t id_;
    int commandOutput_;
    int replyInput_;
    bool reaped_ = false;
};

}  // namespace zarn::webrt::browser
