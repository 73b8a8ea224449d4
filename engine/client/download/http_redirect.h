#pragma once

// Fetches a pak that the server needs from the web address that it gives. Every failure is a drop error.

/// Whether the HTTP library can be used.
bool CL_cURL_Init();
/// Gives the client's slot on the server up meanwhile, unless the server lets it stay.
void CL_cURL_BeginDownload(const char* localName, const char* url);
bool CL_cURL_InProgress();
/// Once a frame while it is in progress. When the pak is there, goes on to the next.
void CL_cURL_PerformDownload();
/// Stops the transfer, and deletes what it has written.
void CL_cURL_Cleanup();
