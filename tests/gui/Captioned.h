#pragma once
// The controls of a window that show a caption, for the tests that check
// that every caption fits.
#include <QWidget>
#include <vector>

#include "common/gui/CaptionFit.h"

namespace tolvane::test {

inline std::vector<QWidget*> captioned(QWidget* window) {
  std::vector<QWidget*> all;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (!captionOf(w).isEmpty()) all.push_back(w);
  return all;
}

}  // namespace tolvane::test
