/*
 * Builds the list of completions for the word at the cursor and writes the selected one into the
 * line. Update isolates the command around the cursor, FindToken finds the bytes a candidate would
 * replace, and Collect fills the list with matches or, failing those, with ranked near misses.
 * Complete works from the token and selection that Update stored, so Update must have run on the
 * line as it stands.
 */
#include "engine/client/console/popup.h"

#include <algorithm>

#include "base/scope_exit.h"
#include "engine/client/console/ranking.h"
#include "engine/common/cmd/args.h"
#include "engine/common/console/completion.h"

namespace {

using Names = std::vector<std::string>;

struct CompletionCandidate {
    CandidateRank rank;
    std::string name;
};

// The signed comparison also excludes the bytes of non-ASCII characters, which are negative here.
// A semicolon does count, so Update tests for it separately.
bool IsWordByte(char c) { return static_cast<signed char>(c) > ' '; }

bool Con_CompareNames(const std::string& a, const std::string& b) { return B_CompareNoCase(a, b) < 0; }

// The name breaks ties, so the result does not depend on the order in which names are offered.
bool Con_CompareRanked(const CompletionCandidate& a, const CompletionCandidate& b) {
    return a.rank != b.rank ? a.rank < b.rank : Con_CompareNames(a.name, b.name);
}

/// False when the list is full.
bool Con_PopupAddPlain(const char* candidate, void* context) {
    // `context` is the list of names. The call that adds the 64th name already returns false.
    Names& names = *static_cast<Names*>(context);
    const bool known = std::ranges::any_of(names, [&](auto& name) { return B_SameTextNoCase(name, candidate); });
    if (!known) names.emplace_back(candidate);
    return names.size() < CompletionPopup::kMaxCandidates;
}

/// The best-ranked candidates, each name once, never more than the popup holds.
class BestRanked {
public:
    explicit BestRanked(std::string_view query) : query_(query) { kept_.reserve(CompletionPopup::kMaxCandidates); }

    // Never asks to stop, unlike Con_PopupAddPlain: the best name may be the last one offered.
    static bool Offer(const char* name, void* context) {
        static_cast<BestRanked*>(context)->Consider(name);
        return true;
    }

    /// In their order.
    Names Take() {
        // The names are moved out, so this can be called only once.
        std::ranges::sort(kept_, Con_CompareRanked);
        Names names;
        for (CompletionCandidate& candidate : kept_) names.push_back(std::move(candidate.name));
        return names;
    }

private:
    // A name already kept, whatever its case, can only improve its own entry. Once the list is
    // full, a newcomer has to beat the worst entry and takes its place.
    void Consider(const char* name) {
        const std::optional<CandidateRank> rank = Con_RankCandidate(name, query_);
        if (!rank) return;
        const CompletionCandidate candidate = {*rank, name};
        const auto same = std::ranges::find_if(kept_, [&](auto& kept) { return B_SameTextNoCase(kept.name, name); });
        if (same != kept_.end()) {
            if (Con_CompareRanked(candidate, *same)) *same = candidate;
        } else if (kept_.size() < CompletionPopup::kMaxCandidates) {
            kept_.push_back(candidate);
        } else if (const auto last = std::ranges::max_element(kept_, Con_CompareRanked);
                   Con_CompareRanked(candidate, *last)) {
            *last = candidate;
        }
    }

    // A view, so the typed word must outlive this object.
    std::string_view query_;
    std::vector<CompletionCandidate> kept_;
};

/// The command that the cursor is in.
TextRange SegmentAtCursor(const EditLine& line) {
    // In "map a;say b" with the cursor at 8 this gives 6 to 11, without the semicolon.
    TextRange segment = {line.cursor, line.cursor};
    while (segment.start > 0 && line.text[segment.start - 1] != ';') --segment.start;
    while (line.text[segment.end] && line.text[segment.end] != ';') ++segment.end;
    return segment;
}

}  // namespace

void CompletionPopup::Update(const EditLine& line) {
    // Case is ignored. An empty or dismissed list counts as made too, so it stays empty until the
    // line or the cursor changes.
    if (madeFor_ && madeFor_->cursor == line.cursor && B_SameTextNoCase(madeFor_->text, line.text)) return;
    // Copied, because Dismiss empties the list that it comes from.
    const std::string previous = Count() ? Candidate(selected_) : "";
    Dismiss(line);

    const TextRange segment = SegmentAtCursor(line);
    FindToken(line, segment);
    // Without a letter of the command, every command would match.
    if (tokenIsCommand_ && token_.Empty()) return;
    const std::string_view token = EditLine_Slice(line, token_);
    // Candidates are matched against the text up to the cursor, whereas the token runs to the end
    // of the word.
    Collect(std::string(EditLine_Slice(line, {segment.start, line.cursor})), token);
    if (!Count()) return;

    // The word as typed is preferred, then the earlier selection, and otherwise the first
    // candidate stays selected.
    if (!SelectByName(token)) SelectByName(previous);
    const char next = line.text[line.cursor];
    // A word that is already complete, with the cursor at its end, needs no popup.
    if (LineHoldsSelection(line) && line.cursor == token_.end && (next == ';' || !IsWordByte(next))) Dismiss(line);
}

void CompletionPopup::FindToken(const EditLine& line, TextRange segment) {
    // The screen is also redrawn from within commands.
    const std::string runningCommand = Cmd_RawLine();
    // Parsing replaces the arguments of the running command, so they are put back on every way
    // out, including the early return.
    const ScopeExit restore([&] { Cmd_ParseLine(runningCommand.c_str()); });
    Cmd_ParseLine(std::string(EditLine_Slice(line, segment)).c_str());

    // The default is an empty token at the cursor, which makes a completion insert a new word. It
    // holds after a blank, even when another word follows directly.
    token_ = {line.cursor, line.cursor};
    tokenIsCommand_ = Cmd_CountArgs() == 0;
    const bool afterBlank = line.cursor > segment.start && B_IsSpace(line.text[line.cursor - 1]);
    const int argument = afterBlank ? -1 : Cmd_ArgIndexAtOffset(line.cursor - segment.start);
    if (argument < 0) return;

    token_.start = segment.start + Cmd_ArgOffset(argument);
    if (line.text[token_.start] == '"') ++token_.start;
    const std::string_view text = Cmd_ArgText(argument);
    // Measured before a leading slash is skipped, since the slash is part of the text: "/map"
    // gives 0 to 4 and then 1 to 4.
    token_.end = token_.start + static_cast<int>(text.size());
    tokenIsCommand_ = argument == 0;
    if (tokenIsCommand_ && (text.starts_with('/') || text.starts_with('\\'))) ++token_.start;
}

void CompletionPopup::Collect(const std::string& prefix, std::string_view token) {
    EditLine_MatchCandidates(prefix.c_str(), &unique_, Con_PopupAddPlain, &candidates_);
    std::ranges::sort(candidates_, Con_CompareNames);
    // Near misses are looked for only when nothing matched and the word is long enough to rank.
    if (Count() || token.size() < kShortestRankedQuery) return;
    BestRanked ranked(token);
    EditLine_ListCandidates(prefix.c_str(), BestRanked::Offer, &ranked);
    candidates_ = ranked.Take();
    unique_ = Count() == 1;
    ranked_ = true;
}

bool CompletionPopup::SelectByName(std::string_view name) {
    const auto found = std::ranges::find_if(candidates_, [&](auto& known) { return B_SameTextNoCase(known, name); });
    if (found == candidates_.end()) return false;
    Select(static_cast<int>(found - candidates_.begin()));
    return true;
}

// Needs a candidate to compare with; Update returns early when there is none.
bool CompletionPopup::LineHoldsSelection(const EditLine& line) const {
    return B_SameTextNoCase(Candidate(selected_), EditLine_Slice(line, token_));
}

void CompletionPopup::Dismiss(const EditLine& line) {
    Reset();
    madeFor_ = line;
}

// If the line does not hold the selection yet, it is written as it is, or the last candidate when
// going backward. token_ is not adjusted to the new text; the next Update sees the change and
// finds it anew.
void CompletionPopup::Complete(EditLine& line, int direction) {
    if (LineHoldsSelection(line)) {
        SelectNeighbour(direction);
    } else if (direction < 0) {
        Select(Count() - 1);
    }

    // A command typed at the very start gains a slash: "ma" becomes "/map". After "/ma" the token
    // starts at 1, so the typed slash stays.
    std::string text = tokenIsCommand_ && token_.start == 0 ? "/" : "";
    text += Candidate(selected_);
    const char next = line.text[token_.end];
    // A sole candidate is finished off with a blank, unless a blank already follows.
    if (unique_ && (!next || IsWordByte(next))) text += ' ';
    EditLine_Replace(line, token_, text);
}

void CompletionPopup::Select(int index) {
    selected_ = std::clamp(index, 0, Count() - 1);
    // Scrolls no further than needed: with 8 rows from row 0, selecting 9 moves the first row to
    // 2. The list must not be empty, or the bounds of both clamps would be reversed.
    ScrollTo(std::clamp(firstRow_, selected_ + 1 - Rows(), selected_));
}

// Rows() never exceeds Count(), so the upper bound is at least 0, and the last page is always
// full.
void CompletionPopup::ScrollTo(int firstRow) { firstRow_ = std::clamp(firstRow, 0, Count() - Rows()); }
