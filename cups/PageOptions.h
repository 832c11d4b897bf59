#pragma once
// The page options that CUPS's filters apply to a PostScript job on its way
// to the backend (pstops: page-ranges, number-up, copies) and that a PDF
// job goes without: CUPS hands it over whole, as the application sent it
// (or as texttopdf made it of a text), and Tolvane does not apply them
// either. The line users see names them (BackendLog.h).
#include <map>
#include <string>
#include <vector>

namespace tolvane {

// Whether CUPS sends the backend PDF, by the type it names in
// FINAL_CONTENT_TYPE.
bool sendsPdf(const std::string& finalContentType);

// The job's page options that stay unapplied: "page-ranges" (given),
// "number-up" (other than 1) and "copies" (the backend's copies argument
// above 1; CUPS puts no copies into the options), in that order. None for
// a job that is no PDF.
std::vector<std::string> unappliedPageOptions(bool pdf, const std::string& copies,
                                              const std::map<std::string, std::string>& options);

}  // namespace tolvane
