#include "tests/support/ui/ui_rig.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "abi/common/keys.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/botlib/script/script_handles.h"
#include "game/menu/scripts.h"
#include "game/ui/browser/server_list.h"
#include "game/ui/module/exports.h"
#include "game/ui/module/feeders.h"
#include "game/ui/owner_draws/selections.h"

namespace {

UiRig* rig;
/// Keeps running from one rig to the next, because the module remembers when it may next do things.
int latestTime = 0;
/// A fuzzer makes rigs without end: the clock starts over long before it could overflow.
constexpr int kClockRestart = 1 << 30;

std::string Lowered(std::string_view text) {
    std::string copy(text);
    return B_LowercaseInPlace(copy.data());
}

void CopyOut(std::string_view text, char* buffer, int size) { B_strncpyz({buffer, static_cast<size_t>(size)}, text); }

int ServerNumber(int index, const char* key) { return Info_IntForKey(rig->servers.at(index).info, key); }

}  // namespace

/// One numbering serves shaders, models, sounds, cvars and open files.
int UiRig::Handle(std::string_view name) {
    std::vector<std::string>& names = rig->names_;
    const auto place = std::find(names.begin(), names.end(), name) - names.begin();
    if (place == std::ssize(names)) names.emplace_back(name);
    return static_cast<int>(place);
}

void UiRig::OfferCvars(UIImportTable& table) {
    table.RefreshCvar = [](ModuleCvarHandle* copy) {
        const StoredCvar& cvar = rig->cvars_[rig->names_.at(copy->handle)];
        *copy = {copy->handle, cvar.changes, B_TextToFloat(cvar.text), B_TextToInt(cvar.text)};
        B_strncpyz(copy->text, cvar.text);
    };
    table.RegisterCvar = [](ModuleCvarHandle* copy, const char* name, const char* text, CvarFlags) {
        rig->cvars_.try_emplace(Lowered(name), StoredCvar{text, 1});
        if (!copy) return;
        copy->handle = Handle(Lowered(name));
        rig->imports_.RefreshCvar(copy);
    };
    table.SetCvar = [](const char* name, const char* text) { rig->SetCvar(name, B_TextOrEmpty(text)); };
    table.SetCvarValue = [](const char* name, float value) { rig->SetCvar(name, std::to_string(value)); };
    table.CvarStringInto = [](const char* name, char* buffer, int size) { CopyOut(rig->Cvar(name), buffer, size); };
    table.CvarFloat = [](const char* name) { return B_TextToFloat(rig->Cvar(name)); };
}

void UiRig::OfferFiles(UIImportTable& table) {
    table.OpenFile = [](const char* path, FileHandle* handle, FileMode mode) {
        if (mode == kFileWrite) rig->disk.files[path].clear();
        const bool exists = rig->disk.files.contains(path);
        if (handle) *handle = exists ? Handle(path) : kNoFile;
        return exists ? static_cast<int>(rig->disk.files[path].size()) : -1;
    };
    table.ReadFromFile = [](void* buffer, int length, FileHandle file) {
        rig->disk.files[rig->names_[file]].copy(static_cast<char*>(buffer), length);
    };
    table.WriteToFile = [](const void* buffer, int length, FileHandle file) {
        rig->disk.files[rig->names_[file]].append(static_cast<const char*>(buffer), length);
    };
    table.CloseFile = [](FileHandle) {};
    table.ListFiles = [](const char* directory, const char* extension, char* buffer, int) {
        const std::string prefix = *directory ? std::string(directory) + "/" : "";
        int count = 0;
        for (const auto& [path, contents] : rig->disk.files) {
            if (!path.starts_with(prefix) || !B_HasSuffix(path, extension)) continue;
            buffer = stpcpy(buffer, path.c_str() + prefix.size()) + 1;
            ++count;
        }
        return count;
    };
    table.ScriptLoadSource = Script_OpenSource;
    table.ScriptFreeSource = Script_CloseSource;
    table.ScriptReadToken = [](int source, ScriptToken* token) { return Script_ReadToken(source, *token); };
    table.ScriptSourceLine = [](int source, char* name, int* line) {
        return Script_SourcePosition(source, name, *line);
    };
}

void UiRig::OfferMedia(UIImportTable& table) {
    table.CopyGLConfig = [](ModuleGlConfig* config) { *config = rig->video; };
    table.RegisterUnmippedShader = table.RegisterModel =
        table.RegisterSkin = [](const char* name) { return Handle(name); };
    table.RegisterSound = [](const char* name, int) { return Handle(name); };
    table.RegisterFont = [](const char*, int, FontInfo*) {};
    table.SetDrawColour = [](const Color*) {};
    table.DrawPicture = [](float x, float y, float w, float h, float, float, float, float, ShaderHandle shader) {
        rig->pictures.push_back({rig->names_.at(shader), {x, y, w, h}});
    };
    table.DrawRetailText = [](float x, float y, const char* text, int, float, int limit, float*, int shadow) {
        if (!shadow) rig->texts.push_back({std::string(text).substr(0, static_cast<size_t>(limit)), x, y});
    };
    table.MeasureRetailText = [](const char* text, const char* end, int, float size, int limit, TextBounds* bounds) {
        const size_t length = std::min(end ? static_cast<size_t>(end - text) : std::strlen(text), size_t(limit));
        *bounds = {.maxX = static_cast<float>(length * kCharacterWidth), .ascent = size};
        return TextExtent{bounds->maxX, size};
    };
    table.ClearScene = table.StopMusic = [] {};
    table.AddEntity = [](const refEntity& entity) { rig->entities.push_back(entity); };
    table.AddLight = [](const Vec3&, float, float, float, float) {};
    table.RenderView = [](const SceneDef* scene) { rig->scenes.push_back(*scene); };
    table.ModelBounds = [](ModelHandle, Vec3& mins, Vec3& maxs) { mins = -(maxs = {8, 8, 8}); };
    table.InterpolateTag = [](TagOrientation& tag, ModelHandle, int, int, float, const char*) {
        tag = {{0, 0, 12}, kIdentityAxis};
        return 1;
    };
    table.StartLocalSound = [](SoundHandle, int) {};
    table.StartMusic = [](const char*, const char*) {};
    table.PlayCinematic = [](const char* name, int, int, int, int, int) {
        return rig->disk.files.contains(name) ? Handle(name) : kNoCinematic;
    };
    table.StopCinematic = table.RunCinematic = [](int) { return 0; };
    table.SetCinematicRect = [](int, int, int, int, int) {};
    table.DrawCinematic = [](int handle) { rig->pictures.push_back({rig->names_.at(handle)}); };
    table.RemapShader = [](const char* oldName, const char* newName, const char* timeOffset) {
        rig->remapped.push_back(std::string(oldName) + " " + newName + " " + timeOffset);
    };
}

void UiRig::OfferClient(UIImportTable& table) {
    table.PrintText = [](const char* text) { rig->printed += text; };
    table.RaiseError = [](const char* text) { throw std::runtime_error(text); };
    table.ElapsedMilliseconds = [] { return rig->time; };
    table.LocalRealTime = [](CalendarTime* now) {
        *now = {.minute = 5, .hour = 9, .dayOfMonth = 3, .month = 2, .yearsSince1900 = 125};
        return 0;
    };
    table.ArgumentCount = [] { return static_cast<int>(rig->arguments_.size()); };
    table.ArgumentInto = [](int index, char* buffer, int size) {
        CopyOut(index < std::ssize(rig->arguments_) ? rig->arguments_[index] : "", buffer, size);
    };
    table.ExecuteText = [](uintptr_t, const char* text) { rig->executed += text; };
    table.KeyNameInto = [](int key, char* buffer, int size) { CopyOut(std::string(1, char(key)), buffer, size); };
    table.KeyBindingInto = [](int key, char* buffer, int size) { CopyOut(rig->bindings[key], buffer, size); };
    table.SetKeyBinding = [](int key, const char* command) { rig->bindings[key] = command; };
    table.GetOverstrike = []() -> int { return rig->overstrike_; };
    table.SetOverstrike = [](int on) { rig->overstrike_ = on; };
    table.ClearKeyStates = [] {};
    table.GetKeyCatcher = [] { return rig->keyCatcher; };
    table.SetKeyCatcher = [](int bits) { rig->keyCatcher = bits; };
    table.ClientStateInto = [](UIClientState& state) { state = rig->client; };
    table.ConfigStringInto = [](int index, char* buffer, int size) -> int {
        CopyOut(rig->configStrings[index], buffer, size);
        return buffer[0] != '\0';
    };
}

void UiRig::OfferServers(UIImportTable& table) {
    table.LoadServerCache = table.SaveServerCache = [] {};
    table.ResetPings = [](int) {};
    table.UpdateVisiblePings = [](int) { return static_cast<int>(rig->pingFrames-- > 0); };
    table.ServerCount = [](int source) {
        return rig->listArrived || source == kSourceFavorites ? static_cast<int>(rig->servers.size()) : -1;
    };
    table.ServerPing = [](int, int index) { return ServerNumber(index, "ping"); };
    table.ServerInfoInto = [](int, int index, char* buffer, int size) {
        CopyOut(rig->servers.at(index).info, buffer, size);
    };
    table.ServerAddressInto = [](int, int index, char* buffer, int size) {
        CopyOut(Info_Find(rig->servers.at(index).info, "addr"), buffer, size);
    };
    table.IsServerVisible = [](int, int index) -> int { return rig->servers.at(index).visible; };
    table.MarkServerVisible = [](int, int index, int visible) {
        if (index != kAllServers) rig->servers.at(index).visible = visible;
        for (size_t i = 0; index == kAllServers && i < rig->servers.size(); ++i) rig->servers[i].visible = visible;
    };
    table.CompareServers = [](int, int column, int reverse, int a, int b) {
        const auto name = [](int index) { return Info_Find(rig->servers.at(index).info, "hostname"); };
        const int order = column == kSortByPing ? std::clamp(ServerNumber(a, "ping") - ServerNumber(b, "ping"), -1, 1)
                                                : B_CompareNoCase(name(a), name(b));
        return reverse ? -order : order;
    };
    table.AddServer = [](int, const char* name, const char* address) {
        rig->addedFavourites.push_back(std::string(name) + " " + address);
        return rig->addServerAnswer;
    };
    table.RemoveServer = [](int, const char* address) { rig->removedFavourites.emplace_back(address); };
    table.ServerStatusInto = [](const char* address, char* buffer, int size) {
        if (buffer) rig->statusAsked.emplace_back(address);
        for (const Server& server : rig->servers) {
            if (!buffer || server.status.empty() || Info_Find(server.info, "addr") != address) continue;
            CopyOut(server.status, buffer, size);
            return 1;
        }
        return 0;
    };
}

UiRig::UiRig() {
    constexpr int kLongerThanAnyWait = 30000;
    rig = this;
    uiBrowser = {};
    uiSelections = {};
    if (latestTime > kClockRestart) latestTime = 0;
    time = latestTime += kLongerThanAnyWait;
    for (const auto offer : {OfferCvars, OfferFiles, OfferMedia, OfferClient, OfferServers}) offer(imports_);
    ui = &UI_BindEngine(&imports_);
}

void UiRig::Start(const std::string& menuFile) {
    disk.files["ui/menus.txt"] = "{ loadmenu { \"ui/test.menu\" } }";
    disk.files["ui/test.menu"] = menuFile;
    ui->Init(false);
    ui->SetActiveMenu(kUIMenuMain);
    ui->MouseEvent(0, 0);
    Frame();
}

void UiRig::StartWithItems(const std::string& items) {
    Start("menuDef { name main fullscreen 1 onESC { setcvar escaped 1 } " + items + " }");
}

void UiRig::Frame(int msec) {
    texts.clear();
    pictures.clear();
    entities.clear();
    scenes.clear();
    ui->Refresh(latestTime = time += msec);
}

void UiRig::Press(int key) {
    ui->KeyEvent(key, false, true);
    ui->KeyEvent(key, false, false);
}

void UiRig::Type(std::string_view text) {
    for (const uint8_t character : text) ui->KeyEvent(character, true, true);
}

void UiRig::Click(int x, int y) {
    ui->MouseEvent(x, y);
    Press(kKeyMouse1);
}

bool UiRig::Command(std::vector<std::string> words) {
    arguments_ = std::move(words);
    return ui->ConsoleCommand(time);
}

void UiRig::Run(const char* script) { Menu_RunOwnScript(*Menus_LookupName("main"), script); }

MenuItem& UiRig::Item(const char* name) { return *Menu_FindItem(*Menus_LookupName("main"), name); }

std::string UiRig::Cvar(std::string_view name) {
    const auto found = cvars_.find(Lowered(name));
    return found == cvars_.end() ? "" : found->second.text;
}

void UiRig::SetCvar(std::string_view name, std::string_view text) {
    StoredCvar& cvar = cvars_[Lowered(name)];
    cvar = {std::string(text), cvar.changes + 1};
}

std::vector<std::string> UiRig::DrawnTexts() const {
    std::vector<std::string> all;
    for (const Text& drawn : texts) all.push_back(drawn.text);
    return all;
}

std::vector<std::string> UiRig::Column(float feeder, int column) const {
    std::vector<std::string> cells;
    ShaderHandle image = 0;
    for (int row = 0; row < UI_FeederRowCount(feeder); ++row) {
        cells.emplace_back(UI_FeederRowText(feeder, row, column, image));
    }
    return cells;
}

void UiRig::AddServer(const std::string& name, int ping, const std::string& more, const std::string& status) {
    servers.push_back(
        {"\\hostname\\" + name + "\\addr\\" + name + ":1\\ping\\" + std::to_string(ping) + "\\sv_maxclients\\8" + more,
         status});
}
