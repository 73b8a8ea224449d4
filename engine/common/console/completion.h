#pragma once

#include <string_view>

#include "engine/common/console/edit_line.h"

/// Extends the line's last word as far as its candidates agree, and lists them when there are several.
void EditLine_Complete(EditLine& line);

/// Gets one candidate. Returning false ends the visit.
using CandidateVisitor = bool (*)(const char* candidate, void* context);

/// Visits the candidates that begin with the text's last word and returns their number. `unique` may be null.
int EditLine_MatchCandidates(const char* text, bool* unique, CandidateVisitor visitor, void* context);
/// Visits every candidate for that place in the text, and returns the number that begin with the word.
int EditLine_ListCandidates(const char* text, CandidateVisitor visitor, void* context);

// For a CommandCompleter, to say what may stand at the place that is being completed.

void EditLine_OfferCandidate(const char* candidate);
/// `text` is the rest of the line, itself a command.
void EditLine_CompleteCommand(const char* text);
void EditLine_CompleteCvarName();
/// The completer of a command whose first argument is a cvar.
void EditLine_CompleteCvarArgument(const char* line, int argumentNumber);
/// The files of a directory and of `depth` levels below it.
void EditLine_CompleteFileName(const char* directory, const char* extension, bool stripExtension, int depth = 0);
/// What follows the first `count` words of a line.
const char* EditLine_SkipWords(const char* line, int count);
