/*
 * Searches the mode table by command id and lists its entries as text.
 */
#include "drawing/modes.h"

#include <iterator>

const DemoMode* FindDemoMode(unsigned nId) {
    for (const DemoMode& mode : kDemoModes) {
        if (mode.nId == nId) return &mode;
    }
    return nullptr;
}

std::string DescribeModeChoices() {
    std::string text;
    const std::size_t count = std::size(kDemoModes);
    for (std::size_t i = 0; i < count; ++i) {
        // The first entry gets no separator, and the last one gets " or " instead of a comma.
        if (i > 0) text += i + 1 == count ? " or " : ", ";
        text += std::to_string(kDemoModes[i].nId) + " (" + kDemoModes[i].name + ")";
    }
    return text;
}
