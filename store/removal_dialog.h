// The removal progress dialog (109): the modal dialog inside which drive cleaning, deletions
// and discards do their work, its bar moved by the files the work removes.
#pragma once

#include <cstdint>
#include <functional>

#include "frame/drive_index.h"
#include "frame/library_state.h"
#include "frame/removal_progress.h"
#include "resources/string_table.h"

namespace cfx {

/// The work of one removal. It runs on the caller's thread inside the dialog's modal loop, once
/// the dialog is on screen, under the wait cursor. It sets the bar's range (SetRemovalRange) and
/// the dialog's text (ShowRemovalStep), and pumps messages between steps; every file that
/// RemoveFolderTree hands to deletion moves the bar.
using RemovalWork = std::function<void(LibraryState& state)>;

/// The dialog's texts, each formatted with a checkpoint number and a drive letter.
enum class RemovalStep : std::uint32_t {
  kSizing = static_cast<std::uint32_t>(StringId::kSizingCheckpoint),
  kRemoving = static_cast<std::uint32_t>(StringId::kRemovingCheckpoint),
};

/// Opens dialog 109 modally over ownerWindow as the open progress dialog, in `mode`, runs
/// `work` inside it and returns when the work is done. The caller first sets what the work
/// reads from the removal progress (fileTotal, cleanSet or discardDrive). When the dialog
/// cannot be shown the work runs without it. An exception of the work ends the dialog and is
/// thrown again here.
void RunRemovalDialog(LibraryState& state, RemovalMode mode, const RemovalWork& work);

/// Sets the range of the open removal dialog's bar to 0 to 100.
void SetRemovalRange(LibraryState& state);

/// Sets the text of the open removal dialog to `step` with the checkpoint number and the letter
/// of `drive`. Does nothing without an open dialog.
void ShowRemovalStep(LibraryState& state, RemovalStep step, std::int32_t number, DriveIndex drive);

}  // namespace cfx
