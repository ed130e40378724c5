// The "New Checkpoint" dialog: its caption and proposed text, the guard that drops an 80th
// typed character but lets backspace through, pasted text cut at OK, Cancel, and the export.
#include "store/description_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/process_state.h"
#include "tests/cfx/catalogue_fixture.h"
#include "tests/cfx/export_scope.h"

namespace cfx {
namespace {

// The edit keeps at most 79 typed characters. With 77 already there, "bcd" keeps only bc. At 79,
// the "x" is dropped, and the two backspaces bring the text down to 77, which leaves room for yz.
// Text set directly is not limited until OK, which cuts it to 79. Cancel, or no script, gives 0
// and leaves the proposal in the caller's string.
TEST(DescriptionDialogTest, TypedTextStopsAt79CharactersAndOkReturnsIt) {
  struct Case {
    const char* name;
    std::string script;
    std::int32_t result;
    std::string description;
  } cases[] = {
      {"typed to the limit",
       "New Checkpoint => set 1016 " + std::string(77, 'a') + "; type 1016 bcd", 1,
       std::string(77, 'a') + "bc"},
      {"backspace at the limit",
       "New Checkpoint => set 1016 " + std::string(79, 'a') + "; type 1016 \"x\\b\\byz\"", 1,
       std::string(77, 'a') + "yz"},
      {"a paste is cut at OK", "New Checkpoint => set 1016 " + std::string(100, 'p') + "; OK", 1,
       std::string(79, 'p')},
      {"the proposal accepted", "New Checkpoint => OK", 1, "Checkpoint 7 discarded"},
      {"cancelled", "New Checkpoint => type 1016 more; Cancel", 0, "Checkpoint 7 discarded"},
      {"unscripted", "", 0, "Checkpoint 7 discarded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CatalogueSetup setup;
    if (!c.script.empty()) setup.Script(c.script);
    std::string description = "Checkpoint 7 discarded";
    EXPECT_EQ(CFX_GetDescription(setup.state, description), c.result);
    EXPECT_EQ(description, c.description);
    const std::string log = setup.UiLog();
    // Every case first opens the dialog with the caller's string as the proposed text in edit
    // 1016.
    EXPECT_NE(log.find("dialog 105 \"New Checkpoint\" opened\n"
                       "  static -1 \"Checkpoint Description:\"\n"
                       "  edit 1016 \"Checkpoint 7 discarded\" focus\n"
                       "  button 1 \"OK\" default\n"
                       "  button 2 \"Cancel\"\n"),
              std::string::npos)
        << log;
  }
}

// The export edits the caller's buffer in place: OK replaces the text, Cancel returns 0 and leaves
// it, and a null buffer gives -1.
TEST(DescriptionDialogTest, TheExportEditsTheCallersBuffer) {
  CatalogueSetup setup;
  ExportScope scope(setup.state);
  setup.Script("New Checkpoint => set 1016 Before the update; OK\nNew Checkpoint => Cancel");
  char buffer[CFX_DESCRIPTION_SIZE] = "Proposed";
  EXPECT_EQ(::CFX_GetDescription(buffer), 1);
  EXPECT_STREQ(buffer, "Before the update");
  EXPECT_EQ(::CFX_GetDescription(buffer), 0);
  EXPECT_STREQ(buffer, "Before the update");
  EXPECT_EQ(::CFX_GetDescription(nullptr), -1);
}

}  // namespace
}  // namespace cfx
