#pragma once

struct ClientSnapshot;

/// For cl_debugViewAngles. When the server has turned the view, prints whether the pitch that it worked from is the
/// one of the user command that the client sent.
void CL_ReportViewAngleChange(const ClientSnapshot& previous, const ClientSnapshot& next);
