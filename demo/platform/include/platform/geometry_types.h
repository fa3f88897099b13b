// Small value types of the window layer: rectangles and sizes in pixels.
#pragma once

struct CSize {
    int cx = 0;
    int cy = 0;
};

struct CPoint {
    int x = 0;
    int y = 0;
};

// A rectangle with exclusive right and bottom edges.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool PtInRect(CPoint pt) const {
        return pt.x >= left && pt.x < right && pt.y >= top && pt.y < bottom;
    }
};
