#pragma once

// The scripts that run by themselves at start-up, in this order.

constexpr char kDefaultConfig[] = "default.cfg";
/// The one that the game writes.
constexpr char kSavedConfig[] = "bzconfig.cfg";
/// Read in its place until that exists.
constexpr char kLegacySavedConfig[] = "b3config.cfg";
/// The settings that the retail game keeps with the player's account.
constexpr char kReplicatedConfig[] = "repconfig.cfg";
constexpr char kUserConfig[] = "autoexec.cfg";

constexpr const char* kStartupScripts[] = {kDefaultConfig, kSavedConfig, kLegacySavedConfig, kReplicatedConfig,
                                           kUserConfig};
