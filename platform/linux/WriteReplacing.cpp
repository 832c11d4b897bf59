// Files that belong to the program, written whole under a hidden name and
// then renamed over what stands at their name, so that a symbolic link
// planted there is replaced and the file it points at is never touched.
#include <fcntl.h>
#include <unistd.h>

#include "LinuxFiles.h"
#include "UnnamedFile.h"

namespace tolvane {

Status LinuxFiles::writeReplacing(const std::string& path, const std::string& bytes, unsigned mode) const {
  const std::string target = resolve(path).value_or(path);
  const std::string folder = dirName(target), name = baseName(target);
  int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return failure("write", target);
  Status done = [&]() -> Status {
    auto file = UnnamedFile::create(dirFd, folder, "." + name + ".", mode);
    if (!file) return file.failure();
    if (Status s = (*file)->write(bytes); !s) return s;
    if (Status s = (*file)->sync(); !s) return s;
    return (*file)->replaceAs(name);
  }();
  ::close(dirFd);
  return done;
}

}  // namespace tolvane
