/*
 * Keeps the process's image lists in a table keyed by handle, behind one mutex so any thread may
 * call it; the Desktop image list calls forward here. A list gets a fixed image size when created.
 * AddMasked cuts images of that size, side by side, from a palette bitmap and appends them. Get
 * hands out copies by index until Destroy removes the list.
 */
#include "platform/standin/image_list.h"

#include <cstddef>

#include "platform/standin/desktop.h"

namespace plat::standin {

// The room to allocate at first and at each growth means nothing here: a list takes what
// comes.
HImageList ImageListTable::Create(int cx, int cy, std::uint32_t flags) {
  // Sizes of zero or less give no list, so AddMasked never divides by zero.
  if (cx <= 0 || cy <= 0) return HImageList::kNone;
  std::lock_guard guard(mutex_);
  // Handles start at the table's first value and step by 4; the counter only grows, so a destroyed
  // list's handle is not given out again.
  auto handle = static_cast<HImageList>(nextHandle_);
  nextHandle_ += 4;
  List& list = lists_[handle];
  list.cx = cx;
  list.cy = cy;
  list.flags = flags;
  return handle;
}

int ImageListTable::AddMasked(HImageList handle, const Bitmap& bitmap, ColorRef maskColour) {
  std::lock_guard guard(mutex_);
  auto it = lists_.find(handle);
  if (it == lists_.end()) return -1;
  List& list = it->second;
  // The bitmap must be at least one image tall, hold exactly width*height palette indexes, and use
  // only palette entries that exist; rows below cy are ignored.
  if (bitmap.width <= 0 || bitmap.height < list.cy ||
      bitmap.pixels.size() !=
          static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height)) {
    return -1;
  }
  for (std::uint8_t index : bitmap.pixels) {
    if (index >= bitmap.palette.size()) return -1;
  }
  // Images lie side by side and leftover columns are dropped: width 50 with cx 16 gives 3 images
  // and leaves 2 columns unused.
  const int count = bitmap.width / list.cx;
  if (count == 0) return -1;
  const bool masked = (list.flags & ilc::kMask) != 0;
  const int first = static_cast<int>(list.images.size());
  for (int n = 0; n < count; ++n) {
    ImageListImage image;
    image.width = list.cx;
    image.height = list.cy;
    for (int y = 0; y < list.cy; ++y) {
      for (int x = 0; x < list.cx; ++x) {
        // Row-major over the whole bitmap: with width 48 and cx 16, pixel (x, 2) of image 1 is at
        // 2*48 + 16 + x.
        const std::size_t at =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(bitmap.width) +
            static_cast<std::size_t>(n * list.cx + x);
        const ColorRef colour = bitmap.palette[bitmap.pixels[at]];
        image.colours.push_back(colour);
        image.transparent.push_back(masked && colour == maskColour);
      }
    }
    list.images.push_back(std::move(image));
  }
  // The index of the first image added; the others follow it in order.
  return first;
}

int ImageListTable::Count(HImageList handle) {
  std::lock_guard guard(mutex_);
  auto it = lists_.find(handle);
  return it == lists_.end() ? 0 : static_cast<int>(it->second.images.size());
}

bool ImageListTable::Get(HImageList handle, int index, ImageListImage& image) {
  std::lock_guard guard(mutex_);
  auto it = lists_.find(handle);
  if (it == lists_.end() || index < 0 ||
      static_cast<std::size_t>(index) >= it->second.images.size()) {
    return false;
  }
  image = it->second.images[static_cast<std::size_t>(index)];
  return true;
}

bool ImageListTable::Destroy(HImageList handle) {
  std::lock_guard guard(mutex_);
  return lists_.erase(handle) != 0;
}

// ---- plat::Ui ----

HImageList Desktop::ImageListCreate(int cx, int cy, std::uint32_t flags, int /*initial*/,
                                    int /*grow*/) {
  return imageLists_.Create(cx, cy, flags);
}

int Desktop::ImageListAddMasked(HImageList list, const Bitmap& bitmap, ColorRef maskColour) {
  return imageLists_.AddMasked(list, bitmap, maskColour);
}

int Desktop::ImageListGetImageCount(HImageList list) {
  return imageLists_.Count(list);
}

bool Desktop::ImageListGetImage(HImageList list, int index, ImageListImage& image) {
  return imageLists_.Get(list, index, image);
}

bool Desktop::ImageListDestroy(HImageList list) {
  return imageLists_.Destroy(list);
}

}  // namespace plat::standin
