#pragma once

#include <span>

// The arguments of the command that is being executed. Argument 0 is its name.

/// Makes a line the current command. Quotes group words, and comments are dropped.
void Cmd_ParseLine(const char* text);
void Cmd_ClearArgs();

int Cmd_CountArgs();
/// Whether there are at least that many. If not, prints "usage:", the name and `usage`.
bool Cmd_HasArgs(int count, const char* usage);
/// Empty when out of range.
const char* Cmd_ArgText(int index);
void Cmd_ArgTextToBuffer(int index, std::span<char> out);
/// The arguments from `first` on, joined by single blanks; valid until the next call.
const char* Cmd_JoinArgsFrom(int first);
/// All after the name.
void Cmd_ArgsToBuffer(std::span<char> out);
/// Replaces each of these characters in the arguments by a blank.
void Cmd_BlankCharactersInArgs(const char* characters);

/// The line as it was given.
const char* Cmd_RawLine();
/// Where an argument begins in the raw line (at its quote, if it has one); -1 when out of range.
int Cmd_ArgOffset(int index);
/// The argument that covers an offset of the raw line, or -1.
int Cmd_ArgIndexAtOffset(int offset);
