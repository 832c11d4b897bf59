#pragma once
// Acting on a modal window from a test: the action runs once the next modal
// window is up, inside its own event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

namespace tolvane::test {

template <class W, class F>
void onModal(F f) {
  QTimer::singleShot(0, [f] {
    auto* w = dynamic_cast<W*>(QApplication::activeModalWidget());
    ASSERT_NE(w, nullptr) << "no modal window of the expected kind";
    f(*w);
  });
}

}  // namespace tolvane::test
