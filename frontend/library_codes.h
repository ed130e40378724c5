// What the library's result codes mean, for error messages.
#pragma once

#include <cstdint>
#include <string>

namespace tolvane {

/// "-1011 (a drive cannot be locked)"; the bare number for a code without a meaning here.
std::string DescribeCode(std::int32_t code);

}  // namespace tolvane
