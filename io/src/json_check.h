// A strict check of JSON text (RFC 8259) that names the first place it fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrelle::io::detail {

// The deepest nesting of arrays and objects accepted.
inline constexpr std::size_t kMaxJsonDepth = 1024;

struct JsonProblem {
    std::size_t offset = 0;
    std::string message;
    // Nothing but white space: no value at all.
    bool emptyText = false;
};

// True when text is one complete JSON value with nothing after it but white space;
// otherwise false with the byte offset of the first problem and what was expected
// there. The reader relies on it: simdjson's on-demand parser expects valid JSON.
bool CheckJson(std::string_view text, JsonProblem& problem);

}  // namespace kestrelle::io::detail
