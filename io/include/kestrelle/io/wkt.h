// Well-known text (OGC simple features) reading and writing.
#pragma once

#include <string_view>

#include "kestrelle/io/document.h"

namespace kestrelle::io {

/// Reads one or more WKT geometries (separated by white space, optionally by ';'),
/// each becoming a feature without properties. Keywords are case-insensitive; Z, M
/// and ZM geometries are accepted. Repairs and errors are those of ReadGeoJson: a
/// third or further coordinate is dropped and an unclosed ring closed, each with a
/// warning (an error when strict); NaN, infinity, a number too large for a double (one
/// too small reads as zero of its sign), a malformed number, a wrong nesting and a ring
/// of fewer than 4 positions are errors naming the line and column.
ReadResult ReadWkt(std::string_view text, const ReadOptions& options = {});

/// Writes each feature's geometry as one WKT line, numbers in their shortest form
/// that reads back to the same double. Properties and ids cannot be kept (one warning
/// says how many features lost them); a feature without geometry is written as
/// GEOMETRYCOLLECTION EMPTY, with a warning.
WriteResult WriteWkt(const Document& document, const ProgressCallback& progress = {});

}  // namespace kestrelle::io
