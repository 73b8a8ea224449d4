#pragma once

#include <array>

#include "engine/botlib/support/host.h"
#include "engine/botlib/support/memory.h"

/// How many bots can hold a state of each kind.
constexpr int kMaxBotStates = 64;

/// Objects that the game knows by the numbers 1 to `Capacity`.
template <typename T, int Capacity = kMaxBotStates>
class HandleTable {
public:
    static constexpr bool InRange(int handle) { return handle >= 1 && handle <= Capacity; }

    /// The lowest free handle; 0 when all are taken.
    int FreeHandle() const {
        for (int handle = 1; handle <= Capacity; ++handle) {
            if (!slots_[handle]) return handle;
        }
        return 0;
    }

    /// Makes a fresh object under the lowest free handle; 0 when all are taken.
    int Create() {
        const int handle = FreeHandle();
        if (handle) Put(handle, BotLib_New<T>());
        return handle;
    }

    void Put(int handle, BotPtr<T> object) { slots_[handle] = std::move(object); }
    void Release(int handle) { slots_[handle].reset(); }

    /// Null for a handle that is not in use.
    T* Find(int handle) const { return InRange(handle) ? slots_[handle].get() : nullptr; }

    /// As Find, and prints what is wrong with the handle of a `noun`.
    T* Require(int handle, const char* noun) const {
        if (!InRange(handle)) {
            BotLib_Fatal("%s handle %d out of range\n", noun, handle);
        } else if (!slots_[handle]) {
            BotLib_Fatal("invalid %s %d\n", noun, handle);
        }
        return Find(handle);
    }

private:
    std::array<BotPtr<T>, Capacity + 1> slots_;
};
