// The program's spine: process start, the start routine, single instance, teardown.
//
// RunProgram is the whole life of the process on the UI thread: the toolkit's start, the start
// routine, the message loop until the main window is gone, the teardown (which also writes
// store changes that a failed write left held in memory). The program-wide values below are
// set by the start routine and read (UI thread only) by the rest of the program.
//
// The first run writes the per-user marker under the user's application-data folder and a
// shortcut on the user's desktop; tests of voru.exe redirect both folders with the
// environment variables VORU_TEST_APPDATA and VORU_TEST_DESKTOP (runtime/files.h).
#pragma once

#include <string>
#include <vector>


namespace voru {

// The build's release date (20 July 2015), compared with the newest published version.
extern double ReleaseDate;

// True when another instance runs; it has then been brought to the front. The first instance
// keeps the named event "VexoraWindow" for the life of its process.
bool ActivateRunningInstance();

// Command-line launch, single instance, first run, shared values, main window. Returns the
// process exit code (always 0).
int StartRoutine(const std::vector<std::string>& args);

// The whole process: returns the exit code.
int RunProgram();

}  // namespace voru
