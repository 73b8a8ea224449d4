#pragma once

#include <map>
#include <string>
#include <vector>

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

    const UIExportTable* ui;
    FakeBotHost disk;
    ModuleGlConfig video = {.videoWidth = 640, .videoHeight = 480};
    UIClientState client{};
    std::map<int, std::string> configStrings;
    std::map<int, std::string> bindings;
    std::vector<Server> servers;
    int keyCatcher = 0;
    int time;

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
