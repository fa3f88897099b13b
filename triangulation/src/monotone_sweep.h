// The sweep that cuts a region into monotone pieces: every piece meets each
// (tilted) horizontal line in one interval at most.
#pragma once

#include <vector>

#include "boundary.h"

namespace kestrelle::triangulation::detail {

// A new edge between two boundary vertices, inside the region.
struct Diagonal {
    int a = 0;
    int b = 0;
};

// Sweeps from the top down and appends the diagonals that leave only monotone
// pieces. An edge with vertices of other rings inside it is first split at them
// (a second sweep then finds the diagonals). Finds crossing and overlapping edges
// and boundaries whose inside and outside do not alternate, and then stops with
// that error.
TriangulationResult FindMonotoneDiagonals(Boundary& boundary, std::vector<Diagonal>& diagonals);

}  // namespace kestrelle::triangulation::detail
