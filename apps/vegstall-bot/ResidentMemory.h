#pragma once
// Resident memory of this process, as the kernel reports it (-1 where /proc is not there). Header-only so
// the bare SDL2 yardstick process can use it without linking anything of ours.
#include <cstdio>

inline long residentKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}
