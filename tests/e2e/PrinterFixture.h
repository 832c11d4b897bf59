#pragma once
// The printer that tolvane-print prints to, set up in a test's home as a
// person would: a .reg file imported into the store that the environment
// selects ($TOLVANE_REGISTRY, else the user's data folder) with the built
// tolvane-registry.
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tolvane::test {

// The .reg text of a local port (a file path) and a printer that prints to it.
std::string printerRegText(const std::string& printerName, const std::string& port);

// Adds the printer and its port through tolvane-registry import, run in
// exactly that environment.
::testing::AssertionResult addPrinter(const std::map<std::string, std::string>& env, const std::string& port,
                                      const std::string& printerName = "Tolvane");

}  // namespace tolvane::test
