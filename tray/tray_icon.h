#pragma once
// The notification-area icon: its first add and the timer's retry.

// Fills the global record for the state read at start and asks the shell to add the icon.
// The shell's answer is not looked at; the timer retries.
void AddTrayIcon();

// One tick of timer 1: modifies the icon with a fresh record; once the shell accepts, the timer
// stops, and while it refuses (no taskbar yet, or the shell restarted) the icon is added again.
void RetryTrayIcon();
