// Reading the tool's inputs and writing its output.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"

namespace kestrelle::tool {

// The format a file name's extension names (Unknown for none it knows).
Format FormatOfPath(const std::string& path);
// The format of a --from or --to value (Unknown for none it knows).
Format FormatOfName(const std::string& name);
const char* FormatName(Format format);

// Reads a file ("-": standard input) as GeoJSON or WKT: by `from`, else by its
// extension, else by its first character. Gives an exit code; on failure error says
// what happened and where.
int LoadDocument(const std::string& name, const Invocation& invocation, LoadedInput& input,
                 std::vector<std::string>& warnings, std::string& error);

// The bytes of a result in an output format; false with a message when drawing fails.
bool RenderResult(const CommandResult& result, Format format, const Invocation& invocation,
                  std::string& bytes, std::vector<std::string>& warnings, std::string& error);

// Writes bytes to the output: standard output for "-", else a file by the one rule
// for written files. Gives an exit code.
int WriteOutput(const std::string& output, const std::string& bytes, std::string& error);

}  // namespace kestrelle::tool
