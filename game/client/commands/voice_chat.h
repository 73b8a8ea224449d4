#pragma once

/// Who hears a voice chat.
enum class VoiceChatMode { kAll, kTeam, kPrivate };

void CG_LoadVoiceChatFiles();
/// The commands "vchat", "vtchat" and "vtell".
void CG_HandleVoiceChatCommand(VoiceChatMode mode);
/// `colour` is the character of a colour code.
void CG_QueueVoiceChat(VoiceChatMode mode, bool voiceOnly, int clientNum, char colour, const char* identifier);
void CG_PlayQueuedVoiceChats();
