// The command line of kestrelle-geo: its options, its table of subcommands and
// what a subcommand gives back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kestrelle/geo_point.h"
#include "kestrelle/io/document.h"
#include "kestrelle/io/picture.h"

namespace kestrelle::tool {

// The exit codes, as the help text lists them.
enum ExitCode : int {
    kExitSuccess = 0,
    kExitBadInput = 1,   // malformed input, or a warning under --strict
    kExitUsage = 2,      // unknown subcommand or option, missing or extra argument
    kExitFileError = 3,  // an input cannot be read or the output cannot be written
    kExitNoMemory = 4,   // the work needs more memory than there is
};

enum class Format { Unknown, GeoJson, Wkt, Svg, Png, Text };

// The options of one run, after parsing.
struct Invocation {
    std::vector<std::string> inputs;
    std::string output = "-";
    Format from = Format::Unknown;
    Format to = Format::Unknown;
    bool strict = false;
    bool quiet = false;
    bool vertexMarks = false;
    // draw: fill polygons with their triangles; triangulate: constrained Delaunay.
    bool fillTriangles = false;
    bool delaunay = false;
    int width = 800;
    int height = 600;
    std::string pointsFile;
    bool hasPoint = false;
    CGeoPoint point;
    // Regions read by the nonzero rule rather than even-odd.
    bool nonZero = false;
    // fill: the core's fill-contour builder instead of the region layer's.
    bool classic = false;
};

// A file read for a run: its name as given ("-" for standard input) and contents.
struct LoadedInput {
    std::string name;
    io::Document document;
};

// What a subcommand gives back: a text report or a document of curves (which can
// be written as GeoJSON, WKT, SVG or PNG), and what it had to leave out.
struct CommandResult {
    std::string text;
    io::Document document;
    // Drawn under the result in pictures: the inputs the result came from.
    io::Picture context;
    std::vector<std::string> warnings;
    // Set when the input cannot be processed: reported, exit code 1, nothing written.
    std::string error;
};

enum class ResultKind { Text, Document };

// One subcommand. A new one is one more entry in the table.
struct Subcommand {
    const char* name;
    const char* arguments;
    const char* summary;
    const char* details;
    std::size_t inputCount;
    ResultKind result;
    // Written when neither --to nor the extension of -o names a format.
    Format defaultOutput;
    bool picturesOnly;
    // Takes --points FILE or --point x,y.
    bool takesPoints;
    // Reads its inputs as regions: takes --nonzero.
    bool takesFillRule;
    // Takes --classic.
    bool takesClassic;
    CommandResult (*run)(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                         bool showProgress);
};

// Runs the tool on its arguments and gives the exit code.
int RunCommandLine(int argc, const char* const* argv);

}  // namespace kestrelle::tool
