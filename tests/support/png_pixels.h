// Decodes PNG bytes with cairo so that tests can look at pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelle::testing {

class PngPixels {
  public:
    // Decodes the bytes; a picture that cannot be decoded has size 0 x 0.
    explicit PngPixels(const std::string& png);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Red(int x, int y) const { return Channel(x, y, 16); }
    int Green(int x, int y) const { return Channel(x, y, 8); }
    int Blue(int x, int y) const { return Channel(x, y, 0); }
    // White (the default background), or outside the picture.
    bool IsBackground(int x, int y) const {
        return Red(x, y) > 250 && Green(x, y) > 250 && Blue(x, y) > 250;
    }

  private:
    int Channel(int x, int y, int shift) const;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

}  // namespace kestrelle::testing
