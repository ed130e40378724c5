// The install folder: the folder of CPCTRAY.EXE, from its App Paths key, in short form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/library_state.h"

namespace cfx {

/// Finds installPath if it is still empty (the App Paths default value of CPCTRAY.EXE, at most
/// 260 bytes, in short form when that fits `size`, without the file name) and copies it into
/// `buffer`, cut to `size` - 1 characters. -1008, with `buffer` unchanged, when the registry
/// does not have it or it names no folder.
std::int32_t CFX_SetInstallPath(LibraryState& state, std::string& buffer, std::size_t size);

}  // namespace cfx
