/*
 * Fetches the texts held by assets, shifting the reading number to a zero-based index; k must be
 * in 1..64.
 */
#include <span>

#include "numbering.h"

namespace veliron {

namespace assets {
std::span<const std::string_view> Readings();
std::string_view Instructions();
}  // namespace assets

std::string_view readingtext(std::int32_t k) { return assets::Readings()[static_cast<std::size_t>(k - 1)]; }

std::string_view InstructionsText() { return assets::Instructions(); }

}  // namespace veliron
