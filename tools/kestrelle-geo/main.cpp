// kestrelle-geo: curves from GeoJSON and WKT files through the library's operations.
#include "command_line.h"

int main(int argc, char** argv) { return kestrelle::tool::RunCommandLine(argc, argv); }
