// The subcommands' work on documents that have been read.
#pragma once

#include <vector>

#include "command_line.h"

namespace kestrelle::tool {

// These functions share one signature. At least one input must be loaded here, and showProgress
// has no effect.
CommandResult RunInfo(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                      bool showProgress);
// The points to test come from the invocation when it has one, else from the last input.
CommandResult RunContains(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                          bool showProgress);
// Needs two inputs; their order decides which curve number is reported as a and which as b.
CommandResult RunCrossings(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                           bool showProgress);
// Needs two inputs: the first supplies the features of the result, the second the curves to take
// away.
CommandResult RunSubtract(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                          bool showProgress);
CommandResult RunSplit(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                       bool showProgress);
CommandResult RunFill(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                      bool showProgress);
CommandResult RunDifference(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                            bool showProgress);
CommandResult RunIntersection(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                              bool showProgress);
CommandResult RunUnion(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                       bool showProgress);
CommandResult RunXor(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                     bool showProgress);
CommandResult RunNormalise(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                           bool showProgress);
// Takes the document out of the first input, so callers must not count on that input afterwards.
CommandResult RunDraw(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                      bool showProgress);
// Rewrites the first input in place, even when it fails part way.
CommandResult RunTriangulate(const Invocation& invocation, std::vector<LoadedInput>& inputs,
                             bool showProgress);

}  // namespace kestrelle::tool
