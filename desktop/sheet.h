// Shrinking screenshots for the contact sheet. Depends on the standard library only.
#pragma once

#include <cstdint>
#include <vector>

namespace runner {

// `pixels` (width × height, RGBA, rows in order) shrunk to outWidth × outHeight: each new pixel
// is the average of the pixels it covers, so thin lines and text stay readable. Alpha is opaque.
// Empty when a size is not positive or the new size is larger.
std::vector<std::uint8_t> shrinkByAverage(const std::uint8_t* pixels, int width, int height, int outWidth,
                                          int outHeight);

}  // namespace runner
