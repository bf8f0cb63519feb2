// A build without the SDL backend: only the headless run is there.
#include <cstdio>

#include "ClientOptions.h"

int runDesktop(const ClientOptions&) {
    std::fprintf(stderr,
                 "this vegstall was built without its window (VEGSTALL_BUILD_SDL=OFF); use --headless\n");
    return 2;
}

int runGallery(const ClientOptions& options) {
    return runDesktop(options);
}
