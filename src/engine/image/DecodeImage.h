#pragma once
// A downloaded or stored picture of either format the game meets (PNG, JPEG), told by its first bytes.
#include <cstdint>
#include <optional>
#include <span>

#include "engine/image/Bitmap.h"

namespace engine {

// nullopt (logged) for other formats and for damaged pictures.
std::optional<Bitmap> decodeImage(std::span<const std::uint8_t> bytes);

}  // namespace engine
