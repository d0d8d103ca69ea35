// The host's service proxy: commands to the host's services, such as "the alert list changed".
#pragma once

// Sends a command to the host's services; returns 1 when the command was taken.
int LMSCall(const char* target, int id, int command, const char* argument);
