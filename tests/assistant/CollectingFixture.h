#pragma once
// An assistant in multi-document mode over fakes, and a converter stand-in
// that does to the collection file what the test says.
#include <filesystem>

#include "AssistantFixture.h"

namespace tolvane::test {

struct Collecting : AssistantFixture {
  std::string collection;  // the collection file the converter was last given

  Collecting() {
    start();
    assistant->clickMultiDocMode();
  }
  void collect(const std::string& title) {
    print("%!PS\r\n%%Title: " + title + "\r\n");
    poll();
  }
  std::string multiDoc() const { return desktop("MultiDoc.ps"); }
  // The lines of the collection file for one collected job: its bookmark,
  // then the line that runs it.
  std::string runLines(int number, const std::string& title) const {
    return "[ /Title (" + title + ") /OUT pdfmark\r\n(" + spool() + std::to_string(number) + ".ps) run\r\n";
  }
  static std::string pdfOf(const std::string& ps) { return ps.substr(0, ps.size() - 3) + ".pdf"; }
  std::string handedOver(const std::string& name = "") const { return desktop("MultiDoc Aufträge/" + name); }

  struct Converter {
    int checks = 1;           // task checks until it ends
    int status = 0;           // its exit status
    bool writesPdf = true;    // it leaves the collection's PDF
    bool removes = true;      // it deletes the collection file
    std::string pdfBytes = "%PDF-1.4 made by the stand-in\n";
  };
  // The converter's stand-in: just before it ends it does to the collection
  // what c says.
  void converter(Converter c) {
    processes.setBehaviour({true, c.checks, c.status, [this, c](const std::vector<std::string>& argv) {
                              // A single job is left as it is.
                              if (argv.size() < 2 || argv[1].find("/MultiDoc") == std::string::npos) return;
                              collection = argv[1];
                              if (c.writesPdf) dir.write(pdfOf(collection).substr(dir.path().size() + 1), c.pdfBytes);
                              if (c.removes) std::filesystem::remove(collection);
                            }});
  }
  void converterTakes(int checks, bool succeeds) {
    converter({checks, succeeds ? 0 : 1, succeeds, succeeds});
  }
};

}  // namespace tolvane::test
