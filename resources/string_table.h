// The library's string table: every text it shows, by id (1 to 69; 25 and 68 are not used).
// "%s" in a text is the product name, kProductName; the texts are printf formats except the
// list headers 2 to 5 and 69, which are shown as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cfx {

/// The ids of the strings, named after what they say; the texts are in string_table.cpp.
enum class StringId : std::uint32_t {
  kSelectDrives = 1,
  kDriveColumn = 2,
  kTotalSizeColumn = 3,
  kFreeSpaceColumn = 4,
  kFreePercentColumn = 5,
  kDriveTooFull = 6,
  kNoDriveSelected = 7,
  kConfirmDiscardCaption = 8,
  kDiscardNeedsNewCheckpoint = 9,
  kAutomaticCheckpoint = 10,
  kSpaceLimitDiscard = 11,
  kStatusCaption = 12,
  kCheckpointsDiscardedForSpace = 13,
  kCheckpointDiscardedForSpace = 14,
  kCurrentReplacedForSpace = 15,
  kCurrentDiscardedForSpace = 16,
  kDriveNoLongerMonitored = 17,
  kSpaceLimitCannotFree = 18,
  kScheduledCheckpoint = 19,
  kBootDiskCaption = 20,
  kInsertPreformattedDisk = 21,
  kFormattingDisk = 22,
  kCopyingSystemFiles = 23,
  kCopyingFiles = 24,
  kInsertDiskToErase = 26,
  kBootDiskWriteProtected = 27,
  kBootDiskDriveInUse = 28,
  kBootDiskNoSpace = 29,
  kBootDiskError = 30,
  kTryAgain = 31,
  kBootDiskCreated = 32,
  kDone = 33,
  kRemoveBootDisk = 34,
  kNoMonitoredDrives = 35,
  kChangeDriveLimits = 36,
  kInitialCheckpoint = 37,
  kSizingCheckpoint = 38,
  kRemovingCheckpoint = 39,
  kDeletingCaption = 40,
  kRemoveDisk = 41,
  kNewCheckpoint = 42,
  kCannotCreate = 43,
  kSetupFailed = 44,
  kSetupConsequence = 45,
  kContinueQuestion = 46,
  kCloseViewerToDiscard = 47,
  kCheckDiskErrorCaption = 48,
  kCheckingDrive = 49,
  kDriveHasError = 50,
  kCheckDiskCaption = 51,
  kDriveLockedByUtility = 52,
  kConfirmRestore = 53,
  kRestartForRestore = 54,
  kCannotRestore = 55,
  kErrorCaption = 56,
  kCannotBeginRestore = 57,
  kNewVersionBootDisk = 58,
  kMakeBootDisk = 59,
  kValidatingDrive = 60,
  kBootDiskBadMedia = 61,
  kCopyStoppedNoSpace = 62,
  kCheckpointDiscarded = 63,
  kSpaceLimitCaption = 64,
  kFreeLimitCaption = 65,
  kFreeLimitDiscard = 66,
  kFreeLimitCannotFree = 67,
  kMegabytes = 69,
};

/// The product's name: the "%s" of the texts and the caption of the library's message boxes.
inline constexpr std::string_view kProductName = "Tolvane";

/// The whole text of string `id`, or an empty view when the table has no such string.
std::string_view StringText(StringId id);

/// LoadString: string `id` as a buffer of `bufferSize` characters receives it, that is cut to
/// `bufferSize` - 1 characters; empty for a size of 0 or an id the table does not have.
std::string LoadString(StringId id, std::size_t bufferSize);

}  // namespace cfx
