// The monotone pieces between boundary edges and diagonals, each triangulated in
// time linear in its size.
#pragma once

#include <vector>

#include "boundary.h"
#include "monotone_sweep.h"

namespace kestrelle::triangulation::detail {

// Traces the pieces the diagonals cut the region into and appends their triangles
// (vertex triples, counter-clockwise) to indices. A triangle whose three vertices
// are exactly collinear is still counter-clockwise in the sweep's tilted order; its
// index is appended to flat for the flips that remove it.
TriangulationResult TriangulatePieces(const Boundary& boundary,
                                      const std::vector<Diagonal>& diagonals,
                                      std::vector<int>& indices, std::vector<int>& flat);

}  // namespace kestrelle::triangulation::detail
