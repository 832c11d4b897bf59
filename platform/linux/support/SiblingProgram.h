#pragma once
// A program that lies beside this program's own file, and this process
// turned into it.
#include <string>

#include "base/Result.h"

namespace tolvane {

// The path of `name` in the folder of this program's file (/proc/self/exe).
Result<std::string> siblingProgram(const std::string& name);

// Replaces this process with the program at path, with these arguments and
// the same environment: returns only where that failed, and then says why.
Failure becomeProgram(const std::string& path, char** argv);

}  // namespace tolvane
