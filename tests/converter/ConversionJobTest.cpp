/*
 * Runs whole conversions through the fixture's Job, which writes a settings file and Brief.ps, and
 * checks what the converter leaves behind. Each test scripts what the fake Ghostscript writes and
 * how it ends, starts the converter from a command line, and then reads the result from the fake
 * services. The checks cover the exit code, the files in the folder, Ghostscript's arguments, the
 * programs opened afterwards, the message boxes and the window model. Callbacks on the virtual
 * clock sample the model at set times while the job waits for Ghostscript.
 */
#include <gtest/gtest.h>

#include "ConverterFixture.h"
#include "base/CommandLine.h"
#include "common/PdfMarks.h"

#include <algorithm>

using namespace tolvane;
using tolvane::test::Job;

// The quoted path is the plain double-click form. On success the PostScript file is deleted, the
// PDF is opened with exactly one detached xdg-open, and the three buttons end up disabled.
TEST(ConversionJob, SuccessDeletesThePostScriptAndOpensThePdf) {
  Job j;
  j.ghostscriptWrites();
  EXPECT_EQ(j.convert("\"" + j.ps() + "\""), kExitOk);
  EXPECT_TRUE(j.files.exists(j.pdf()));
  EXPECT_FALSE(j.files.exists(j.ps()));
  ASSERT_EQ(j.processes.detached().size(), 1u);
  EXPECT_EQ(j.processes.detached()[0], (std::vector<std::string>{"xdg-open", j.pdf()}));
  EXPECT_EQ(j.converter->model().label1, j.pdf() + " Fertig!");
  EXPECT_FALSE(j.converter->model().command1Enabled);
  EXPECT_FALSE(j.converter->model().command2Enabled);
  EXPECT_FALSE(j.converter->model().command3Enabled);
}

// Every path goes in an argument of its own, so Ghostscript never has to split a command line.
TEST(ConversionJob, GhostscriptGetsThePathsAsArgumentsOfTheirOwn) {
  Job j;
  j.ghostscriptWrites();
  j.convert("\"" + j.ps() + "\"");
  ASSERT_EQ(j.processes.started().size(), 1u);
  const auto& started = j.processes.started()[0];
  EXPECT_EQ(started.style, WindowStyle::MinimizedNoFocus);
  ASSERT_GE(started.argv.size(), 4u);
  EXPECT_EQ(started.argv[0], j.converter->settings().GsPath);
  EXPECT_EQ(started.argv[1], "-q");
  // Ghostscript writes into a file of its own beside the PDF.
  std::string out = Job::outputOf(started.argv);
  // The temp name must be hidden, sit in the PDF's folder and match the six-character pattern that
  // isTempBeside checks.
  EXPECT_TRUE(Job::isTempBeside(out, j.pdf())) << out;
  // Behind the input, the title it names none of: the PDF's stem.
  EXPECT_EQ(std::vector<std::string>(started.argv.end() - 5, started.argv.end()),
            (std::vector<std::string>{"-sOutputFile#" + out, "-f", j.ps(), "-c", "[ /Title (Brief) /DOCINFO pdfmark"}))
      << started.commandLine;
  EXPECT_EQ(started.lifetime, Lifetime::EndsWithUs);
  EXPECT_EQ(started.temp, TempFolder::OfItsOwn) << "a document reaches nothing in a shared temp folder";
  // After a successful run the temp file has been renamed to the PDF, so nothing is left under its
  // own name.
  EXPECT_FALSE(j.files.exists(out)) << "moved into place";
}

TEST(ConversionJob, StatusLineWhileGhostscriptRuns) {
  Job j;
  j.ghostscriptWrites();
  std::string seen;
  j.start("\"" + j.ps() + "\"");
  // The callback at time 0 fires on the first clock step after the click, while Ghostscript is
  // running. The label at that moment shows both paths in quotation marks.
  j.clock.at(0, [&] { seen = j.converter->model().label1; });
  j.run([&] { j.converter->clickCommand1(); });
  EXPECT_EQ(seen, "Erzeuge \"" + j.pdf() + "\" aus Datei \"" + j.ps() + "\"!");
}

// The fake runs for 60 checks. With the first check at 1000 ms and one every 500 ms after it, the
// last one falls at 1000 + 59 × 500 = 30500 ms.
TEST(ConversionJob, TaskChecksEvery500msTheFirstAboutOneSecondAfterTheStart) {
  Job j;
  j.ghostscriptWrites(60);
  std::vector<double> widths;
  j.start("\"" + j.ps() + "\"");
  // The model is sampled every 500 ms from 500 to 30500. Samples taken after the job has ended are
  // never recorded, so the test only requires at least 52 of them.
  for (int t = 500; t <= 30500; t += 500) j.clock.at(t, [&] { widths.push_back(j.converter->model().balken2Width); });
  j.run([&] { j.converter->clickCommand1(); });
  // The stand-in runs through 60 checks, 30 s; the job waits for its end,
  // and not longer than one more check.
  EXPECT_GE(j.clock.nowMs(), 30500) << "the job waited until the task had ended";
  EXPECT_LE(j.clock.nowMs(), 31000);
  EXPECT_TRUE(j.files.exists(j.pdf())) << "and then judged its PDF";
  ASSERT_GE(widths.size(), 52u);
  // 5670 / 50 = 113.4, so the bar grows by 113.4 at each check. At index 50 (25500 ms) it is full
  // again, and at index 51 it restarts at 113.4.
  EXPECT_NEAR(widths[0], 5670, 1e-6) << "full length until the first check, one second after the start";
  EXPECT_NEAR(widths[1], 113.4, 1e-6) << "then it starts at one fiftieth";
  EXPECT_NEAR(widths[2], 226.8, 1e-6);
  EXPECT_NEAR(widths[50], 5670, 1e-6);
  EXPECT_NEAR(widths[51], 113.4, 1e-6) << "and starts again when full";
  EXPECT_FALSE(j.converter->model().balken1Visible);
  EXPECT_FALSE(j.converter->model().balken2Visible);
}

TEST(ConversionJob, FailureShowsTextSevenAndKeepsThePostScript) {
  // Each case gives the exit status, whether Ghostscript writes output, whether it starts, and
  // whether an older Brief.pdf is already there. Every case must end with kExitFailed.
  struct Case { const char* what; int exitStatus; bool writes; bool starts; bool olderPdf; };
  for (auto c : {Case{"no PDF written", 0, false, true, false}, Case{"error status", 1, true, true, false},
                 Case{"older PDF and an error", 1, false, true, true},
                 Case{"older PDF, nothing written", 0, false, true, true},
                 Case{"older PDF overwritten by a run that failed", 1, true, true, true},
                 Case{"Ghostscript not started", 0, false, false, true}}) {
    Job j;
    j.ghostscriptWrites(1, c.exitStatus, c.writes);
    // A start flag of false makes the process start fail, so the fake's callback is never reached.
    if (!c.starts) j.processes.setBehaviour({false, 0, 0, nullptr});
    if (c.olderPdf) j.dir.write("Brief.pdf", "%PDF old");
    EXPECT_EQ(j.convert("\"" + j.ps() + "\""), kExitFailed) << c.what;
    if (!c.starts) {
      // The expected line is built with the same failure text that a start of bin/gs failing with
      // ENOENT produces, so the test does not depend on the exact wording.
      std::string why = "Ghostscript could not be started: " + failure("start", j.dir / "bin/gs", ENOENT).text();
      EXPECT_TRUE(j.diagnostics.saidSomething(why)) << c.what;
    }
    EXPECT_EQ(j.lastMessage(), "Fehler beim erzugen des PDF! Kein PDF erstellt.") << c.what;
    EXPECT_EQ(j.boxes.shown().back().icon, Icon::Warning);
    EXPECT_TRUE(j.files.exists(j.ps())) << c.what;
    EXPECT_TRUE(j.processes.detached().empty()) << c.what;
    if (c.olderPdf) EXPECT_EQ(j.dir.read("Brief.pdf"), "%PDF old") << c.what;
    else EXPECT_FALSE(j.files.exists(j.pdf())) << c.what << ": a failed run's PDF is removed";
    // The folder count is 1 (Brief.ps) or 2 (plus the older PDF). A temp file or a failed run's
    // PDF left behind would raise it.
    EXPECT_EQ(j.dir.entries(true), c.olderPdf ? 2 : 1) << c.what << ": nothing of the run is left";
  }
}

// Ghostscript 10 ends with status 0 where the disk filled up under it
// ("ioerror (-12) on closing pdfwrite device"): its PDF is cut short. A PDF
// that is not whole, or has no page, replaces nothing and costs no job.
TEST(ConversionJob, AStatusOfZeroWithAPdfThatIsNotWholeChangesNothing) {
  const std::size_t whole = Job::ghostscriptPdf().size();
  struct Case { const char* what; std::size_t written; std::string form; };
  // Each case truncates the fake's PDF: half of it, all but the last 20 bytes (which cuts the
  // trailer), or only 9 header bytes. The command forms are the window form, auto-run, and quiet
  // with an explicit /o output.
  for (const auto& c : {Case{"cut in half", whole / 2, "window"}, Case{"its trailer cut", whole - 20, "window"},
                        Case{"only the header", 9, "auto-run"}, Case{"cut in half", whole / 2, "quiet"}}) {
    SCOPED_TRACE(std::string(c.what) + ", " + c.form);
    Job j;
    j.dir.write("Brief.pdf", "%PDF old");
    // The arguments are one check, exit status 0, writes output, and the truncated length. So the
    // status reports success while the file is incomplete.
    j.ghostscriptWrites(1, 0, true, c.written);
    const std::string command = c.form == "quiet"      ? "/q /o \"" + j.pdf() + "\" \"" + j.ps() + "\""
                                : c.form == "auto-run" ? "\"" + j.ps() + "\" /a"
                                                       : "\"" + j.ps() + "\"";
    EXPECT_EQ(j.convert(command), kExitFailed);
    // The quiet form shows no message box, so only the diagnostic and the files are checked.
    if (c.form != "quiet") {
      EXPECT_EQ(j.lastMessage(), "Fehler beim erzugen des PDF! Kein PDF erstellt.");
    }
    EXPECT_TRUE(j.diagnostics.saidSomething("Ghostscript's PDF is not taken (check the PDF "));
    EXPECT_EQ(j.dir.read("Brief.pdf"), "%PDF old");
    EXPECT_EQ(j.dir.read("Brief.ps"), "%!PS\n") << "the job stays";
    EXPECT_EQ(j.dir.entries(true), 2) << "nothing of the run is left";
    EXPECT_TRUE(j.processes.detached().empty()) << "nothing is opened";
  }
}

TEST(ConversionJob, APdfWithoutPagesIsNoPdf) {
  Job j;
  // The fake starts, runs one check, exits 0 and writes a well-formed PDF sample with an empty
  // page list. The page check alone must reject it.
  j.processes.setBehaviour({true, 1, 0, [](const std::vector<std::string>& args) {
                              std::ofstream(Job::outputOf(args)) << tolvane::test::pdfSample({}, "");
                            }});
  EXPECT_EQ(j.convert("\"" + j.ps() + "\" /a"), kExitFailed);
  EXPECT_TRUE(j.diagnostics.saidSomething("it has no pages"));
  EXPECT_TRUE(j.files.exists(j.ps()));
  EXPECT_FALSE(j.files.exists(j.pdf()));
}

TEST(ConversionJob, ASuccessfulRunReplacesAnOlderPdfAndLeavesNothingAside) {
  Job j;
  j.dir.write("Brief.pdf", "%PDF old");
  j.ghostscriptWrites();
  EXPECT_EQ(j.convert("\"" + j.ps() + "\""), kExitOk);
  EXPECT_EQ(j.dir.read("Brief.pdf"), Job::ghostscriptPdf());
  EXPECT_EQ(j.dir.entries(true), 1) << "only the new PDF";
}

// A folder that is not the user's own (another's, or one that others may
// write into) gets no PDF, in any form of the command line: there others
// could read it and replace it. Ghostscript is not started, the PostScript
// file stays, and standard error says why.
TEST(ConversionJob, NoPdfGoesIntoAFolderThatIsNotTheUsersOwn) {
  for (bool quiet : {false, true}) {
    Job j;
    j.ghostscriptWrites();
    // refuse marks the folder as not the user's own. The converter must stop before Ghostscript is
    // started, in both command-line forms.
    j.files.refuse(j.dir.path());
    const std::string out = j.dir / "out.pdf";
    // The quiet form passes an unquoted /o target inside the same refused folder.
    EXPECT_EQ(j.convert(quiet ? "/q /o " + out + " " + j.ps() : "\"" + j.ps() + "\""), kExitFailed) << quiet;
    EXPECT_TRUE(j.processes.started().empty()) << quiet;
    EXPECT_TRUE(j.files.exists(j.ps())) << quiet;
    EXPECT_EQ(j.dir.entries(true), 1) << quiet << ": nothing written beside it";
    EXPECT_TRUE(j.diagnostics.saidSomething("it belongs to user id 1001")) << quiet;
    if (!quiet) {
      EXPECT_EQ(j.lastMessage(), j.texts(Text::NoPdfMade));
    }
  }
}

TEST(ConversionJob, EmptyCommandLineShowsTextEight) {
  Job j;
  EXPECT_EQ(j.convert(""), kExitFailed);
  EXPECT_EQ(j.lastMessage(), "Doppelklicken Sie eine .ps oder .prn Datei, um eine PDF Datei zu erzeugen!");
  EXPECT_EQ(j.boxes.shown().back().icon, Icon::Information);
  EXPECT_TRUE(j.processes.started().empty());
}

TEST(ConversionJob, EndingsWithoutOpeningThePdf) {
  {
    // With openpdf false and /a, the run ends at start-up with an information box and opens
    // nothing.
    Job j("openpdf = false\r\n");
    j.ghostscriptWrites();
    EXPECT_EQ(j.start("\"" + j.ps() + "\" /a"), kExitOk);
    EXPECT_EQ(j.lastMessage(), j.pdf() + " wurde erstellt!") << "Sofort umwandeln ticked";
    EXPECT_EQ(j.boxes.shown().back().icon, Icon::Information);
    EXPECT_TRUE(j.processes.detached().empty());
  }
  {
    Job j;
    j.ghostscriptWrites();
    j.start("\"" + j.ps() + "\"");
    // Check 1 is unticked in the window before the click. The window then stays open (-1) with no
    // box shown and the "Fertig!" label.
    j.converter->clickCheck(1, false);
    EXPECT_EQ(j.run([&] { j.converter->clickCommand1(); }), -1) << "the window stays";
    EXPECT_TRUE(j.boxes.shown().empty());
    EXPECT_TRUE(j.files.exists(j.pdf()));
    EXPECT_EQ(j.converter->model().label1, j.pdf() + " Fertig!");
    EXPECT_FALSE(j.converter->model().command1Enabled);
  }
}

TEST(ConversionJob, DelPsFalseKeepsThePostScript) {
  Job j("DelPs = false\r\n");
  j.ghostscriptWrites();
  EXPECT_EQ(j.convert("\"" + j.ps() + "\""), kExitOk);
  EXPECT_TRUE(j.files.exists(j.ps()));
}

TEST(ConversionJob, NamesInAnotherCaseReachGhostscriptAsOnDisk) {
  Job j;
  j.ghostscriptWrites();
  // The command names brief.PS while the file on disk is Brief.ps. The conversion must still
  // succeed and delete that file.
  EXPECT_EQ(j.convert((j.dir / "brief.PS") + " /a"), kExitOk);
  EXPECT_TRUE(j.files.exists(j.pdf()));
  EXPECT_FALSE(j.files.exists(j.ps()));
}

// The auto-run form as the assistant and the converter's own text give it:
// the status line shows the quoted names, Ghostscript gets the plain paths,
// and the files are handled under their plain names.
TEST(ConversionJob, AutoRunPathsWithBlanksAndTheSwitchReachGhostscriptIntact) {
  // Each case gives a name under dir and the title pdfmark expected for it. A blank in a folder
  // and a file name, a plain folder, and a backslash, which has to be doubled inside the
  // PostScript string of the title.
  struct Case { std::string name, titleMark; };
  for (const auto& [name, titleMark] : {Case{"a b/Mein Brief.ps", "[ /Title (Mein Brief) /DOCINFO pdfmark"},
                                        Case{"alice/Brief.ps", "[ /Title (Brief) /DOCINFO pdfmark"},
                                        Case{"x/Brief \\.ps", "[ /Title (Brief \\\\) /DOCINFO pdfmark"}}) {
    Job j("openpdf = false\r\n");
    j.dir.write(name, "%!PS\n");
    std::string ps = j.dir / name, pdf = outputNameFor(ps);
    j.ghostscriptWrites();
    std::string status;
    // 2600 ms is just past the 2500 ms countdown, so the label is read while Ghostscript runs.
    j.clock.at(2600, [&] { status = j.converter->model().label1; });  // the countdown is over, Ghostscript runs
    EXPECT_EQ(j.start(converterCommandLine({ps, "/a"})), kExitOk) << name;
    EXPECT_EQ(status, "Erzeuge \"" + pdf + "\" aus Datei \"" + ps + "\"!");
    ASSERT_EQ(j.processes.started().size(), 1u) << name;
    const auto& args = j.processes.started()[0].argv;
    ASSERT_GE(args.size(), 5u);
    // substr(13) removes the 13 characters of "-sOutputFile#". Counting from the end, the output
    // is fifth-last and the input third-last.
    EXPECT_TRUE(Job::isTempBeside(args[args.size() - 5].substr(13), pdf)) << j.processes.started()[0].commandLine;
    EXPECT_EQ(args[args.size() - 3], ps) << j.processes.started()[0].commandLine;
    EXPECT_EQ(args.back(), titleMark) << j.processes.started()[0].commandLine;
    EXPECT_EQ(j.lastMessage(), pdf + " wurde erstellt!") << name;
    EXPECT_TRUE(j.files.exists(pdf)) << name;
    EXPECT_FALSE(j.files.exists(ps)) << name;
  }
}

// The collection file may read the jobs it runs from the spool folder, and
// no other file there, nor one that a line names elsewhere. It names no
// title of its own, even where the folder of the jobs it runs has "title"
// in its name: its PDF's stem is the title.
TEST(ConversionJob, TheCollectionFileMayReadTheJobsItRuns) {
  // "Subtitles" contains "title", and "a (b) c" needs its parentheses escaped. Neither may change
  // the permitted paths or the title.
  for (std::string spool : {"spool", "Subtitles", "a (b) c"}) {
    Job j;
    j.env.set("TolvaneWorkingDir", j.dir / spool);
    j.dir.write(spool + "/1.ps", "%!PS");
    j.dir.write(spool + "/12.ps", "%!PS");
    const std::string folder = postScriptEscaped(j.dir / spool) + "/";
    // The collection lists 1.ps and 12.ps, which exist in the spool folder, then tolvane.ps.1 and
    // 01.ps, which were never written, and 3.ps outside the spool folder. It also carries a /Title
    // (Eins) mark.
    j.dir.write("out/MultiDoc.ps", "[ /Title (Eins) /OUT pdfmark\r\n(" + folder + "1.ps) run\r\n(" + folder +
                                       "12.ps) run\r\n(" + folder + "tolvane.ps.1) run\r\n(" + folder +
                                       "01.ps) run\r\n(" + postScriptEscaped(j.dir.path()) + "/3.ps) run\r\n\r\n");
    j.ghostscriptWrites();
    j.convert("\"" + (j.dir / "out/MultiDoc.ps") + "\" /a");
    ASSERT_EQ(j.processes.started().size(), 1u);
    const auto& started = j.processes.started()[0];
    std::vector<std::string> permitted;
    for (const auto& a : started.argv)
      if (a.starts_with("--permit-file-read=")) permitted.push_back(a.substr(19));
    // Only the two files that exist in the spool folder get --permit-file-read, in the order the
    // collection runs them.
    EXPECT_EQ(permitted, (std::vector<std::string>{j.dir / (spool + "/1.ps"), j.dir / (spool + "/12.ps")}))
        << started.commandLine;
    // The collection's own /Title (Eins) is ignored, and the title is the stem of MultiDoc.ps.
    EXPECT_EQ(started.argv.back(), "[ /Title (MultiDoc) /DOCINFO pdfmark") << started.commandLine;
  }
}

TEST(ConversionJob, AQuotationMarkInANameAddsNoSwitchesToGhostscript) {
  // Both names hold a quotation mark next to text shaped like an output switch, with and without
  // blanks around it.
  for (const std::string name : {"x\" -sOutputFile#evil.pdf \"y.ps", "x\"-sOutputFile#evil.pdf"}) {
    Job j;
    j.dir.write(name, "%!PS");
    int code = j.convert(converterCommandLine({j.dir / name, "/a"}));
    EXPECT_EQ(code, kExitFailed) << name;
    EXPECT_EQ(j.lastMessage(), j.texts(Text::NoPdfMade));
    EXPECT_TRUE(j.files.exists(j.dir / name)) << "kept";
    // Any Ghostscript run that did start must carry exactly one argument containing "OutputFile",
    // and none equal to the switch text from the name.
    for (const auto& args : j.startedArgs()) {
      const std::string started = joinArguments(args);
      auto outputs = std::count_if(args.begin(), args.end(),
                                   [](const std::string& a) { return a.find("OutputFile") != std::string::npos; });
      EXPECT_EQ(outputs, 1) << started;
      for (const auto& a : args) EXPECT_NE(a, "-sOutputFile#evil.pdf") << started;
    }
    EXPECT_FALSE(j.files.exists(j.dir / "evil.pdf"));
  }
}
