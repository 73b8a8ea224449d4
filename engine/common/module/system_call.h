#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>

// Serves the numbered system calls of a legacy module with the typed functions that native modules call directly. Each
// argument is one word: a float travels as its bits, and a reference as an address.

template <typename T>
T VM_FromWord(intptr_t word) {
    if constexpr (std::is_reference_v<T>) {
        return *reinterpret_cast<std::remove_reference_t<T>*>(word);
    } else if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(word);
    } else if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<float>(static_cast<uint32_t>(word));
    } else {
        // A caller that passed an `int` has left the upper half of a 64-bit word undefined.
        return static_cast<T>(static_cast<int32_t>(word));
    }
}

template <typename T>
intptr_t VM_ResultWord(T result) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<intptr_t>(result);
    } else if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<int32_t>(result);
    } else {
        return static_cast<intptr_t>(result);
    }
}

/// Calls a function with the words that follow the call's number.
template <typename Result, typename... Parameters>
intptr_t VM_CallWithWords(Result (*function)(Parameters...), [[maybe_unused]] const intptr_t* words) {
    return [&]<size_t... kIndex>(std::index_sequence<kIndex...>)->intptr_t {
        if constexpr (std::is_void_v<Result>) {
            function(VM_FromWord<Parameters>(words[kIndex + 1])...);
            return 0;
        } else {
            return VM_ResultWord(function(VM_FromWord<Parameters>(words[kIndex + 1])...));
        }
    }
    (std::index_sequence_for<Parameters...>());
}

/// One row of a table of system calls.
struct SystemCall {
    int number;
    intptr_t (*serve)(const intptr_t* words);
};

template <auto kFunction>
intptr_t VM_Serve(const intptr_t* words) {
    return VM_CallWithWords(kFunction, words);
}

/// Null for a number that is not in the table.
inline const SystemCall* VM_FindSystemCall(std::span<const SystemCall> table, int number) {
    for (const SystemCall& call : table) {
        if (call.number == number) return &call;
    }
    return nullptr;
}
