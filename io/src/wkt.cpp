/*
 * Converts between WKT text and a Document, in both directions. Reading goes through one
 * recursive-descent reader whose methods share a single offset into the text: each skips space,
 * consumes its own token and leaves the offset just after it, or moves it back when the token
 * belongs to someone else. Bodies are read by helpers that start after the opening parenthesis and
 * consume the closing one. Repairs that lose input are reported as warnings with an offset, while
 * malformed text ends the read with a ReadError. Writing puts one geometry on each line and counts
 * what WKT cannot carry, so the losses appear as summary warnings.
 */
#include "kestrelle/io/wkt.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>
#include <system_error>

#include "format_support.h"

namespace kestrelle::io {

namespace {

using detail::ReadError;
using detail::Repair;

// Deeper collections are refused: reading and writing them recurses.
constexpr std::size_t kMaxCollectionDepth = 256;

// The cast matters: isalpha is undefined for a negative char, which bytes above 127 can be.
bool IsWordChar(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Only word is folded to upper case, so keyword must be given in upper case. The length check
// keeps keyword[i] in range and makes a prefix or an empty word fail to match.
bool SameWord(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(word[i])) != keyword[i]) return false;
    }
    return true;
}

// Whether a decimal number too far from 1 for a double is too small rather than too
// large: the place of its first significant digit, after the exponent, is below the
// units. The exponent saturates, since any exponent past a few hundred decides alone.
bool IsBelowOne(std::string_view number) {
    std::size_t at = number.empty() || number[0] == '-' ? 1 : 0;
    // Counts powers of ten, with 0 for the units. In 0.001e2 the two zeros after the point take it
    // from -1 to -3, and the exponent brings it to -1, so the number is below one. In 12e-400 the
    // digits give 1 and the sum is -399.
    long long place = -1;  // of the first significant digit
    bool significant = false;
    for (; at < number.size() && std::isdigit(static_cast<unsigned char>(number[at])); ++at) {
        if (number[at] != '0') significant = true;
        if (significant) ++place;
    }
    if (at < number.size() && number[at] == '.') {
        for (++at; at < number.size() && std::isdigit(static_cast<unsigned char>(number[at]));
             ++at) {
            // Fraction digits after the first significant one cannot change its place.
            if (significant) continue;
            significant = number[at] != '0';
            if (!significant) --place;
        }
    }
    long long exponent = 0;
    if (at < number.size() && (number[at] == 'e' || number[at] == 'E')) {
        const bool negative = ++at < number.size() && number[at] == '-';
        if (at < number.size() && (number[at] == '-' || number[at] == '+')) ++at;
        for (; at < number.size() && std::isdigit(static_cast<unsigned char>(number[at])); ++at) {
            // The cap also keeps the multiplication by ten from overflowing, however many exponent
            // digits follow.
            exponent = std::min(exponent * 10 + (number[at] - '0'), 1000000LL);
        }
        if (negative) exponent = -exponent;
    }
    return place + exponent < 0;
}

std::string Upper(std::string_view word) {
    std::string upper(word);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// A recursive-descent reader over the text; every error names the offset of the
// token it stopped at.
class WktReader {
  public:
    WktReader(std::string_view text, const ReadOptions& options, detail::Diagnostics& diagnostics)
        : m_text(text), m_options(options), m_diagnostics(diagnostics) {}

    // Each geometry becomes one feature. The ';' is optional, so geometries separated only by
    // space are read too, and one trailing ';' is accepted, but a second in a row fails as a
    // missing keyword. Progress is given as an offset into the text.
    void Read(Document& document) {
        document.form = DocumentForm::Geometry;
        SkipSpace();
        if (AtEnd()) throw ReadError(0, "the file is empty: expected a WKT geometry");
        while (!AtEnd()) {
            Feature feature;
            feature.geometry = ReadGeometry();
            document.features.push_back(std::move(feature));
            SkipSpace();
            if (Peek() == ';') {
                ++m_at;
                SkipSpace();
            }
            if (m_options.progress) m_options.progress(m_at, m_text.size());
        }
    }

  private:
    bool AtEnd() const { return m_at >= m_text.size(); }
    // The '\0' at the end lets callers compare the next character without testing for the end
    // first.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }

    void SkipSpace() {
        while (!AtEnd() && std::isspace(static_cast<unsigned char>(m_text[m_at]))) ++m_at;
    }

    // Reports the character at m_at, so a caller that has already consumed the offending token
    // must set m_at back to its start before calling.
    [[noreturn]] void Fail(const std::string& expected) const {
        std::string found = "the end of the file";
        if (!AtEnd()) found = "'" + std::string(1, m_text[m_at]) + "'";
        throw ReadError(m_at, "expected " + expected + ", found " + found);
    }

    // Returns an empty view, having moved only past space, when no letter follows. It stops at the
    // first character that is not a letter.
    std::string_view Word() {
        SkipSpace();
        const std::size_t start = m_at;
        while (!AtEnd() && IsWordChar(m_text[m_at])) ++m_at;
        return m_text.substr(start, m_at - start);
    }

    void Expect(char c, const char* expected) {
        SkipSpace();
        if (Peek() != c) Fail(expected);
        ++m_at;
    }

    // After an opening parenthesis: true when a ',' follows (another element), false
    // at the closing parenthesis.
    bool NextElement() {
        SkipSpace();
        if (Peek() == ',') {
            ++m_at;
            return true;
        }
        if (Peek() == ')') {
            ++m_at;
            return false;
        }
        Fail("',' or ')'");
    }

    // EMPTY, or an opening parenthesis: true when the body follows.
    bool OpenBody() {
        SkipSpace();
        const std::size_t start = m_at;
        const std::string_view word = Word();
        if (SameWord(word, "EMPTY")) return false;
        // Going back to the start of the word makes the error from Expect name that word instead
        // of what follows it.
        m_at = start;
        Expect('(', "'(' or EMPTY");
        return true;
    }

    Geometry ReadGeometry() {
        SkipSpace();
        const std::size_t start = m_at;
        const std::string upper = Upper(Word());
        Geometry geometry;
        if (!KindFromKeyword(upper, geometry.kind)) {
            m_at = start;
            Fail(
                "a WKT geometry keyword (POINT, MULTIPOINT, LINESTRING, MULTILINESTRING, "
                "POLYGON, MULTIPOLYGON or GEOMETRYCOLLECTION)");
        }
        SkipDimensionTag();
        // An EMPTY geometry keeps its kind and has no coordinates. It returns before the switch,
        // so each case below can rely on the opening parenthesis being consumed and must consume
        // the closing one.
        if (!OpenBody()) return geometry;
        switch (geometry.kind) {
            case GeometryKind::Point:
                geometry.points.push_back(ReadPosition());
                Expect(')', "')' after the point");
                break;
            case GeometryKind::MultiPoint:
                // The loop reads before it tests, so at least one element is required: "()" is
                // refused, and an empty list has to be written as EMPTY.
                do {
                    ReadMultiPointMember(geometry.points);
                } while (NextElement());
                break;
            case GeometryKind::LineString:
                geometry.lines.push_back(ReadPositionsAfterOpen());
                break;
            case GeometryKind::MultiLineString:
                do {
                    CGeoCurve line;
                    // An EMPTY line stays as a curve without points and so keeps its place among
                    // the lines, unlike an EMPTY point or polygon, which is dropped with a
                    // warning.
                    if (OpenBody()) line = ReadPositionsAfterOpen();
                    geometry.lines.push_back(std::move(line));
                } while (NextElement());
                break;
            case GeometryKind::Polygon:
                ReadPolygonAfterOpen(geometry.polygons);
                break;
            case GeometryKind::MultiPolygon:
                do {
                    SkipSpace();
                    const std::size_t at = m_at;
                    if (OpenBody()) {
                        ReadPolygonAfterOpen(geometry.polygons);
                    } else {
                        m_diagnostics.Warn(Repair::DroppedEmptyMember, at);
                    }
                } while (NextElement());
                break;
            case GeometryKind::GeometryCollection:
                // Counts the collections now open: 256 nested ones are read and the 257th is
                // refused. EMPTY collections return earlier and are not counted. A throw leaves
                // the count raised, which does not matter because it ends the whole read.
                if (++m_depth > kMaxCollectionDepth) {
                    throw ReadError(start, "geometry collections nested deeper than " +
                                               std::to_string(kMaxCollectionDepth));
                }
                do {
                    geometry.members.push_back(ReadGeometry());
                } while (NextElement());
                --m_depth;
                break;
        }
        return geometry;
    }

    // Compares with the upper-cased names that the writer also uses, so both directions share one
    // spelling. The whole word must match; kind is left untouched when none does.
    static bool KindFromKeyword(const std::string& keyword, GeometryKind& kind) {
        for (GeometryKind candidate :
             {GeometryKind::Point, GeometryKind::MultiPoint, GeometryKind::LineString,
              GeometryKind::MultiLineString, GeometryKind::Polygon, GeometryKind::MultiPolygon,
              GeometryKind::GeometryCollection}) {
            if (keyword == Upper(GeometryKindName(candidate))) {
                kind = candidate;
                return true;
            }
        }
        return false;
    }

    // Z, M and ZM only announce extra coordinates, which the positions then drop.
    void SkipDimensionTag() {
        SkipSpace();
        const std::size_t start = m_at;
        const std::string_view word = Word();
        // Any other word, such as EMPTY, is handed back for OpenBody to read.
        if (!SameWord(word, "Z") && !SameWord(word, "M") && !SameWord(word, "ZM")) m_at = start;
    }

    // A point of a MULTIPOINT: "(x y)", "x y" or EMPTY (dropped with a warning).
    void ReadMultiPointMember(std::vector<CGeoPoint>& points) {
        SkipSpace();
        if (Peek() != '(' && IsWordChar(Peek())) {
            const std::size_t at = m_at;
            // A letter can only begin EMPTY here. OpenBody throws on any other word, so this
            // branch never goes on to the read below.
            if (!OpenBody()) {
                m_diagnostics.Warn(Repair::DroppedEmptyMember, at);
                return;
            }
        } else if (Peek() != '(') {
            points.push_back(ReadPosition());
            return;
        } else {
            ++m_at;
        }
        points.push_back(ReadPosition());
        Expect(')', "')' after the point");
    }

    double ReadNumber() {
        SkipSpace();
        const std::size_t start = m_at;
        const char* first = m_text.data() + m_at;
        const char* last = m_text.data() + m_text.size();
        double value = 0.0;
        // from_chars takes no leading '+', which WKT writers sometimes give.
        if (Peek() == '+') ++first;
        const std::from_chars_result read = std::from_chars(first, last, value);
        // from_chars leaves value unchanged in this case but still sets ptr past the number, so
        // its text decides: 1e-400 becomes zero and 1e400 is refused.
        if (read.ec == std::errc::result_out_of_range) {
            // A number below the smallest double reads as zero of its sign, as the
            // GeoJSON reader does; one above the largest is refused.
            const std::string_view number(first, static_cast<std::size_t>(read.ptr - first));
            if (!IsBelowOne(number)) throw ReadError(start, "expected a finite number");
            value = number[0] == '-' ? -0.0 : 0.0;
        } else if (read.ec != std::errc() || read.ptr == first) {
            Fail("a number");
        }
        m_at = static_cast<std::size_t>(read.ptr - m_text.data());
        // A number must end at a separator. Otherwise "1.2.3" would be read as 1.2 and .3, and
        // "1-2" as two coordinates.
        if (!AtEnd() && (IsWordChar(Peek()) || Peek() == '.' || Peek() == '+' || Peek() == '-')) {
            m_at = start;
            Fail("a number");
        }
        // from_chars also parses inf and nan, so a successful parse may still not give a finite
        // value.
        detail::RequireFinite(value, start);
        return value;
    }

    bool NumberFollows() {
        SkipSpace();
        const char c = Peek();
        // Letters count as well, so that stray text after a position reaches ReadNumber and is
        // reported there as a bad number.
        return std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' ||
               IsWordChar(c);
    }

    CGeoPoint ReadPosition() {
        const double x = ReadNumber();
        const double y = ReadNumber();
        // Each extra coordinate gives its own warning and must still be a valid number: "1 2 3 4"
        // becomes (1, 2) with two warnings.
        while (NumberFollows()) {
            SkipSpace();
            m_diagnostics.Warn(Repair::DroppedCoordinate, m_at);
            ReadNumber();
        }
        return CGeoPoint(x, y);
    }

    CGeoCurve ReadPositionsAfterOpen() {
        CGeoCurve curve;
        do {
            curve.AddPoint(ReadPosition());
        } while (NextElement());
        return curve;
    }

    // The first ring opens a new polygon in the set and later rings become its holes. The index
    // starts at -1 on every call, so the members of a MULTIPOLYGON can share one set without
    // mixing their rings.
    void ReadPolygonAfterOpen(CGeoPolygonSet& polygons) {
        int polygon = -1;
        do {
            SkipSpace();
            // Taken after the space, so that a diagnostic about the ring points at its first
            // character.
            const std::size_t at = m_at;
            CGeoCurve ring;
            if (OpenBody()) ring = ReadPositionsAfterOpen();
            detail::FinishRing(ring, at, m_diagnostics);
            if (polygon < 0) {
                polygon = polygons.AddPolygon(ring);
            } else {
                polygons.AddHole(polygon, ring);
            }
        } while (NextElement());
    }

    // The text, options and diagnostics are not owned and must outlive the reader.
    std::string_view m_text;
    const ReadOptions& m_options;
    detail::Diagnostics& m_diagnostics;
    std::size_t m_at = 0;
    std::size_t m_depth = 0;
};

// WKT's coordinates: "x y" positions in parentheses, EMPTY for an empty list.
struct WktSyntax {
    static constexpr std::string_view kEmpty = "EMPTY";
    static constexpr char kOpen = '(';
    static constexpr char kClose = ')';
    static constexpr std::string_view kSeparator = ", ";
    static void AppendPosition(std::string& out, const CGeoPoint& point) {
        detail::AppendNumber(out, point.x);
        out += ' ';
        detail::AppendNumber(out, point.y);
    }
    static void AppendPoint(std::string& out, const CGeoPoint& point) {
        out += '(';
        AppendPosition(out, point);
        out += ')';
    }
};

// Writes the keyword itself and leaves the body to CoordinateWriter. The callback comes back here
// for the members of a collection, so each gets its own keyword.
void AppendGeometry(std::string& out, const Geometry& geometry) {
    out += Upper(GeometryKindName(geometry.kind));
    out += ' ';
    detail::CoordinateWriter<WktSyntax>(out).AppendCoordinates(
        geometry, [&](const Geometry& member) { AppendGeometry(out, member); });
}

}  // namespace

ReadResult ReadWkt(std::string_view text, const ReadOptions& options) {
    return detail::RunReader(text, options, [&](Document& document, detail::Diagnostics& d) {
        WktReader(text, options, d).Read(document);
    });
}

WriteResult WriteWkt(const Document& document, const ProgressCallback& progress) {
    WriteResult result;
    std::size_t withProperties = 0;
    std::size_t withoutGeometry = 0;
    const std::size_t total = document.features.size();
    for (std::size_t i = 0; i < total; ++i) {
        const Feature& feature = document.features[i];
        // Properties are held as text, where both an empty string and "null" mean that there is
        // nothing to lose.
        const bool hasProperties = !feature.properties.empty() && feature.properties != "null";
        // An id is lost too, so a feature with only an id is counted. One with both counts once.
        if (hasProperties || !feature.id.empty()) ++withProperties;
        if (feature.hasGeometry) {
            AppendGeometry(result.text, feature.geometry);
        } else {
            ++withoutGeometry;
            // A placeholder keeps one line for each feature. ReadWkt accepts it, but as an empty
            // collection.
            result.text += "GEOMETRYCOLLECTION EMPTY";
        }
        result.text += '\n';
        // Progress here counts features, not offsets into text as when reading.
        if (progress) progress(i + 1, total);
    }
    if (withProperties > 0) {
        result.warnings.push_back("WKT keeps no properties: dropped those of " +
                                  std::to_string(withProperties) + " feature(s)");
    }
    if (withoutGeometry > 0) {
        result.warnings.push_back(std::to_string(withoutGeometry) +
                                  " feature(s) without geometry written as "
                                  "GEOMETRYCOLLECTION EMPTY");
    }
    return result;
}

}  // namespace kestrelle::io
