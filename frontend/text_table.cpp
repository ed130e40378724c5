/*
 * Lays out text cells in columns, padding each column to its widest cell as counted by
 * CharacterCount rather than by bytes. AddRow stores rows fitted to the column count, and Render
 * measures every heading and row before writing any line, so all rows must be added before
 * rendering.
 */
#include "frontend/text_table.h"

#include <algorithm>

#include "frontend/printable.h"

namespace tolvane {

TextTable::TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}

void TextTable::AddRow(std::vector<std::string> cells) {
  // Resizing keeps every row exactly as wide as columns_, which Render relies on when it indexes
  // widths and columns_ by cell position.
  cells.resize(columns_.size());
  rows_.push_back(std::move(cells));
}

std::string TextTable::Render() const {
  std::vector<std::size_t> widths;
  for (const Column& column : columns_) widths.push_back(CharacterCount(column.heading));
  for (const auto& row : rows_) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      widths[i] = std::max(widths[i], CharacterCount(row[i]));
    }
  }
  auto line = [&](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) text += "  ";
      const std::string pad(widths[i] - CharacterCount(cells[i]), ' ');
      text += columns_[i].align == Align::kRight ? pad + cells[i] : cells[i] + pad;
    }
    // Trailing blanks are cut, so a left-aligned last column adds no padding, and an all-blank
    // line leaves only its newline.
    text.erase(text.find_last_not_of(' ') + 1);
    return text + "\n";
  };
  std::vector<std::string> headings, rules;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    headings.push_back(columns_[i].heading);
    rules.emplace_back(widths[i], '-');
  }
  std::string text = line(headings) + line(rules);
  for (const auto& row : rows_) text += line(row);
  return text;
}

}  // namespace tolvane
