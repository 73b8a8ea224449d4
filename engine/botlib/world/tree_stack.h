#pragma once

#include "engine/botlib/support/host.h"

/// The branches that a walk of the area tree has still to visit. It is not cleared: walks are many and short.
template <typename Branch>
class TreeStack {
public:
    TreeStack(const char* walker, const Branch& root) : walker_(walker) { Push(root); }

    /// One too many is reported, and ends the walk.
    void Push(const Branch& branch) {
        if (size_ < kCapacity) {
            branches_[size_++] = branch;
        } else if (!overflowed_) {
            BotLib_Error("%s: stack overflow\n", walker_);
            overflowed_ = true;
        }
    }

    /// False when the walk is over.
    bool Pop(Branch& branch) {
        if (size_ == 0 || overflowed_) return false;
        branch = branches_[--size_];
        return true;
    }

    bool Overflowed() const { return overflowed_; }

private:
    static constexpr int kCapacity = 127;

    const char* walker_;
    int size_ = 0;
    bool overflowed_ = false;
    Branch branches_[kCapacity];
};
