/*
 * Builds the tick bitmap on first use as one strip of palette indices, 16 pixel rows long. Each
 * image is drawn as text, one string per pixel row, and PaletteIndex turns each character into an
 * entry of the 16-colour palette, picking grey tones for the greyed copies. For each row the
 * builder appends that row of all four images in turn, so the images end up side by side. A
 * static_assert checks at compile time that every row is exactly one image wide.
 */
#include "resources/bitmaps.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cfx {
namespace {

using Picture = std::array<std::string_view, tick_bitmap::kImageSize>;

// The 16 colours of the bitmap's palette, in the system's standard order.
constexpr std::array<plat::ColorRef, 16> kPalette = {
    plat::Rgb(0, 0, 0),       plat::Rgb(128, 0, 0),     plat::Rgb(0, 128, 0),
    plat::Rgb(128, 128, 0),   plat::Rgb(0, 0, 128),     plat::Rgb(128, 0, 128),
    plat::Rgb(0, 128, 128),   plat::Rgb(192, 192, 192), plat::Rgb(128, 128, 128),
    plat::Rgb(255, 0, 0),     plat::Rgb(0, 255, 0),     plat::Rgb(255, 255, 0),
    plat::Rgb(0, 0, 255),     plat::Rgb(255, 0, 255),   plat::Rgb(0, 255, 255),
    plat::Rgb(255, 255, 255),
};

// The pictures' characters: '.' the red background, 'k' black, 'w' white; greyed, black
// becomes grey and white silver.
constexpr std::uint8_t PaletteIndex(char c, bool greyed) {
  // Any character other than 'k' or 'w', '.' included, becomes index 9, Rgb(255, 0, 0), the same
  // colour as tick_bitmap::kMaskColour, so the background turns transparent in a masked image
  // list.
  switch (c) {
    case 'k':
      return greyed ? 8 : 0;
    case 'w':
      return greyed ? 7 : 15;
    default:
      return 9;
  }
}

// The black frame covers rows and columns 2 to 13, leaving a two-pixel red margin on every side.
constexpr Picture kEmptyBox = {
    "................", "................", "..kkkkkkkkkkkk..", "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..", "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................", "................",
};

// Same frame as kEmptyBox; only the interior rows 5 to 10 differ, drawing the tick.
constexpr Picture kTickedBox = {
    "................", "................", "..kkkkkkkkkkkk..", "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..", "..kwwwwwwwwkwk..", "..kwwwwwwwkkwk..", "..kwkwwwwkkwwk..",
    "..kwkkwwkkwwwk..", "..kwwkkkkwwwwk..", "..kwwwkkwwwwwk..", "..kwwwwwwwwwwk..",
    "..kwwwwwwwwwwk..", "..kkkkkkkkkkkk..", "................", "................",
};

// A row of the wrong length would shift every later pixel into the wrong image or row, since the
// builder counts on exactly 16 characters per row.
constexpr bool EveryRowFits(const Picture& picture) {
  for (std::string_view row : picture) {
    if (row.size() != static_cast<std::size_t>(tick_bitmap::kImageSize)) return false;
  }
  return true;
}
static_assert(EveryRowFits(kEmptyBox) && EveryRowFits(kTickedBox));

}  // namespace

const plat::Bitmap& TickBitmap() {
  // The function-local static runs the lambda once, on the first call, and every caller shares the
  // result.
  static const plat::Bitmap bitmap = [] {
    struct Image {
      // A reference to a namespace-scope constant, so no picture is copied.
      const Picture& picture;
      bool greyed;
    };
    // This order fixes the image indices: 0 empty, 1 ticked, 2 greyed empty, 3 greyed ticked.
    const std::array<Image, tick_bitmap::kImageCount> images = {
        Image{kEmptyBox, false}, Image{kTickedBox, false}, Image{kEmptyBox, true},
        Image{kTickedBox, true}};
    plat::Bitmap b;
    // 16 x 4 = 64 pixels wide, 16 high.
    b.width = tick_bitmap::kImageSize * tick_bitmap::kImageCount;
    b.height = tick_bitmap::kImageSize;
    b.palette.assign(kPalette.begin(), kPalette.end());
    // Row-major: pixel x of image i in row y lands at y * 64 + i * 16 + x; row 1, image 2, column
    // 3 is index 64 + 32 + 3 = 99.
    for (std::size_t y = 0; y < tick_bitmap::kImageSize; ++y) {
      for (const Image& image : images) {
        // One element per pixel, holding a palette index rather than a colour.
        for (char c : image.picture[y]) b.pixels.push_back(PaletteIndex(c, image.greyed));
      }
    }
    return b;
  }();
  return bitmap;
}

}  // namespace cfx
