#pragma once

struct ServerClient;

/// Takes the rate and the snapshot interval from the client's user info. With `updateIdentity` it also takes the name,
/// and overwrites the keys that only the server may set. With `runFilter` it drops a client that the filter refuses.
void SV_ApplyClientUserinfo(ServerClient& client, bool updateIdentity, bool runFilter);
