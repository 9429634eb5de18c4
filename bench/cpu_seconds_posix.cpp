/*
 * Adds the user and system time that getrusage gives for the process, each as seconds plus
 * millionths.
 */
#include <sys/resource.h>

#include "figures.h"

namespace rimeholt::bench {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace rimeholt::bench
