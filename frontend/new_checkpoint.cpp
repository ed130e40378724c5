/*
 * Takes a checkpoint through the checkpoint library and reports what really came of it.
 * TakeCheckpoint holds the library's new-checkpoint mutex, locks the drives, calls
 * CFX_NewCheckpoint only when the lock succeeded, and, while still holding the mutex, has
 * WhyDrivesCannotBeLocked probe the drives one at a time with WhyNotLockable when the lock failed.
 * After the mutex is released, the result code, the script lines left unused and the first
 * catalogue record tell cancel, refusal, dropped drives and success apart. RecordedDrives and
 * CheckRecordedDrives read the drives value of cpc.ini, where any bit above the 26 drive letters
 * makes a set that cannot be locked.
 */
#include "frontend/new_checkpoint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "frontend/catalogue.h"
#include "frontend/checkpoint_table.h"
#include "frontend/library_codes.h"
#include "frontend/printable.h"
#include "frontend/units.h"
#include "platform/front_end.h"
#include "platform/profiles.h"
#include "platform/volumes.h"

namespace tolvane {

namespace {

/// What the library's drive box holds when every drive of `drives` failed: the list of them
/// as it writes it ("C:, D:"), or, for one drive, the start of the box's text.
std::string EveryDriveText(std::uint32_t drives) {
  std::string list;
  int count = 0;
  // Bit n of `drives` stands for drive index n, 0 being A:, and the 26 letters bound the loop, so
  // any bit above Z is ignored here.
  for (int drive = 0; drive < 26; ++drive) {
    if ((drives & (1u << drive)) == 0) continue;
    if (!list.empty()) list += ", ";
    list += DriveName(drive);
    ++count;
  }
  // With two or more drives the box lists them joined by ", ", so the whole list is matched; with
  // one drive only the box's fixed opening is matched.
  return count > 1 ? list : "unable to set up Checkpoints on the following drive";
}

/// Why drive `drive` cannot be locked, as far as the machine tells; empty when it can be.
std::string WhyNotLockable(plat::Machine& machine, int drive) {
  const std::string name = DriveName(drive);
  // A lock that succeeds is undone at once, so the probe leaves the drive as it was, and an empty
  // reason means this drive is not the one blocking.
  if (CFX_LockDrives(1u << drive) == 0) {
    CFX_UnlockDrives(1u << drive);
    return {};
  }
  // Checked only after the library refused: a missing root is the first cause looked for, then the
  // machine lock named "drive-" plus the letter.
  if (machine.volumes().GetDriveType(name + "\\") == plat::DriveType::kNoRootDir) {
    return "drive " + name + " does not exist on this machine";
  }
  std::unique_ptr<plat::MachineLock> lock;
  // The lock object lives only until this function returns; the call serves to learn whether
  // another program of the machine holds the lock.
  const plat::Error e = machine.threads().TryMachineLock("drive-" + std::string(1, name[0]), lock);
  if (e == plat::err::kSharingViolation) {
    return "another program of the machine holds drive " + name +
           " (it is locked for a checkpoint, a restore or a disk check)";
  }
  if (e != plat::err::kSuccess) {
    return "the machine's lock of drive " + name + " cannot be taken (error " + std::to_string(e) +
           "): its locks folder cannot be used, or the machine is read-only";
  }
  // Neither a missing drive nor a machine lock explains the refusal, so it is put down to a holder
  // outside the machine.
  return "the disk service refuses to lock drive " + name +
         " (a program outside the machine holds it)";
}

/// Why CFX_LockDrives failed for `drives` (CFX_ALL_DRIVES: the monitored ones; `monitored` as
/// the catalogue knows them, `recorded` as cpc.ini records them).
std::string WhyDrivesCannotBeLocked(plat::Machine& machine, std::uint32_t drives,
                                    std::uint32_t monitored, std::uint32_t recorded) {
  // For CFX_ALL_DRIVES the library's own monitored set is not known here, so the catalogue's and
  // cpc.ini's sets are both probed, cut to the 26 letter bits: monitored 0x04 with recorded
  // 0xFFFFFFFF gives 0x03FFFFFF, every letter.
  const std::uint32_t probed =
      drives == CFX_ALL_DRIVES ? (monitored | recorded) & 0x03FFFFFFu : drives;
  std::string why;
  for (int drive = 0; drive < 26; ++drive) {
    if ((probed & (1u << drive)) == 0) continue;
    if (std::string reason = WhyNotLockable(machine, drive); !reason.empty()) {
      // Reasons are joined with "; " so that one message names every blocked drive.
      why += (why.empty() ? "" : "; ") + reason;
    }
  }
  if (why.empty()) {
    // The catalogue's drives can be locked: the library monitors more than they are.
    why = "the checkpoint engine monitors drives beyond " + DriveList(probed) +
          " that cannot be locked (a cpc.ini drives value such as FFFFFFFF, taken up at a "
          "checkpoint, does that); set the monitored drives with: tolvane drives monitor " +
          DriveList(CFX_GetFixedDrives());
  }
  return why;
}

}  // namespace

std::string CheckDescription(const std::string& text) {
  // One byte of CFX_DESCRIPTION_SIZE is kept for the terminating NUL that TakeCheckpoint's buffer
  // supplies.
  constexpr std::size_t kMostBytes = CFX_DESCRIPTION_SIZE - 1;
  if (text.size() > kMostBytes) {
    // Both counts are given because multi-byte UTF-8 characters make the byte limit smaller than
    // it looks in characters.
    return "the description takes " + std::to_string(text.size()) + " bytes (" +
           std::to_string(CharacterCount(text)) + " characters); a checkpoint's description " +
           "holds at most " + std::to_string(kMostBytes) + " bytes";
  }
  if (std::string unfit = UnfitForDescription(text); !unfit.empty()) {
    return "the description holds " + unfit + "; it must be one line of text";
  }
  return "";
}

std::string KeepSomeDriveLine(const Session& session, std::uint32_t drives) {
  // Without --yes no script answers the box, and with no drives there is nothing the box could
  // name, so no line is expected.
  if (session.answers.choice() != AnswerChoice::kYes || drives == 0) return {};
  return EveryDriveText(drives) + " => press Cancel\n";
}

std::optional<std::uint32_t> RecordedDrives(plat::Machine& machine, std::string& text) {
  // `text` is set before parsing so that callers can show the raw value even when nullopt is
  // returned.
  text = CpcIniValue(machine, "drives");
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // Base 16 with a check that every character was consumed: "4" gives 0x4, "4x" gives nullopt, and
  // a value past 32 bits is refused rather than truncated.
  const unsigned long long drives = std::strtoull(text.c_str(), &end, 16);
  if (end == nullptr || *end != '\0' || drives > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(drives);
}

std::string CheckRecordedDrives(plat::Machine& machine) {
  std::string text;
  const std::optional<std::uint32_t> drives = RecordedDrives(machine, text);
  // Accepted when the value is absent or parses with no bit at 26 or above: "0C" passes,
  // "FFFFFFFF" shifted right by 26 leaves 0x3F and fails, and text that does not parse fails too.
  if (text.empty() || (drives && (*drives >> 26) == 0)) return {};
  return "cpc.ini holds drives=" + Printable(text) +
         ", which is no set of drives (FFFFFFFF stands for all the monitored drives, never for "
         "a set); the engine would take it up at the next checkpoint and every later one would "
         "fail. Set the monitored drives with: tolvane drives monitor " +
         DriveList(CFX_GetFixedDrives());
}

int TakeCheckpoint(Session& session, const std::string& description, std::uint32_t drives,
                   std::uint32_t monitored) {
  const CommandLine& line = session.line;
  // Zero-filled and copied short of its last byte, so the buffer handed to the library always ends
  // in NUL and a longer description is cut at the buffer size.
  char text[CFX_DESCRIPTION_SIZE] = {};
  std::memcpy(text, description.data(), std::min(description.size(), sizeof text - 1));
  // `wanted` names real drives even for CFX_ALL_DRIVES, for the keep line, the dropped set and the
  // messages.
  const std::uint32_t wanted = drives == CFX_ALL_DRIVES ? monitored : drives;
  const std::string keepLine = KeepSomeDriveLine(session, wanted);
  // Built before the library call so that Said() later reports only what this call logged.
  const ErrorLogLines log(session.machine, session.product.ErrorLog(), session.errorLogAtStart);
  // What the error log says of this command, on lines of its own after the message.
  const auto logged = [&log] {
    const std::string said = log.Said();
    return said.empty() ? said : "\n" + said;
  };

  // Waits without a limit; the lock, the checkpoint, the unlock and the probing of a failed lock
  // all run while the mutex is held.
  CFX_GetNewChkptMutex(plat::kInfinite);
  const std::int32_t locked = CFX_LockDrives(drives);
  std::int32_t result = locked;
  if (locked == 0) result = CFX_NewCheckpoint(text, drives, 0, 0, 0);
  // Every drive is unlocked, not just `drives`, whether or not the lock succeeded.
  CFX_UnlockDrives(CFX_ALL_DRIVES);
  std::string whyLocked;
  if (locked != 0) {
    std::string recordedText;
    whyLocked = WhyDrivesCannotBeLocked(session.machine, drives, monitored,
                                        RecordedDrives(session.machine, recordedText).value_or(0));
  }
  CFX_RelNewChkptMutex();

  if (locked != 0) {
    return Fail(line, kExitFailure,
                "the drives cannot be locked for the checkpoint: " + whyLocked +
                    " (CFX_LockDrives " + DescribeCode(locked) + ")");
  }
  // Checked before the result codes: a question nobody could answer ends as a cancel, which must
  // not be read as the user's choice.
  if (session.answers.NobodyCouldAnswer()) {
    return Fail(
        line, kExitUsage,
        "the library asked a question and nobody could answer it: " + UserAnswers::NobodyMessage() +
            " (it was cancelled: CFX_NewCheckpoint " + DescribeCode(result) + ")");
  }
  if (result == CFX_E_CANCELLED && !keepLine.empty()) {
    bool keepLineUsed = true;
    // If the keep line is still among the unused script lines, the box naming every wanted drive
    // never appeared, so the cancel came from elsewhere and falls through to the plain cancel.
    for (const std::string& unused : plat::front_end::UnusedScriptLines()) {
      if (unused + "\n" == keepLine) keepLineUsed = false;
    }
    if (keepLineUsed) {
      return Fail(line, kExitFailure,
                  "no checkpoint was taken: none of the drives (" + DriveList(wanted) +
                      ") could be set up for it, and --yes does not give up every monitored "
                      "drive; monitoring stays as it was." +
                      logged());
    }
  }
  if (result == CFX_E_CANCELLED) {
    return Fail(line, kExitCancelled, "cancelled: no checkpoint was taken");
  }
  if (result == -1) {
    return Fail(line, kExitFailure,
                "the checkpoint engine refused to take the checkpoint (CFX_NewCheckpoint -1)");
  }
  if (result != 0) {
    return Fail(line, kExitFailure,
                "no checkpoint was taken: CFX_NewCheckpoint " + DescribeCode(result));
  }
  // The first catalogue record is taken as the checkpoint just made.
  const std::vector<CheckpointRecord*> checkpoints = Checkpoints();
  if (checkpoints.empty()) {
    return Fail(line, kExitFailure, "the library reports success but lists no checkpoint");
  }
  const CheckpointRecord& made = *checkpoints.front();
  // Drives that were asked for but are not covered: wanted 0x0C with driveSet 0x04 gives dropped
  // 0x08.
  const std::uint32_t dropped = wanted & ~made.driveSet;
  const std::string droppedText =
      dropped == 0 ? std::string()
                   : DriveList(dropped) + ((dropped & (dropped - 1)) != 0 ? " were" : " was") +
                         " dropped: the checkpoint could not be set up there, and it is no "
                         "longer monitored." +
                         logged();
  // A record that covers no drive is a failure even though the library returned 0.
  if (made.driveSet == 0) {
    return Fail(line, kExitFailure,
                "checkpoint " + std::to_string(made.number) +
                    " covers no drive: monitoring is now off for every drive. " + droppedText +
                    "\nTurn monitoring back on with: tolvane drives monitor " + DriveList(wanted));
  }
  const std::string shown = Description(made);
  Say("Created checkpoint " + std::to_string(made.number) + " (" + DriveList(made.driveSet) +
      (shown.empty() ? "), without a description\n" : "): " + shown + "\n"));
  // The success line goes to standard output first; the dropped drives follow on standard error as
  // a warning, and the exit code stays success.
  if (dropped != 0) {
    std::fprintf(stderr, "tolvane %s: warning: %s\n", std::string(line.command->name).c_str(),
                 droppedText.c_str());
  }
  return kExitSuccess;
}

}  // namespace tolvane
