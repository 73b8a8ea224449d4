#pragma once

struct ClientSnapshot;
struct msg_t;

/// Decodes a snapshot and, when its base was still there, makes it the current one.
void CL_ParseSnapshot(msg_t& msg);

/// The stored snapshot of a message; null when there was none, or it has been overwritten. A message that has not
/// arrived yet is a drop error.
const ClientSnapshot* CL_GetSnapshot(int messageNum);
