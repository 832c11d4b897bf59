/*
 * Finds the widget that Tab or Shift+Tab moves to, walking the window's focus chain past widgets
 * that cannot take tab focus. Auto-exclusive radio buttons with the same parent act as one stop:
 * the walk leaves the starting widget's group and enters another group only at its checked option,
 * or at its first tab-taking option when none is checked.
 */
#include "TabStops.h"

#include <QRadioButton>
#include <QWidget>

namespace tolvane {

namespace {

bool takesTab(const QWidget* w, const QWidget* window) {
  return window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabledTo(window) &&
         (w->focusPolicy() & Qt::TabFocus);
}

const QRadioButton* asOption(const QWidget* w) {
  auto* r = qobject_cast<const QRadioButton*>(w);
  return r && r->autoExclusive() ? r : nullptr;
}

bool sameGroup(const QWidget* a, const QWidget* b) {
  return asOption(a) && asOption(b) && a->parentWidget() == b->parentWidget();
}

// Whether Tab enters the option's group at this option.
bool isGroupStop(const QRadioButton* option, const QWidget* window) {
  // A checked option is its group's stop whatever its place among the siblings.
  if (option->isChecked()) return true;
  const QRadioButton* first = nullptr;
  for (const QObject* o : option->parentWidget()->children()) {
    auto* sibling = asOption(qobject_cast<const QWidget*>(o));
    if (!sibling || !takesTab(sibling, window)) continue;
    // Another option of the group is checked, so the entry point is there.
    if (sibling->isChecked()) return false;
    if (!first) first = sibling;
  }
  return option == first;
}

}  // namespace

QWidget* nextTabStop(QWidget* from, bool forward) {
  if (!from) return nullptr;
  QWidget* window = from->window();
  QWidget* w = from;
  // The focus chain is a ring through every widget of the window.
  for (int steps = 0; steps < 10000; ++steps) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    // A full circle back to from means no other widget takes Tab.
    if (!w || w == from) return nullptr;
    if (!takesTab(w, window)) continue;
    if (const QRadioButton* option = asOption(w); option && (sameGroup(w, from) || !isGroupStop(option, window)))
      continue;
    return w;
  }
  return nullptr;
}

}  // namespace tolvane
