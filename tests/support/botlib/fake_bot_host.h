#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "abi/bot/botlib_host.h"

/// Stands in for the server while it lives: files in memory, prints and commands recorded, and an empty map.
class FakeBotHost {
public:
    FakeBotHost();
    ~FakeBotHost();

    /// What has been printed since the last call, with "warning: ", "error: " or "fatal: " in front where it applies.
    std::string TakePrinted();

    std::map<std::string, std::string> files;
    bool diskIsFull = false;
    /// Each as "<client>: <text>".
    std::vector<std::string> commands;
    std::string entityText;
    /// May change a trace that has hit nothing.
    std::function<void(BotLibTrace& trace, Vec3 start, Vec3 end)> obstruct;
    int milliseconds = 0;
    int zoneBlocksInUse = 0;

private:
    struct OpenFile {
        std::string* contents;
        size_t position;
    };

    static BotLibImportTable Imports();

    std::string printed_;
    std::vector<OpenFile> openFiles_;
    std::vector<void*> hunk_;
};
