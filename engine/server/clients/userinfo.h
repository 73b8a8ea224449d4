#pragma once

#include <string_view>

struct ServerClient;

/// Takes the rate and the snapshot interval from the client's user info. With `updateIdentity` it also takes the name,
/// and overwrites the keys that only the server may set. With `runFilter` it drops a client that the filter refuses.
void SV_ApplyClientUserinfo(ServerClient& client, bool updateIdentity, bool runFilter);

/// Replaces a client's user info at its own request, and tells the game; a little later if it asks too often.
void SV_ChangeClientUserinfo(ServerClient& client, std::string_view userinfo);
void SV_ApplyDeferredUserinfo();
