#pragma once

#include "base/bytes/byte_reader.h"

// A demo is the server's messages as this client received them.

void CL_Record_f();
void CL_StopRecord_f();
/// Appends the server message that has just been parsed, when a recording wants it.
void CL_RecordServerMessage(ByteSpan message);
/// The same for a message of the demo that is playing, which is written anew.
void CL_RecordPlayedMessage();
/// Once a frame: starts and stops the recordings of cl_autoRecordDemo.
void CL_RunAutoRecord();

void CL_PlayDemo_f();
/// Parses the next stored message, or ends the demo.
void CL_ReadDemoMessage();
void CL_ClosePlayedDemo();

enum RecordingIndicator { kIndicatorHidden, kIndicatorDetailed, kIndicatorCompact };
/// A RecordingIndicator. Also keeps the two cvars that choose it equal.
int CL_RecordingIndicatorMode();
/// Makes the present values of the two count as seen.
void CL_LatchRecordingIndicator();
