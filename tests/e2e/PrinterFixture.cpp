/*
 * Builds the .reg text for one printer and its local port, writes it into a temporary folder and
 * imports it with the built tolvane-registry in the caller's environment, so the store that
 * environment selects gains both entries. A failed import becomes a gtest assertion failure that
 * carries the exit status and the error text.
 */
#include "PrinterFixture.h"

#include "ProgramRunner.h"
#include "TempDir.h"

namespace tolvane::test {

namespace {

// A text as the .reg format quotes it.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    // A backslash or double quote gets a backslash before it, so C:\a"b becomes "C:\\a\"b".
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

}  // namespace

std::string printerRegText(const std::string& printerName, const std::string& port) {
  // The printer name goes into the key path as it stands, while the Name and Port values are
  // quoted.
  return "REGEDIT4\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Ports]\r\n" +
         quoted(port) + "=\"\"\r\n\r\n" +
         "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + printerName + "]\r\n" +
         "\"Name\"=" + quoted(printerName) + "\r\n\"Port\"=" + quoted(port) +
         "\r\n\"Printer Driver\"=\"Apple LaserWriter\"\r\n\"Description\"=\"PDF-Datei erstellen\"\r\n"
         "\"Print Processor\"=\"WinPrint\"\r\n\"Datatype\"=\"RAW\"\r\n\"Attributes\"=dword:00000000\r\n"
         "\"Priority\"=dword:00000001\r\n\"Default Priority\"=dword:00000001\r\n\r\n";
}

::testing::AssertionResult addPrinter(const std::map<std::string, std::string>& env, const std::string& port,
                                      const std::string& printerName) {
  TempDir dir;
  dir.write("printer.reg", printerRegText(printerName, port));
  auto r = runInEnvironment({builtProgram("tools/tolvane-registry"), "import", dir / "printer.reg"}, env, 30);
  if (r.exitStatus != 0)
    return ::testing::AssertionFailure() << "tolvane-registry import ended with " << r.exitStatus << ": " << r.err;
  return ::testing::AssertionSuccess();
}

}  // namespace tolvane::test
