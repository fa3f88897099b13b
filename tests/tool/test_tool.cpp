// The kestrelle-geo program, run as a user runs it: help, exit codes, malformed
// inputs, the written-file rule and each subcommand on small shapes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "png_pixels.h"
#include "run_program.h"

namespace {

using kestrelle::testing::PngPixels;
using kestrelle::testing::ProgramRun;
using kestrelle::testing::ReadWholeFile;
using kestrelle::testing::RunProgram;
using kestrelle::testing::ScratchFolder;
using kestrelle::testing::WriteWholeFile;

// Puts the program's path in front as argv[0], which is why the arguments are taken by value. The
// input is the path of a file to connect to standard input, not the text itself; left empty, the
// program reads /dev/null.
ProgramRun Tool(std::vector<std::string> arguments, const std::string& input = "") {
    arguments.insert(arguments.begin(), KESTRELLE_GEO_PATH);
    return RunProgram(arguments, input);
}

// lstat does not follow links, so even a dangling symbolic link left at the path counts as
// existing.
bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Two squares of area 4. They overlap in the unit square from (1, 1) to (2, 2), and their outlines
// cross at (2, 1) and (1, 2); the expected areas and points further down follow from this.
constexpr const char* kSquares = "POLYGON ((0 0, 2 0, 2 2, 0 2, 0 0))\n";
constexpr const char* kShiftedSquare = "POLYGON ((1 1, 3 1, 3 3, 1 3, 1 1))\n";

TEST(ToolHelp, ListsSubcommandsAndExitCodes) {
    const ProgramRun run = Tool({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* name :
         {"info", "contains", "crossings", "subtract", "split", "fill", "draw", "difference",
          "intersection", "union", "xor", "normalise", "triangulate"}) {
        // The two spaces before and the one after tie the match to an entry in the list, so a name
        // that merely occurs inside a longer word or at the start of one does not count.
        EXPECT_NE(run.out.find(std::string("  ") + name + " "), std::string::npos) << name;
    }
    EXPECT_NE(run.out.find("Exit codes:"), std::string::npos);
}

TEST(ToolHelp, EachSubcommandHasItsOwn) {
    for (const char* name :
         {"info", "contains", "crossings", "subtract", "split", "fill", "draw", "difference",
          "intersection", "union", "xor", "normalise", "triangulate"}) {
        const ProgramRun run = Tool({name, "--help"});
        EXPECT_EQ(run.exitCode, 0) << name;
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test: the usage line must come first in the output.
        EXPECT_EQ(run.out.rfind(std::string("Usage: kestrelle-geo ") + name, 0), 0u) << run.out;
        EXPECT_NE(run.out.find("Exit codes:"), std::string::npos) << name;
    }
}

// One row of the usage table. The name becomes part of the test's name, so it must be unique in
// the table and made of letters and digits; error is a piece of text that standard error must
// contain, not the whole message.
struct Usage {
    const char* name;
    std::vector<std::string> arguments;
    const char* error;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; without it
// a failure would print the struct as raw bytes.
void PrintTo(const Usage& c, std::ostream* out) { *out << c.name; }

class ToolUsage : public ::testing::TestWithParam<Usage> {};

// The files named in the rows are not created here. An input that cannot be read gives exit code 3
// in the malformed-input table, so the 2 expected here also shows that the arguments are judged
// before any file is opened.
TEST_P(ToolUsage, IsRefusedWithExitCode2) {
    const ProgramRun run = Tool(GetParam().arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find(GetParam().error), std::string::npos) << run.err;
}

// The rows cover a wrong subcommand or option, a missing value or input, values that do not parse,
// and options that are valid elsewhere but not for this subcommand. The last kind can depend on a
// pair: fill takes --nonzero and --classic singly, as the region table shows, but not together.
// The lambda turns the row's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolUsage,
    ::testing::Values(
        Usage{"NoArguments", {}, "Usage:"},
        Usage{"UnknownSubcommand", {"explode"}, "unknown subcommand 'explode'"},
        Usage{"UnknownOption", {"info", "a.wkt", "--fast"}, "unknown option '--fast'"},
        Usage{"MissingInput", {"subtract", "a.wkt"}, "subtract takes A B"},
        Usage{"MissingValue", {"draw", "a.wkt", "-o"}, "option -o needs a value"},
        Usage{"BadSize", {"draw", "a.wkt", "--size", "0x10"}, "--size wants"},
        Usage{"BadFormat", {"fill", "a.wkt", "--to", "pdf"}, "unknown format"},
        Usage{"ContainsWithoutPoints", {"contains", "a.wkt"}, "exactly one of"},
        Usage{"BadPoint", {"contains", "a.wkt", "--point", "1,nan"}, "--point wants"},
        Usage{"DrawAsWkt", {"draw", "a.wkt", "--to", "wkt"}, "writes SVG or PNG"},
        Usage{"UnionOfOne", {"union", "a.wkt"}, "union takes A B"},
        Usage{"NonZeroForSplit", {"split", "a.wkt", "--nonzero"}, "split takes no --nonzero"},
        Usage{"ClassicForUnion",
              {"union", "a.wkt", "b.wkt", "--classic"},
              "union takes no --classic"},
        Usage{"NonZeroForClassicFill",
              {"fill", "a.wkt", "--classic", "--nonzero"},
              "fill --classic takes no --nonzero"}),
    [](const ::testing::TestParamInfo<Usage>& param) { return param.param.name; });

// One row of an input that must be refused. A null contents leaves the file out, while an empty
// string creates a file of zero bytes; the two expect different errors. Exit code 1 goes with
// contents that cannot be used, 3 with a path that cannot be read.
struct MalformedInput {
    const char* name;
    const char* file;
    const char* contents;  // nullptr: no such file
    int exitCode;
    const char* error;
};

void PrintTo(const MalformedInput& c, std::ostream* out) { *out << c.name; }

class ToolMalformedInput : public ::testing::TestWithParam<MalformedInput> {};

TEST_P(ToolMalformedInput, GivesItsErrorAndWritesNothing) {
    const ScratchFolder scratch;
    const MalformedInput& c = GetParam();
    const std::string input = scratch.Path(c.file);
    // The folder case is picked by the row's name, and its contents are ignored. Renaming that row
    // would make an empty file instead of a folder, and the expected exit code 3 would no longer
    // fit.
    if (std::string(c.name) == "Folder") {
        ASSERT_EQ(mkdir(input.c_str(), 0700), 0);
    } else if (c.contents != nullptr) {
        WriteWholeFile(input, c.contents);
    }
    // The scratch folder is new, so if this file exists afterwards, the run itself must have
    // written it.
    const std::string output = scratch.Path("out.geojson");
    const ProgramRun run = Tool({"fill", input, "-o", output});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(output));
}

// Positions in the messages count from 1. In Truncated the second line holds the 8 characters
// {"type": so column 9 is just past its end. In BadNumber column 35 is the bracket after the lone
// minus sign, where a digit was due. In NaN column 8 is the N, after "POINT (". WrongNesting has
// one array level too few for a MultiPolygon, so a bare number stands where a position is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolMalformedInput,
    ::testing::Values(
        MalformedInput{
            "Truncated", "a.geojson",
            "{\"type\":\"FeatureCollection\",\"features\":[\n{\"type\":", 1,
            "line 2, column 9: malformed JSON: expected a JSON value, found the end of the file"},
        MalformedInput{"BadNumber", "a.geojson", R"({"type":"Point","coordinates":[1,-]})", 1,
                       "line 1, column 35: malformed JSON: expected a digit in the number"},
        MalformedInput{"WrongNesting", "a.geojson",
                       R"({"type":"MultiPolygon","coordinates":[[[0,0],[1,0],[1,1],[0,0]]]})", 1,
                       "expected a position [x, y]"},
        MalformedInput{"NaN", "a.wkt", "POINT (NaN 1)", 1,
                       "line 1, column 8: expected a finite number"},
        MalformedInput{"RingOfThree", "a.wkt", "POLYGON ((0 0, 1 1, 0 0))", 1,
                       "expected a ring of at least 4 positions, found 3"},
        MalformedInput{"Empty", "a.geojson", "", 1, "the file is empty"},
        MalformedInput{"Missing", "none.geojson", nullptr, 3, "cannot read"},
        MalformedInput{"Folder", "folder.geojson", "", 3, "it is a folder"}),
    [](const ::testing::TestParamInfo<MalformedInput>& param) { return param.param.name; });

// The same input is run twice, first leniently and then with --strict, to show that the option
// turns the warning into a failure. Each run has its own output file, so the second check for a
// missing file is not upset by the first run's result.
TEST(ToolRepairs, UnclosedRingWarnsAndIsClosedButFailsUnderStrict) {
    const ScratchFolder scratch;
    const std::string input = scratch.Path("open.wkt");
    WriteWholeFile(input, "POLYGON ((0 0, 4 0, 4 4, 0 4))\n");
    const std::string output = scratch.Path("closed.wkt");
    const ProgramRun run = Tool({"fill", input, "-o", output});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Column 10 is the ring's own opening parenthesis, after "POLYGON (" with its 9 characters.
    EXPECT_NE(run.err.find("warning: " + input + ": line 1, column 10: ring not closed"),
              std::string::npos)
        << run.err;
    // The repair repeats the first position at the end: four positions go in and five come out.
    EXPECT_EQ(ReadWholeFile(output), "MULTIPOLYGON (((0 0, 4 0, 4 4, 0 4, 0 0)))\n");

    const std::string strictOutput = scratch.Path("strict.wkt");
    const ProgramRun strict = Tool({"fill", input, "-o", strictOutput, "--strict"});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.err.find("ring not closed"), std::string::npos) << strict.err;
    EXPECT_FALSE(Exists(strictOutput));
}

// The output exists before the run, so the test can tell an untouched file from one that was
// truncated or replaced. The input breaks off after one coordinate, and the failure must come
// without any change to the old contents.
TEST(ToolOutput, AFailedRunLeavesTheOldFileAsItWas) {
    const ScratchFolder scratch;
    const std::string input = scratch.Path("bad.wkt");
    WriteWholeFile(input, "POINT (1");
    const std::string output = scratch.Path("kept.geojson");
    WriteWholeFile(output, "old contents");
    EXPECT_EQ(Tool({"split", input, "-o", output}).exitCode, 1);
    EXPECT_EQ(ReadWholeFile(output), "old contents");
}

// Both paths are bad here: the input does not exist and the output is a folder. Since an
// unreadable input also gives exit code 3, it is the message naming the folder that proves the
// output was checked first.
TEST(ToolOutput, RefusesAFolderAsOutputBeforeReading) {
    const ScratchFolder scratch;
    const std::string folder = scratch.Path("folder.geojson");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const ProgramRun run = Tool({"info", scratch.Path("missing.wkt"), "-o", folder});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("cannot write '" + folder + "'"), std::string::npos) << run.err;
}

// The steps build on one another: the GeoJSON written by the first run is the input of the later
// ones. A failure there would make the rest meaningless, hence the ASSERT.
TEST(ToolOutput, FormatsFollowTheExtensionOrTo) {
    const ScratchFolder scratch;
    const std::string input = scratch.Path("square.wkt");
    WriteWholeFile(input, kSquares);
    const std::string geojson = scratch.Path("square.geojson");
    ASSERT_EQ(Tool({"fill", input, "-o", geojson}).exitCode, 0);
    EXPECT_EQ(ReadWholeFile(geojson).rfind("{\"type\":\"FeatureCollection\"", 0), 0u);
    // The output path "-" means standard output, and --to names the format that no extension can
    // give. Going from WKT to GeoJSON and back must keep the starting corner and the direction of
    // the ring.
    const ProgramRun wkt = Tool({"fill", geojson, "--to", "wkt", "-o", "-"});
    EXPECT_EQ(wkt.out, "MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0)))\n");
    // With neither an output path nor --to, draw writes SVG to standard output.
    const ProgramRun svg = Tool({"draw", geojson});
    EXPECT_EQ(svg.out.rfind("<svg ", 0), 0u);
    const ProgramRun png = Tool({"draw", geojson, "--to", "png", "--size", "40x30"});
    // A PNG file begins with a byte that is not text, followed by the letters PNG, so the
    // comparison starts at index 1.
    EXPECT_EQ(png.out.substr(1, 3), "PNG");
}

// The program sees just "-" and no file name, so the format has to be recognised from the
// contents. The scratch file has no extension and is passed as standard input, not as an argument.
TEST(ToolInput, StandardInputIsReadAndItsFormatRecognised) {
    const ScratchFolder scratch;
    const std::string input = scratch.Path("stdin");
    WriteWholeFile(input, R"({"type":"Point","coordinates":[1,2]})");
    const ProgramRun run = Tool({"info", "-"}, input);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("points: 1\n"), std::string::npos) << run.out;
}

TEST(ToolSubcommands, InfoCountsAndMeasures) {
    const ScratchFolder scratch;
    const std::string input = scratch.Path("shapes.wkt");
    WriteWholeFile(input,
                   "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), (1 1, 2 1, 2 2, 1 2, 1 1))\n"
                   "LINESTRING (0 0, 5 5)\n");
    const ProgramRun run = Tool({"info", input});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The vertices include the closing points: 5 + 5 for the two rings and 2 for the line make 12.
    // The hole is taken off the area, 16 - 1 = 15, and the line stretches the bounds from 4 to 5
    // in both directions without adding area.
    EXPECT_EQ(run.out, "file: " + input +
                           "\nfeatures: 2\npoints: 0\nlines: 1\npolygons: 1\nrings: 2\nholes: 1\n"
                           "vertices: 12\ncurves: 3\nclosed curves: 2\nopen curves: 1\n"
                           "bounds: 0 0 5 5\narea: 15\n");
}

// The numbers after "inside" are positions of the curves in the input, from 0. The point (1.5,
// 1.5) lies in the overlap and lists both squares, (0.5, 0.5) lies in the first alone and (9, 9)
// in neither. The single --point form must print the same kind of line.
TEST(ToolSubcommands, ContainsTestsEachPointAgainstEachClosedCurve) {
    const ScratchFolder scratch;
    const std::string curves = scratch.Path("curves.wkt");
    WriteWholeFile(curves, std::string(kSquares) + kShiftedSquare);
    const std::string points = scratch.Path("points.wkt");
    WriteWholeFile(points, "MULTIPOINT ((0.5 0.5), (1.5 1.5), (9 9))\n");
    const ProgramRun run = Tool({"contains", curves, "--points", points});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "0.5 0.5: inside 0\n1.5 1.5: inside 0 1\n9 9: outside\n");
    EXPECT_EQ(Tool({"contains", curves, "--point", "2.5,2.5"}).out, "2.5 2.5: inside 1\n");
}

TEST(ToolSubcommands, CrossingsSubtractSplitAndFill) {
    const ScratchFolder scratch;
    const std::string a = scratch.Path("a.wkt");
    const std::string b = scratch.Path("b.wkt");
    WriteWholeFile(a, kSquares);
    WriteWholeFile(b, kShiftedSquare);
    EXPECT_EQ(Tool({"crossings", a, b, "--to", "wkt"}).out, "POINT (2 1)\nPOINT (1 2)\n");
    // Taking the overlapping unit square away leaves an L shape with six corners; the seventh
    // position closes the ring.
    EXPECT_EQ(Tool({"subtract", a, b, "--to", "wkt"}).out,
              "MULTIPOLYGON (((0 0, 2 0, 2 1, 1 1, 1 2, 0 2, 0 0)))\n");

    const std::string eight = scratch.Path("eight.wkt");
    // This ring crosses itself at (1, 1). Split has to add that point and give two triangles, both
    // starting from it.
    WriteWholeFile(eight, "POLYGON ((0 0, 2 2, 2 0, 0 2, 0 0))\n");
    const ProgramRun split = Tool({"split", eight, "--to", "wkt"});
    EXPECT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, "MULTIPOLYGON (((1 1, 0 2, 0 0, 1 1)), ((1 1, 2 2, 2 0, 1 1)))\n");

    const std::string holed = scratch.Path("holed.wkt");
    WriteWholeFile(holed, "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), (1 1, 2 1, 2 2, 1 2, 1 1))\n");
    const ProgramRun fill = Tool({"fill", holed, "--to", "geojson"});
    EXPECT_EQ(fill.exitCode, 0) << fill.err;
    // The lambda is called on the spot: it saves what fill printed and returns the path, which
    // Tool connects to standard input. The file stays in the scratch folder until the test ends,
    // so it is still there when the child opens it.
    const ProgramRun info = Tool({"info", "-"}, [&] {
        const std::string filled = scratch.Path("filled.geojson");
        WriteWholeFile(filled, fill.out);
        return filled;
    }());
    // Fill gives pieces without holes, so the square with one hole must come back as two polygons
    // with one ring each.
    EXPECT_NE(info.out.find("polygons: 2\nrings: 2\nholes: 0\n"), std::string::npos) << info.out;
}

// What a region subcommand wrote, measured: its polygons, holes and area.
struct RegionOutcome {
    int polygons;
    int holes;
    double area;
};

// Measures the output by saving it and asking the program's own info subcommand, so the region
// tests do not depend on where a ring starts or in which order pieces are written. They do depend
// on info being right, which InfoCountsAndMeasures checks by itself.
RegionOutcome MeasureRegion(const ScratchFolder& scratch, const ProgramRun& run) {
    const std::string written = scratch.Path("region.geojson");
    WriteWholeFile(written, run.out);
    const std::string info = Tool({"info", written}).out;
    // Finds the first "key: " and reads the number after it; the 2 skips the colon and the space,
    // and stod stops at the line's end. A missing label gives -1, which no row of the table
    // expects, so it shows up as a mismatch.
    const auto number = [&](const std::string& key) {
        const std::size_t at = info.find(key + ": ");
        return at == std::string::npos ? -1.0 : std::stod(info.substr(at + key.size() + 2));
    };
    return {static_cast<int>(number("polygons")), static_cast<int>(number("holes")),
            number("area")};
}

// One row of the region table: a command line with placeholders, the WKT for A and B, and what the
// result must measure. Commands with one input leave b as an empty string, which is not used
// because no argument asks for it.
struct RegionCommand {
    const char* name;
    std::vector<std::string> arguments;  // "A" and "B" stand for the two inputs
    const char* a;
    const char* b;
    RegionOutcome expected;
};

void PrintTo(const RegionCommand& c, std::ostream* out) { *out << c.name; }

class ToolRegions : public ::testing::TestWithParam<RegionCommand> {};

TEST_P(ToolRegions, WritesTheExpectedPiecesAndArea) {
    const ScratchFolder scratch;
    const RegionCommand& c = GetParam();
    std::vector<std::string> arguments;
    // An argument that is exactly "A" or "B" is replaced by the path of a new file holding that
    // input; the others, such as --nonzero, pass through unchanged.
    for (const std::string& argument : c.arguments) {
        if (argument == "A" || argument == "B") {
            const std::string path = scratch.Path(argument + ".wkt");
            WriteWholeFile(path, argument == "A" ? c.a : c.b);
            arguments.push_back(path);
        } else {
            arguments.push_back(argument);
        }
    }
    // With no -o, the GeoJSON goes to standard output, where MeasureRegion picks it up.
    arguments.insert(arguments.end(), {"--to", "geojson"});
    const ProgramRun run = Tool(arguments);
    // Stops here on failure, as measuring the output of a failed run would only add misleading
    // errors.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const RegionOutcome outcome = MeasureRegion(scratch, run);
    EXPECT_EQ(outcome.polygons, c.expected.polygons) << run.out;
    EXPECT_EQ(outcome.holes, c.expected.holes) << run.out;
    EXPECT_DOUBLE_EQ(outcome.area, c.expected.area) << run.out;
}

// The big square has area 16 and the inner one, wholly inside it, area 1. The bar is one unit high
// and sticks out on both sides of the big square, so it cuts right through it and covers 4 units
// of its area.
constexpr const char* kBigSquare = "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0))\n";
constexpr const char* kInnerSquare = "POLYGON ((1 1, 2 1, 2 2, 1 2, 1 1))\n";
constexpr const char* kBar = "POLYGON ((-1 1, 5 1, 5 2, -1 2, -1 1))\n";
// Two overlapping counter-clockwise squares in one polygon: even-odd leaves the
// overlap out, nonzero keeps it.
constexpr const char* kOverlapping =
    "MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0)), ((1 1, 3 1, 3 3, 1 3, 1 1)))\n";
// Crosses itself at (1, 1), which makes two triangles of base 2 and height 1, so the area is 2.
constexpr const char* kBowTie = "POLYGON ((0 0, 2 2, 2 0, 0 2, 0 0))\n";
constexpr const char* kHoledSquare =
    "POLYGON ((0 0, 4 0, 4 4, 0 4, 0 0), (1 1, 2 1, 2 2, 1 2, 1 1))\n";

// The braces give polygons, holes and area. For the overlapping squares, difference is 4 - 1 = 3,
// union 4 + 4 - 1 = 7 and xor 3 + 3 = 6, in two L shapes that meet at points alone. Cutting the
// bar out of the big square leaves strips of 4 and 8, so two pieces of area 12. Difference may
// keep a hole, {1, 1, 15}, whereas fill must cut the same shape into two pieces without one, {2,
// 0, 15}.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolRegions,
    ::testing::Values(
        RegionCommand{
            "DifferenceOfOverlap", {"difference", "A", "B"}, kSquares, kShiftedSquare, {1, 0, 3.0}},
        RegionCommand{"DifferenceMakesAHole",
                      {"difference", "A", "B"},
                      kBigSquare,
                      kInnerSquare,
                      {1, 1, 15.0}},
        RegionCommand{
            "DifferenceCutsInTwo", {"difference", "A", "B"}, kBigSquare, kBar, {2, 0, 12.0}},
        RegionCommand{"DifferenceOfInsideIsEmpty",
                      {"difference", "A", "B"},
                      kInnerSquare,
                      kBigSquare,
                      {0, 0, 0.0}},
        RegionCommand{"IntersectionOfOverlap",
                      {"intersection", "A", "B"},
                      kSquares,
                      kShiftedSquare,
                      {1, 0, 1.0}},
        RegionCommand{
            "IntersectionWithBar", {"intersection", "A", "B"}, kBigSquare, kBar, {1, 0, 4.0}},
        RegionCommand{"UnionOfOverlap", {"union", "A", "B"}, kSquares, kShiftedSquare, {1, 0, 7.0}},
        RegionCommand{"UnionOfApart",
                      {"union", "A", "B"},
                      kInnerSquare,
                      "POLYGON ((5 5, 6 5, 6 6, 5 6, 5 5))\n",
                      {2, 0, 2.0}},
        RegionCommand{"XorOfOverlap", {"xor", "A", "B"}, kSquares, kShiftedSquare, {2, 0, 6.0}},
        RegionCommand{"XorOfNested", {"xor", "A", "B"}, kBigSquare, kInnerSquare, {1, 1, 15.0}},
        RegionCommand{"NormaliseBowTie", {"normalise", "A"}, kBowTie, "", {2, 0, 2.0}},
        RegionCommand{"NormaliseEvenOdd", {"normalise", "A"}, kOverlapping, "", {2, 0, 6.0}},
        RegionCommand{
            "NormaliseNonZero", {"normalise", "A", "--nonzero"}, kOverlapping, "", {1, 0, 7.0}},
        RegionCommand{"FillCutsTheHole", {"fill", "A"}, kHoledSquare, "", {2, 0, 15.0}},
        RegionCommand{"FillNonZero", {"fill", "A", "--nonzero"}, kOverlapping, "", {1, 0, 7.0}},
        RegionCommand{"FillClassic", {"fill", "A", "--classic"}, kHoledSquare, "", {2, 0, 15.0}}),
    [](const ::testing::TestParamInfo<RegionCommand>& param) { return param.param.name; });

// A plain TEST that does not use the fixture. The table's tests are registered with the prefix
// Table/, so the shared suite name does not clash. The first input is good and the second breaks
// off, so the message has to name the second file.
TEST(ToolRegions, AMalformedSecondInputWritesNothing) {
    const ScratchFolder scratch;
    const std::string a = scratch.Path("a.wkt");
    const std::string b = scratch.Path("b.wkt");
    WriteWholeFile(a, kSquares);
    WriteWholeFile(b, "POLYGON ((1 1, 3 1, 3 3");
    const std::string output = scratch.Path("out.geojson");
    const ProgramRun run = Tool({"union", a, b, "-o", output});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(b), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(output));
}

// One row of the triangulation table. The counts text must match consecutive lines of what info
// prints, so its line order matters; the area is compared as text, not as a number.
struct Triangulation {
    const char* name;
    const char* wkt;
    std::vector<std::string> options;
    const char* counts;  // what info reports of the triangles
    const char* area;
};

void PrintTo(const Triangulation& c, std::ostream* out) { *out << c.name; }

class ToolTriangulate : public ::testing::TestWithParam<Triangulation> {};

// Each triangle is a polygon of its own; together they cover the normalised region.
TEST_P(ToolTriangulate, WritesOneTrianglePolygonEachCoveringTheRegion) {
    const ScratchFolder scratch;
    const Triangulation& c = GetParam();
    const std::string input = scratch.Path("shape.wkt");
    WriteWholeFile(input, c.wkt);
    const std::string output = scratch.Path("triangles.geojson");
    // With --strict a repair of the input would be a failure instead of a warning, so the shapes
    // in the table must be well formed.
    std::vector<std::string> arguments = {"triangulate", input, "-o", output, "--strict"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramRun run = Tool(arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ProgramRun info = Tool({"info", output});
    EXPECT_NE(info.out.find(c.counts), std::string::npos) << info.out;
    // The newline ends the number: without it an expected 15 would also match 150 or 15.5.
    EXPECT_NE(info.out.find(std::string("area: ") + c.area + "\n"), std::string::npos) << info.out;
}

// A region with n corners and h holes splits into n + 2h - 2 triangles, so the holed square gives
// 8 + 2 - 2 = 8. Delaunay may choose other diagonals but not another count. OverlapByEvenOdd
// leaves the number of triangles open and checks the area, 3 + 3 = 6.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolTriangulate,
    ::testing::Values(
        Triangulation{"HoledSquare",
                      kHoledSquare,
                      {},
                      "features: 8\npoints: 0\nlines: 0\n"
                      "polygons: 8\nrings: 8\nholes: 0\n",
                      "15"},
        Triangulation{"HoledSquareDelaunay",
                      kHoledSquare,
                      {"--delaunay"},
                      "features: 8\npoints: 0\nlines: 0\npolygons: 8\n",
                      "15"},
        // Normalised first: the crossing ring becomes two triangles.
        Triangulation{
            "FigureEight", "POLYGON ((0 0, 2 2, 2 0, 0 2, 0 0))\n", {}, "polygons: 2\n", "2"},
        // Overlapping squares of one feature: even-odd leaves the two L shapes.
        Triangulation{"OverlapByEvenOdd",
                      "MULTIPOLYGON (((0 0, 2 0, 2 2, 0 2, 0 0)), ((1 1, 3 1, 3 3, 1 3, 1 1)))\n",
                      {},
                      "holes: 0\n",
                      "6"},
        Triangulation{"LinesOnly", "LINESTRING (0 0, 1 1)\n", {}, "features: 0\n", "0"}),
    [](const ::testing::TestParamInfo<Triangulation>& param) { return param.param.name; });

TEST(ToolTriangulate, CoordinatesBeyondExactArithmeticAreAnErrorAndNothingIsWritten) {
    const ScratchFolder scratch;
    const std::string input = scratch.Path("huge.wkt");
    // The point comes first so that the polygon is feature 1, counted from 0; the message must
    // name that index and not just the first feature. The ring is closed and has four positions,
    // so it passes the checks made on reading.
    WriteWholeFile(input, "POINT (0 0)\nPOLYGON ((0 0, 1e200 0, 1e200 1e200, 0 0))\n");
    const std::string output = scratch.Path("triangles.wkt");
    const ProgramRun run = Tool({"triangulate", input, "-o", output});
    EXPECT_EQ(run.exitCode, 1);
    // The region layer refuses the coordinate before the triangulation sees it.
    EXPECT_NE(run.err.find("feature 1 cannot be triangulated: regions: a coordinate is outside"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(Exists(output));
    // Filling a drawing needs the same triangles, so draw must fail on this input too.
    EXPECT_EQ(Tool({"draw", input, "--fill", "-o", scratch.Path("huge.png")}).exitCode, 1);
}

// The hole stays empty, the ring is filled, and the triangles' thin edges show.
TEST(ToolDrawFill, FillsThePolygonsWithTheirOutlinedTriangles) {
    const ScratchFolder scratch;
    const std::string input = scratch.Path("holed.wkt");
    WriteWholeFile(input, kHoledSquare);
    const std::string png = scratch.Path("holed.png");
    const ProgramRun run = Tool({"draw", input, "--fill", "--size", "100x100", "-o", png});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PngPixels pixels(ReadWholeFile(png));
    // Needed before looking at pixels: a picture that failed to decode reads as background
    // everywhere, and the two background checks would pass on it. With 20 pixels to a unit, pixel
    // (40, 60) is the point (1.5, 1.5), the middle of the hole.
    ASSERT_EQ(pixels.Width(), 100);
    // The square spans pixels 10..90; the hole 30..50 in x, 50..70 in y (y down).
    EXPECT_TRUE(pixels.IsBackground(40, 60));
    // This pixel is the point (3.5, 3.5), near the square's upper right corner and well away from
    // the hole.
    EXPECT_FALSE(pixels.IsBackground(80, 20));
    EXPECT_TRUE(pixels.IsBackground(5, 5));

    const ProgramRun svg = Tool({"draw", input, "--fill", "--delaunay", "--to", "svg"});
    ASSERT_EQ(svg.exitCode, 0) << svg.err;
    std::size_t closedRings = 0;
    // Each closed outline in the path data ends in " Z", so counting them counts the triangles: 8,
    // as in the triangulation table.
    for (std::size_t at = svg.out.find(" Z"); at != std::string::npos;
         at = svg.out.find(" Z", at + 1)) {
        ++closedRings;
    }
    EXPECT_EQ(closedRings, 8u) << svg.out;
    EXPECT_NE(svg.out.find("stroke-width=\"0.40\""), std::string::npos) << svg.out;
}

}  // namespace
