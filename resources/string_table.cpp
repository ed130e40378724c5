#include "resources/string_table.h"

#include <algorithm>
#include <iterator>

namespace cfx {
namespace {

struct StringEntry {
  std::uint32_t id;
  std::string_view text;
};

// "\n" is a line break, "\r\n" CR LF; "%%" is the percent sign once the text is formatted.
constexpr StringEntry kStrings[] = {
    {1,
     "Select the drives that you'd like %s to monitor. If you have more than one partition "
     "on your hard drive or have multiple hard drives, it is recommended that you have %s "
     "monitor all of your partitions and hard drives.\r\n\r\nIf you monitor all of your "
     "partitions, %s can restore your PC exactly as it was at any previous point in "
     "time.\r\n\r\nDrives with less than 10%% free space are not good candidates for "
     "monitoring as there may not be enough space to store the information needed to "
     "restore your drive."},
    {2, "Drive"},
    {3, "Total Size"},
    {4, "Free Space"},
    {5, "% Free Space"},
    {6, "Drive %c: cannot be monitored, since it doesn't have at least %dMB of free space."},
    {7, "You must select one or more drives for %s to monitor."},
    {8, "%s - Confirm Discard"},
    {9, "In order to discard the current Checkpoint, a new Checkpoint must be created."},
    {10, "Automatic Checkpoint"},
    {11,
     "The amount of space used by Checkpoints on drive %c: has exceeded your Drive Space "
     "Limit for that drive.\n\nEither change your limit, or click 'Discard', and %s will "
     "discard the following Checkpoints: "},
    {12, "%s - Checkpoint Status Update"},
    {13,
     "Checkpoints %s have been discarded automatically to prevent drive %c: from filling up "
     "entirely."},
    {14,
     "Checkpoint %s has been discarded automatically to prevent drive %c: from filling up "
     "entirely."},
    {15,
     "An automatic Checkpoint has been created so the current checkpoint can be discarded "
     "to prevent drive %c: from filling up entirely."},
    {16,
     "Checkpoint %d has been discarded automatically to prevent drive %c: from filling up "
     "entirely."},
    {17, "Drive %c: is no longer being monitored due to low disk space."},
    {18,
     "The amount of space used by Checkpoints on drive %c: has exceeded your Drive Space "
     "Limit for that drive and discarding Checkpoints won't free enough space.\n\nPlease "
     "change your Drive Space Limit now."},
    {19, "Scheduled Checkpoint"},
    {20, "%s - Create Emergency Boot Disk"},
    {21, "Please insert a preformatted disk in drive %c:."},
    {22, "Formatting disk in drive %c: ..."},
    {23, "Copying system files ..."},
    {24, "Copying files ..."},
    {26,
     "Please insert a preformatted disk in drive %c:.\n\nCreating an Emergency Boot Disk "
     "will erase all the data on the disk in drive %c:."},
    {27, "Unable to create Emergency Boot Disk: Disk is write protected."},
    {28,
     "Unable to create Emergency Boot Disk: Drive in use. Please close any applications "
     "that may be using drive %c:."},
    {29,
     "Unable to create Emergency Boot Disk: Not enough space. Please erase the disk in "
     "drive %c: or insert another disk."},
    {30, "Unable to create Emergency Boot Disk: error = %d"},
    {31, "\n\nDo you want to try again?"},
    {32,
     "\nYour Emergency Boot Disk was successfully created.\n\nPlease remove the disk and "
     "store it in a safe place."},
    {33, "Done"},
    {34, "Please remove the Emergency Boot Disk."},
    {35, "[ No monitored drives. ]"},
    {36, "Change Drive Limits"},
    {37, "Initial Checkpoint"},
    {38, "Sizing Checkpoint %d on drive %c:"},
    {39, "Removing Checkpoint %d from drive %c:"},
    {40, "%s - Deleting Checkpoints"},
    {41, "Please remove disk from drive A:."},
    {42, "New Checkpoint"},
    {43,
     "%s is unable to create a checkpoint at this time.\nTry closing any open applications "
     "and clicking 'Retry'."},
    {44, "%s was unable to set up Checkpoints on the following drive(s):\n"},
    {45,
     "\n\nIf you continue, %s will not enable monitoring of these drives,\nand will remove "
     "any existing Checkpoints from these drives.\n\n"},
    {46, "Do you want to continue?"},
    {47,
     "%s is unable to discard checkpoint %d because it is currently being displayed in the "
     "Viewer. Would you like %s to close the Viewer and continue with the discard?"},
    {48, "%s Check Disk Error"},
    {49, "%s is checking drive %c: for errors before starting the restore."},
    {50,
     "%s has found an error on drive %c:. Please run ScanDisk to correct the error, and "
     "then continue."},
    {51, "%s - Check Disk"},
    {52,
     "%s cannot do a restore now because a system utility such as ScanDisk or Defrag has a "
     "lock on a monitored drive.\n\nEither close the program that is locking the drive or "
     "wait until the process is complete before performing a restore."},
    {53,
     "Are you sure you want to Restore your system to Checkpoint %d?\n\nNote: You can use "
     "the Viewer to recover current files that are not in Checkpoint %d after the Restore "
     "completes."},
    {54,
     "%s will now restart your computer to complete the restore.\nPlease quit all open "
     "applications and click OK to continue."},
    {55, "%s is unable to perform the restore. [error %d]"},
    {56, "%s Error"},
    {57, "Unable to begin restore."},
    {58,
     "Each time you install a new version of %s, you must create a new Emergency Boot Disk. "
     "If you already have an Emergency Boot Disk, insert it in your disk drive.  Otherwise, "
     "put another disk in your disk drive and select 'Create Disk'."},
    {59,
     "Please take a few minutes to create an Emergency Boot Disk. This will enable you to "
     "restore your computer to an earlier Checkpoint even if you are no longer able to "
     "restart your computer."},
    {60, "%s is validating checkpoints on drive %c: before starting the restore."},
    {61,
     "Unable to create Emergency Boot Disk: Bad media. Please try a different disk in drive "
     "%c:."},
    {62, "The copy has been stopped due to insufficient disk space."},
    {63, "Checkpoint %d discarded"},
    {64, "Checkpoint Space Limit for Drive %c:"},
    {65, "Free Space Limit for Drive %c:"},
    {66,
     "The amount of free space on drive %c: is less than or equal to your Free Space Limit "
     "for that drive .\n\nEither change your limit or click 'Discard' and %s will discard "
     "the following Checkpoints: "},
    {67,
     "The amount of free space on drive %c: is less than or equal to your Free Space Limit "
     "for that drive and discarding Checkpoints won't free enough space.\n\nPlease change "
     "your Free Space Limit now."},
    {69, "MB"},
};

}  // namespace

std::string_view StringText(std::uint32_t id) {
  const auto* entry = std::find_if(std::begin(kStrings), std::end(kStrings),
                                   [id](const StringEntry& e) { return e.id == id; });
  return entry == std::end(kStrings) ? std::string_view{} : entry->text;
}

std::string LoadString(std::uint32_t id, std::size_t bufferSize) {
  if (bufferSize == 0) return {};
  return std::string(StringText(id).substr(0, bufferSize - 1));
}

}  // namespace cfx
