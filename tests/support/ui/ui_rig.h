#pragma once

#include <map>
#include <string>
#include <vector>

#include "abi/client/server_browser.h"
#include "abi/client/ui_api.h"
#include "game/menu/menus.h"
#include "tests/support/botlib/fake_bot_host.h"

/// The user interface on a recording import table, with the real precompiler behind it. Every character is
/// kCharacterWidth pixels wide, and the screen is 640 x 480 unless `video` is changed before the start.
class UiRig {
public:
    static constexpr int kCharacterWidth = 8;

    struct Text {
        std::string text;
        float x, y;
    };
    struct Picture {
        std::string shader;
        MenuRect rect;
    };
    struct Server {
        std::string info;    ///< With its "addr" and its "ping".
        std::string status;  ///< Empty for one that never answers.
        bool visible = true;
    };

    UiRig();

    /// Starts the module with this as its only menu file, and opens the menu "main".
    void Start(const std::string& menuFile);
    /// The same with one full-screen menu that holds these items.
    void StartWithItems(const std::string& items);
    /// Forgets what has been drawn, and draws the next frame.
    void Frame(int msec = 16);
    void Press(int key);
    void Type(std::string_view text);
    void Click(int x, int y);
    bool Command(std::vector<std::string> words);
    /// Runs a script of the menu "main".
    void Run(const char* script);

    /// Of the menu "main".
    MenuItem& Item(const char* name);
    std::string Cvar(std::string_view name);
    void SetCvar(std::string_view name, std::string_view text);
    std::vector<std::string> DrawnTexts() const;
    /// The texts of one column of a feeder's rows.
    std::vector<std::string> Column(float feeder, int column = 0) const;
    /// A server that answers with this ping, at the address "name:1", with eight slots and `more` in its info.
    void AddServer(const std::string& name, int ping, const std::string& more = "", const std::string& status = "");

    const UIExportTable* ui;
    FakeBotHost disk;
    ModuleGlConfig video = {.videoWidth = 640, .videoHeight = 480};
    UIClientState client{};
    std::map<int, std::string> configStrings;
    std::map<int, std::string> bindings;
    std::vector<Server> servers;
    /// While false, the engine has no list yet for any source but the favourites.
    bool listArrived = true;
    /// How many more frames the engine goes on pinging.
    int pingFrames = 0;
    AddServerResult addServerAnswer = kServerAdded;
    /// "name address" of each server offered to the favourites, and the address of each one removed.
    std::vector<std::string> addedFavourites, removedFavourites;
    /// The address of each status reply that the module asked for.
    std::vector<std::string> statusAsked;
    int keyCatcher = 0;
    int time;

    /// "old new offset" of each shader remapping.
    std::vector<std::string> remapped;
    std::string printed;
    std::string executed;
    std::vector<Text> texts;
    std::vector<Picture> pictures;
    std::vector<refEntity> entities;
    std::vector<SceneDef> scenes;

private:
    struct StoredCvar {
        std::string text;
        int changes = 0;
    };

    static void OfferCvars(UIImportTable& table);
    static void OfferFiles(UIImportTable& table);
    static void OfferMedia(UIImportTable& table);
    static void OfferClient(UIImportTable& table);
    static void OfferServers(UIImportTable& table);
    static int Handle(std::string_view name);

    UIImportTable imports_{};
    std::map<std::string, StoredCvar> cvars_;
    std::vector<std::string> names_ = {""};
    std::vector<std::string> arguments_;
    bool overstrike_ = false;
};
