// Writing a checkpoint's header and parent marker (their bytes, the time they carry, every
// failure with its log line and code), and the headers start-up writes for checkpoint 1.
#include "store/checkpoint_header.h"

#include <gtest/gtest.h>

#include <string>

#include "store/parent_marker.h"
#include "tests/cfx/catalogue_fixture.h"

namespace cfx {
namespace {

// The header path lies in the checkpoint folder the fixture creates, so writes to it succeed
// unless a failure is injected.
constexpr const char* kHeader = "C:\\VNTL\\CPS\\000008\\CPC.HDR";

class HeaderTest : public CatalogueTest {
 protected:
  // Only folder 000008 on C: is made, so any path under 000009 or on D: has no folder to create a
  // file in.
  HeaderTest() {
    tolvane::test::LocateProduct(state);
    machine.MakeFolder("C:\\VNTL\\CPS\\000008");
  }
};

TEST_F(HeaderTest, TheHeaderCarriesTheLocalTimeOfItsWritingAndTheWholeDescription) {
  EXPECT_EQ(WriteCheckpointHeader(state, kHeader, "Before the update"), 0);
  EXPECT_EQ(machine.ReadFile(kHeader), "276a 70a0\tBefore the update");

  // After the machine clock moves on by 62 seconds the first field of the header stays and the
  // second changes, and the 120-character description is written whole, not cut.
  machine->threads().Sleep(62000);  // 14:06:02
  const std::string longText(120, 'x');
  EXPECT_EQ(WriteCheckpointHeader(state, kHeader, longText), 0);
  EXPECT_EQ(machine.ReadFile(kHeader), "276a 70c1\t" + longText);
  EXPECT_TRUE(ErrorLog().empty());
}

// Each case makes one platform call fail on the header path; the log shows the injected error in
// hexadecimal (32 as [20], 112 as [70]), and the call returns the matching CFX code.
TEST_F(HeaderTest, AHeaderThatCannotBeWrittenIsLoggedWithItsCode) {
  struct Case {
    const char* call;
    const char* path;
    plat::Error error;
    std::int32_t result;
    const char* line;
  } cases[] = {
      {"CreateFile", kHeader, 32, CFX_E_CREATE,
       "[20] Unable to create file: C:\\VNTL\\CPS\\000008\\CPC.HDR"},
      {"WriteFile", kHeader, 112, CFX_E_WRITE,
       "[70] Unable to write file: C:\\VNTL\\CPS\\000008\\CPC.HDR"},
  };
  for (const Case& c : cases) {
    machine.Fail(c.call, c.path, c.error);
    EXPECT_EQ(WriteCheckpointHeader(state, kHeader, "Text"), c.result) << c.call;
    EXPECT_EQ(ErrorLog().back(), c.line);
  }
  // With no injected failure, a missing folder makes creation fail with the machine's own code 3.
  EXPECT_EQ(WriteCheckpointHeader(state, "C:\\VNTL\\CPS\\000009\\CPC.HDR", "Text"), CFX_E_CREATE);
  EXPECT_EQ(ErrorLog().back(), "[3] Unable to create file: C:\\VNTL\\CPS\\000009\\CPC.HDR");
}

TEST_F(HeaderTest, TheParentMarkerIsAnEmptyFileNamedAfterTheParent) {
  // A lower-case drive letter is accepted, and the parent number becomes six upper-case hex
  // digits: 0x1F gives 00001F.PAR, 7 gives 000007.PAR.
  EXPECT_EQ(WriteParentMarker(state, 'c', 8, 0x1F), 0);
  EXPECT_EQ(Names("C:\\VNTL\\CPS\\000008"), (NameList{"00001F.PAR"}));
  EXPECT_EQ(machine.ReadFile("C:\\VNTL\\CPS\\000008\\00001F.PAR"), "");
  EXPECT_EQ(WriteParentMarker(state, 'D', 8, 7), CFX_E_CREATE);  // D:\VNTL\CPS\000008 is missing
  EXPECT_EQ(ErrorLog(), (Lines{"[3] Unable to create file: D:\\VNTL\\CPS\\000008\\000007.PAR"}));
}

// drives=0000000C monitors C: and D: (bits 2 and 3), 00000004 only C:; the D: header is written
// only for checkpoint 1 on a monitored D: whose folder exists, and in every case the C: header
// that is already there is kept as it was.
TEST(InitialHeaderTest, StartUpWritesTheMissingHeadersOfTheFirstCheckpoint) {
  struct Case {
    const char* name;
    const char* engine;
    bool folderOnD;
    const char* headerOnD;  // null: none
    Lines log;
  } cases[] = {
      {"first checkpoint, header missing on D:",
       "[engine]\ndrives=0000000C\ncheckpoint=1\n",
       true,
       "276a 70a0\tInitial Checkpoint",
       {}},
      {"first checkpoint, no folder on D:",
       "[engine]\ndrives=0000000C\ncheckpoint=1\n",
       false,
       nullptr,
       {"[3] Unable to create file: D:\\VNTL\\CPS\\000001\\CPC.HDR"}},
      {"a later checkpoint", "[engine]\ndrives=0000000C\ncheckpoint=2\n", true, nullptr, {}},
      {"D: not monitored", "[engine]\ndrives=00000004\ncheckpoint=1\n", true, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CatalogueSetup setup(tolvane::test::kDefaultMachineIni, c.engine);
    setup.machine.WriteFile("C:\\VNTL\\CPS\\000001\\CPC.HDR", "0001 0001\tKept");
    if (c.folderOnD) setup.machine.MakeFolder("D:\\VNTL\\CPS\\000001");
    setup.Start();
    EXPECT_EQ(setup.machine.ReadFile("C:\\VNTL\\CPS\\000001\\CPC.HDR"), "0001 0001\tKept");
    const bool written = setup.machine.Exists("D:\\VNTL\\CPS\\000001\\CPC.HDR");
    EXPECT_EQ(written, c.headerOnD != nullptr);
    if (written) {
      EXPECT_EQ(setup.machine.ReadFile("D:\\VNTL\\CPS\\000001\\CPC.HDR"), c.headerOnD);
    }
    EXPECT_EQ(setup.ErrorLog(), c.log);
  }
}

}  // namespace
}  // namespace cfx
