#pragma once

#include <concepts>
#include <string>
#include <string_view>

namespace azbc {

/// A float that is shown with three decimals.
struct Fixed {
    double value;
};

inline void Append(std::string& text, std::string_view piece) { text += piece; }
inline void Append(std::string& text, std::integral auto number) { text += std::to_string(number); }
/// With six significant digits.
void Append(std::string& text, float number);
void Append(std::string& text, Fixed number);

/// Joins texts and numbers.
template <typename... Pieces>
std::string Join(const Pieces&... pieces) {
    std::string text;
    (Append(text, pieces), ...);
    return text;
}

/// The first error ends the command; this carries its one message to the program's entry.
struct Failure {
    std::string message;
};

/// A mistake on the command line. The usage text follows its message, which may be empty.
struct UsageError {
    std::string message;
};

template <typename... Pieces>
[[noreturn]] void Fail(const Pieces&... pieces) {
    throw Failure{Join(pieces...)};
}

/// Runs a step, and puts a path before the message of its failure.
template <typename Step>
auto Concerning(std::string_view path, Step step) {
    try {
        return step();
    } catch (const Failure& failure) {
        Fail(path, ": ", failure.message);
    }
}

}  // namespace azbc
