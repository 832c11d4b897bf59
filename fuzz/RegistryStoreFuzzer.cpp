// The registry store's own file, as every program reads it (registry.reg,
// through the store's lock). A store that reads is written back as the store
// writes every change and read again: the same tree, and the same text when
// written once more. A store that does not read is never written.
#include <cstdint>

#include "FuzzSupport.h"
#include "RegTrees.h"
#include "Silent.h"
#include "platform/linux/LinuxRegistry.h"

using namespace tolvane;
using namespace tolvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string storePath = inScratch("registry.reg");
  std::string bytes(reinterpret_cast<const char*>(data), size);
  writeFile(storePath, bytes);
  Silent diagnostics;
  LinuxRegistry store(storePath, diagnostics);
  RegistryTree first;  // the tree as read, kept by a change that saves nothing
  bool read = store.change([&](RegistryTree& tree) {
    first = std::move(tree);
    return false;
  });
  if (!read) {
    require(!store.change([](RegistryTree&) { return true; }), "a change to a store that does not read fails");
    require(readFile(storePath) == bytes, "a store that does not read is never written", bytes);
    return 0;
  }
  require(store.change([](RegistryTree&) { return true; }), "a store that reads can be written", diagnostics.last);
  std::string written = readFile(storePath);
  bool again = store.view([&](const RegistryTree& tree) {
    requireSameTree(first.top(), tree.top(), "a store written and read back is the same tree");
  });
  require(again, "a store the store wrote reads again", diagnostics.last + "\n" + written);
  require(store.change([](RegistryTree&) { return true; }), "a written store can be written again", diagnostics.last);
  require(readFile(storePath) == written, "a store written twice is the same text", written);
  return 0;
}
