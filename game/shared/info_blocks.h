#pragma once

// Bot and arena files: blocks of keys and values in braces, each of which becomes an info string.

/// Where a module keeps the blocks it reads, and where it prints what is wrong with a file.
class InfoBlockList {
public:
    [[nodiscard]] virtual bool Full() const = 0;
    /// Keeps a copy of one block, given as an info string.
    virtual void Keep(const char* info) = 0;
    virtual void Print(const char* text) = 0;

protected:
    ~InfoBlockList() = default;
};

/// Appends a text's blocks. A key with no value on its line is given "<NULL>". Reading stops at anything outside a
/// block that is not an opening brace, and when the list is full.
void BG_ReadInfoBlocks(const char* text, InfoBlockList& list);
