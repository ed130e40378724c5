// tolvane without a command: the drives and the catalogue.
#include "frontend/catalogue.h"
#include "frontend/checkpoint_table.h"
#include "frontend/commands.h"
#include "frontend/drive_table.h"

namespace tolvane {

int RunOverview(Session& session) {
  Say(DriveTable(session.machine, SpaceOf(Checkpoints())) + "\n" + CatalogueText());
  return kExitSuccess;
}

}  // namespace tolvane
