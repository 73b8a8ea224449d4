#pragma once

// The client's one kind of sequenced packet: acknowledgements, reliable commands and user commands.

/// cl_nodelta, cl_showSend, cl_maxpackets and cl_packetdup.
void CL_RegisterPacketCvars();

/// The end of CL_SendCmd: writes a packet when the packet rate allows one.
void CL_SendPacketIfDue();
/// Sends one now. Over a network, `repeat` more copies follow it.
void CL_WritePacket(int repeat);
