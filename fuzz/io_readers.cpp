// Fuzz target for the GeoJSON and WKT readers (libFuzzer). Any input must give a
// result or a located error, never a crash; a successful read must write a text
// that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "kestrelle/io/geojson.h"
#include "kestrelle/io/wkt.h"

namespace {

void CheckRoundTrip(const kestrelle::io::ReadResult& read, bool geojson) {
    if (!read.ok) {
        if (read.error.rfind("line ", 0) != 0) std::abort();  // errors name their place
        return;
    }
    const std::string written = geojson ? kestrelle::io::WriteGeoJson(read.document)
                                        : kestrelle::io::WriteWkt(read.document).text;
    const kestrelle::io::ReadResult again =
        geojson ? kestrelle::io::ReadGeoJson(written) : kestrelle::io::ReadWkt(written);
    if (!again.ok) std::abort();
    const std::string rewritten = geojson ? kestrelle::io::WriteGeoJson(again.document)
                                          : kestrelle::io::WriteWkt(again.document).text;
    if (rewritten != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kestrelle::io::ReadOptions options;
    options.strict = size > 0 && (data[0] & 1u) != 0;
    CheckRoundTrip(kestrelle::io::ReadGeoJson(text, options), true);
    CheckRoundTrip(kestrelle::io::ReadWkt(text, options), false);
    return 0;
}
