// kestrelle-geo: curves from GeoJSON and WKT files through the library's operations.
#include <cstdio>
#include <new>

#include "command_line.h"

int main(int argc, char** argv) {
    try {
        return kestrelle::tool::RunCommandLine(argc, argv);
    } catch (const std::bad_alloc&) {
        // Nothing was written: outputs are committed only once complete.
        std::fputs("kestrelle-geo: out of memory; nothing written\n", stderr);
        return kestrelle::tool::kExitNoMemory;
    }
}
