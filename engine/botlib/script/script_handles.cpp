/*
 * Keeps open sources in a table of numbered slots, so that callers hold a plain int in place of a
 * SourceRecord. Opening loads a file into a free slot, reading looks the slot up each time, and
 * closing releases it. The global macros sit beside the table: each source copies them as it is
 * loaded, so a macro added or freed later does not reach sources already open.
 */
#include "engine/botlib/script/script_handles.h"

#include "base/text/text.h"
#include "engine/botlib/script/source_record.h"
#include "engine/botlib/support/handle_table.h"

namespace {

constexpr int kMaxOpenSources = 63;

Immortal<HandleTable<SourceRecord, kMaxOpenSources>> sources;
Immortal<DefineTable> globalDefines;

}  // namespace

const DefineTable& Source_GlobalDefines() { return *globalDefines; }

int Script_AddGlobalDefine(const char* text) {
    const SourcePtr source = Source_FromScript(Lex_LoadMemory(B_TextOrEmpty(text), "*extern"));
    if (!Source_ReadDefine(*source) || source->failed) return false;
    // The temporary source dies on return, but the table shares its macros by pointer, so they
    // live on. A macro of the same name is replaced.
    globalDefines->AddAll(source->defines);
    return true;
}

void Script_FreeGlobalDefines() { globalDefines.Reset(); }

int Script_OpenSource(const char* fileName) {
    const int handle = sources->FreeHandle();
    if (!handle) return 0;
    Source_SetBaseFolder("");
    SourcePtr source = Source_Load(B_TextOrEmpty(fileName));
    if (!source) return 0;
    sources->Put(handle, BotPtr<SourceRecord>(source.release()));
    return handle;
}

int Script_CloseSource(int handle) {
    if (!sources->Find(handle)) return false;
    sources->Release(handle);
    return true;
}

int Script_ReadToken(int handle, ScriptToken& token) {
    SourceRecord* const source = sources->Find(handle);
    TokenRecord read;
    // For an unknown handle the default token goes out, as it does when a read fails.
    const bool found = source && Source_ReadToken(*source, read);
    token.kind = read.kind;
    token.subtype = read.subtype;
    token.intValue = read.intValue;
    token.floatValue = read.floatValue;
    // Only strings lose their quotes; a literal keeps its own.
    B_strncpyz(token.text, read.kind == kScriptString ? Lex_StripDoubleQuotes(read.text) : std::string_view(read.text));
    return found;
}

int Script_SourcePosition(int handle, char* fileName, int& line) {
    const SourceRecord* const source = sources->Find(handle);
    if (!source) return false;
    B_strncpyz({fileName, kScriptFileNameSize}, source->scripts.front()->fileName);
    line = source->Script().line;
    return true;
}

void Script_ReportOpenSources() {
    for (int handle = 1; handle <= kMaxOpenSources; ++handle) {
        if (const SourceRecord* const source = sources->Find(handle)) {
            BotLib_Error("file %s still open in precompiler\n", source->Script().fileName.c_str());
        }
    }
}
