/*
 * Checks the message boxes used when no one can answer: the unattended kind writes one line per
 * box and answers with the default button, or Yes where offered in yes mode. The scripted kind
 * answers from queued replies, then by default, and records every box.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/fake/ScriptedMessageBoxes.h"
#include "platform/linux/UnattendedMessageBoxes.h"

using namespace tolvane;

TEST(UnattendedMessageBoxes, OneLineWithTitleTextIconAndTheDefaultAnswer) {
  std::ostringstream out;
  UnattendedMessageBoxes boxes(out, false);
  // Default index 1 of YesNo is No; the carriage return appears escaped in the written line.
  Message m{"Wenn Sie beenden\rwirklich?", "Tolvane Assistent", Icon::Error, Buttons::YesNo, 1};
  EXPECT_EQ(boxes.show(m), Button::No);
  EXPECT_EQ(out.str(),
            "message box: title \"Tolvane Assistent\" text \"Wenn Sie beenden\\rwirklich?\" icon error answer No\n");
}

TEST(UnattendedMessageBoxes, YesModeAnswersYesWhereOffered) {
  std::ostringstream out;
  UnattendedMessageBoxes boxes(out, true);
  EXPECT_EQ(boxes.show({"q", "t", Icon::Question, Buttons::YesNo, 1}), Button::Yes);
  EXPECT_EQ(boxes.show({"i", "t", Icon::Information, Buttons::Ok, 0}), Button::Ok);
  // OkCancel offers no Yes, so yes mode falls back to default index 1, Cancel.
  EXPECT_EQ(boxes.show({"c", "t", Icon::Warning, Buttons::OkCancel, 1}), Button::Cancel);
}

TEST(ScriptedMessageBoxes, RecordsAndAnswersFromTheScriptThenByDefault) {
  ScriptedMessageBoxes boxes;
  boxes.answerNext(Button::Yes);
  Message m{"end?", "t", Icon::Error, Buttons::YesNo, 1};
  EXPECT_EQ(boxes.show(m), Button::Yes);
  // The one scripted answer is used up, so the default, No, follows.
  EXPECT_EQ(boxes.show(m), Button::No);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, "end?");
}
