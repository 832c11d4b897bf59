/*
 * Maps exactly two arguments, compared lower-cased, to one of the two multidoc requests; anything
 * else, such as "multidoc toggle", gives nullopt.
 */
#include "ControlRequest.h"

#include "base/TextCase.h"

namespace tolvane {

std::optional<std::string> controlRequestFor(const std::vector<std::string>& arguments) {
  if (arguments.size() != 2 || lowerAscii(arguments[0]) != "multidoc") return std::nullopt;
  std::string state = lowerAscii(arguments[1]);
  if (state == "on") return kRequestMultiDocOn;
  if (state == "off") return kRequestMultiDocOff;
  return std::nullopt;
}

}  // namespace tolvane
