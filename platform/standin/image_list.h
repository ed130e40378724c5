// The desktop's image lists: images of one size cut from bitmaps, each with the pixels that are
// transparent when the list has a mask. They belong to the process, not to a thread; a list
// view that uses one destroys it with itself unless told to share it.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/list_view.h"

namespace plat::standin {

class ImageListTable {
 public:
  HImageList Create(int cx, int cy, std::uint32_t flags);
  int AddMasked(HImageList list, const Bitmap& bitmap, ColorRef maskColour);
  int Count(HImageList list);
  bool Get(HImageList list, int index, ImageListImage& image);
  bool Destroy(HImageList list);

 private:
  struct List {
    int cx = 0;
    int cy = 0;
    std::uint32_t flags = 0;
    std::vector<ImageListImage> images;
  };
  std::mutex mutex_;
  std::map<HImageList, List> lists_;
  std::uintptr_t nextHandle_ = 0x30000;
};

}  // namespace plat::standin
