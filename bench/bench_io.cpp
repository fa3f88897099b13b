// Reading and writing GeoJSON and WKT, in bytes per second, on 36 MB of country
// borders. Peers: nlohmann-json (parse only, the library not chosen) and GDAL.
#include "bench_io.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "kestrelle/io/geojson.h"
#include "kestrelle/io/wkt.h"

#ifdef KESTRELLE_BENCH_NLOHMANN
#include <nlohmann/json.hpp>
#endif

namespace bench {

namespace {

constexpr std::size_t kTargetBytes = 36u * 1000u * 1000u;

// A file that cannot be opened yields an empty string, which the caller treats as missing data.
// Binary mode keeps the byte count equal to the size on disk.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Repeats parsed features and writes them out as one document, since text pasted end to end would
// not be a single GeoJSON value. Failures return an empty string and put the reason in why.
std::string MakeRepeated(std::string& why) {
    const std::string original = ReadFile(KESTRELLE_COUNTRY_DATA);
    if (original.empty()) {
        why = "the country data set is missing: run scripts/fetch-country-data.sh";
        return {};
    }
    const kestrelle::io::ReadResult read = kestrelle::io::ReadGeoJson(original);
    if (!read.ok) {
        why = read.error;
        return {};
    }
    kestrelle::io::Document repeated;
    // Rounds up by always adding one: a 10,000,000 byte original gives 36 / 10 = 3, plus 1, so 4
    // copies. The empty check above also keeps this division from dividing by zero.
    const std::size_t copies = kTargetBytes / original.size() + 1;
    for (std::size_t i = 0; i < copies; ++i) {
        repeated.features.insert(repeated.features.end(), read.document.features.begin(),
                                 read.document.features.end());
    }
    std::string text = kestrelle::io::WriteGeoJson(repeated);
    std::ofstream(RepeatedCountriesPath(), std::ios::binary) << text;
    return text;
}

// Leaves text pointing at a string that lives until the program exits, so it is never null
// afterwards. When the string is empty the state is marked as skipped, and a timed loop started
// later runs no iterations; callers that convert the data before their loop must return early
// themselves.
void SetUpOrSkip(benchmark::State& state, const std::string*& text) {
    std::string why;
    text = &RepeatedCountries(why);
    if (text->empty()) state.SkipWithError(why.c_str());
}

void ReadGeoJson(benchmark::State& state) {
    const std::string* text = nullptr;
    SetUpOrSkip(state, text);
    for (auto _ : state) {
        const kestrelle::io::ReadResult read = kestrelle::io::ReadGeoJson(*text);
        if (!read.ok) state.SkipWithError(read.error.c_str());
        benchmark::DoNotOptimize(read.document.features.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text->size()));
}

void ReadWkt(benchmark::State& state) {
    const std::string* geojson = nullptr;
    SetUpOrSkip(state, geojson);
    if (geojson->empty()) return;
    // The conversion from GeoJSON is done once, outside the timed loop. Throughput below is
    // counted in bytes of this WKT text, not of the GeoJSON it came from.
    const std::string text =
        kestrelle::io::WriteWkt(kestrelle::io::ReadGeoJson(*geojson).document).text;
    for (auto _ : state) {
        const kestrelle::io::ReadResult read = kestrelle::io::ReadWkt(text);
        if (!read.ok) state.SkipWithError(read.error.c_str());
        benchmark::DoNotOptimize(read.document.features.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void WriteGeoJson(benchmark::State& state) {
    const std::string* text = nullptr;
    SetUpOrSkip(state, text);
    if (text->empty()) return;
    const kestrelle::io::Document document = kestrelle::io::ReadGeoJson(*text).document;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string written = kestrelle::io::WriteGeoJson(document);
        // Adds up the output actually written, so the total already covers all iterations and is
        // not multiplied by their number as in the readers.
        bytes += written.size();
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

#ifdef KESTRELLE_BENCH_NLOHMANN
// A document tree only, no curves: what the other JSON library costs before any
// conversion (and it would not give the properties' raw text).
void ParseNlohmann(benchmark::State& state) {
    const std::string* text = nullptr;
    SetUpOrSkip(state, text);
    for (auto _ : state) {
        const nlohmann::json tree = nlohmann::json::parse(*text);
        benchmark::DoNotOptimize(tree.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text->size()));
}
BENCHMARK(ParseNlohmann)
    ->Name("ReadGeoJson/nlohmann-parse-only/36MB")
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace

// The path is formed by joining adjacent literals, so the macro must expand to a string literal.
std::string RepeatedCountriesPath() {
    return KESTRELLE_DATA_DIR "/countries-repeated-36mb.geojson";
}

const std::string& RepeatedCountries(std::string& why) {
    // Must be declared before the text, whose initialiser fills it in. Both are static, so the
    // work is done once, yet every later caller still receives the reason; it is empty on success.
    static std::string reason;
    static const std::string text = MakeRepeated(reason);
    why = reason;
    return text;
}

// The first of these benchmarks to run builds the shared text, before its timed loop starts.
BENCHMARK(ReadGeoJson)->Name("ReadGeoJson/kestrelle/36MB")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadWkt)->Name("ReadWkt/kestrelle/32MB")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteGeoJson)->Name("WriteGeoJson/kestrelle/36MB")->Unit(benchmark::kMillisecond);

}  // namespace bench
