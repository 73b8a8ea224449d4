/*
 * Runs a script by walking its parsed statements with one stack of variables. For each statement
 * but 'define', Run computes the arguments into a Command, then Perform tries the built-in
 * commands, the macros and at last the generator's handler. Handlers take arguments off the
 * Command and may run its block, which leads back into Run; what they leave untaken is an error
 * afterwards. Macros point into the parsed files, so these are kept until the script ends.
 */
#include "tools/datagen/script/script.h"

#include <algorithm>
#include <deque>

#include "base/scope_exit.h"

namespace datagen {

class Interpreter {
public:
    explicit Interpreter(const FileSet& sources) : sources_(sources) {}

    void RunFile(const std::string& path, const CommandHandler& handler) {
        // An include appends to the deque while an outer file is still being walked. A deque
        // leaves its elements in place then, so the outer loop and the macro pointers stay valid.
        for (const Statement& statement : files_.emplace_back(Parse(path))) Run(statement, handler);
    }

    /// Variables that a block sets end with it.
    void RunBlock(const Statement& owner, const CommandHandler& handler, const Variables& locals) {
        if (!owner.block) Fail(Located(owner.where), "'%s' needs a block in braces", owner.name.c_str());
        const size_t outerCount = variables_.size();
        variables_.insert(variables_.end(), locals.begin(), locals.end());
        ++openBlocks_;
        for (const Statement& statement : *owner.block) Run(statement, handler);
        --openBlocks_;
        variables_.resize(outerCount);
    }

private:
    static constexpr int kMaxNesting = 64;
    static constexpr int kMaxRepeats = 100000;

    /// Where a statement is, as reached through the macro calls that are running.
    SourceLocation Located(const SourceLocation& where) const { return {where.file, where.line, calls_}; }

    std::vector<Statement> Parse(const std::string& path) const {
        try {
            return ParseStatements(path, sources_.Text(path));
        } catch (const DataError& error) {
            throw DataError(error.what() + calls_);
        }
    }

    void Run(const Statement& statement, const CommandHandler& handler) {
        // Counts every statement that is still running, loops and 'if' included, and so stops a
        // macro that calls itself or a file that includes itself.
        if (++nesting_ > kMaxNesting) Fail(Located(statement.where), "macros or includes are nested too deeply");
        const ScopeExit leave([&] { --nesting_; });
        // Comes before any argument is computed: the words after 'define' are parameter names and
        // defaults, which Expand reads as they were written.
        if (statement.name == "define") return Define(statement);

        Command command(*this, statement, handler, Located(statement.where));
        // The first word of a loop names its variable, whatever that word means outside.
        const bool isLoop = statement.name == "repeat" || statement.name == "each";
        for (const Term& term : statement.terms) {
            const bool isName = isLoop && command.arguments_.empty();
            Value value = isName ? Value(term.texts[0]) : Evaluate(term, variables_, command.Where());
            if (term.key.empty()) {
                command.arguments_.push_back(std::move(value));
            } else {
                command.options_.push_back({term.key, std::move(value)});
            }
        }
        Perform(command);
        command.CheckAllTaken();
    }

    // The order decides who wins: a macro can replace a command of the generator, but one named
    // like a built-in is never reached.
    void Perform(Command& command) {
        static constexpr CommandEntry<Interpreter> kBuiltIns[] = {
            {"let", Let}, {"repeat", Repeat}, {"each", Each}, {"if", If}, {"include", Include},
        };
        if (TryDispatch(kBuiltIns, *this, command)) return;
        const auto macro = macros_.find(command.Name());
        if (macro == macros_.end()) return command.handler_(command);
        Expand(*macro->second, command);
    }

    void Define(const Statement& statement) {
        const SourceLocation where = Located(statement.where);
        if (statement.terms.empty() || !statement.block) Fail(where, "'define' needs a name and a block");
        const std::string& name = statement.terms[0].texts[0];
        // The same 'define' counts as a second one when it is run again, by a loop or by including
        // its file twice.
        if (!macros_.emplace(name, &statement).second) Fail(where, "'%s' is defined twice", name.c_str());
    }

    /// What the macro's statements report names this call too, also when it is reported after the script has run.
    void Expand(const Statement& macro, Command& call) {
        const SourceLocation& site = call.Where();
        std::string callers = std::exchange(
            calls_, Format("\n%s:%d: in '%s'", site.file.c_str(), site.line, call.Name().c_str()) + site.calls);
        const ScopeExit leave([&] { calls_ = std::move(callers); });
        Variables parameters;
        for (auto term = macro.terms.begin() + 1; term != macro.terms.end(); ++term) {
            if (term->key.empty()) {
                parameters.push_back({term->texts[0], call.Next()});
            } else {
                const std::optional<Value> given = call.Option(term->key);
                // A default is computed anew at each call and from the global variables alone, so
                // it cannot refer to other parameters or to a loop variable of the caller.
                parameters.push_back({term->key, given ? *given : Evaluate(*term, globals_, Located(macro.where))});
            }
        }
        // A macro sees its parameters and the variables that were set outside every block.
        Variables outer = std::exchange(variables_, globals_);
        // Runs the macro's block, not the call's, so a block written after a macro call stays
        // untaken and is reported.
        RunBlock(macro, call.handler_, parameters);
        variables_ = std::move(outer);
    }

    static void Let(Interpreter& self, Command& command) {
        // All values were computed before the first is set: in 'let a=1 b=a', b gets the earlier
        // a, or the word itself if there was none.
        for (NamedValue& variable : command.RemainingOptions()) self.variables_.push_back(std::move(variable));
        // Outside every block the stack holds nothing but globals. A file included at the top
        // level adds to them, one included within a block does not.
        if (self.openBlocks_ == 0) self.globals_ = self.variables_;
    }

    static void Repeat(Interpreter&, Command& command) {
        const std::string name = command.Text();
        const int count = command.Integer(0, kMaxRepeats);
        // Set by hand, as a count of 0 never reaches RunBlock and CheckAllTaken would then
        // complain about the block.
        command.blockTaken_ = true;
        for (int i = 0; i < count; ++i) command.RunBlock({{name, static_cast<float>(i)}});
    }

    static void Each(Interpreter&, Command& command) {
        const std::string name = command.Text();
        for (float index = 0; command.HasMore(); ++index) command.RunBlock({{name, command.Next()}, {"index", index}});
    }

    static void If(Interpreter&, Command& command) {
        command.blockTaken_ = true;
        if (command.Number() != 0) command.RunBlock();
    }

    static void Include(Interpreter& self, Command& command) {
        const std::string path = command.Text();
        if (!self.sources_.Find(path)) Fail(command.Where(), "there is no file '%s'", path.c_str());
        self.RunFile(path, command.handler_);
    }

    const FileSet& sources_;
    std::deque<std::vector<Statement>> files_;  ///< Macros point into these.
    std::map<std::string, const Statement*> macros_;
    Variables globals_;
    Variables variables_;
    std::string calls_;  ///< Those of the statement that runs.
    int openBlocks_ = 0;
    int nesting_ = 0;
};

void RunScript(const FileSet& sources, const std::string& path, const CommandHandler& handler) {
    Interpreter(sources).RunFile(path, handler);
}

Value Command::Next() {
    if (!HasMore()) Fail(Where(), "'%s' needs more arguments", Name().c_str());
    return arguments_[next_++];
}

int Command::Integer(int least, int most) {
    const float number = Number();
    // 2.5 does not survive the trip to int and back, so fractions are refused rather than rounded.
    const int whole = B_FloatToInt(number);
    if (static_cast<float>(whole) != number || whole < least || whole > most) {
        Fail(Where(), "'%s' expects a whole number from %d to %d, not %g", Name().c_str(), least, most, number);
    }
    return whole;
}

int Command::Choice(std::initializer_list<std::string_view> choices) {
    const std::string word = Text();
    const auto found = std::find(choices.begin(), choices.end(), word);
    if (found != choices.end()) return static_cast<int>(found - choices.begin());
    std::string list;
    for (const std::string_view choice : choices) list.append(" ").append(choice);
    Fail(Where(), "'%s' expects one of%s, not '%s'", Name().c_str(), list.c_str(), word.c_str());
}

std::optional<Value> Command::Option(std::string_view key) {
    const auto found =
        std::find_if(options_.begin(), options_.end(), [&](const NamedValue& o) { return o.name == key; });
    if (found == options_.end()) return std::nullopt;
    Value value = std::move(found->value);
    // A taken option disappears, so what remains at the end is unknown to the handler. Of a key
    // given twice, the second stays behind and is reported unless it is asked for again.
    options_.erase(found);
    return value;
}

void Command::RunBlock(const CommandHandler& handler, const Variables& locals) {
    blockTaken_ = true;
    interpreter_.RunBlock(statement_, handler, locals);
}

void Command::CheckAllTaken() const {
    if (HasMore()) Fail(Where(), "'%s' does not take '%s'", Name().c_str(), ToText(arguments_[next_]).c_str());
    if (!options_.empty()) Fail(Where(), "'%s' has no option '%s'", Name().c_str(), options_[0].name.c_str());
    if (HasBlock() && !blockTaken_) Fail(Where(), "'%s' takes no block", Name().c_str());
}

}  // namespace datagen
