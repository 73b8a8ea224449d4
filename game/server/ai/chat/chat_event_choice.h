#pragma once

// Which line of the chat file a death or a kill calls for. The draws are fractions from 0 to 1.

/// What a chat line names beside the bot.
enum class ChatSubject { kOpponent, kKiller, kKillerAndWeapon };

struct EventChat {
    const char* type;
    ChatSubject subject;
};

/// The death chat for how the bot died, when no team mate killed it.
EventChat BotDeathChatChoice(int meansOfDeath, bool suicide, bool kamikazeLines, float coin, float insultDraw,
                             float insultTrait);
/// The kill chat for how the bot killed its victim, when the victim is not a team mate.
const char* BotKillChatChoice(int meansOfDeath, bool kamikazeLines, float insultDraw, float insultTrait);
/// The chat at the end of a level, by where the bot stands.
const char* BotLevelEndChatChoice(bool leads, bool someoneBehind);

/// The weapon that a means of death stands for, or "[unknown weapon]".
const char* BotWeaponNameOfDeath(int meansOfDeath);
/// One of the weapons, for a draw from 0 to 1.
const char* BotPickWeaponName(float draw);
