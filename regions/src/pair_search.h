// The pair search of the noding: the pairs of segments close enough to meet.
#pragma once

#include <cstddef>
#include <vector>

#include "noding.h"

namespace kestrelle::regions {

// Takes the pairs a search finds, and says when it has seen enough.
class PairVisitor {
  public:
    // Segments first < second, by their positions in the searched list.
    virtual void Meet(size_t first, size_t second) = 0;
    virtual bool Done() const = 0;

  protected:
    ~PairVisitor() = default;
};

// Hands the visitor every pair of segments (sorted by left end point) whose boxes,
// grown by the tolerance, overlap and of which at least one is marked changed, once
// each, until the visitor is done: by the pairs near the changed boxes when they are
// few, otherwise by a sweep, upright or, where the upright boxes crowd, over boxes
// in a turned frame that only narrow the pairs down.
void VisitNearPairs(const std::vector<Segment>& segments, const std::vector<char>& changed,
                    double tolerance, PairVisitor& visitor);

}  // namespace kestrelle::regions
