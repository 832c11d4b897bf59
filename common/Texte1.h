#pragma once
// The bilingual text table: text numbers 0 to 100, languages 1 (German) and
// 2 (English). Each program fills its own table once at start-up.
#include <array>
#include <string>

#include "TextNumbers.h"

namespace tolvane {

class Texte1 {
 public:
  // Fills rows 1 to 100 of both languages. Text 9 ends with text 8 of the
  // language that lang names at the time of filling.
  void TexteLaden();
  // The text in the current language.
  const std::string& operator()(Text t) const { return at(static_cast<int>(t), lang); }
  // The cell of text n in a language; the empty text outside the table.
  const std::string& at(int n, int language) const;

  int lang = 0;

 private:
  void set(Text t, std::string german, std::string english);
  std::array<std::array<std::string, 3>, 101> text_{};
};

}  // namespace tolvane
