// The registry operations, run against the in-memory store and the file store.
#include <gtest/gtest.h>

#include <memory>

#include "TempDir.h"
#include "common/Registery1.h"
#include "platform/fake/CapturedDiagnostics.h"
#include "platform/fake/MemoryRegistry.h"
#include "platform/linux/LinuxRegistry.h"

using namespace tolvane;

namespace {

// One diagnostics sink at namespace scope, shared by every file store the parameterized tests
// create, so it outlives them all.
CapturedDiagnostics diagnostics;

// name labels the parameter in test names; make builds a fresh store inside the test's own
// temporary directory.
struct StoreMaker {
  const char* name;
  std::function<std::unique_ptr<Registry>(const tolvane::test::TempDir&)> make;
};

// Lets gtest print a parameter by its name instead of its bytes.
void PrintTo(const StoreMaker& m, std::ostream* os) { *os << m.name; }

class RegistryContract : public ::testing::TestWithParam<StoreMaker> {
 protected:
  // Each test gets a new store, and Registery1 holds that store by reference. Members are
  // destroyed in reverse order of declaration, so reg goes before store and store before dir.
  void SetUp() override {
    store = GetParam().make(dir);
    reg = std::make_unique<Registery1>(*store);
  }
  tolvane::test::TempDir dir;
  std::unique_ptr<Registry> store;
  std::unique_ptr<Registery1> reg;
};

// Written in lower case on purpose; the stores match key names without regard to case.
const std::string kGs = "software\\afpl ghostscript";

}  // namespace

TEST_P(RegistryContract, ReadSentinels) {
  // An empty root gives "Kein HKEY!!!", a missing key gives "nicht gefunden", and a missing value
  // in an existing key gives an empty string. This includes "*", the missing default value.
  EXPECT_EQ(reg->RegRead("", "Software", "x"), "Kein HKEY!!!");
  EXPECT_EQ(reg->RegRead("HKLM", "Software\\Missing", "x"), "nicht gefunden");
  reg->RegWrite("HKLM", "Software\\Present", "other", "1");
  EXPECT_EQ(reg->RegRead("HKLM", "Software\\Present", "x"), "");
  EXPECT_EQ(reg->RegRead("HKLM", "Software\\Present", "*"), "");
  EXPECT_EQ(reg->RegRead("HKLM", "Software\\Present", "other"), "1");
}

TEST_P(RegistryContract, WriteCreatesTheWholePathAndReadsBackWithoutTheNul) {
  // RegWrite answers with the strings "True" or "False" and creates every missing key along the
  // path.
  EXPECT_EQ(reg->RegWrite("hkcu", "Software\\Tolvane\\A\\B", "Name", "abc"), "True");
  EXPECT_EQ(reg->RegRead("HKEY_CURRENT_USER", "software\\TOLVANE\\a\\b", "name"), "abc");
  // view gives read access to the stored tree: the value is REG_SZ with a trailing NUL that
  // RegRead leaves off.
  store->view([](const RegistryTree& t) {
    const RegKey* k = t.find("HKEY_CURRENT_USER", "Software\\Tolvane\\A\\B");
    ASSERT_TRUE(k);
    const RegValue* v = k->value("Name");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->type, REG_SZ);
    EXPECT_EQ(v->data, std::string("abc\0", 4));
  });
}

TEST_P(RegistryContract, StarAndEmptyNameAreTheDefaultValue) {
  // "*" and the empty name both address the default value, whichever is used to write or read.
  reg->RegWrite("HKCR", ".ps", "*", "Tolvane.ps");
  EXPECT_EQ(reg->RegRead("HKCR", ".ps", ""), "Tolvane.ps");
  reg->RegWrite("HKCR", ".prn", "", "Tolvane.prn");
  EXPECT_EQ(reg->RegRead("HKCR", ".prn", "*"), "Tolvane.prn");
}

TEST_P(RegistryContract, NamesKeepTheirSpellingAndMatchWithoutCase) {
  reg->RegWrite("HKLM", "Software\\AFPL Ghostscript\\7.04", "GS_DLL", "x");
  // The second write changes the existing value instead of adding one, and the spellings from the
  // first write remain.
  reg->RegWrite("HKLM", "SOFTWARE\\afpl ghostscript\\7.04", "gs_dll", "y");
  store->view([](const RegistryTree& t) {
    const RegKey* k = t.find("HKEY_LOCAL_MACHINE", "software\\afpl ghostscript\\7.04");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->name(), "7.04");
    ASSERT_EQ(k->values().size(), 1u);
    EXPECT_EQ(k->values().front().first, "GS_DLL");
    EXPECT_EQ(t.find("HKEY_LOCAL_MACHINE", "Software\\afpl ghostscript")->name(), "AFPL Ghostscript");
  });
  EXPECT_EQ(reg->RegRead("HKLM", kGs + "\\7.04", "Gs_Dll"), "y");
}

TEST_P(RegistryContract, AllFourteenRootNamesForReadWriteDelete) {
  // Seven short and seven long root names, matched without regard to case, are accepted by read,
  // write and delete.
  for (const char* root : {"HKCR", "hkcu", "HKLM", "HKU", "HKPD", "HKCC", "HKDD", "HKEY_CLASSES_ROOT",
                           "hkey_current_user", "HKEY_LOCAL_MACHINE", "HKEY_USERS", "HKEY_PERFORMANCE_DATA",
                           "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"}) {
    EXPECT_EQ(reg->RegWrite(root, "K", "v", root), "True") << root;
    EXPECT_EQ(reg->RegRead(root, "K", "v"), root) << root;
    EXPECT_EQ(reg->RegDelete(root, "K", "v"), "True") << root;
  }
  // An unknown root fails to write and reads as "nicht gefunden", not as the empty-root sentinel.
  EXPECT_EQ(reg->RegWrite("HKXX", "K", "v", "d"), "False");
  EXPECT_EQ(reg->RegRead("HKXX", "K", "v"), "nicht gefunden");
}

TEST_P(RegistryContract, ShortAndLongRootNamesShareOneRoot) {
  reg->RegWrite("HKU", "S", "v", "1");
  EXPECT_EQ(reg->RegRead("HKEY_USERS", "S", "v"), "1");
  reg->RegWrite("HKEY_DYN_DATA", "S", "v", "2");
  EXPECT_EQ(reg->RegRead("hkdd", "S", "v"), "2");
}

TEST_P(RegistryContract, DeleteValueKeyAndNotAKeyWithSubkeys) {
  reg->RegWrite("HKLM", "A\\B", "*", "default");
  reg->RegWrite("HKLM", "A\\B", "named", "n");
  reg->RegWrite("HKLM", "A\\B\\C", "x", "c");
  // A value name deletes that value ("*" is the default value), while the empty name deletes the
  // key itself. The key is only deleted when it has no subkeys.
  EXPECT_EQ(reg->RegDelete("HKLM", "A\\B", "*"), "True");
  EXPECT_EQ(reg->RegRead("HKLM", "A\\B", "*"), "");
  EXPECT_EQ(reg->RegRead("HKLM", "A\\B", "named"), "n");
  EXPECT_EQ(reg->RegDelete("HKLM", "A\\B", ""), "False") << "subkeys remain";
  EXPECT_EQ(reg->RegDelete("HKLM", "A\\B\\C", ""), "True");
  EXPECT_EQ(reg->RegRead("HKLM", "A\\B\\C", "x"), "nicht gefunden");
  EXPECT_EQ(reg->RegRead("HKLM", "A\\B", "named"), "n") << "only the named key goes";
  EXPECT_EQ(reg->RegDelete("HKLM", "A\\B", ""), "True");
  // After A\B is gone, A still exists, so a missing value reads as an empty string, not "nicht
  // gefunden".
  EXPECT_EQ(reg->RegRead("HKLM", "A", "x"), "");
  EXPECT_EQ(reg->RegDelete("HKLM", "A\\Missing", ""), "False");
  EXPECT_EQ(reg->RegDelete("HKLM", "A", "nothing"), "False");
}

TEST_P(RegistryContract, ReadDropsTheLastByteWhateverTheType) {
  // change passes the tree for editing; this edit returns true.
  store->change([](RegistryTree& t) {
    RegKey* k = t.create("HKEY_LOCAL_MACHINE", "T");
    k->setValue("dw", RegValue{REG_DWORD, std::string("\x04\x03\x02\x01", 4)});
    k->setValue("bin", RegValue{REG_BINARY, "AB"});
    k->setValue("empty", RegValue{REG_SZ, ""});
    return true;
  });
  // RegRead removes the last byte of any type: four dword bytes become three, "AB" becomes "A",
  // and empty data stays empty.
  EXPECT_EQ(reg->RegRead("HKLM", "T", "dw"), std::string("\x04\x03\x02", 3));
  EXPECT_EQ(reg->RegRead("HKLM", "T", "bin"), "A");
  EXPECT_EQ(reg->RegRead("HKLM", "T", "empty"), "");
  // RegReadString gives the fallback for empty data and for a missing value, but a missing key
  // still gives "nicht gefunden".
  EXPECT_EQ(reg->RegReadString("HKLM", "T", "empty", "fallback"), "fallback");
  EXPECT_EQ(reg->RegReadString("HKLM", "T", "gone", "fallback"), "fallback");
  EXPECT_EQ(reg->RegReadString("HKLM", "Gone", "x", "fallback"), "nicht gefunden");
}

TEST_P(RegistryContract, SubkeysInCaseInsensitiveOrderEachWithACr) {
  for (const char* v : {"7.04", "7.00", "b", "A"}) reg->RegWrite("HKLM", kGs + "\\" + v, "gs_dll", v);
  // Names are ordered without regard to case (7.00, 7.04, A, b), and each is followed by a CR. A
  // key without subkeys and a missing key both give an empty string.
  EXPECT_EQ(reg->RegSubkeys("HKLM", kGs), "7.00\r7.04\rA\rb\r");
  EXPECT_EQ(reg->RegSubkeys("HKEY_LOCAL_MACHINE", kGs + "\\7.00"), "");
  EXPECT_EQ(reg->RegSubkeys("HKLM", "missing"), "");
}

TEST_P(RegistryContract, SubkeysAcceptsTheNarrowerRootList) {
  // HKEY_USERS, HKEY_DYN_DATA and HKEY_PERFORMANCE_DATA are accepted here only in their long form.
  for (const char* root : {"HKCR", "hkcu", "HKLM", "HKCC", "HKEY_USERS", "hkey_dyn_data", "HKEY_PERFORMANCE_DATA"}) {
    reg->RegWrite(root, "P\\child", "v", "1");
    EXPECT_EQ(reg->RegSubkeys(root, "P"), "child\r") << root;
  }
  // The keys exist, because the short names share a root with the long names written above. The
  // empty results therefore come from RegSubkeys refusing these short names and the empty root.
  for (const char* root : {"HKU", "HKPD", "HKDD", ""}) EXPECT_EQ(reg->RegSubkeys(root, "P"), "") << root;
}

TEST_P(RegistryContract, SubkeysStopAtANameTooLongForTheBuffer) {
  reg->RegWrite("HKCU", "P\\a", "v", "1");
  reg->RegWrite("HKCU", "P\\b" + std::string(255, 'x'), "v", "1");
  reg->RegWrite("HKCU", "P\\c", "v", "1");
  reg->RegWrite("HKCU", "P\\" + std::string(255, 'a'), "v", "1");
  // In sorted order the 256-character name "b..." comes third; the listing ends there, so "c" is
  // never reached.
  EXPECT_EQ(reg->RegSubkeys("HKCU", "P"), "a\r" + std::string(255, 'a') + "\r");
}

// Every contract test runs once per store, and the lambda below names each instance after the
// store.
INSTANTIATE_TEST_SUITE_P(
    Stores, RegistryContract,
    ::testing::Values(StoreMaker{"Memory", [](const tolvane::test::TempDir&) { return std::unique_ptr<Registry>(new MemoryRegistry); }},
                      StoreMaker{"LinuxRegistry",
                                 [](const tolvane::test::TempDir& d) {
                                   // Each file store keeps its file in a subfolder of the test's
                                   // temporary directory.
                                   return std::unique_ptr<Registry>(new LinuxRegistry(d / "hive/registry.reg", diagnostics));
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });
