#pragma once

#include <functional>
#include <utility>

#include "tools/datagen/pipeline/file_set.h"
#include "tools/datagen/script/values.h"

// The language that the sources share (docs/data.md). It runs variables, loops, macros and includes itself, and hands
// every other command to the generator that reads the source.

namespace datagen {

class Command;
class Interpreter;
using CommandHandler = std::function<void(Command&)>;

void RunScript(const FileSet& sources, const std::string& path, const CommandHandler& handler);

/// One statement with its arguments computed. Its handler must take every argument, and run the block if there is one.
/// An argument that is missing, left over or of the wrong type is reported with the statement's file and line.
class Command {
public:
    const std::string& Name() const { return statement_.name; }
    /// The statement's file and line, and the macro calls that led to it.
    const SourceLocation& Where() const { return where_; }

    /// These take the next argument that has no key.
    bool HasMore() const { return next_ < arguments_.size(); }
    Value Next();
    float Number() { return As<float>(Next()); }
    Vec3 Vector() { return As<Vec3>(Next()); }
    std::string Text() { return ToText(Next()); }
    int Integer(int least, int most);
    /// The position of the next word among the choices.
    int Choice(std::initializer_list<std::string_view> choices);

    /// These take the argument "key=value", which may be absent.
    std::optional<Value> Option(std::string_view key);
    float Number(std::string_view key, float fallback) { return As<float>(Option(key).value_or(fallback)); }
    Vec3 Vector(std::string_view key, Vec3 fallback) { return As<Vec3>(Option(key).value_or(fallback)); }
    std::string Text(std::string_view key, const std::string& fallback) {
        return ToText(Option(key).value_or(fallback));
    }
    Variables RemainingOptions() { return std::exchange(options_, {}); }

    bool HasBlock() const { return statement_.block.has_value(); }
    /// Runs the block with some more variables, for the handler of this command or for another.
    void RunBlock(const Variables& locals = {}) { RunBlock(handler_, locals); }
    void RunBlock(const CommandHandler& handler, const Variables& locals = {});

private:
    friend class Interpreter;

    Command(Interpreter& interpreter, const Statement& statement, const CommandHandler& handler, SourceLocation where)
        : interpreter_(interpreter), statement_(statement), handler_(handler), where_(std::move(where)) {}

    template <typename Type>
    Type As(const Value& value) const {
        if (const Type* typed = std::get_if<Type>(&value)) return *typed;
        Fail(Where(), "'%s' expects a %s, not '%s'", Name().c_str(), std::is_same_v<Type, Vec3> ? "vector" : "number",
             ToText(value).c_str());
    }
    void CheckAllTaken() const;

    Interpreter& interpreter_;
    const Statement& statement_;
    const CommandHandler& handler_;
    SourceLocation where_;
    std::vector<Value> arguments_;
    size_t next_ = 0;
    Variables options_;
    bool blockTaken_ = false;
};

/// A row of a generator's table of commands.
template <typename State>
struct CommandEntry {
    std::string_view name;
    void (*run)(State&, Command&);
};

/// Runs the row that has the command's name. False when there is none.
template <typename State, size_t Count>
bool TryDispatch(const CommandEntry<State> (&table)[Count], State& state, Command& command) {
    for (const CommandEntry<State>& entry : table) {
        if (entry.name != command.Name()) continue;
        entry.run(state, command);
        return true;
    }
    return false;
}

template <typename State, size_t Count>
void Dispatch(const CommandEntry<State> (&table)[Count], State& state, Command& command) {
    if (!TryDispatch(table, state, command)) Fail(command.Where(), "unknown command '%s'", command.Name().c_str());
}

}  // namespace datagen
