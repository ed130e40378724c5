#include "monitor/limit_discard.h"

#include <optional>
#include <string>

#include "cfx.h"
#include "frame/checkpoint_mutexes.h"
#include "frame/drive_index.h"
#include "monitor/automatic_checkpoint.h"
#include "monitor/checkpoint_list_text.h"
#include "monitor/confirm_discard_dialog.h"
#include "platform/ui.h"
#include "resources/dialogs.h"
#include "resources/string_format.h"
#include "resources/string_table.h"
#include "store/checkpoint_discard.h"
#include "store/description_dialog.h"
#include "store/discard_choice.h"

namespace cfx {
namespace {

constexpr std::size_t kTextSize = 300;
constexpr std::size_t kDescriptionSize = 100;

/// The head when it is still checkpoint `number`, else null: another checkpoint became current
/// while a question was open.
CheckpointRecord* CurrentIfStill(LibraryState& state, std::int32_t number) {
  CheckpointRecord* current = state.store.list.head();
  return current != nullptr && current->number == number ? current : nullptr;
}

/// Makes the checkpoint that replaces the current one, under newCheckpointMutex when it is free
/// at once: 0 when it was made.
std::int32_t ReplaceCurrentCheckpoint(LibraryState& state, const std::string& description) {
  if (CFX_GetNewChkptMutex(state, 0) == 0) return -1;
  const std::int32_t result =
      MakeAutomaticCheckpoint(state, description, state.frame.monitoredDrives.load(), std::nullopt);
  CFX_RelNewChkptMutex(state);
  return result;
}

/// Asks before replacing the current checkpoint `number`: false when it stopped being current
/// meanwhile. Otherwise it stays chosen for the discard only when it was replaced.
bool AskAndReplace(LibraryState& state, std::int32_t number) {
  plat::Ui& ui = state.machine.ui();
  const std::string product(kProductName);
  const int answer = ui.MessageBox(state.frame.ownerWindow.load(),
                                   LoadString(StringId::kDiscardNeedsNewCheckpoint, kTextSize),
                                   product, plat::mb::kOkCancel);
  CheckpointRecord* current = CurrentIfStill(state, number);
  if (current == nullptr) return false;
  if (answer != plat::id::kOk) {
    current->flags &= ~CPTF_DISCARD;
    return true;
  }
  std::string description =
      FormatString(StringId::kCheckpointDiscarded, CFX_DESCRIPTION_SIZE, number);
  const std::int32_t edited = CFX_GetDescription(state, description);
  current = CurrentIfStill(state, number);
  if (current == nullptr) return false;
  if (edited != 1 || ReplaceCurrentCheckpoint(state, description) != 0) {
    current->flags &= ~CPTF_DISCARD;
  }
  return true;
}

}  // namespace

bool CurrentCheckpointIsOn(LibraryState& state, DriveIndex drive) {
  const CheckpointRecord* current = state.store.list.head();
  return current != nullptr && DriveSet(current->driveSet).Has(drive);
}

void PerformLimitDiscard(LibraryState& state, DriveIndex drive) {
  CheckpointRecord* current = state.store.list.head();
  if (current != nullptr && (current->flags & CPTF_DISCARD) != 0) {
    if (IsRecentAutomaticCheckpoint(state, *current)) {
      current->flags &= ~CPTF_DISCARD;
    } else if (state.frame.discardWarning != 0) {
      if (!AskAndReplace(state, current->number)) return;
    } else if (ReplaceCurrentCheckpoint(
                   state, LoadString(StringId::kAutomaticCheckpoint, kDescriptionSize)) != 0) {
      current->flags &= ~CPTF_DISCARD;
    }
  }
  // The former current checkpoint, no longer the head once replaced, goes with the others.
  CFX_Discard(state, drive.value());
}

std::int32_t LimitDiscard(LibraryState& state, DriveIndex drive, std::uint32_t neededKB,
                          bool freeLimitHit) {
  if (CFX_GetDelChkptMutex(state, 0) == 0) return -1;
  CFX_QueryDiscard(state, drive.value(), neededKB, 1, freeLimitHit ? 1 : 0);
  const std::string product(kProductName);
  std::string text =
      FormatString(freeLimitHit ? StringId::kFreeLimitDiscard : StringId::kSpaceLimitDiscard,
                   kTextSize, static_cast<int>(drive.letter()), product.c_str());
  if (CFX_AddCpsToMsg(state, text, CPTF_DISCARD, kTextSize - 1) == 0) {
    CFX_RelDelChkptMutex(state);
    return -1;
  }
  bool goOn = true;
  if (state.frame.discardWarning != 0) {
    // The drive may have been dropped while the question was open.
    goOn = ShowConfirmDiscard(state, text) == confirm_discard_dialog::kDiscard &&
           CurrentCheckpointIsOn(state, drive);
  }
  if (goOn) PerformLimitDiscard(state, drive);
  CFX_RelDelChkptMutex(state);
  return goOn ? 1 : 0;
}

}  // namespace cfx
