#pragma once

#include "abi/bot/botlib_error.h"
#include "abi/bot/chat.h"

// Lets bots talk, and makes sense of what is said to them. A context is a mask that selects synonyms or templates.

/// Reads the files that all bots share. One that fails only leaves its feature empty.
BotLibError BotChat_Setup();
void BotChat_Shutdown();

/// A handle, or 0.
int BotChat_NewState();
void BotChat_ReleaseState(int handle);
BotLibError BotChat_LoadFile(int handle, const char* fileName, const char* chatName);
/// A ChatGender.
void BotChat_SetGender(int handle, int gender);
void BotChat_SetName(int handle, const char* name, int client);

// The lines that a bot has seen, oldest first.
void BotChat_QueueConsoleLine(int handle, int type, const char* text);
void BotChat_RemoveConsoleLine(int handle, int lineHandle);
/// Copies the oldest, which stays queued, and returns its handle; 0 when there is none.
int BotChat_NextConsoleLine(int handle, ConsoleLine& line);
int BotChat_ConsoleLineCount(int handle);

int BotChat_TypeLineCount(int handle, const char* type);
/// Prepares a line of the type. The texts are its variables; any may be null.
void BotChat_StartTypedChat(int handle, const char* type, int messageContext, const char* text0, const char* text1,
                            const char* text2, const char* text3, const char* text4, const char* text5,
                            const char* text6, const char* text7);
/// Prepares an answer to the message; 0 when there is none. A null text leaves its variable to the reply's template.
int BotChat_PickReply(int handle, const char* message, int messageContext, int variableContext, const char* text0,
                      const char* text1, const char* text2, const char* text3, const char* text4, const char* text5,
                      const char* text6, const char* text7);

int BotChat_PendingLength(int handle);
/// These two use the prepared message up. The send type is a ChatSendType.
void BotChat_Send(int handle, int toClient, int sendType);
void BotChat_TakeMessage(int handle, char* buffer, int size);
