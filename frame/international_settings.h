// The international settings of Windows as the library uses them: read from [intl] of WIN.INI
// (and copied into cpc.ini for the restore program), they format the dates and times the
// front ends show and give the separators and the morning and afternoon suffixes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frame/library_state.h"

namespace cfx {

/// The longest text CFX_FormatDate makes, its terminator included: 31 pattern letters that
/// alternate between full years and two-digit fields, a blank and the time with its suffix.
inline constexpr std::size_t kFormattedDateSize = 128;

/// Reads iTime, iTLZero, sTime, s1159, s2359, sShortDate, sThousand and sDecimal from [intl] of
/// WIN.INI (each with its default; a one-character setting left empty keeps its default), and
/// writes iTime and iTLZero (as 1 or 0), sTime, s1159, s2359 and sShortDate into cpc.ini
/// directly: no iniChanged, failures not logged. Then flushes cpc.ini's cache. 0.
std::int32_t CFX_SetWinIniState(LibraryState& state);

/// The date, the time or both of `value` (DOS date << 16 | DOS time), with the short date
/// pattern (made upper case, and kept so) and the time settings: date, a blank, then
/// "hh:mm suffix" (the blank before the suffix stays when it is empty, on the 24-hour clock).
/// None when neither flag is set.
std::optional<std::string> CFX_FormatDate(LibraryState& state, std::uint32_t value, bool withDate,
                                          bool withTime);

/// The thousands separator, decimal separator or time separator for the names sThousand,
/// sDecimal and sTime (compared with case); none for any other name.
std::optional<char> CFX_GetSpecialChar(LibraryState& state, std::string_view name);

/// The morning or afternoon suffix for the names s1159 and s2359 (compared with case); none for
/// any other name.
std::optional<std::string> CFX_GetSpecialString(LibraryState& state, std::string_view name);

}  // namespace cfx
