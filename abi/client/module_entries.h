#pragma once

// The classic numbers by which the engine calls into the client game and the user interface. The module loader maps
// them onto CGameExportTable and UIExportTable for a native module.

enum class CGameEntry {
    kInit,
    kShutdown,
    kConsoleCommand,
    kDrawFrame,
    kCrosshairClient,
    kLastAttackerClient,
    kKeyEvent,
    kCursorEvent,
    kSetEventHandling,
    kChatFieldOpened,
    kChatFieldClosed,
    kLastMessageNoticeA,
    kLastMessageNoticeB,
    kPlayerIdentity,
    kChatFieldTop,
    kChatFieldWidth,
    kChatFieldColumns,
    kSetVoiceActivity,
    kGameClock,
};

enum class UIEntry {
    kApiVersion,
    kInit,
    kShutdown,
    kKeyEvent,  ///< Key (with kKeyCharacterFlag for text), down, time.
    kMouseEvent,
    kRefresh,
    kIsFullScreen,
    kSetActiveMenu,
    kConsoleCommand,
    kDrawConnectScreen,
    kReserved,
    kRefreshScreenScale,
    kAnyMenuOpen,
    kForEachMapName,
    kDrawAdvertisementWait,
};
