#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/client/console/line_editing.h"

/// The list of what the word at the cursor may become.
class CompletionPopup {
public:
    static constexpr size_t kMaxCandidates = 64;
    static constexpr int kMaxRows = 8;

    /// Makes the list for a line, unless it is the one that it has.
    void Update(const EditLine& line);
    /// Empties the list until the line or its cursor changes.
    void Dismiss(const EditLine& line);
    void Reset() { *this = {}; }

    /// Steps to a neighbour of a candidate that the line holds already, and writes the selected one into the line.
    /// There must be candidates.
    void Complete(EditLine& line, int direction);

    int Count() const { return static_cast<int>(candidates_.size()); }
    int Rows() const { return std::min(Count(), kMaxRows); }
    const std::string& Candidate(int index) const { return candidates_[static_cast<size_t>(index)]; }
    int Selected() const { return selected_; }
    int FirstRow() const { return firstRow_; }

    /// Stops at the ends of the list, and keeps the selection in sight.
    void Select(int index);
    void SelectNeighbour(int direction) { Select((selected_ + direction + Count()) % Count()); }
    /// A selection made by the user, as opposed to the one that the list starts with.
    void Choose(int index) {
        Select(index);
        chosen_ = true;
    }
    void ChooseNeighbour(int direction) { Choose((selected_ + direction + Count()) % Count()); }
    /// The selection is a near miss of the typed word that the user has not chosen: Enter must not put it in
    /// place of a word that the console does not know but a module may.
    bool SelectionIsUnchosenGuess() const { return ranked_ && !chosen_; }
    void ScrollTo(int firstRow);

private:
    void FindToken(const EditLine& line, TextRange segment);
    void Collect(const std::string& prefix, std::string_view token);
    bool SelectByName(std::string_view name);
    bool LineHoldsSelection(const EditLine& line) const;

    std::vector<std::string> candidates_;
    int selected_ = 0;
    int firstRow_ = 0;
    TextRange token_ = {};  ///< What a candidate replaces.
    bool tokenIsCommand_ = false;
    bool unique_ = false;
    bool ranked_ = false;  ///< No candidate begins with the word: the list holds near misses.
    bool chosen_ = false;
    std::optional<EditLine> madeFor_;
};
