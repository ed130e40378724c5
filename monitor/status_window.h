// The status window (dialog 104) in which the emergency discard reports what it did, one
// time-stamped line per report, until the user closes it with OK.
#pragma once

#include <string>
#include <string_view>

#include "frame/library_state.h"
#include "platform/clock.h"

namespace cfx {

/// The stamp of a status line for a local time: "11/4/99 3:07 PM" (month/day/year modulo 100,
/// the hour on a 12-hour clock, 0 shown as 12).
std::string StatusLineStamp(const plat::SystemTime& localTime);

/// Adds "<stamp>   <message>" for the machine's local time now at the end of the status window's
/// list, widening the list's horizontal extent to its widest line. A closed window is opened
/// first, modeless, without owner, on the calling thread (the timer thread, where the space
/// monitor runs): centred on the screen, titled "Tolvane - Checkpoint Status Update", topmost.
/// A window open on another thread gets the line through a message, so that the caller never
/// waits for that thread.
void AddStatusLine(LibraryState& state, std::string_view message);

}  // namespace cfx
