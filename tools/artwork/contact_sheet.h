// All pictures on one PNG, for looking the set over.
#pragma once

#include "cairo_handles.h"

#include <filesystem>
#include <vector>

namespace artwork {

void writeContactSheet(const std::vector<Surface>& pictures, const std::filesystem::path& file);

}  // namespace artwork
