// Each line said goes to its stream in one piece, its line end included: a
// line written in parts can be split by another process that writes into
// the same pipe (CUPS reads a backend's and its filters' lines from one).
#include <gtest/gtest.h>

#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "platform/linux/LinuxDiagnostics.h"

namespace {

// An unbuffered stream buffer, as standard error is, that keeps each piece
// handed to it.
class Pieces : public std::streambuf {
 public:
  std::vector<std::string> pieces;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    pieces.emplace_back(s, static_cast<std::size_t>(n));
    return n;
  }
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) pieces.emplace_back(1, traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
};

TEST(LinuxDiagnostics, EveryLineIsHandedOverWholeWithItsLineEnd) {
  Pieces err, out;
  std::ostream errStream(&err), outStream(&out);
  tolvane::LinuxDiagnostics d(errStream, outStream);
  d.say("ERROR: Tolvane could not take the job");
  d.say("");
  d.report("PDF: /home/ute/Desktop/Brief.pdf");
  EXPECT_EQ(err.pieces, (std::vector<std::string>{"ERROR: Tolvane could not take the job\n", "\n"}));
  EXPECT_EQ(out.pieces, (std::vector<std::string>{"PDF: /home/ute/Desktop/Brief.pdf\n"}));
}

}  // namespace
