#pragma once

/// Runs an action when the scope ends, also when an error unwinds through it.
template <typename Action>
class [[nodiscard]] ScopeExit {
public:
    explicit ScopeExit(Action action) : action_(action) {}
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;
    ~ScopeExit() {
        if (armed_) action_();
    }

    /// The action will not run.
    void Dismiss() { armed_ = false; }

private:
    Action action_;
    bool armed_ = true;
};
