// The boot disk reminder: when it is due, each button with and without the check box, its two
// texts, and the boot disk dialog that follows "Create Disk".
#include "bootdisk/reminder_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/cfx/boot_disk_fixture.h"
#include "tests/cfx/export_scope.h"

namespace cfx {
namespace {

// The UI log line for dialog 108, the reminder; counting it tells whether the reminder was shown.
constexpr const char* kReminderOpened =
    "dialog 108 \"Tolvane - Create Emergency Boot Disk\" opened";
// Dialog 106, the boot disk dialog, has the same title as the reminder, so the tests tell the two
// apart by number.
constexpr const char* kBootDiskOpened =
    "dialog 106 \"Tolvane - Create Emergency Boot Disk\" opened";

// Only "1" and "10" count as a made disk, while "01", "yes" and an empty value do not; "1" and
// "1x" silence the warning and "0" does not; overInstall alone leaves the reminder due.
TEST(ReminderTest, DueUntilADiskIsMadeOrTheUserSaysNo) {
  struct Case {
    const char* key;
    const char* value;
    bool due;
  } cases[] = {
      {"emergencyDiskCreated", "1", false},
      {"emergencyDiskCreated", "10", false},
      {"emergencyDiskCreated", "01", true},
      {"emergencyDiskCreated", "yes", true},
      {"emergencyDiskCreated", "", true},
      {"noEmergencyDiskWarning", "1", false},
      {"noEmergencyDiskWarning", "1x", false},
      {"noEmergencyDiskWarning", "0", true},
      {"overInstall", "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.value);
    CatalogueSetup setup;
    setup.Start();
    setup.machine.SetIni(c.key, c.value);
    setup.Script("remind me => Cancel");
    // Cancel on a shown reminder gives 2; a reminder that is not due is never opened and the call
    // gives 1.
    EXPECT_EQ(CFX_DoEmergencyDiskWarning(setup.state, plat::HWnd::kNone), c.due ? 2 : 1);
    EXPECT_EQ(setup.UiLogCount(kReminderOpened), c.due ? 1u : 0u);
  }
}

TEST(ReminderTest, EachButtonWithAndWithoutTheTick) {
  struct Case {
    const char* name;
    const char* actions;
    std::int32_t result;
    const char* written;  // noEmergencyDiskWarning afterwards
    bool bootDisk;        // the boot disk dialog followed
  } cases[] = {
      {"Cancel", "Cancel", 2, "<none>", false},
      {"ticked, Cancel", "check 1019; Cancel", 2, "<none>", false},
      {"ticked, Apply", "check 1019; Apply", 3, "1", false},
      {"ticked and cleared, Apply", "check 1019; uncheck 1019; Apply", 3, "<none>", false},
      {"Create Disk", "Create Disk", 0, "<none>", true},
      {"ticked, Create Disk", "check 1019; Create Disk", 0, "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CatalogueSetup setup;
    setup.Start();
    // The boot disk dialog, when it comes, is cancelled.
    setup.Script(std::string("remind me => ") + c.actions + "\nwill erase all the data => Cancel");
    EXPECT_EQ(CFX_DoEmergencyDiskWarning(setup.state, plat::HWnd::kNone), c.result);
    EXPECT_EQ(setup.machine.IniValue("noEmergencyDiskWarning"), c.written);
    EXPECT_EQ(setup.UiLogCount(kBootDiskOpened), c.bootDisk ? 1u : 0u);
    // Every dialog that opened had a scripted answer.
    EXPECT_EQ(setup.UiLogCount("unscripted"), 0u);
  }
}

TEST(ReminderTest, TheTextSaysWhetherANewVersionWasInstalled) {
  const std::string fresh =
      "  static 1027 \"Please take a few minutes to create an Emergency Boot Disk. This will "
      "enable you to restore your computer to an earlier Checkpoint even if you are no longer "
      "able to restart your computer.\"\n";
  const std::string newVersion =
      "  static 1027 \"Each time you install a new version of Tolvane, you must create a new "
      "Emergency Boot Disk. If you already have an Emergency Boot Disk, insert it in your disk "
      "drive.  Otherwise, put another disk in your disk drive and select 'Create Disk'.\"\n";
  const std::string buttons =
      "  button 1 \"Create Disk\" default focus\n"
      "  button 2 \"Cancel\"\n"
      "  button 3 \"Apply\" disabled\n";
  const std::string checkBox =
      "  checkbox 1019 \"Don't remind me to make an Emergency Boot Disk anymore.\" unchecked\n";
  for (const char* overInstall : {"0", "1"}) {
    SCOPED_TRACE(overInstall);
    CatalogueSetup setup;
    setup.Start();
    setup.machine.SetIni("overInstall", overInstall);
    setup.Script("remind me => Cancel");
    EXPECT_EQ(CFX_DoEmergencyDiskWarning(setup.state, plat::HWnd::kNone), 2);
    // overInstall "1" selects the new-version text; "0" selects the first-install text.
    const std::string text = *overInstall == '1' ? newVersion : fresh;
    // The whole block must appear in one piece: the opening line, the buttons with Create Disk
    // default and focused and Apply disabled, then the text, then box 1019 unchecked.
    EXPECT_NE(setup.UiLog().find(std::string(kReminderOpened) + "\n" + buttons + text + checkBox),
              std::string::npos)
        << setup.UiLog();
  }
}

// Goes through the exported entry point with a null window and scripts the whole path: the
// reminder's Create Disk, the boot disk dialog's Create Disk, then eject and Done on the success
// message.
TEST(ReminderTest, AfterANewVersionADiskMadeEndsTheReminder) {
  BootDiskSetup setup;
  const ExportScope scope(setup.state);
  setup.machine.SetIni("overInstall", "1");
  setup.Script(
      "new version of Tolvane => Create Disk\n"
      "will erase all the data => Create Disk\n"
      "successfully created => eject A; Done\n");
  // After a disk is made, the call gives 1, overInstall is removed and emergencyDiskCreated
  // becomes "1".
  EXPECT_EQ(::CFX_DoEmergencyDiskWarning(nullptr), 1);
  EXPECT_EQ(setup.machine.IniValue("overInstall"), "<none>");
  EXPECT_EQ(setup.machine.IniValue("emergencyDiskCreated"), "1");
  EXPECT_EQ(setup.UiLogCount("unscripted"), 0u);
  // No longer due.
  EXPECT_EQ(::CFX_DoEmergencyDiskWarning(nullptr), 1);
  // The count is still 1, so the second call never opened the reminder.
  EXPECT_EQ(setup.UiLogCount(kReminderOpened), 1u);
}

}  // namespace
}  // namespace cfx
