/*
 * Formats checkpoint records for the terminal. Description and CheckpointDate make a record's text
 * fields printable, and both CheckpointTable and CheckpointLines use them. CheckpointTable builds
 * a TextTable with one space column per requested drive and marks the head and its parent line,
 * taken from CurrentLine over the full list. CheckpointLines gives a short aligned listing capped
 * at a count. CatalogueText joins Checkpoints, SpaceOf and CheckpointTable for the whole
 * catalogue.
 */
#include "frontend/checkpoint_table.h"

#include <algorithm>
#include <cstring>

#include "frontend/catalogue.h"
#include "frontend/printable.h"
#include "frontend/text_table.h"
#include "frontend/units.h"

namespace tolvane {

namespace {

// The order of tests decides the cell: a drive outside driveSet gives "-", then discarded wins
// over any size, then CFX_SPACE_UNSIZED gives "?", and any other negative size gives "-".
std::string Space(const CheckpointRecord& record, int drive) {
  const std::uint32_t bit = 1u << drive;
  if ((record.driveSet & bit) == 0) return "-";
  if ((record.discardedSet & bit) != 0) return "discarded";
  const std::int32_t kilobytes = record.spaceKB[drive];
  if (kilobytes == CFX_SPACE_UNSIZED) return "?";
  if (kilobytes < 0) return "-";
  return HumanKB(static_cast<std::uint64_t>(kilobytes));
}

}  // namespace

std::string Description(const CheckpointRecord& record) {
  // strnlen is bounded by the field size, so a field with no terminating zero is still read within
  // bounds.
  std::string_view text(record.description, strnlen(record.description, sizeof record.description));
  // A header written by another program may hold more than the record keeps: the record's
  // text then ends where the field does, maybe inside a character.
  if (text.size() + 1 == sizeof record.description) text = WithoutCutCharacter(text);
  return Printable(text);
}

std::string CheckpointDate(const CheckpointRecord& record) {
  if (record.dateTime == 0) return "-";
  // The buffer is zeroed, so the string below is empty if the call writes nothing.
  char text[128] = {};
  CFX_FormatDate(text, record.dateTime, 1, 1);
  std::string date(text);
  // If the text is all blanks, find_last_not_of returns npos, npos + 1 wraps to 0, and the whole
  // string is erased.
  date.erase(date.find_last_not_of(' ') + 1);  // the blank a 24-hour clock leaves at the end
  return Printable(date);  // the separators and suffixes come from the machine's WIN.INI
}

std::string CheckpointTable(const std::vector<CheckpointRecord*>& rows,
                            const std::vector<CheckpointRecord*>& all, std::uint32_t drives) {
  using Align = TextTable::Align;
  std::vector<TextTable::Column> columns = {{"#", Align::kRight},
                                            {"Date", Align::kLeft},
                                            {"Description", Align::kLeft},
                                            {"Drives", Align::kLeft}};
  // Bit n of `drives` adds a column for drive n, for up to 26 drives, in ascending order.
  for (int drive = 0; drive < 26; ++drive) {
    if ((drives & (1u << drive)) != 0) columns.push_back({DriveName(drive), Align::kRight});
  }
  TextTable table(std::move(columns));
  // The line is computed over `all` rather than `rows`, so the marks stay right when `rows` is
  // only a subset, as in delete.
  const std::set<std::int32_t> line = CurrentLine(all);
  for (const CheckpointRecord* record : rows) {
    // The head is also in the line, but "*" is tested first and wins. A head numbered 5 shows
    // "5*", one of its ancestors "3+", and any other record a trailing blank, which keeps the
    // numbers aligned.
    const char* mark = !all.empty() && record == all.front() ? "*"
                       : line.count(record->number) != 0     ? "+"
                                                             : " ";
    std::vector<std::string> cells = {std::to_string(record->number) + mark,
                                      CheckpointDate(*record), Description(*record),
                                      DriveList(record->driveSet)};
    for (int drive = 0; drive < 26; ++drive) {
      // Cells are pushed in the same drive order as the columns at the top, so each value lands
      // under its drive.
      if ((drives & (1u << drive)) != 0) cells.push_back(Space(*record, drive));
    }
    table.AddRow(std::move(cells));
  }
  return table.Render();
}

std::string CheckpointLines(const std::vector<CheckpointRecord*>& rows, std::size_t most) {
  // `most` caps the lines shown; with `most` 0 only the "and N more" line is written.
  const std::size_t shown = std::min(rows.size(), most);
  std::size_t numberWidth = 0, dateWidth = 0;
  std::vector<std::string> dates;
  for (std::size_t i = 0; i < shown; ++i) {
    dates.push_back(CheckpointDate(*rows[i]));
    numberWidth = std::max(numberWidth, std::to_string(rows[i]->number).size());
    // A first pass finds the widest number and date so every line can be padded to them.
    // CharacterCount rather than size() pads by characters, so multibyte dates still align.
    dateWidth = std::max(dateWidth, CharacterCount(dates.back()));
  }
  std::string text;
  for (std::size_t i = 0; i < shown; ++i) {
    const std::string number = std::to_string(rows[i]->number);
    // With numberWidth 2, number "3" gets one extra blank before it, giving "   3".
    std::string line = "  " + std::string(numberWidth - number.size(), ' ') + number + "  " +
                       dates[i] + std::string(dateWidth - CharacterCount(dates[i]), ' ') + "  " +
                       Description(*rows[i]);
    // Trailing blanks left by an empty description are dropped.
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  if (rows.size() > shown) text += "  and " + std::to_string(rows.size() - shown) + " more\n";
  return text;
}

std::string CatalogueText() {
  const std::vector<CheckpointRecord*> checkpoints = Checkpoints();
  if (checkpoints.empty()) return "No checkpoints.\n";
  // The catalogue is passed as both the rows and the full list, and the columns are the monitored
  // drives.
  return CheckpointTable(checkpoints, checkpoints, SpaceOf(checkpoints).monitored) + "\n" +
         kMarksLegend;
}

}  // namespace tolvane
