#pragma once
// Registry access by root name, key path and value name, on string values,
// with the sentinel results the callers check.
#include <optional>
#include <string>

#include "platform/Registry.h"

namespace tolvane {

inline const std::string kNichtGefunden = "nicht gefunden";
inline const std::string kKeinHkey = "Kein HKEY!!!";

class Registery1 {
 public:
  explicit Registery1(Registry& store) : store_(store) {}

  std::string RegRead(const std::string& root, const std::string& key, const std::string& valueName);
  std::string RegWrite(const std::string& root, const std::string& key, const std::string& valueName,
                       const std::string& data);
  std::string RegDelete(const std::string& root, const std::string& key, const std::string& valueName);
  std::string RegSubkeys(const std::string& root, const std::string& key);

  std::string RegReadString(const std::string& root, const std::string& key, const std::string& valueName,
                            const std::string& defaultText);
  bool RegWriteString(const std::string& root, const std::string& key, const std::string& valueName,
                      const std::string& data);
  bool RegDeleteEntry(const std::string& root, const std::string& key, const std::string& valueName);

 private:
  Registry& store_;
};

// The root key's long name for one of the fourteen root names (any case).
std::optional<std::string> rootKeyFor(const std::string& rootName);
// The same for the narrower list that RegSubkeys accepts.
std::optional<std::string> subkeysRootFor(const std::string& rootName);

}  // namespace tolvane
