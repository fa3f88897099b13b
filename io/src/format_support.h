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

// Writes the coordinates of geometries in the syntax of a text format, which
// Syntax gives: kEmpty (an empty list), kOpen, kClose and kSeparator (a list's
// brackets and the text between members), AppendPosition (one vertex) and
// AppendPoint (a point geometry, or a member of a multipoint).
template <class Syntax>
class CoordinateWriter {
  public:
    explicit CoordinateWriter(std::string& out) : m_out(out) {}

    // The coordinates of a geometry; the members of a collection each by
    // appendMember. A single geometry without its one part is kEmpty.
    template <class AppendMember>
    void AppendCoordinates(const Geometry& geometry, AppendMember appendMember) {
        const std::vector<std::vector<int>> polygons = GroupRingsByPolygon(geometry.polygons);
        const auto point = [&](const CGeoPoint& p) { Syntax::AppendPoint(m_out, p); };
        const auto line = [&](const CGeoCurve& curve) { AppendPositions(curve); };
        const auto polygon = [&](const std::vector<int>& rings) {
            AppendList(rings,
                       [&](int ring) { AppendPositions(geometry.polygons.GetRing(ring).curve); });
        };
        switch (geometry.kind) {
            case GeometryKind::Point:
                return AppendFirst(geometry.points, point);
            case GeometryKind::LineString:
                return AppendFirst(geometry.lines, line);
            case GeometryKind::Polygon:
                return AppendFirst(polygons, polygon);
            case GeometryKind::MultiPoint:
                return AppendList(geometry.points, point);
            case GeometryKind::MultiLineString:
                return AppendList(geometry.lines, line);
            case GeometryKind::MultiPolygon:
                return AppendList(polygons, polygon);
            case GeometryKind::GeometryCollection:
                return AppendList(geometry.members, appendMember);
        }
    }

  private:
    // The members of a list, each by appendMember, or kEmpty for none.
    template <class List, class AppendMember>
    void AppendList(const List& list, AppendMember appendMember) {
        AppendMembers(list.size(), [&](std::size_t i) { appendMember(list[i]); });
    }

    // count members, member i by appendAt(i), or kEmpty for none.
    template <class AppendAt>
    void AppendMembers(std::size_t count, AppendAt appendAt) {
        if (count == 0) {
            m_out += Syntax::kEmpty;
            return;
        }
        m_out += Syntax::kOpen;
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) m_out += Syntax::kSeparator;
            appendAt(i);
        }
        m_out += Syntax::kClose;
    }

    // The vertices of a curve as a list of positions.
    void AppendPositions(const CGeoCurve& curve) {
        AppendMembers(static_cast<std::size_t>(curve.GetPointCount()), [&](std::size_t i) {
            Syntax::AppendPosition(m_out, curve.ElementAt(static_cast<int>(i)));
        });
    }

    // The first part of a list, or kEmpty for none.
    template <class List, class AppendPart>
    void AppendFirst(const List& list, AppendPart appendPart) {
        if (list.empty()) {
            m_out += Syntax::kEmpty;
        } else {
            appendPart(list.front());
        }
    }

    std::string& m_out;
};

}  // namespace kestrelle::io::detail
