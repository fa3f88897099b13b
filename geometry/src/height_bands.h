// Bands of equal height over a range of heights, for the indexes that list an item in
// each band its heights reach. Internal to the library; not installed.
#pragma once

namespace kestrelle::detail {

// count bands from bottom up, scale of them per unit of height.
struct HeightBands {
    double bottom = 0.0;
    double scale = 0.0;
    int count = 1;

    // The band of a height, monotone in it: heights below the range and NaN in the
    // first, those above it in the last.
    int Of(double y) const {
        const double position = (y - bottom) * scale;
        if (!(position > 0.0)) return 0;
        if (position >= static_cast<double>(count - 1)) return count - 1;
        return static_cast<int>(position);
    }
};

}  // namespace kestrelle::detail
