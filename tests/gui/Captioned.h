#pragma once
// The controls of a window that show a caption, and the text a label shows,
// for the tests that check the windows' captions.
#include <QLabel>
#include <QTextDocument>
#include <QWidget>
#include <string>
#include <vector>

#include "common/gui/CaptionFit.h"

namespace tolvane::test {

inline std::vector<QWidget*> captioned(QWidget* window) {
  std::vector<QWidget*> all;
  for (QWidget* w : window->findChildren<QWidget*>())
    if (!captionOf(w).isEmpty()) all.push_back(w);
  return all;
}

// A label's text as the user reads it (a link's text without its markup).
inline std::string shownText(const QLabel* label) {
  if (label->textFormat() != Qt::RichText) return label->text().toStdString();
  QTextDocument doc;
  doc.setHtml(label->text());
  return doc.toPlainText().toStdString();
}

}  // namespace tolvane::test
