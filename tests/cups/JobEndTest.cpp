// Whether a job came whole through CUPS's filters: PostScript with pstops's
// "%%EOF" line last, a PDF with its "%%EOF" near its end; what is neither is
// not judged. Judged as the backend reads a job, in parts.
#include <gtest/gtest.h>

#include <sstream>

#include "cups/JobEnd.h"

using namespace tolvane;

namespace {

// The verdict on a job read through JobEndWatch in parts of any size.
JobEnd judged(const std::string& job, std::string* passed = nullptr) {
  std::istringstream in(job);
  JobEndWatch watch(*in.rdbuf());
  std::istream through(&watch);
  std::ostringstream out;
  out << through.rdbuf();
  if (passed) *passed = out.str();
  return watch.verdict();
}

const char* nameOf(JobEnd end) {
  switch (end) {
    case JobEnd::Whole: return "whole";
    case JobEnd::CutShort: return "cut short";
    case JobEnd::NotJudged: return "not judged";
  }
  return "?";
}

}  // namespace

TEST(JobEnd, WholeCutOrNotJudged) {
  const std::string longLine = "%%Creator: " + std::string(1500, 'A') + "\n";
  const std::string pages = "%%Page: 1 1\n" + std::string(100000, '%') + "\nshowpage\n";
  struct Case {
    std::string what, job;
    JobEnd end;
  } cases[] = {
      {"PostScript as pstops ends it", "%!PS-Adobe-3.0\n%%Title: x\n" + pages + "%%EOF\n\x04", JobEnd::Whole},
      {"PostScript, CR LF", "%!PS-Adobe-3.0\r\nshowpage\r\n%%EOF\r\n", JobEnd::Whole},
      {"PostScript, no line end after %%EOF", "%!PS\nshowpage\n%%EOF", JobEnd::Whole},
      {"PostScript after a Ctrl-D", "\x04%!PS\nshowpage\n%%EOF\n", JobEnd::Whole},
      {"PostScript, blanks and NULs after", "%!PS\n%%EOF\n \t\f" + std::string(3, '\0'), JobEnd::Whole},
      {"PostScript cut by pstops after its first line", "%!PS-Adobe-3.0\n", JobEnd::CutShort},
      {"PostScript cut after its title", "%!PS-Adobe-3.0\n%%Title: x\n", JobEnd::CutShort},
      {"PostScript cut in its pages", "%!PS-Adobe-3.0\n" + longLine + pages, JobEnd::CutShort},
      {"PostScript with %%EOF inside a line", "%!PS\nshowpage\n% not %%EOF\n", JobEnd::CutShort},
      {"PostScript with %%EOF long before its end", "%!PS\n%%EOF\n" + pages, JobEnd::CutShort},
      {"PostScript with %%EOFX", "%!PS\n%%EOFX\n", JobEnd::CutShort},
      {"PDF with its trailer", "%PDF-1.7\n1 0 obj\n<<>>\nendobj\ntrailer\n<<>>\nstartxref\n9\n%%EOF\n", JobEnd::Whole},
      {"PDF with bytes after %%EOF", "%PDF-1.4\n" + pages + "%%EOF\r\n" + std::string(500, '\0'), JobEnd::Whole},
      {"PDF without its trailer", "%PDF-1.7\n1 0 obj\n<<>>\nendobj\n" + pages, JobEnd::CutShort},
      {"PDF whose %%EOF lies far before its end", "%PDF-1.4\n%%EOF\n" + pages, JobEnd::CutShort},
      {"nothing at all", "", JobEnd::CutShort},
      {"only a Ctrl-D", "\x04", JobEnd::CutShort},
      {"a lone %", "%", JobEnd::CutShort},
      {"%!", "%!", JobEnd::CutShort},
      {"%PDF", "%PDF", JobEnd::CutShort},
      {"%PDF-", "%PDF-", JobEnd::CutShort},
      {"%%EOF alone", "%%EOF\n", JobEnd::NotJudged},
      {"printer data", "\x1b%-12345X@PJL ENTER LANGUAGE=PCL\n", JobEnd::NotJudged},
      {"a word", "x", JobEnd::NotJudged},
  };
  for (const Case& c : cases) {
    std::string passed;
    EXPECT_STREQ(nameOf(judged(c.job, &passed)), nameOf(c.end)) << c.what;
    EXPECT_EQ(passed, c.job) << c.what << ": every byte passes as it came";
    // judgeJobEnd on its own, with the head and the tail as the watch keeps them.
    EXPECT_STREQ(nameOf(judgeJobEnd(c.job.substr(0, 8), c.job)), nameOf(c.end)) << c.what;
  }
}
