#pragma once

// The client's one kind of sequenced packet: acknowledgements, reliable commands and user commands.

/// cl_nodelta, cl_showSend, cl_maxpackets and cl_packetdup.
void CL_RegisterPacketCvars();

/// The end of CL_SendCmd: writes a packet when the packet rate allows one.
void CL_SendPacketIfDue();
/// Lifts the slow rate of a client that is not in the game, for one packet.
void CL_MakePacketOverdue();
/// Sends one now. Over a network, `repeat` more copies follow it.
void CL_WritePacket(int repeat);

/// The repeats for a packet that nothing will follow for a while.
constexpr int kUrgentPacketRepeats = 2;
