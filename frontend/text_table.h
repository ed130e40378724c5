// A table of aligned columns, as command-line tools print them: a heading, a rule of dashes
// under each heading, then the rows; two blanks between columns.
#pragma once

#include <string>
#include <vector>

namespace tolvane {

class TextTable {
 public:
  enum class Align { kLeft, kRight };
  struct Column {
    std::string heading;
    Align align = Align::kLeft;
  };

  explicit TextTable(std::vector<Column> columns);

  /// Adds a row; missing cells are empty, extra cells are dropped.
  void AddRow(std::vector<std::string> cells);
  bool empty() const { return rows_.empty(); }

  /// The table as text, every line ending in a newline and without trailing blanks.
  std::string Render() const;

 private:
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace tolvane
