/*
 * Keeps the test's variables in one map under the case-folded name, so set, unset and get find a
 * variable whatever case it is spelled in.
 */
#include "FakeEnvironment.h"

#include "base/TextCase.h"

namespace tolvane {

void FakeEnvironment::set(const std::string& name, const std::string& value) { vars_[foldCase(name)] = value; }
void FakeEnvironment::unset(const std::string& name) { vars_.erase(foldCase(name)); }

std::string FakeEnvironment::get(const std::string& name) const {
  auto it = vars_.find(foldCase(name));
  return it == vars_.end() ? std::string() : it->second;
}

}  // namespace tolvane
