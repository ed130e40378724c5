/*
 * Keeps the front ends' preferences in the frame state and writes the lasting ones to the ini
 * section kIniSection through CFX_WriteIniString. keepDays takes two steps while the limits dialog
 * runs: CFX_SetKeepDays only records pendingKeepDays while keepDaysDeferred is set, and
 * CFX_ApplyNewKeepDays later ends the deferral and writes the pending value. The Viewer flags are
 * read from the ini on every call. lastViewDrive is kept in memory and written only when it
 * changes.
 */
#include "frame/preferences.h"

#include <optional>
#include <string>

#include "frame/config_store.h"
#include "frame/drive_index.h"
#include "frame/text_format.h"

namespace cfx {
namespace {

/// Buffers of the reads of a flag key and of lastViewDrive.
constexpr std::size_t kFlagSize = 32;

// Only the first character counts: "1" and "10" are on, while "0" and " 1" are off.
bool IniFlagIsOn(LibraryState& state, std::string_view key, std::string_view defaultValue) {
  return ReadIniString(state, key, defaultValue, kFlagSize).starts_with('1');
}

std::int32_t WriteIni(LibraryState& state, std::string_view key, const std::string& value) {
  return CFX_WriteIniString(state, kIniSection, key, value);
}

}  // namespace

void CFX_EnableAutoCpt(LibraryState& state, std::int32_t flag) {
  state.frame.autoCheckpointEnabled = flag;
}

std::int32_t CFX_GetDiscardWarning(LibraryState& state) {
  return state.frame.discardWarning;
}

std::int32_t CFX_SetDiscardWarning(LibraryState& state, std::int32_t flag) {
  state.frame.discardWarning = flag;
  return WriteIni(state, "ConfirmDiscard", flag != 0 ? "1" : "0");
}

std::int32_t CFX_GetKeepDays(LibraryState& state) {
  return state.frame.keepDays;
}

std::int32_t CFX_SetKeepDays(LibraryState& state, std::int32_t days) {
  FrameState& frame = state.frame;
  // While the dialog defers, keepDays in memory and in the ini stay as they were, and the last
  // value passed wins.
  if (frame.keepDaysDeferred != 0) {
    frame.pendingKeepDays = days;
    return 0;
  }
  frame.keepDays = days;
  WriteIni(state, "keepDays", Format("%d", days));
  return 0;
}

std::int32_t CFX_ApplyNewKeepDays(LibraryState& state) {
  FrameState& frame = state.frame;
  // pendingKeepDays means something only after CFX_ChangeLimits started a deferral; without
  // one it would write its initial 0, or undo a value CFX_SetKeepDays has just stored.
  if (frame.keepDaysDeferred.exchange(0) == 0) return 0;
  const std::int32_t pending = frame.pendingKeepDays;
  // keepDays was left alone during the deferral, so a dialog that ends on the value it began with
  // writes nothing.
  if (pending != frame.keepDays) WriteIni(state, "keepDays", Format("%d", pending));
  return 0;
}

std::int32_t CFX_GetShowDetails(LibraryState& state) {
  return IniFlagIsOn(state, "showDetails", "0") ? 1 : 0;
}

std::int32_t CFX_GetShowDeltasOnly(LibraryState& state) {
  return IniFlagIsOn(state, "showDeltasOnly", "1") ? 1 : 0;
}

std::int32_t CFX_SetLastViewDrive(LibraryState& state, std::uint32_t drive) {
  FrameState& frame = state.frame;
  // This is checked before the range, so an unchanged drive returns at once without touching the
  // ini.
  if (drive == frame.lastViewDrive) return static_cast<std::int32_t>(drive);
  if (drive >= static_cast<std::uint32_t>(kDriveCount)) return -1;
  const std::int32_t result =
      WriteIni(state, "lastViewDrive", Format("%c", DriveIndex(static_cast<int>(drive)).letter()));
  // The drive is remembered even when the write failed, so a second call with the same drive
  // returns the index and writes nothing.
  frame.lastViewDrive = drive;
  return result;
}

std::uint32_t CFX_GetLastViewDrive(LibraryState& state) {
  const std::string text = ReadIniString(state, "lastViewDrive", "", kFlagSize);
  const std::optional<DriveIndex> drive =
      text.empty() ? std::nullopt : DriveIndex::OfLetter(text[0]);
  if (drive) state.frame.lastViewDrive = static_cast<std::uint32_t>(drive->value());
  return state.frame.lastViewDrive;
}

void CFX_SetCptInViewer(LibraryState& state, std::int32_t first, std::int32_t second) {
  state.frame.viewerCheckpoint.Set({first, second});
}

}  // namespace cfx
