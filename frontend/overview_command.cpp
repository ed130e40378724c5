// tolvane without a command: the drives and the catalogue.
#include "frontend/commands.h"
#include "frontend/drive_table.h"

namespace tolvane {

int RunOverview(Session& session) {
  Say(DriveTable(session.machine.volumes(), std::nullopt));
  return kExitSuccess;
}

}  // namespace tolvane
