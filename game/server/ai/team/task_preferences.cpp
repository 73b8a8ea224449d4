#include "game/server/ai/team/task_preferences.h"

#include <string_view>

#include "abi/game/limits.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"

namespace {

/// A longer name is cut to fit, and then never equals the client's name again.
constexpr size_t kPreferenceNameSize = 36;

struct TaskPreference {
    char name[kPreferenceNameSize];  ///< The client's name when the preference was stored.
    int preference;
};

TaskPreference taskPreferences[kMaxClients];
bool declinedLeader[kMaxClients];

}  // namespace

int BotTaskPreference(int client) {
    if (!IsClientNumber(client)) return 0;
    char name[kBotNameSize];
    ClientName(client, name, sizeof(name));
    const TaskPreference& stored = taskPreferences[client];
    return std::string_view(name) == stored.name ? stored.preference : 0;
}

void BotSetTaskPreference(int client, int preference) {
    if (!IsClientNumber(client)) return;
    TaskPreference& stored = taskPreferences[client];
    ClientName(client, stored.name, sizeof(stored.name));
    stored.preference = preference;
}

bool BotDeclinedLeader(int client) { return IsClientNumber(client) && declinedLeader[client]; }

void BotSetDeclinedLeader(int client, bool declined) {
    if (IsClientNumber(client)) declinedLeader[client] = declined;
}
