// The reading-speed workload: the country borders data set repeated to 36 MB.
#pragma once

#include <string>

namespace bench {

// The GeoJSON text of the country features repeated until it holds at least 36 MB,
// made once and also written to the data cache (for the peers that read files).
// Empty, with a reason in `why`, when the data set has not been fetched.
const std::string& RepeatedCountries(std::string& why);

// The path of that file in the data cache.
std::string RepeatedCountriesPath();

}  // namespace bench
