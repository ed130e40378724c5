// DOS paths ("C:\VNTL\CPS\00001A"): the drive letter and the names of the path, normalised as
// Windows normalises them (either slash, `.` and `..` folded, trailing dots and blanks cut).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat::standin {

struct DosPath {
  char drive = 'C';                ///< upper case
  std::vector<std::string> parts;  ///< names below the root, in the case given
  bool trailingSeparator = false;  ///< the text ended in a slash (after the root)

  bool IsRoot() const { return parts.empty(); }
  /// "C:\A\B" (the root is "C:\").
  std::string Text() const;
};

/// Parses a DOS path with a drive letter. `..` never climbs above the root. kPathNotFound for
/// a path without a drive letter; kInvalidName for a name with a character Windows refuses
/// (wildcards are allowed in the last name when `wildcardLast`).
Error ParseDosPath(std::string_view text, DosPath& path, bool wildcardLast = false);

/// True when a host name can be a name on the machine: no character Windows refuses in a
/// name, and no trailing dot or blank (which Windows would cut away).
bool IsValidDosName(std::string_view name);

/// ASCII upper case.
std::string UpperCase(std::string_view text);

}  // namespace plat::standin
