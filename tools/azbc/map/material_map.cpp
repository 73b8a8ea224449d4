/*
 * Parses a material map into rules and matches shader names against them. parseMaterialMap drops
 * comments and blank lines, and ReadRule takes a pattern, a material and any properties off the
 * front of what is left. Patterns are normalised while parsing; names must be normalised by the
 * caller before matchMaterialRule, which compares characters exactly.
 */
#include "tools/azbc/map/material_map.h"

#include <algorithm>

#include "base/text/text.h"
#include "tools/azbc/messages.h"
#include "tools/azbc/text/words.h"

namespace azbc {
namespace {

constexpr float kMinRuleWeight = 0.1f;
constexpr float kMaxRuleWeight = 64;
constexpr size_t kNowhere = std::string_view::npos;

// A star first stands for nothing. When a later character disagrees, the latest star takes one
// more and matching resumes behind it. For "abcb" and "a*b" the star takes nothing, then "b", then
// "bc", after which the last "b" fits. Going back to the latest star is enough, so no recursion is
// needed.
bool MatchesWhole(std::string_view name, std::string_view pattern) {
    size_t at = 0;
    size_t next = 0;
    size_t star = kNowhere;
    size_t starEnd = 0;  // Where in the name the run of the latest star ends.
    while (at < name.size()) {
        if (next < pattern.size() && pattern[next] == '*') {
            star = next++;
            starEnd = at;
        } else if (next < pattern.size() && (pattern[next] == '?' || pattern[next] == name[at])) {
            ++next;
            ++at;
        } else if (star != kNowhere) {
            next = star + 1;
            at = ++starEnd;
        } else {
            return false;
        }
    }
    // The name is used up, so the rest of the pattern may hold only stars, which can stand for
    // nothing.
    return pattern.find_first_not_of('*', next) == kNowhere;
}

/// Empty at the end of the line.
std::string_view TakeWord(std::string_view& line) {
    line = B_Trim(line);
    const std::string_view word(line.begin(), std::ranges::find_if(line, B_IsSpace));
    // The word comes off the caller's own view, so the next call carries on behind it. Both remain
    // views into the text of the map.
    line.remove_prefix(word.size());
    return word;
}

template <typename Value>
Value Required(std::optional<Value> value, std::string_view message) {
    if (!value) Fail(message);
    return *value;
}

// Only the keywords that need a value take a second word; after `outdoor` or `underwater` the next
// word is a property again. Flags add up over the line, while a repeated preset or weight replaces
// the earlier one.
void ReadRuleProperty(std::string_view word, std::string_view& line, MaterialRule& rule) {
    const std::string keyword = normalizeKeyword(word);
    if (keyword == "preset" || keyword == "environment") {
        rule.preset =
            Required(lookupEnvironmentPreset(TakeWord(line)), Join("expected environment preset after '", word, "'"));
    } else if (keyword == "flag") {
        rule.flags |= Required(lookupZoneFlag(TakeWord(line)), "expected zone flag after 'flag'");
    } else if (keyword == "outdoor" || keyword == "outdoors") {
        rule.flags |= kZoneOutdoor;
    } else if (keyword == "underwater") {
        rule.flags |= kZoneUnderwater;
    } else if (keyword == "weight") {
        rule.weight = Required(parseFloatInRange(TakeWord(line), kMinRuleWeight, kMaxRuleWeight),
                               "weight must be in range 0.1..64");
    } else {
        Fail("unknown material override property '", word, "'");
    }
}

// The line must arrive trimmed and not empty. It then has a pattern and ends with a word, so the
// loop stops right after the last property instead of taking an empty one.
MaterialRule ReadRule(std::string_view line) {
    MaterialRule rule;
    rule.pattern = normalizeShaderName(TakeWord(line));
    const std::string_view material = TakeWord(line);
    if (material.empty()) Fail("expected '<shader-pattern> <material>'");
    rule.material = Required(lookupMaterialClass(material), Join("unknown material class '", material, "'"));
    while (!line.empty()) ReadRuleProperty(TakeWord(line), line, rule);
    return rule;
}

}  // namespace

std::string normalizeShaderName(std::string_view name) {
    std::string normalized(name);
    for (char& c : normalized) c = c == '\\' ? '/' : B_ToLower(c);
    return normalized;
}

bool matchMaterialRule(std::string_view name, const MaterialRule& rule) {
    // The plain pattern "gothic" matches "textures/gothic_wall/a", but "gothic*" does not, as the
    // name would have to begin with it.
    const bool wildcard = rule.pattern.find_first_of("*?") != kNowhere;
    return wildcard ? MatchesWhole(name, rule.pattern) : name.find(rule.pattern) != kNowhere;
}

std::vector<MaterialRule> parseMaterialMap(std::string_view text, std::string_view path) {
    std::vector<MaterialRule> rules;
    for (int number = 1; !text.empty(); ++number) {
        std::string_view line = text.substr(0, text.find('\n'));
        // Takes the line break too, or just the rest when the last line has none. This must happen
        // before the line is cut below, as it needs the full length.
        text.remove_prefix(std::min(line.size() + 1, text.size()));
        // npos is the largest value, so a missing marker never wins and a line with neither is
        // kept whole. A double slash inside a pattern starts a comment too.
        line = B_Trim(line.substr(0, std::min(line.find('#'), line.find("//"))));
        if (!line.empty()) rules.push_back(Concerning(Join(path, ":", number), [&] { return ReadRule(line); }));
    }
    if (rules.empty()) Fail(path, ": material override map did not contain any rules");
    return rules;
}

}  // namespace azbc
