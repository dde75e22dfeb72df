// All pictures on one PNG, for looking the set over.
#pragma once

#include <filesystem>
#include <vector>

#include "cairo_handles.h"

namespace artwork {

void writeContactSheet(const std::vector<Surface>& pictures, const std::filesystem::path& file);

}  // namespace artwork
