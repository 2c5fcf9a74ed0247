#pragma once
// The command line's exit codes, those of BSD's sysexits.h where one fits, so that scripts can
// tell the cases apart.
inline constexpr int ExitDone = 0;
inline constexpr int ExitProblemsFound = 1;
inline constexpr int ExitChangesPending = 2;
inline constexpr int ExitUsage = 64;
inline constexpr int ExitUnreadable = 65;
inline constexpr int ExitNotFound = 66;
inline constexpr int ExitCannotWrite = 73;
inline constexpr int ExitGameRunning = 75;
