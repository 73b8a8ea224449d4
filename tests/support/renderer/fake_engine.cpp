/*
 * Stands in for the engine behind the renderer's import table, with files, cvars, commands, memory
 * and printed text all held in ordinary containers. The constructor publishes the object through a
 * file-wide pointer and hands the table to the renderer; from then on each service finds its state
 * through that pointer. Strings and records are lent to the renderer as raw pointers into the
 * containers, so much here depends on when those entries move or go away. Errors leave the
 * renderer as C++ exceptions.
 */
#include "tests/support/renderer/fake_engine.h"

#include <cstring>

#include "abi/common/limits.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/registration.h"

namespace {

// 256 MiB. A larger request raises a drop error that a test can catch, where the allocation itself
// might exhaust the machine.
constexpr size_t kLargestBlock = size_t{256} << 20;

// The table holds plain function pointers, whose lambdas cannot capture an object, so they go
// through this one. It allows one FakeEngine at a time: a second would take over the services of
// the first.
FakeEngine* engine;

void Raise(ErrorLevel level, const char* format, ...) {
    char text[kMaxPrintChars];
    ZARN_FORMAT_INTO(text, format);
    // Throwing keeps the promise that an error never returns to its caller, and unwinds the
    // renderer's stack up to the test.
    throw RaisedError(level, text);
}

GlConfig TestConfig() {
    return {.maxTextureSize = 2048,
            .textureUnitCount = 8,
            .colorBits = 32,
            .depthBits = 24,
            .stencilBits = 8,
            .textureEnvAdd = 1,
            .videoWidth = 640,
            .videoHeight = 480,
            .windowAspect = 4.0f / 3};
}

}  // namespace

FakeEngine::FakeEngine() {
    // Must come first, since attaching and registering cvars may already call services that use
    // the pointer.
    engine = this;
    display = {};
    R_AttachEngine(Services());
    R_RegisterCommonCvars();
    const GlConfig config = TestConfig();
    // The display is cleared before registration and filled in after it, so nothing of an earlier
    // test's display is seen in between.
    display = {config, config.videoWidth, config.videoHeight, config.videoWidth, config.videoHeight};
}

FakeEngine::~FakeEngine() { engine = nullptr; }

CvarRecord& FakeEngine::SetCvar(const std::string& name, const std::string& text) {
    // An existing cvar keeps its record, flags and bounds. Entries of a std::map never move, so
    // the returned reference and the name pointer stay valid as long as the engine lives.
    auto& [storedName, cvar] = *cvars_.try_emplace(name).first;
    cvar.text = text;
    cvar.record.name = storedName.c_str();
    // Taken again after each assignment, because a longer text can move the string's buffer. A
    // text pointer obtained earlier may dangle from then on.
    cvar.record.text = cvar.text.c_str();
    cvar.record.value = B_TextToFloat(text);
    cvar.record.integer = B_TextToInt(text);
    cvar.record.modified = true;
    ++cvar.record.modificationCount;
    return cvar.record;
}

void FakeEngine::RunCommand(void (*handler)(), std::vector<std::string> commandLine) {
    arguments_ = std::move(commandLine);
    handler();
}

void FakeEngine::Print(PrintLevel, const char* format, ...) {
    char text[kMaxPrintChars];
    ZARN_FORMAT_INTO(text, format);
    engine->printed_ += text;
}

const char* FakeEngine::CvarText(const char* name) const {
    const auto found = cvars_.find(name);
    return found != cvars_.end() ? found->second.record.text : "";
}

void* FakeEngine::Allocate(size_t size) {
    if (size > kLargestBlock) Raise(kErrorDrop, "Hunk_Alloc failed on %zu", size);
    // make_unique clears the block, and both ReadFile and ListDirectory rely on that for their
    // terminators. The map owns the block until Free, or until the engine is destroyed.
    auto block = std::make_unique<char[]>(size);
    void* const address = block.get();
    blocks_.emplace(address, std::move(block));
    return address;
}

void FakeEngine::RewindHunk() {
    // Only blocks from Hunk_Alloc are on this list; temporary and Malloc blocks survive a rewind.
    for (void* block : std::exchange(hunkSinceMark_, {})) Free(block);
}

int FakeEngine::ReadFile(const char* path, void** buffer) {
    if (buffer) *buffer = nullptr;
    const auto found = files.find(path);
    if (found == files.end() || unreadable.contains(path)) return -1;
    // Changed contents are seen only when a buffer is asked for. If a file holds "abc" and its
    // change is "abcdef", asking for the size gives 3 and reading gives 6; a change to nothing
    // makes the read return -1 with a null buffer.
    const auto changed = buffer ? changedOnRead.find(path) : changedOnRead.end();
    if (changed != changedOnRead.end() && !changed->second) return -1;
    const std::string& contents = changed != changedOnRead.end() ? *changed->second : found->second;
    // The extra byte stays zero, so text files can be parsed as C strings; the returned size
    // leaves it out.
    if (buffer) *buffer = std::memcpy(Allocate(contents.size() + 1), contents.data(), contents.size());
    return static_cast<int>(contents.size());
}

char** FakeEngine::ListDirectory(const std::string& directory, const std::string& extension, int* count) {
    // Room for every file and a null at the end, which the cleared block provides.
    auto** names = static_cast<const char**>(Allocate((files.size() + 1) * sizeof(char*)));
    *count = 0;
    for (const auto& [path, contents] : files) {
        if (path.starts_with(directory + "/") && path.ends_with(extension)) {
            // The name is a pointer into the key in files: "maps/x.bsp" listed for "maps" skips 5
            // characters and gives "x.bsp". It is valid while that file stays in the map, and
            // releasing the list frees only the array. Files in subdirectories are listed too,
            // with the rest of their path.
            names[(*count)++] = path.c_str() + directory.size() + 1;
        }
    }
    return const_cast<char**>(names);
}

RefImport FakeEngine::Services() {
    const auto allocate = [](size_t size) { return engine->Allocate(size); };
    const auto release = [](void* block) { engine->Free(block); };

    RefImport table{};
    table.Print = Print;
    table.RaiseError = Raise;
    table.MillisecondClock = [] { return engine->milliseconds; };
    table.RealTimeClock = [](CalendarTime* time) {
        if (time) *time = engine->calendar;
        return 0;
    };

    table.Hunk_Alloc = [](size_t size, HunkPreference) {
        return engine->hunkSinceMark_.emplace_back(engine->Allocate(size));
    };
    table.Hunk_AllocateTempMemory = table.Malloc = allocate;
    table.Hunk_FreeTempMemory = table.Z_Free = table.FS_FreeFile = release;

    table.Cvar_Get = [](const char* name, const char* defaultText, CvarFlags flags) {
        // The default applies only to a cvar that does not exist yet, so a value set by a test
        // before registration survives it. Flags add up over repeated calls.
        if (!engine->cvars_.contains(name)) engine->SetCvar(name, defaultText);
        CvarRecord& cvar = engine->cvars_[name].record;
        cvar.flags |= flags;
        return &cvar;
    };
    table.SetCvarForced = [](const char* name, const char* text) { engine->SetCvar(name, text); };
    table.SetCvarValidation = [](CvarRecord* cvar, const char* minimum, const char* maximum, CvarValidation kind) {
        cvar->validation = kind;
        // The bounds are copied into the stored cvar so that the record does not depend on the
        // caller's strings. A null bound stays null, which differs from an empty one.
        const auto stored = engine->cvars_.find(cvar->name);
        if (stored == engine->cvars_.end()) return;
        stored->second.minimum = minimum ? minimum : "";
        stored->second.maximum = maximum ? maximum : "";
        cvar->minimum = minimum ? stored->second.minimum.c_str() : nullptr;
        cvar->maximum = maximum ? stored->second.maximum.c_str() : nullptr;
    };
    table.SetCvarHelpText = [](CvarRecord* cvar, const char* text) { cvar->description = text; };
    table.SetCvarGroup = [](CvarRecord* cvar, CvarGroup group) { cvar->group = group; };
    table.CvarGroupChanged = [](CvarGroup) { return false; };
    table.GetCvarString = [](const char* name) { return engine->CvarText(name); };
    table.GetCvarInteger = [](const char* name) { return B_TextToInt(engine->CvarText(name)); };
    table.CopyCvarString = [](const char* name, char* buffer, int size) {
        B_strncpyz(buffer, engine->CvarText(name), size);
    };

    table.Cmd_AddCommand = [](const char* name, void (*handler)()) { engine->commands[name] = handler; };
    table.RemoveCommand = [](const char* name) { engine->commands.erase(name); };
    table.ArgCount = [] { return static_cast<int>(engine->arguments_.size()); };
    table.ArgText = [](int index) {
        return B_InRange(index, std::ssize(engine->arguments_)) ? engine->arguments_[index].c_str() : "";
    };

    table.FS_ReadFile = [](const char* path, void** buffer) { return engine->ReadFile(path, buffer); };
    table.ListDirectory = [](const char* directory, const char* extension, int* count) {
        return engine->ListDirectory(directory, extension, count);
    };
    table.ReleaseFileList = [](char** list) { engine->Free(list); };
    table.FS_WriteFile = [](const char* path, const void* data, int length) {
        // Written files land among the readable ones, so a later read finds them. A failing write
        // leaves the old contents as they were.
        if (!engine->writesFail) engine->files[path].assign(static_cast<const char*>(data), length);
        return !engine->writesFail;
    };
    table.HomeFileExists = [](const char* path) { return engine->files.contains(path); };
    table.WindowIsMinimized = [] { return false; };
    return table;
}
