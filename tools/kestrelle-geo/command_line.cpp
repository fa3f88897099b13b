/*
 * Turns the argument list into one run of a geometry subcommand and gives back the exit code. The
 * first argument is looked up in a constant table, the others are parsed into an Invocation, and
 * the table entry decides which options, inputs and formats are accepted. Usage and the output
 * path are checked before an input is read; then the inputs are loaded, the entry's function runs
 * on them, and its result is rendered and written. Warnings gather in one list over loading,
 * running and rendering, because --strict can be judged only after the last of these.
 */
#include "command_line.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "documents.h"
#include "kestrelle/files/files.h"
#include "operations.h"

namespace kestrelle::tool {

namespace {

constexpr const char* kTool = "kestrelle-geo";

// Entries are filled in by position, so their order must follow the fields of Subcommand. The four
// flags in a row are picturesOnly, takesPoints, takesFillRule and takesClassic: the compiler would
// accept two of them swapped. In the entry of fill the last two are true, so it takes --nonzero
// and --classic. The order here is also the order in which the help lists the subcommands.
const Subcommand kSubcommands[] = {
    {"info", "FILE", "count features, polygons, rings, holes and vertices; bounds and area",
     "Reports the counts of FILE, its bounds, the area of its polygons (holes\n"
     "subtracted) and how many of its curves are closed. Output is text.",
     1, ResultKind::Text, Format::Text, false, false, false, false, RunInfo},
    {"contains", "CURVES (--points FILE | --point x,y)", "which closed curves contain each point",
     "Tests each point (of the points of FILE, or the one given) against each\n"
     "closed curve of CURVES, numbered from 0 in file order. Prints one line a\n"
     "point: its coordinates and the curves that contain it. Output is text.",
     1, ResultKind::Text, Format::Text, false, true, false, false, RunContains},
    {"crossings", "A B", "the crossing points of every curve of A with every curve of B",
     "Writes one Point feature a crossing, with properties naming the curve of A\n"
     "and the curve of B (numbered from 0 in file order). Pictures draw A and B\n"
     "under the points.",
     2, ResultKind::Document, Format::GeoJson, false, false, false, false, RunCrossings},
    {"subtract", "A B", "each closed curve of A minus every closed curve of B in turn",
     "Subtracts every closed curve of B, in file order, from each closed curve of\n"
     "A. Each feature of A keeps its properties; its curves become the results.",
     2, ResultKind::Document, Format::GeoJson, false, false, false, false, RunSubtract},
    {"difference", "A B", "the region of A minus the region of B",
     "Reads the polygons of each file as one region (even-odd rule, or nonzero\n"
     "with --nonzero) and writes the points of A not in B as one feature of\n"
     "valid polygons: outers counter-clockwise, holes clockwise.",
     2, ResultKind::Document, Format::GeoJson, false, false, true, false, RunDifference},
    {"intersection", "A B", "the points in both the region of A and that of B",
     "Reads the polygons of each file as one region (even-odd rule, or nonzero\n"
     "with --nonzero) and writes the points in both as one feature of valid\n"
     "polygons: outers counter-clockwise, holes clockwise.",
     2, ResultKind::Document, Format::GeoJson, false, false, true, false, RunIntersection},
    {"union", "A B", "the points in the region of A or in that of B",
     "Reads the polygons of each file as one region (even-odd rule, or nonzero\n"
     "with --nonzero) and writes the points in either as one feature of valid\n"
     "polygons: outers counter-clockwise, holes clockwise.",
     2, ResultKind::Document, Format::GeoJson, false, false, true, false, RunUnion},
    {"xor", "A B", "the points in exactly one of the regions of A and B",
     "Reads the polygons of each file as one region (even-odd rule, or nonzero\n"
     "with --nonzero) and writes the points in exactly one of them as one\n"
     "feature of valid polygons: outers counter-clockwise, holes clockwise.",
     2, ResultKind::Document, Format::GeoJson, false, false, true, false, RunXor},
    {"normalise", "FILE", "make each feature's polygons a valid region",
     "Reads the polygons of each feature as a region (even-odd rule, or nonzero\n"
     "with --nonzero), however their rings cross or overlap, and writes it as\n"
     "valid polygons: outers counter-clockwise, holes clockwise, rings touching\n"
     "at points only. Features keep their properties.",
     1, ResultKind::Document, Format::GeoJson, false, false, true, false, RunNormalise},
    {"split", "FILE", "split each closed curve at its self-intersections into loops",
     "Each closed curve that crosses itself becomes its simple loops; one that\n"
     "does not stays as it is. Features keep their properties.",
     1, ResultKind::Document, Format::GeoJson, false, false, false, false, RunSplit},
    {"fill", "FILE", "cut each feature's polygons into hole-free fill contours",
     "Reads the polygons of each feature as a region (even-odd rule, or nonzero\n"
     "with --nonzero) and cuts it into simple pieces without holes that cover it\n"
     "exactly. With --classic, the closed curves of each feature go through the\n"
     "core's fill-contour builder instead. Features keep their properties.",
     1, ResultKind::Document, Format::GeoJson, false, false, true, true, RunFill},
    {"draw", "FILE", "draw the curves as SVG or PNG",
     "Draws every feature in its own colour: polygons filled by the even-odd rule,\n"
     "lines outlined, points as dots; y points up. SVG unless -o ends in .png or\n"
     "--to png is given. --fill draws each feature's polygons as the triangles of\n"
     "triangulate (normalised by the even-odd rule first), each outlined thinly.",
     1, ResultKind::Document, Format::Svg, true, false, false, false, RunDraw},
    {"triangulate", "FILE", "the triangles of each feature's polygons, one polygon a triangle",
     "The polygons of each feature are first normalised by the even-odd rule (so\n"
     "rings may cross and overlap), then triangulated over their own vertices.\n"
     "Writes one Polygon feature a triangle, counter-clockwise, in the order of\n"
     "the features. --delaunay gives the constrained Delaunay triangulation; lines\n"
     "and points are left out. Polygons that cannot be triangulated\n"
     "(coordinates too large for exact arithmetic) are an error, exit code 1.",
     1, ResultKind::Document, Format::GeoJson, false, false, false, false, RunTriangulate},
};

// Shared by the general help and the help of each subcommand, so options that suit only some
// subcommands name them. The defaults told here, such as 800x600, are set in Invocation and must
// be changed in both places.
const char* kCommonOptions =
    "Options:\n"
    "  -o FILE        write the output to FILE ('-': standard output, the default);\n"
    "                 an existing regular file is replaced only once the output is\n"
    "                 complete\n"
    "  --from FORMAT  input format: geojson or wkt (default: by extension, else by\n"
    "                 content); inputs may be '-' for standard input\n"
    "  --to FORMAT    output format: geojson, wkt, svg or png (default: by the\n"
    "                 extension of -o, else GeoJSON; SVG for draw)\n"
    "  --size WxH     picture size in pixels (default 800x600)\n"
    "  --marks        mark every vertex in pictures\n"
    "  --nonzero      read regions by the nonzero rule, not even-odd (region\n"
    "                 subcommands and fill)\n"
    "  --classic      fill: the core's fill-contour builder\n"
    "  --fill         draw: fill each polygon with its triangles, outlined thinly\n"
    "  --delaunay     triangulate, draw --fill: constrained Delaunay triangles\n"
    "  --strict       treat warnings (repaired rings, dropped coordinates or\n"
    "                 properties) as errors\n"
    "  --quiet        no progress bar\n"
    "  --help         this help\n";

// The numbers repeat the values of ExitCode by hand; a change to that enum has to be made here
// too.
const char* kExitCodes =
    "Exit codes:\n"
    "  0  success\n"
    "  1  malformed input (the message names line and column), or a warning under --strict\n"
    "  2  wrong usage: unknown subcommand or option, missing or extra argument\n"
    "  3  an input cannot be read or the output cannot be written\n"
    "  4  the work needs more memory than there is\n";

// Compares whole names and case, so "Union" or "uni" finds nothing. The pointer refers to an entry
// of the constant table and stays valid for the whole run; null means there is no such subcommand.
const Subcommand* FindSubcommand(std::string_view name) {
    for (const Subcommand& subcommand : kSubcommands) {
        if (name == subcommand.name) return &subcommand;
    }
    return nullptr;
}

// The stream is a parameter because the same text serves as an answer on standard output and as a
// complaint on standard error.
void PrintToolHelp(std::FILE* stream) {
    std::fprintf(stream,
                 "Usage: %s SUBCOMMAND [ARGUMENTS] [OPTIONS]\n"
                 "Reads curves from GeoJSON or WKT files and runs the library's operations.\n\n"
                 "Subcommands:\n",
                 kTool);
    for (const Subcommand& subcommand : kSubcommands) {
        // Names are padded to 12 columns, exactly the length of "intersection"; a longer name
        // would push its summary out of line.
        std::fprintf(stream, "  %-12s %s\n", subcommand.name, subcommand.summary);
    }
    std::fprintf(stream, "\n%s %s\n%s",
                 "Help on one subcommand:", "kestrelle-geo SUBCOMMAND --help\n", kCommonOptions);
    std::fprintf(stream, "\n%s", kExitCodes);
}

void PrintSubcommandHelp(const Subcommand& subcommand) {
    std::printf("Usage: %s %s %s [OPTIONS]\n%s.\n\n%s\n\n%s\n%s", kTool, subcommand.name,
                subcommand.arguments, subcommand.summary, subcommand.details, kCommonOptions,
                kExitCodes);
}

// Accepts the text only if the number uses up all of it: "800" passes, while "800px", " 800" and
// an empty text fail. A number too large for int fails through the error code.
bool ParseInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    return read.ec == std::errc() && read.ptr == end;
}

bool ParseDouble(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    // The subtraction keeps out infinities and NaN, which from_chars reads from words such as
    // "inf" and "nan": for these the difference is NaN, which equals nothing, while for a finite
    // number it is 0.
    return read.ec == std::errc() && read.ptr == end && value - value == 0.0;
}

// Splits at the first 'x', so "800x600" gives 800 and 600, while "800x600x2" fails because "600x2"
// is not a whole number. Width and height may already be overwritten when the range check fails,
// so the caller must not go on with them after false.
bool ParseSize(std::string_view text, int& width, int& height) {
    const std::size_t cross = text.find('x');
    return cross != std::string_view::npos && ParseInt(text.substr(0, cross), width) &&
           ParseInt(text.substr(cross + 1), height) && width >= 1 && height >= 1 &&
           width <= io::kMaxPictureSide && height <= io::kMaxPictureSide;
}

// Splits at the first comma, so "1,2,3" fails on its second part "2,3". Spaces around the numbers
// are refused as well, since from_chars skips none. On false, x may already be set.
bool ParsePoint(std::string_view text, CGeoPoint& point) {
    const std::size_t comma = text.find(',');
    return comma != std::string_view::npos && ParseDouble(text.substr(0, comma), point.x) &&
           ParseDouble(text.substr(comma + 1), point.y);
}

// Parses the arguments after the subcommand's name. False with a message.
bool ParseArguments(int argc, const char* const* argv, Invocation& invocation, bool& help,
                    std::string& error) {
    // Options and file names may come in any order. A repeated option overwrites the earlier one,
    // while file names add up in the order given, which matters for A and B in subtract.
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Takes the next argument as the option's value and moves the loop past it. The value is
        // not examined for a leading dash, so "--point -1,2" and "-o -" work. The message can
        // still name the option, because argument keeps referring to it after i moves on.
        const auto value = [&](std::string_view& text) {
            if (i + 1 >= argc) {
                error = "option " + std::string(argument) + " needs a value";
                return false;
            }
            text = argv[++i];
            return true;
        };
        std::string_view text;
        if (argument == "--help" || argument == "-h") {
            // Only noted here, and the loop goes on, so a bad option elsewhere on the line is
            // reported instead of the help.
            help = true;
        } else if (argument == "--strict") {
            invocation.strict = true;
        } else if (argument == "--quiet") {
            invocation.quiet = true;
        } else if (argument == "--marks") {
            invocation.vertexMarks = true;
        } else if (argument == "--nonzero") {
            invocation.nonZero = true;
        } else if (argument == "--classic") {
            invocation.classic = true;
        } else if (argument == "--fill") {
            invocation.fillTriangles = true;
        } else if (argument == "--delaunay") {
            invocation.delaunay = true;
        } else if (argument == "-o" || argument == "--output") {
            if (!value(text)) return false;
            invocation.output = std::string(text);
        } else if (argument == "--from" || argument == "--to") {
            if (!value(text)) return false;
            const Format format = FormatOfName(std::string(text));
            const bool input = argument == "--from";
            // Input can be read only as GeoJSON or WKT, so "--from svg" is refused here. For --to
            // any known name passes, and whether the subcommand can write that format is left to
            // CheckUsage.
            if (input ? format != Format::GeoJson && format != Format::Wkt
                      : format == Format::Unknown) {
                error =
                    "unknown format for " + std::string(argument) + ": '" + std::string(text) + "'";
                return false;
            }
            (input ? invocation.from : invocation.to) = format;
        } else if (argument == "--size") {
            if (!value(text)) return false;
            if (!ParseSize(text, invocation.width, invocation.height)) {
                error = "--size wants WIDTHxHEIGHT in pixels (1 to " +
                        std::to_string(io::kMaxPictureSide) + " each), not '" + std::string(text) +
                        "'";
                return false;
            }
        } else if (argument == "--points") {
            if (!value(text)) return false;
            invocation.pointsFile = std::string(text);
        } else if (argument == "--point") {
            if (!value(text)) return false;
            if (!ParsePoint(text, invocation.point)) {
                error =
                    "--point wants x,y with two finite numbers, not '" + std::string(text) + "'";
                return false;
            }
            invocation.hasPoint = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // A lone "-" is a single character and so does not get here: it counts as an input,
            // standing for standard input.
            error = "unknown option '" + std::string(argument) + "'";
            return false;
        } else {
            invocation.inputs.emplace_back(argument);
        }
    }
    return true;
}

// The output format by --to, else the -o extension, else the subcommand's default.
Format ChooseOutputFormat(const Subcommand& subcommand, const Invocation& invocation) {
    if (invocation.to != Format::Unknown) return invocation.to;
    // A text report stays text whatever the output is called: info with "-o report.json" still
    // writes plain text. Only an explicit --to can ask for something else, and CheckUsage then
    // refuses it.
    if (subcommand.result == ResultKind::Text) return Format::Text;
    const Format byName =
        invocation.output == "-" ? Format::Unknown : FormatOfPath(invocation.output);
    // The extension .txt names no format for a document, so union with "-o out.txt" falls through
    // to the default, GeoJSON.
    if (byName != Format::Unknown && byName != Format::Text) return byName;
    return subcommand.defaultOutput;
}

// Compares the parsed options with what the table entry allows and stops at the first mismatch, so
// one message is given a run. The format must be the one picked by ChooseOutputFormat, since the
// default of the subcommand is judged here too.
bool CheckUsage(const Subcommand& subcommand, const Invocation& invocation, Format format,
                std::string& error) {
    if (invocation.inputs.size() != subcommand.inputCount) {
        error = std::string(subcommand.name) + " takes " + subcommand.arguments + "; got " +
                std::to_string(invocation.inputs.size()) + " file argument(s)";
        return false;
    }
    const bool textFormat = format == Format::Text;
    // Text goes only with text reports and the other formats only with documents; the two sides
    // differ when they are mixed. So "info --to svg" and "union --to text" both fail here.
    if (textFormat != (subcommand.result == ResultKind::Text)) {
        error = std::string(subcommand.name) + " cannot write " + FormatName(format);
        return false;
    }
    // Documents in general may be written as GeoJSON or WKT, which is why draw needs a test of its
    // own to refuse them.
    if (subcommand.picturesOnly && format != Format::Svg && format != Format::Png) {
        error = std::string(subcommand.name) + " writes SVG or PNG, not " + FormatName(format);
        return false;
    }
    const bool wantsPoints = subcommand.takesPoints;
    // Counts the ways in which points were given: with both --points and --point the sum is 2,
    // with neither it is 0, and a subcommand that takes points accepts only 1.
    const int pointSources =
        (invocation.hasPoint ? 1 : 0) + (invocation.pointsFile.empty() ? 0 : 1);
    if (wantsPoints && pointSources != 1) {
        error =
            std::string(subcommand.name) + " needs exactly one of --points FILE and --point x,y";
        return false;
    }
    if (!wantsPoints && pointSources != 0) {
        error = std::string(subcommand.name) + " takes no --points or --point";
        return false;
    }
    // The fill rule belongs to subcommands that read regions, and --classic bypasses that reading.
    // So fill takes either option, but "fill --classic --nonzero" is refused here, with --classic
    // named in the message.
    if (invocation.nonZero && (!subcommand.takesFillRule || invocation.classic)) {
        error = std::string(subcommand.name) + (invocation.classic ? " --classic" : "") +
                " takes no --nonzero";
        return false;
    }
    if (invocation.classic && !subcommand.takesClassic) {
        error = std::string(subcommand.name) + " takes no --classic";
        return false;
    }
    return true;
}

// Hands the code back, so that a caller can print its message and return in one statement.
// Messages go to standard error and do not mix with results on standard output.
int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kTool, message.c_str());
    return code;
}

// Reads the inputs, then the points file of contains, in that order.
int LoadInputs(const Invocation& invocation, std::vector<LoadedInput>& inputs,
               std::vector<std::string>& warnings, std::string& error) {
    std::vector<std::string> names = invocation.inputs;
    // The points file goes last, so the inputs before it keep their positions: for contains, the
    // curves are at index 0 and the points at index 1. With --point there is no second entry, and
    // the point is taken from the Invocation.
    if (!invocation.pointsFile.empty()) names.push_back(invocation.pointsFile);
    inputs.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The first input that fails ends the loading, and its code tells an unreadable file (3)
        // from malformed content (1).
        const int code = LoadDocument(names[i], invocation, inputs[i], warnings, error);
        if (code != kExitSuccess) return code;
    }
    return kExitSuccess;
}

// Renders the result, reports the warnings (errors under --strict, and then nothing
// is written) and writes the output.
int Deliver(const CommandResult& result, Format format, const Invocation& invocation,
            std::vector<std::string>& warnings) {
    std::string bytes;
    std::string error;
    // Rendering comes before the warnings are looked at because it can add some of its own, as WKT
    // output does. With the check of --strict first, those would slip through.
    if (!RenderResult(result, format, invocation, bytes, warnings, error)) {
        return Fail(kExitFileError, error);
    }
    // Every warning is printed, even under --strict, so that all of them can be dealt with in one
    // go; the refusal follows after the list.
    for (const std::string& warning : warnings) {
        std::fprintf(stderr, "%s: %s: %s\n", kTool, invocation.strict ? "error" : "warning",
                     warning.c_str());
    }
    if (invocation.strict && !warnings.empty()) {
        return Fail(kExitBadInput, "warnings are errors under --strict: nothing written");
    }
    // The output is opened only now, with the whole result in memory, so a run that failed earlier
    // leaves an existing file as it was.
    const int code = WriteOutput(invocation.output, bytes, error);
    return code == kExitSuccess ? code : Fail(code, error);
}

// Runs the steps from cheap to costly: usage, terminal and output path first, then reading,
// computing and writing. Each failure returns at once with its own exit code.
int RunSubcommand(const Subcommand& subcommand, const Invocation& invocation) {
    const Format format = ChooseOutputFormat(subcommand, invocation);
    std::string error;
    if (!CheckUsage(subcommand, invocation, format, error)) {
        return Fail(kExitUsage, error + " (see: " + kTool + " " + subcommand.name + " --help)");
    }
    // Reached for example by "draw FILE --to png" without -o. With standard output sent to a file
    // or a pipe, isatty does not give 1 and the PNG is written there.
    if (format == Format::Png && invocation.output == "-" && isatty(STDOUT_FILENO) == 1) {
        return Fail(kExitUsage, "a PNG is not written to a terminal: give -o FILE");
    }
    // A refused output is reported before any work is done.
    std::string target;
    if (invocation.output != "-" && !files::ResolveOutputPath(invocation.output, target, error)) {
        return Fail(kExitFileError, error);
    }
    std::vector<std::string> warnings;
    std::vector<LoadedInput> inputs;
    const int loaded = LoadInputs(invocation, inputs, warnings, error);
    if (loaded != kExitSuccess) return Fail(loaded, error);
    const CommandResult result = subcommand.run(invocation, inputs, !invocation.quiet);
    // An error from the subcommand counts as bad input, exit code 1, and returns before anything
    // is rendered or written.
    if (!result.error.empty()) return Fail(kExitBadInput, result.error);
    // Appended after the warnings from loading, so they are reported in the order in which the
    // work was done.
    warnings.insert(warnings.end(), result.warnings.begin(), result.warnings.end());
    return Deliver(result, format, invocation, warnings);
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv) {
    // A call without arguments is wrong usage, so the help goes to standard error with code 2;
    // help that was asked for goes to standard output with code 0.
    if (argc < 2) {
        PrintToolHelp(stderr);
        return kExitUsage;
    }
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h" || first == "help") {
        PrintToolHelp(stdout);
        return kExitSuccess;
    }
    const Subcommand* subcommand = FindSubcommand(first);
    if (subcommand == nullptr) {
        return Fail(kExitUsage,
                    "unknown subcommand '" + std::string(first) + "' (see: " + kTool + " --help)");
    }
    Invocation invocation;
    bool help = false;
    std::string error;
    // Skips the program's name and the subcommand, so parsing starts at the first argument after
    // them.
    if (!ParseArguments(argc - 2, argv + 2, invocation, help, error)) {
        return Fail(kExitUsage, error + " (see: " + kTool + " " + subcommand->name + " --help)");
    }
    // Comes before the usage check, so "union --help" works without its two files.
    if (help) {
        PrintSubcommandHelp(*subcommand);
        return kExitSuccess;
    }
    return RunSubcommand(*subcommand, invocation);
}

}  // namespace kestrelle::tool
