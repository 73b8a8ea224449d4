#pragma once

#include <unordered_map>

#include "engine/botlib/script/lexer.h"
#include "engine/botlib/script/source.h"

// The inside of the precompiler, shared by the files of this folder.

using TokenList = BotVector<TokenRecord>;

/// One macro.
struct DefineRecord {
    BotString name;
    BotVector<BotString> parameters;
    TokenList body;
};

/// Macros by name. A copy of the table shares its macros, which do not change once their line has been read.
class DefineTable {
public:
    const DefineRecord* Find(std::string_view name) const {
        const auto found = byName_.find(name);
        return found == byName_.end() ? nullptr : found->second.get();
    }
    /// Replaces a macro of the same name.
    void Add(std::shared_ptr<const DefineRecord> define) {
        const std::string_view name = define->name;
        Remove(name);
        byName_.emplace(name, std::move(define));
    }
    void AddAll(const DefineTable& other) {
        for (const auto& [name, define] : other.byName_) Add(define);
    }
    void Remove(std::string_view name) { byName_.erase(name); }

private:
    using Shared = std::shared_ptr<const DefineRecord>;
    std::unordered_map<std::string_view, Shared, std::hash<std::string_view>, std::equal_to<>,
                       BotAllocator<std::pair<const std::string_view, Shared>>>
        byName_;
};

/// One open conditional block.
struct ConditionRecord {
    bool isElse;
    bool skips;
    size_t scriptDepth;  ///< Which file opened it: no other can close it.
};

struct SourceRecord {
    /// The file that was opened, then those being included. Never empty.
    BotVector<BotPtr<ScriptRecord>> scripts;
    /// Read before the script, from the back: what was put back, and what macros made.
    TokenList pending;
    DefineTable defines;
    BotVector<ConditionRecord> conditions;
    /// The open blocks that skip. Tokens are dropped while there is one.
    int skipCount = 0;
    TokenRecord lastToken;

    /// An error has been met; nothing more is read until a caller has been told.
    bool failed = false;
    /// Some read has failed on an error since the source was opened, though reading may have gone on after it.
    bool metError = false;
    /// What macros have made since the last token of a file, and what defines have stored. Both are limited, so that
    /// macros which feed each other end in an error and not in a hang.
    size_t expandedBytes = 0;
    size_t definedBytes = 0;

    ScriptRecord& Script() const { return *scripts.back(); }
};

/// A source that knows no defines.
SourcePtr Source_FromScript(BotPtr<ScriptRecord> script);

/// The next token as it stands: no directive is run and no macro expanded.
bool Source_ReadRawToken(SourceRecord& source, TokenRecord& token);
/// The same, as long as it is on the directive's line, which a backslash continues.
bool Source_ReadLine(SourceRecord& source, TokenRecord& token);
inline void Source_UnreadToken(SourceRecord& source, TokenRecord token) { source.pending.push_back(std::move(token)); }

/// Adds a token's size to one of the source's two sums. False, with an error, when that passes the limit.
bool Source_ChargeToken(SourceRecord& source, size_t& sum, const TokenRecord& token);

void Source_PushCondition(SourceRecord& source, bool isElse, bool skips);
/// False when the file being read has no open block.
bool Source_PopCondition(SourceRecord& source, ConditionRecord& condition);

/// These run what follows a "#" or a "$".
bool Source_RunDirective(SourceRecord& source);
bool Source_RunDollarDirective(SourceRecord& source);

/// Reads the rest of a define's line and enters the macro.
bool Source_ReadDefine(SourceRecord& source);
/// Reads the arguments of a macro whose name has just been read, and makes its tokens the next to be read.
bool Source_ExpandDefine(SourceRecord& source, const DefineRecord& define);

/// The macros that every source starts with.
const DefineTable& Source_GlobalDefines();
