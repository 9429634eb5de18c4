// Set-up of the Windows program before main runs, linked into rimeholt.exe alone (the test
// programs keep the streams they are given): its standard streams, wherever it was started
// from (streams_windows.h).
#include "system/streams_windows.h"

namespace {

struct StandardStreams {
    StandardStreams() { rimeholt::setUpStandardStreams(); }
};

const StandardStreams standardStreams;

}  // namespace
