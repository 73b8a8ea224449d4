/*
 * Judges how well a name fits a typed word. Con_RankCandidate tries three matchers from strict to
 * loose, and the first to succeed sets the class of the rank, which also depends on whether the
 * match begins a word. The loosest one slides a window along the name and measures each piece with
 * Con_EditDistance, whose limit tightens as better pieces turn up.
 */
#include "engine/client/console/ranking.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <numeric>

#include "base/text/text.h"

namespace {

// Sizes the rows in Con_EditDistance, which treats longer texts as too far apart.
constexpr int kLongestComparedText = 512;
constexpr int kShortestMisspeltQuery = 3;

// A lower score is better. The position is where the match starts in the name.
struct Match {
    int score;
    int position;
};

int LengthOf(std::string_view text) { return static_cast<int>(text.size()); }

bool Same(char a, char b) { return B_ToLower(a) == B_ToLower(b); }

// In "cl_run" positions 0 and 3 start words, because the underscore is neither letter nor digit.
bool StartsWord(std::string_view name, int position) {
    return position == 0 || !(B_IsLetter(name[position - 1]) || B_IsDigit(name[position - 1]));
}

// A match at the start of a word beats an earlier one inside a word: "run" in "prune_run" gives 6,
// not 1.
std::optional<Match> MatchSubstring(std::string_view name, std::string_view query) {
    std::optional<Match> first;
    for (int position = 0; position < LengthOf(name); ++position) {
        if (!B_HasPrefix(name.substr(position), query)) continue;
        if (StartsWord(name, position)) return Match{position, position};
        if (!first) first = Match{position, position};
    }
    return first;
}

/// Scored by the characters that lie between those of the query.
std::optional<Match> MatchScattered(std::string_view name, std::string_view query) {
    // Takes each character at its first chance, which need not be the tightest fit. "cln" in
    // "cl_run" ends at 5 and scores 5 + 1 - 0 - 3 = 3, for the "_ru" in between. The query must
    // not be empty.
    int matched = 0, start = 0;
    for (int position = 0; position < LengthOf(name); ++position) {
        if (!Same(name[position], query[matched])) continue;
        if (matched == 0) start = position;
        if (++matched == LengthOf(query)) return Match{position + 1 - start - matched, start};
    }
    return std::nullopt;
}

// Longer words may hold more mistakes: 1 up to three characters, 2 up to six, 3 beyond.
int EditBound(int queryLength) { return queryLength <= 3 ? 1 : queryLength <= 6 ? 2 : 3; }

// Comparing pieces rather than the whole name finds a misspelt word inside a long one. With at
// least three characters in the query, the shortest piece still has two.
std::optional<Match> Con_BestWindowDistance(std::string_view name, std::string_view query) {
    if (LengthOf(query) < kShortestMisspeltQuery) return std::nullopt;
    const int bound = EditBound(LengthOf(query));
    std::optional<Match> best;
    for (int start = 0; start < LengthOf(name); ++start) {
        const int longest = std::min(LengthOf(query) + bound, LengthOf(name) - start);
        for (int length = LengthOf(query) - bound; length <= longest; ++length) {
            const int limit = best ? best->score : bound;
            const int distance = Con_EditDistance(query, name.substr(start, length), limit);
            if (distance > limit) continue;
            // On equal distance the earlier piece stays, unless only the new one starts a word.
            if (!best || distance < limit || (StartsWord(name, start) && !StartsWord(name, best->position))) {
                best = Match{distance, start};
            }
        }
    }
    return best;
}

struct Matcher {
    std::optional<Match> (*match)(std::string_view name, std::string_view query);
    MatchClass atWord, inWord;
};

// The order matters: a later matcher is tried only when those before it find nothing, so the
// costly window search comes last.
constexpr Matcher kMatchers[] = {
    {MatchSubstring, kMatchSubstringAtWord, kMatchSubstring},
    {MatchScattered, kMatchScatteredAtWord, kMatchScattered},
    {Con_BestWindowDistance, kMatchMisspeltAtWord, kMatchMisspelt},
};

}  // namespace

std::optional<CandidateRank> Con_RankCandidate(std::string_view name, std::string_view query) {
    if (query.size() < kShortestRankedQuery) return std::nullopt;
    for (const Matcher& matcher : kMatchers) {
        if (const std::optional<Match> match = matcher.match(name, query)) {
            const MatchClass matchClass = StartsWord(name, match->position) ? matcher.atWord : matcher.inWord;
            return CandidateRank{matchClass, match->score, LengthOf(name), match->position};
        }
    }
    return std::nullopt;
}

// Counts insertions, deletions, replacements and swaps of neighbours, each as 1: "mpa" is 1 away
// from "map". Anything beyond the bound, and any empty text, comes back as bound + 1.
int Con_EditDistance(std::string_view a, std::string_view b, int bound) {
    const int rows = LengthOf(a), columns = LengthOf(b);
    if (std::min(rows, columns) < 1 || std::max(rows, columns) > kLongestComparedText) return bound + 1;
    // Each missing character costs at least one insertion, so the difference in length alone can
    // rule a pair out.
    if (std::abs(rows - columns) > bound) return bound + 1;

    // A swap looks two rows back.
    std::array<int, kLongestComparedText + 1> table[3];
    // Building j characters from nothing takes j insertions. The other two rows are filled before
    // they are read.
    std::iota(table[0].begin(), table[0].begin() + columns + 1, 0);
    for (int i = 1; i <= rows; ++i) {
        // The three rows rotate: for i = 4 the current row is 1, the one above 0 and the one
        // before that 2.
        auto &row = table[i % 3], &above = table[(i + 2) % 3], &twoAbove = table[(i + 1) % 3];
        int smallest = row[0] = i;
        for (int j = 1; j <= columns; ++j) {
            row[j] = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + !Same(a[i - 1], b[j - 1])});
            if (i > 1 && j > 1 && Same(a[i - 1], b[j - 2]) && Same(a[i - 2], b[j - 1])) {
                row[j] = std::min(row[j], twoAbove[j - 2] + 1);
            }
            smallest = std::min(smallest, row[j]);
        }
        // Later rows cannot get below this minimum. A swap that skips this row costs 1, no less
        // than passing through it.
        if (smallest > bound) return bound + 1;
    }
    return std::min(table[rows % 3][columns], bound + 1);
}
