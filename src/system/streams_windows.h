// Where the Windows program's standard output and standard error go. The program is built
// for the GUI subsystem, so Explorer opens no console beside the game's window; started
// from a console, from Explorer, a shortcut or a drop, it gets no standard streams at all.
// startup_windows.cpp, linked into rimeholt.exe alone, calls this before main runs.
#pragma once

namespace rimeholt {

// Gives each stream the program was started without a place where its lines are read:
// the console it was started from, if any (in UTF-8 for the run, whatever the console's
// code page, which is put back at the end); else a temporary file whose text is shown in
// one message box when the program ends, whichever way it ends (a return from main,
// std::exit). Streams the program was given (a pipe, a file) stay as they are. Both are
// put in binary mode: a line ends in "\n" alone, the same bytes as on Linux.
void setUpStandardStreams();

}  // namespace rimeholt
