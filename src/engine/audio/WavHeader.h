#pragma once
// Just enough of the RIFF/WAVE layout to know how long a sound lasts without decoding it.
#include <istream>
#include <optional>

namespace engine {

// Playing time of the WAV data in `in` (read from its start), or nullopt when it is not a usable WAV.
std::optional<double> wavLengthSeconds(std::istream& in);

}  // namespace engine
