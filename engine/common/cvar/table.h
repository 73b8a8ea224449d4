#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "abi/common/cvar.h"
#include "base/prefetch.h"

// The storage of cvars, for the files of this folder.

/// A cvar with the texts that its record points into. Each starts a cache line, so that a module's copy of a changed
/// cvar reads as few lines as it can.
struct alignas(kCacheLineBytes) Cvar : CvarRecord {
    std::string nameStore;
    std::string textStore;
    std::string defaultStore;
    std::string latchedStore;
    std::string minimumStore;
    std::string maximumStore;
    std::string descriptionStore;
    std::optional<std::string> savedText;
    bool registered;  ///< Code has given it a default.
    Cvar* nextInBucket;
};

inline Cvar& AsCvar(CvarRecord& record) { return static_cast<Cvar&>(record); }

/// Copies a text, which may be null, into its store and points the record's field at it.
inline void Cvar_KeepText(const char*& field, std::string& store, const char* text) {
    store = std::string(text ? text : "");
    field = text ? store.c_str() : nullptr;
}

/// Adds a cvar without a value. Null when the table is full.
Cvar* CvarTable_Add(std::string_view name);
Cvar* CvarTable_Find(std::string_view name);
void CvarTable_Remove(Cvar& cvar);
void CvarTable_Clear();
/// Changes whenever a cvar is added or removed; never 0.
uint32_t CvarTable_Version();

/// A module's handle is the place in the table plus one, so a handle that was never filled names nothing.
int CvarTable_HandleOf(const Cvar& cvar);
Cvar* CvarTable_FromHandle(int handle);

/// What a module's refresh compares, for each place of the table. Modules refresh their cvars every frame, and the
/// frame's other work has evicted the records by then: these stamps lie together, so that the refresh of a cvar that
/// has not changed reads a few bytes of one small array instead of a line of its own.
struct CvarStamp {
    CvarFlags flags;
    int32_t modificationCount;
    bool holdsCvar;  ///< The place is in use.
};
/// Copies the flags and the modification count of the record into its stamp. Every change of either calls it.
void CvarTable_Restamp(const Cvar& cvar);
/// The stamp of the cvar of a module's handle; null when the handle names nothing.
const CvarStamp* CvarTable_StampOf(int handle);

/// The nearest text that the cvar's validation accepts. Says so when that is not the given one.
std::string Cvar_Validated(const CvarRecord& cvar, const char* text);
/// Sets the record's two numbers from its text.
void Cvar_ParseNumbers(CvarRecord& cvar);
/// The float that the text stands for, as the record's value would hold it.
float Cvar_ValueOfText(const char* text);
/// The text that the cvar will have after its owner restarts.
inline const char* Cvar_PendingText(const CvarRecord& cvar) { return cvar.latchedText ? cvar.latchedText : cvar.text; }
/// The shortest text that reads back as this value.
const char* Cvar_FloatText(float value);
