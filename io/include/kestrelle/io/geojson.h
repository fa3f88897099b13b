// GeoJSON (RFC 7946) reading and writing.
#pragma once

#include <string>
#include <string_view>

#include "kestrelle/io/document.h"

namespace kestrelle::io {

/// Reads a GeoJSON text: a FeatureCollection, a Feature or a bare geometry of any
/// kind, empty geometries included. Each feature's "properties" and "id" are kept as
/// their raw JSON text; a feature without a "geometry" member reads as one whose
/// geometry is null. Other members (such as "bbox") are not kept. Repairs, each a warning (an error
/// when strict): a third or further coordinate is dropped; an unclosed ring is closed by repeating
/// its first position; an empty polygon inside a MultiPolygon is dropped. Errors, each naming the
/// line and column and what was expected: malformed JSON, a truncated or empty text, a wrong
/// nesting of coordinates, a number that is not finite (or too large for a double; one too
/// small reads as zero of its sign), a ring of fewer than 4 positions after closing, an
/// unknown type.
ReadResult ReadGeoJson(std::string_view text, const ReadOptions& options = {});

/// Writes a document as GeoJSON in the form it was read in, one feature a line. The
/// raw properties and ids are written unchanged (a feature without properties gets
/// "properties": null); numbers are in their shortest form that reads back to the
/// same double.
std::string WriteGeoJson(const Document& document, const ProgressCallback& progress = {});

}  // namespace kestrelle::io
