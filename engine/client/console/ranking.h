#pragma once

#include <compare>
#include <optional>
#include <string_view>

// Finds what the user may have meant by a word that begins no name. All of it ignores case.

/// From the best kind of match to the worst. Each comes first where it starts a word of the name.
enum MatchClass {
    kMatchSubstringAtWord,
    kMatchSubstring,
    kMatchScatteredAtWord,
    kMatchScattered,
    kMatchMisspeltAtWord,
    kMatchMisspelt,
};

/// Smaller is better, field by field.
struct CandidateRank {
    MatchClass matchClass;
    int score;
    int length;    ///< Of the name.
    int position;  ///< Where in the name the match starts.

    friend constexpr auto operator<=>(const CandidateRank&, const CandidateRank&) = default;
};

constexpr size_t kShortestRankedQuery = 2;

/// Nothing when the name is too unlike the query.
std::optional<CandidateRank> Con_RankCandidate(std::string_view name, std::string_view query);

/// How many insertions, deletions, changes and swaps of neighbours lie between two texts; `bound` + 1 for any more.
int Con_EditDistance(std::string_view a, std::string_view b, int bound);
