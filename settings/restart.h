#pragma once
// The restart of Windows that "Save and reboot" offers.

// Asks whether to restart now; on Yes, restarts Windows through RestartWindows. Returns in
// every case; failures are written to standard error.
void AskAndReboot();

// Enables the shutdown privilege of the program's own process and restarts Windows by force.
// Each failed step writes its Error line and ends the routine without a restart.
void RestartWindows();
