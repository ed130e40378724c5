// tolvane list: the catalogue as a table.
#include "frontend/catalogue.h"
#include "frontend/checkpoint_table.h"
#include "frontend/commands.h"

namespace tolvane {

namespace {

// The help explains the table's marks, so it has to follow any change to what CatalogueText
// prints.
constexpr std::string_view kHelp =
    "usage: tolvane list\n"
    "\n"
    "The checkpoints, newest first: number, date and time, description, the drives where the\n"
    "checkpoint has its folder, and the space it takes on each monitored drive (\"discarded\"\n"
    "where it was discarded, \"?\" where it is not sized yet). \"*\" marks the current\n"
    "checkpoint, which records the changes made since it was taken; \"+\" the checkpoints it was\n"
    "taken after, one after the other.\n";

// Ignores the session: the whole table comes from CatalogueText, and the command always succeeds.
int Run(Session&) {
  Say(CatalogueText());
  return kExitSuccess;
}

}  // namespace

Command ListCommand() {
  Command command;
  command.syntax = {"list", "list", "the checkpoints, newest first", kHelp, {}};
  // NoOperands refuses anything after "list" before Run is called.
  command.check = &NoOperands;
  command.run = &Run;
  return command;
}

}  // namespace tolvane
