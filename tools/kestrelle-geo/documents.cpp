/*
 * Moves documents between files or the standard streams and memory, and settles which format they
 * are in. Loading reads the whole input as text, picks GeoJSON or WKT, and parses it into a
 * document; rendering turns a result into a complete string of bytes; writing then sends those
 * bytes out. Since rendering and writing are separate calls, the caller can still stop between
 * them when warnings count as errors. Functions that can fail fill in an error text and leave the
 * printing to the caller.
 */
#include "documents.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "kestrelle/files/files.h"
#include "kestrelle/io/geojson.h"
#include "kestrelle/io/wkt.h"
#include "progress.h"

namespace kestrelle::tool {

namespace {

// Larger inputs are refused rather than read into memory.
constexpr std::size_t kMaxInputBytes = std::size_t{1} << 31;
// Used in place of the style's own line width when --fill is given.
constexpr double kMeshLineWidth = 0.4;

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for bytes outside ASCII.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool ReadStandardInput(std::string& text, std::string& error) {
    char buffer[1 << 16];
    for (;;) {
        // A read may give fewer bytes than the buffer holds, as pipes often do, so only a count of
        // 0 means the end.
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        if (count == 0) return true;
        if (count < 0) {
            // A signal arrived before any data did; nothing is lost, and the read is tried again.
            if (errno == EINTR) continue;
            error = std::string("cannot read standard input: ") + std::strerror(errno);
            return false;
        }
        text.append(buffer, static_cast<std::size_t>(count));
        // The size of a stream is not known beforehand, so the limit is checked as the text grows.
        // It may be passed by at most one buffer, 64 KiB, before the reading stops; exactly 2 GiB
        // is still accepted.
        if (text.size() > kMaxInputBytes) {
            error = "cannot read standard input: more than 2 GiB";
            return false;
        }
    }
}

// GeoJSON starts with an object; anything else is taken for WKT.
Format SniffFormat(const std::string& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), [](char c) {
        return std::isspace(static_cast<unsigned char>(c)) != 0;
    });
    // Blank or empty text has no first character and is taken for WKT, so the WKT reader decides
    // what to make of it.
    return first != text.end() && *first == '{' ? Format::GeoJson : Format::Wkt;
}

bool WriteAllToStandardOutput(const std::string& bytes, std::string& error) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        // A single write may take only part of the bytes, for example 65536 of 100000 into a pipe;
        // the loop then goes on from that offset with the remaining 34464.
        const ssize_t count = write(STDOUT_FILENO, bytes.data() + written, bytes.size() - written);
        if (count < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot write standard output: ") + std::strerror(errno);
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

Format FormatOfPath(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    // The dot has to be in the last part of the path: in "maps.wkt/roads" it comes before the
    // slash and belongs to the directory, so the format is unknown.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return Format::Unknown;
    }
    const std::string extension = Lower(path.substr(dot + 1));
    if (extension == "geojson" || extension == "json") return Format::GeoJson;
    if (extension == "wkt") return Format::Wkt;
    if (extension == "svg") return Format::Svg;
    if (extension == "png") return Format::Png;
    if (extension == "txt") return Format::Text;
    return Format::Unknown;
}

// Names are matched without regard to case. Unknown is the answer for a name that is not listed,
// and the option parser turns it into a usage error.
Format FormatOfName(const std::string& name) {
    const std::string lower = Lower(name);
    if (lower == "geojson" || lower == "json") return Format::GeoJson;
    if (lower == "wkt") return Format::Wkt;
    if (lower == "svg") return Format::Svg;
    if (lower == "png") return Format::Png;
    if (lower == "text" || lower == "txt") return Format::Text;
    return Format::Unknown;
}

const char* FormatName(Format format) {
    switch (format) {
        case Format::GeoJson:
            return "GeoJSON";
        case Format::Wkt:
            return "WKT";
        case Format::Svg:
            return "SVG";
        case Format::Png:
            return "PNG";
        case Format::Text:
            return "text";
        case Format::Unknown:
            break;
    }
    return "unknown";
}

int LoadDocument(const std::string& name, const Invocation& invocation, LoadedInput& input,
                 std::vector<std::string>& warnings, std::string& error) {
    input.name = name;
    std::string text;
    if (name == "-") {
        if (!ReadStandardInput(text, error)) return kExitFileError;
    } else if (files::ReadRegularFile(name, kMaxInputBytes, text, error) != files::ReadStatus::Ok) {
        return kExitFileError;
    }
    Format format = invocation.from;
    // The name decides only when --from was not given, and standard input has no extension to go
    // by.
    if (format == Format::Unknown && name != "-") format = FormatOfPath(name);
    // An extension that is missing or names no input format, such as .txt or .svg, leads to a look
    // at the content. After this line the format is either GeoJSON or WKT, which the choice of
    // reader below relies on.
    if (format != Format::GeoJson && format != Format::Wkt) format = SniffFormat(text);

    ProgressBar bar("reading " + name, !invocation.quiet);
    io::ReadOptions options;
    options.strict = invocation.strict;
    // The callback holds a reference to the bar, so the bar has to outlive the call that reads.
    options.progress = [&bar](std::size_t done, std::size_t total) { bar.Update(done, total); };
    io::ReadResult read =
        format == Format::GeoJson ? io::ReadGeoJson(text, options) : io::ReadWkt(text, options);
    const std::string where = name == "-" ? "standard input" : name;
    if (!read.ok) {
        error = where + " (" + FormatName(format) + "): " + read.error;
        return kExitBadInput;
    }
    // Each warning gets the name of its input in front, because the warnings of several inputs end
    // up in one list.
    for (const std::string& warning : read.warnings) warnings.push_back(where + ": " + warning);
    input.document = std::move(read.document);
    return kExitSuccess;
}

bool RenderResult(const CommandResult& result, Format format, const Invocation& invocation,
                  std::string& bytes, std::vector<std::string>& warnings, std::string& error) {
    ProgressBar bar("writing", !invocation.quiet);
    const io::ProgressCallback progress = [&bar](std::size_t done, std::size_t total) {
        bar.Update(done, total);
    };
    switch (format) {
        case Format::GeoJson:
            bytes = io::WriteGeoJson(result.document, progress);
            return true;
        case Format::Wkt: {
            io::WriteResult written = io::WriteWkt(result.document, progress);
            warnings.insert(warnings.end(), written.warnings.begin(), written.warnings.end());
            bytes = std::move(written.text);
            return true;
        }
        case Format::Svg:
        case Format::Png: {
            // Starts from the context and appends the result, so the inputs are drawn first and
            // the result lies on top of them. For crossings this keeps the points visible over the
            // curves of A and B.
            io::Picture picture = result.context;
            const io::Picture drawn = io::PictureOfDocument(result.document);
            picture.shapes.insert(picture.shapes.end(), drawn.shapes.begin(), drawn.shapes.end());
            picture.points.insert(picture.points.end(), drawn.points.begin(), drawn.points.end());
            io::PictureStyle style;
            style.width = invocation.width;
            style.height = invocation.height;
            style.vertexMarks = invocation.vertexMarks;
            // Thin outlines, so that the triangles of a filled mesh stay visible.
            if (invocation.fillTriangles) style.lineWidth = kMeshLineWidth;
            if (format == Format::Svg) {
                bytes = io::DrawSvg(picture, style);
                return true;
            }
            // Unlike the other formats, PNG drawing can fail; its result and error text are passed
            // straight on.
            return io::DrawPng(picture, style, bytes, error);
        }
        case Format::Text:
            bytes = result.text;
            return true;
        case Format::Unknown:
            break;
    }
    error = "no output format";
    return false;
}

int WriteOutput(const std::string& output, const std::string& bytes, std::string& error) {
    if (output == "-")
        return WriteAllToStandardOutput(bytes, error) ? kExitSuccess : kExitFileError;
    // The bytes are complete by now, so the file is written in one call, with no partly rendered
    // state to handle.
    return files::WriteFileAtomically(output, bytes, error) ? kExitSuccess : kExitFileError;
}

}  // namespace kestrelle::tool
