// What the GeoJSON and WKT readers and writers share: located errors, collected
// warnings, the ring rules, the shortest round-trip form of numbers.
#pragma once

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kestrelle/geo_curve.h"
#include "kestrelle/io/document.h"

namespace kestrelle::io::detail {

// A read stops with this: the byte offset of the problem and what was expected.
class ReadError : public std::runtime_error {
  public:
    ReadError(std::size_t offset, const std::string& message)
        : std::runtime_error(message), m_offset(offset) {}
    std::size_t Offset() const { return m_offset; }

  private:
    std::size_t m_offset;
};

// The problems a reader repairs. Each kind is reported once, at its first
// location, with the number of times it was seen; strict reading fails instead.
enum class Repair { DroppedCoordinate, ClosedRing, DroppedEmptyMember };

class Diagnostics {
  public:
    Diagnostics(std::string_view text, const ReadOptions& options)
        : m_text(text), m_strict(options.strict) {}

    // Notes a repair at a byte offset; throws ReadError when reading strictly.
    void Warn(Repair repair, std::size_t offset);
    // "line L, column C: message" for a byte offset of the text.
    std::string Located(std::size_t offset, const std::string& message) const;
    std::vector<std::string> Warnings() const;

  private:
    struct Seen {
        std::size_t firstOffset = 0;
        std::size_t count = 0;
    };
    std::string_view m_text;
    bool m_strict;
    std::map<Repair, Seen> m_seen;
};

// Rejects NaN and infinity.
void RequireFinite(double value, std::size_t offset);

// Closes an unclosed ring by repeating its first vertex (a warning), then
// requires the four positions a closed ring needs.
void FinishRing(CGeoCurve& ring, std::size_t offset, Diagnostics& diagnostics);

// Runs a reader and turns its ReadError into the failed result.
template <class ReadBody>
ReadResult RunReader(std::string_view text, const ReadOptions& options, ReadBody&& body) {
    ReadResult result;
    Diagnostics diagnostics(text, options);
    try {
        body(result.document, diagnostics);
        result.ok = true;
        result.warnings = diagnostics.Warnings();
    } catch (const ReadError& error) {
        result.document = Document{};
        result.error = diagnostics.Located(error.Offset(), error.what());
    }
    return result;
}

// Appends the shortest text that reads back to exactly this double.
void AppendNumber(std::string& out, double value);

// The ring indices of each polygon of a set, outer ring first, in one pass.
std::vector<std::vector<int>> GroupRingsByPolygon(const CGeoPolygonSet& polygons);

}  // namespace kestrelle::io::detail
