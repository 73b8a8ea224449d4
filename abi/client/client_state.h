#pragma once

#include <cstdint>

/// How far the client has come on its way into a game. The order matters: states are compared.
enum ClientConnectionState : int32_t {
    CONN_UNINITIALISED,  ///< Before start-up and after shut-down.
    CONN_DISCONNECTED,
    CONN_RESERVED,     ///< Never entered.
    CONN_CONNECTING,   ///< Asking the server for a challenge.
    CONN_CHALLENGING,  ///< Sending the challenge back with the user info.
    CONN_CONNECTED,    ///< The channel is open; waiting for the game state, or downloading.
    CONN_LOADING,      ///< The client game is initialising.
    CONN_PRIMED,       ///< Loaded; waiting for the first snapshot.
    CONN_ACTIVE,       ///< In the game.
    CONN_CINEMATIC,    ///< A full-screen cinematic plays.
};

/// Modules lay out their 2D drawing on a screen of this size.
constexpr int kVirtualScreenWidth = 640;
constexpr int kVirtualScreenHeight = 480;
/// The middle of the virtual screen across.
constexpr float kVirtualScreenCentreX = kVirtualScreenWidth / 2.0f;
