#pragma once
// The requests of the assistant's control channel: a second TolvaneA started
// with arguments hands them to the running one as one line, so that scripts
// and tests can switch multi-document mode as the tray menu does.
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

inline const std::string kRequestMultiDocOn = "multidoc on";
inline const std::string kRequestMultiDocOff = "multidoc off";
// The channel's socket in the user's private runtime folder.
inline const std::string kControlSocketName = "TolvaneA.control";

// The request that the program's arguments name ("multidoc on" or
// "multidoc off", words in any case), or nullopt.
std::optional<std::string> controlRequestFor(const std::vector<std::string>& arguments);

}  // namespace tolvane
