#pragma once

#include <string_view>

#include "abi/net/address.h"

struct ServerClient;

// What the server tells browsers. The challenge is any word of the asker's, and comes back with the answer.

void SV_AnswerInfoQuery(const net_address_t& from, std::string_view challenge);
void SV_AnswerStatusQuery(const net_address_t& from, std::string_view challenge);

struct ClientCount {
    int humans;
    int bots;
};
ClientCount SV_CountClients();
int SV_ScoreOf(const ServerClient& client);
