// The pictures: 18 engine frames and the text panel, drawn at full picture size.
#pragma once

#include "cairo_handles.h"

namespace artwork {

inline constexpr int kPanelIndex = 18;
inline constexpr int kPictureCount = 19;

void drawEngineFrame(cairo_t* cr, int frame);

// Throws if the text does not fit inside the margins.
void drawTextPanel(cairo_t* cr);

// Picture `index` of the viewer's table: frames 0 to 17, then the panel.
Surface renderPicture(int index);

}  // namespace artwork
