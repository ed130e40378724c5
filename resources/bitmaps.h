// The library's bitmaps, as data for the machine's image lists.
#pragma once

#include "platform/list_view.h"

namespace cfx {

/// Bitmap 111: a strip of four 16 x 16 images in 16 colours on pure red, the colour a masked
/// image list leaves transparent: an empty box, a ticked box, and the two of them greyed. As
/// the state images of a list view, state image 1 is the empty box and 2 the ticked one.
namespace tick_bitmap {
inline constexpr int kId = 111;
inline constexpr int kImageSize = 16;
inline constexpr int kImageCount = 4;
/// The colour of the bitmap's background.
inline constexpr plat::ColorRef kMaskColour = plat::Rgb(255, 0, 0);
}  // namespace tick_bitmap

/// The bitmap of tick_bitmap.
const plat::Bitmap& TickBitmap();

}  // namespace cfx
