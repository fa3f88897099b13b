/*
 * Collects the repairs a reader makes and holds the ring and number rules that both text formats
 * share. Warn either throws or tallies, and Warnings later turns the tallies into one message for
 * each kind. Places travel as byte offsets and become line and column only when Located builds a
 * message, so reading itself counts no lines.
 */
#include "format_support.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace kestrelle::io::detail {

namespace {

const char* RepairMessage(Repair repair) {
    switch (repair) {
        case Repair::DroppedCoordinate:
            return "third coordinate dropped: only x and y are kept";
        case Repair::ClosedRing:
            return "ring not closed: closed by repeating its first position";
        case Repair::DroppedEmptyMember:
            return "empty member of a multi-geometry dropped";
    }
    return "";
}

}  // namespace

void Diagnostics::Warn(Repair repair, std::size_t offset) {
    // Callers warn before they repair, so a strict read stops here with the data still unrepaired.
    if (m_strict) throw ReadError(offset, std::string(RepairMessage(repair)) + " (strict)");
    Seen& seen = m_seen[repair];
    // The old count is tested: a new kind starts at zero, and only its first sighting sets the
    // offset.
    if (seen.count++ == 0) seen.firstOffset = offset;
}

std::string Diagnostics::Located(std::size_t offset, const std::string& message) const {
    const TextLocation where = LocateOffset(m_text.data(), m_text.size(), offset);
    return "line " + std::to_string(where.line) + ", column " + std::to_string(where.column) +
           ": " + message;
}

std::vector<std::string> Diagnostics::Warnings() const {
    std::vector<std::string> warnings;
    // The map is sorted by Repair, so warnings follow the order of the enumerators, not their
    // places in the text.
    for (const auto& [repair, seen] : m_seen) {
        std::string message = Located(seen.firstOffset, RepairMessage(repair));
        if (seen.count > 1) message += " (" + std::to_string(seen.count) + " times)";
        warnings.push_back(message);
    }
    return warnings;
}

void RequireFinite(double value, std::size_t offset) {
    if (!std::isfinite(value)) throw ReadError(offset, "expected a finite number");
}

void FinishRing(CGeoCurve& ring, std::size_t offset, Diagnostics& diagnostics) {
    const int count = ring.GetPointCount();
    if (count > 0) {
        const CGeoPoint first = ring.GetFirstPoint();
        const CGeoPoint last = ring.GetLastPoint();
        // The comparison is exact: ends that differ by rounding count as open. A lone position
        // also counts as open. Three open positions become four and pass below; two become three
        // and fail.
        if (count == 1 || first.x != last.x || first.y != last.y) {
            diagnostics.Warn(Repair::ClosedRing, offset);
            ring.AddPoint(first);
        }
    }
    // An empty ring is not closed above and fails here with "found 0".
    if (ring.GetPointCount() < 4) {
        throw ReadError(offset, "expected a ring of at least 4 positions, found " +
                                    std::to_string(ring.GetPointCount()) + " after closing");
    }
}

void AppendNumber(std::string& out, double value) {
    // The longest shortest form of a double has 24 characters, as in -1.7976931348623157e+308, so
    // the conversion fits.
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, written.ptr);
}

std::vector<std::vector<int>> GroupRingsByPolygon(const CGeoPolygonSet& polygons) {
    std::vector<std::vector<int>> groups(static_cast<std::size_t>(polygons.GetPolygonCount()));
    for (int i = 0; i < polygons.GetRingCount(); ++i) {
        // Indices are added in ascending order, so an outer ring stays ahead of holes added after
        // it.
        groups[static_cast<std::size_t>(polygons.GetRing(i).polygon)].push_back(i);
    }
    return groups;
}

}  // namespace kestrelle::io::detail

namespace kestrelle::io {

std::string ShortestNumber(double value) {
    std::string text;
    detail::AppendNumber(text, value);
    return text;
}

}  // namespace kestrelle::io
