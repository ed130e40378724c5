/*
 * Holds every text of the library in one constant table of id and text pairs, and serves it two
 * ways: StringText gives a view of the whole text found by a linear search, and LoadString gives a
 * copy cut the way a character buffer of a given size would hold it, terminator included. A
 * missing id and a size of 0 both give an empty result rather than an error, so callers have no
 * status to check. Every view points into a string literal, so it stays valid for the whole run of
 * the program.
 */
#include "resources/string_table.h"

#include <algorithm>
#include <iterator>

namespace cfx {
namespace {

// One row of the table. The table is searched by id only, so the rows may stand in any order, and
// a new text needs only a new row here and its id in the header.
struct StringEntry {
  // Compared for exact equality. If two rows carried the same id, only the first of them in the
  // array could ever be found.
  StringId id;
  // Views a string literal with static storage, so the views that StringText hands out never
  // dangle, however long a caller keeps them.
  std::string_view text;
};

// "\n" is a line break, "\r\n" CR LF; "%%" is the percent sign once the text is formatted.
constexpr StringEntry kStrings[] = {
    {StringId::kSelectDrives,
     "Select the drives that you'd like %s to monitor. If you have more than one partition "
     "on your hard drive or have multiple hard drives, it is recommended that you have %s "
     "monitor all of your partitions and hard drives.\r\n\r\nIf you monitor all of your "
     "partitions, %s can restore your PC exactly as it was at any previous point in "
     "time.\r\n\r\nDrives with less than 10%% free space are not good candidates for "
     "monitoring as there may not be enough space to store the information needed to "
     "restore your drive."},
    {StringId::kDriveColumn, "Drive"},
    {StringId::kTotalSizeColumn, "Total Size"},
    {StringId::kFreeSpaceColumn, "Free Space"},
    {StringId::kFreePercentColumn, "% Free Space"},
    {StringId::kDriveTooFull,
     "Drive %c: cannot be monitored, since it doesn't have at least %dMB of free space."},
    {StringId::kNoDriveSelected, "You must select one or more drives for %s to monitor."},
    {StringId::kConfirmDiscardCaption, "%s - Confirm Discard"},
    {StringId::kDiscardNeedsNewCheckpoint,
     "In order to discard the current Checkpoint, a new Checkpoint must be created."},
    {StringId::kAutomaticCheckpoint, "Automatic Checkpoint"},
    {StringId::kSpaceLimitDiscard,
     "The amount of space used by Checkpoints on drive %c: has exceeded your Drive Space "
     "Limit for that drive.\n\nEither change your limit, or click 'Discard', and %s will "
     "discard the following Checkpoints: "},
    {StringId::kStatusCaption, "%s - Checkpoint Status Update"},
    {StringId::kCheckpointsDiscardedForSpace,
     "Checkpoints %s have been discarded automatically to prevent drive %c: from filling up "
     "entirely."},
    {StringId::kCheckpointDiscardedForSpace,
     "Checkpoint %s has been discarded automatically to prevent drive %c: from filling up "
     "entirely."},
    {StringId::kCurrentReplacedForSpace,
     "An automatic Checkpoint has been created so the current checkpoint can be discarded "
     "to prevent drive %c: from filling up entirely."},
    {StringId::kCurrentDiscardedForSpace,
     "Checkpoint %d has been discarded automatically to prevent drive %c: from filling up "
     "entirely."},
    {StringId::kDriveNoLongerMonitored,
     "Drive %c: is no longer being monitored due to low disk space."},
    {StringId::kSpaceLimitCannotFree,
     "The amount of space used by Checkpoints on drive %c: has exceeded your Drive Space "
     "Limit for that drive and discarding Checkpoints won't free enough space.\n\nPlease "
     "change your Drive Space Limit now."},
    {StringId::kScheduledCheckpoint, "Scheduled Checkpoint"},
    {StringId::kBootDiskCaption, "%s - Create Emergency Boot Disk"},
    {StringId::kInsertPreformattedDisk, "Please insert a preformatted disk in drive %c:."},
    {StringId::kFormattingDisk, "Formatting disk in drive %c: ..."},
    {StringId::kCopyingSystemFiles, "Copying system files ..."},
    {StringId::kCopyingFiles, "Copying files ..."},
    {StringId::kInsertDiskToErase,
     "Please insert a preformatted disk in drive %c:.\n\nCreating an Emergency Boot Disk "
     "will erase all the data on the disk in drive %c:."},
    {StringId::kBootDiskWriteProtected,
     "Unable to create Emergency Boot Disk: Disk is write protected."},
    {StringId::kBootDiskDriveInUse,
     "Unable to create Emergency Boot Disk: Drive in use. Please close any applications "
     "that may be using drive %c:."},
    {StringId::kBootDiskNoSpace,
     "Unable to create Emergency Boot Disk: Not enough space. Please erase the disk in "
     "drive %c: or insert another disk."},
    {StringId::kBootDiskError, "Unable to create Emergency Boot Disk: error = %d"},
    {StringId::kTryAgain, "\n\nDo you want to try again?"},
    {StringId::kBootDiskCreated,
     "\nYour Emergency Boot Disk was successfully created.\n\nPlease remove the disk and "
     "store it in a safe place."},
    {StringId::kDone, "Done"},
    {StringId::kRemoveBootDisk, "Please remove the Emergency Boot Disk."},
    {StringId::kNoMonitoredDrives, "[ No monitored drives. ]"},
    {StringId::kChangeDriveLimits, "Change Drive Limits"},
    {StringId::kInitialCheckpoint, "Initial Checkpoint"},
    {StringId::kSizingCheckpoint, "Sizing Checkpoint %d on drive %c:"},
    {StringId::kRemovingCheckpoint, "Removing Checkpoint %d from drive %c:"},
    {StringId::kDeletingCaption, "%s - Deleting Checkpoints"},
    {StringId::kRemoveDisk, "Please remove disk from drive A:."},
    {StringId::kNewCheckpoint, "New Checkpoint"},
    {StringId::kCannotCreate,
     "%s is unable to create a checkpoint at this time.\nTry closing any open applications "
     "and clicking 'Retry'."},
    {StringId::kSetupFailed, "%s was unable to set up Checkpoints on the following drive(s):\n"},
    {StringId::kSetupConsequence,
     "\n\nIf you continue, %s will not enable monitoring of these drives,\nand will remove "
     "any existing Checkpoints from these drives.\n\n"},
    {StringId::kContinueQuestion, "Do you want to continue?"},
    {StringId::kCloseViewerToDiscard,
     "%s is unable to discard checkpoint %d because it is currently being displayed in the "
     "Viewer. Would you like %s to close the Viewer and continue with the discard?"},
    {StringId::kCheckDiskErrorCaption, "%s Check Disk Error"},
    {StringId::kCheckingDrive, "%s is checking drive %c: for errors before starting the restore."},
    {StringId::kDriveHasError,
     "%s has found an error on drive %c:. Please run ScanDisk to correct the error, and "
     "then continue."},
    {StringId::kCheckDiskCaption, "%s - Check Disk"},
    {StringId::kDriveLockedByUtility,
     "%s cannot do a restore now because a system utility such as ScanDisk or Defrag has a "
     "lock on a monitored drive.\n\nEither close the program that is locking the drive or "
     "wait until the process is complete before performing a restore."},
    {StringId::kConfirmRestore,
     "Are you sure you want to Restore your system to Checkpoint %d?\n\nNote: You can use "
     "the Viewer to recover current files that are not in Checkpoint %d after the Restore "
     "completes."},
    {StringId::kRestartForRestore,
     "%s will now restart your computer to complete the restore.\nPlease quit all open "
     "applications and click OK to continue."},
    {StringId::kCannotRestore, "%s is unable to perform the restore. [error %d]"},
    {StringId::kErrorCaption, "%s Error"},
    {StringId::kCannotBeginRestore, "Unable to begin restore."},
    {StringId::kNewVersionBootDisk,
     "Each time you install a new version of %s, you must create a new Emergency Boot Disk. "
     "If you already have an Emergency Boot Disk, insert it in your disk drive.  Otherwise, "
     "put another disk in your disk drive and select 'Create Disk'."},
    {StringId::kMakeBootDisk,
     "Please take a few minutes to create an Emergency Boot Disk. This will enable you to "
     "restore your computer to an earlier Checkpoint even if you are no longer able to "
     "restart your computer."},
    {StringId::kValidatingDrive,
     "%s is validating checkpoints on drive %c: before starting the restore."},
    {StringId::kBootDiskBadMedia,
     "Unable to create Emergency Boot Disk: Bad media. Please try a different disk in drive "
     "%c:."},
    {StringId::kCopyStoppedNoSpace, "The copy has been stopped due to insufficient disk space."},
    {StringId::kCheckpointDiscarded, "Checkpoint %d discarded"},
    {StringId::kSpaceLimitCaption, "Checkpoint Space Limit for Drive %c:"},
    {StringId::kFreeLimitCaption, "Free Space Limit for Drive %c:"},
    {StringId::kFreeLimitDiscard,
     "The amount of free space on drive %c: is less than or equal to your Free Space Limit "
     "for that drive .\n\nEither change your limit or click 'Discard' and %s will discard "
     "the following Checkpoints: "},
    {StringId::kFreeLimitCannotFree,
     "The amount of free space on drive %c: is less than or equal to your Free Space Limit "
     "for that drive and discarding Checkpoints won't free enough space.\n\nPlease change "
     "your Free Space Limit now."},
    {StringId::kMegabytes, "MB"},
};

}  // namespace

// Looks at the rows in array order and stops at the first whose id matches. Each lookup costs one
// comparison per row passed, so an id near the end of the table costs the most.
std::string_view StringText(StringId id) {
  // The lambda captures the id by value and compares ids only, never text.
  const auto* entry = std::find_if(std::begin(kStrings), std::end(kStrings),
                                   [id](const StringEntry& e) { return e.id == id; });
  // std::end marks no match. The empty view returned then makes LoadString give an empty string,
  // so an unknown id shows as nothing rather than failing.
  return entry == std::end(kStrings) ? std::string_view{} : entry->text;
}

// Mimics loading into a C buffer of bufferSize characters, where one place is kept for the
// terminator, so at most bufferSize - 1 characters come back. Example: kDriveColumn, "Drive", with
// bufferSize 4 gives "Dri"; with bufferSize 6 or more it gives all five characters; with
// bufferSize 1 it gives an empty string.
std::string LoadString(StringId id, std::size_t bufferSize) {
  // Needed because at 0, bufferSize - 1 would wrap around to the largest size_t. substr would then
  // return the whole text instead of nothing.
  if (bufferSize == 0) return {};
  // substr clamps the count to the text's length. Starting at 0, it never throws, even for the
  // empty view of an unknown id. The cut counts bytes, so a small size can split a two-byte
  // sequence such as "%%" or a CR LF pair.
  return std::string(StringText(id).substr(0, bufferSize - 1));
}

}  // namespace cfx
