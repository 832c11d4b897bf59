/*
 * Checks when the assistant tells the user that a printed job stays in the spool folder. Each
 * cause in the table first stops the job from moving and then mends it. A job that stays through
 * one poll passes silently, and a lasting stall is told once: as a warning box, or as a
 * notification when the tray notifies. It is told again only after the job moved on and a new one
 * got stuck, and each telling is counted through the diagnostic lines.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AssistantFixture.h"
#include "common/OutputFolder.h"

using namespace tolvane;
using tolvane::test::AssistantFixture;
namespace fs = std::filesystem;

namespace {

struct Stalls : AssistantFixture {
  Stalls() { start(); }
  // Counts diagnostic lines holding "does not move on", one for each time a stall is told, so a
  // repeat can be told apart from a single telling.
  int told() const {
    int n = 0;
    for (const auto& l : diagnostics.said()) n += l.find("does not move on") != std::string::npos;
    return n;
  }
};

// What stops a job, what mends it, and the words that name it.
struct Cause {
  const char* name;
  std::function<void(Stalls&)> stop, mend;
  const char* shown;
};

// The first test runs every cause through the same steps: after stop, polls must leave Step1.ps in
// place, and after mend the next poll must move it.
const std::vector<Cause> kCauses{
    {"an output folder that is missing",
     [](Stalls& s) {
       // Points the output folder at dir/out and then removes that folder, so the converted job
       // has nowhere to go.
       s.env.set("TolvaneOutputDir", s.dir / "out");
       fs::remove_all(s.dir / "out");
     },
     [](Stalls& s) { fs::create_directories(s.dir / "out"); }, "Den Ausgabeordner "},
    {"a desktop folder the registry can't give",
     [](Stalls& s) { s.registry.RegDelete("HKCU", kShellFoldersKey, ""); },
     [](Stalls& s) { s.registry.RegWrite("HKCU", kShellFoldersKey, "Desktop", s.desktop()); },
     "Der Desktop-Ordner kann nicht aus dem Registry-Speicher gelesen werden"},
    {"a desktop folder that is not the user's own",
     [](Stalls& s) { s.files.refuse(s.dir / "home/Desktop", "others may write into it"); },
     [](Stalls& s) { s.files.accept(s.dir / "home/Desktop"); },
     "ist nicht Ihr eigener Ordner (trust the folder "},
};

}  // namespace

// A poll that can't move a job ends without a word; when the job is still
// there after the next poll too, the user is told once, and told again only
// after the job moved on and a job got stuck anew.
TEST(StallNotice, AJobThatStaysIsToldOnceUntilItMovedOn) {
  for (const auto& cause : kCauses) {
    Stalls s;
    cause.stop(s);
    s.print("%%Title: Brief\r\n");
    s.poll();
    EXPECT_TRUE(s.exists(s.spool("Step1.ps"))) << cause.name;
    EXPECT_EQ(s.boxes.shown().size(), 0u) << "one failed poll may pass: " << cause.name;
    for (int i = 0; i < 5; ++i) s.poll();
    ASSERT_EQ(s.boxes.shown().size(), 1u) << cause.name;
    EXPECT_EQ(s.told(), 1) << cause.name;
    const Message& m = s.boxes.shown()[0];
    EXPECT_NE(m.text.find(cause.shown), std::string::npos) << m.text;
    // Looks for the spool path without its final character, so the message need not end the folder
    // the same way spool() does.
    EXPECT_NE(m.text.find(s.spool().substr(0, s.spool().size() - 1)), std::string::npos) << "names the spool folder";
    EXPECT_EQ(m.icon, Icon::Warning);
    EXPECT_EQ(m.title, "Tolvane Assistent");
    cause.mend(s);
    s.poll();
    EXPECT_FALSE(s.exists(s.spool("Step1.ps"))) << cause.name;
    s.poll();
    cause.stop(s);
    s.print("%%Title: Zweiter Brief\r\n");
    // Four polls, like the first stall's first poll plus three more, are enough for the new stall
    // to be told once more.
    for (int i = 0; i < 4; ++i) s.poll();
    EXPECT_EQ(s.boxes.shown().size(), 2u) << "a new stall is told again: " << cause.name;
    EXPECT_EQ(s.told(), 2) << cause.name;
  }
}

TEST(StallNotice, WithATrayItIsANotificationAndNoBox) {
  Stalls s;
  s.trayNotifies = true;
  s.env.set("TolvaneOutputDir", s.dir / "out");
  s.print("%%Title: Brief\r\n");
  for (int i = 0; i < 4; ++i) s.poll();
  EXPECT_EQ(s.boxes.shown().size(), 0u);
  ASSERT_EQ(s.notifications.size(), 1u);
  EXPECT_NE(s.notifications[0].find("Den Ausgabeordner " + (s.dir / "out") + " gibt es nicht."), std::string::npos);
  EXPECT_EQ(s.told(), 1);
}

// Each job is printed and then polled twice, so every one moves on before the next is printed;
// four converter starts and no telling follow.
TEST(StallNotice, JobsThatMoveAreNoStall) {
  Stalls s;
  for (int i = 0; i < 4; ++i) {
    s.print("%%Title: Brief " + std::to_string(i) + "\r\n");
    s.poll();
    s.poll();
  }
  EXPECT_EQ(s.processes.started().size(), 4u);
  EXPECT_EQ(s.boxes.shown().size(), 0u);
  EXPECT_EQ(s.told(), 0);
}
