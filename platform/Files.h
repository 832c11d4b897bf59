#pragma once
// Files and folders as the programs see them: names compared without regard
// to case, renames that never replace, whole files written atomically. An
// operation that fails says what failed.
#include <optional>
#include <string>
#include <vector>

#include "base/Paths.h"
#include "base/Result.h"

namespace tolvane {

// What tells one version of a file from another.
struct FileStamp {
  unsigned long long device = 0, inode = 0, size = 0;
  long long modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

class Files {
 public:
  virtual ~Files() = default;
  // The path as the folders list it: each part that does not exist as
  // written is matched without regard to case. nullopt when nothing matches.
  virtual std::optional<std::string> resolve(const std::string& path) const = 0;
  bool exists(const std::string& path) const { return resolve(path).has_value(); }
  virtual bool isFile(const std::string& path) const = 0;
  virtual bool isDirectory(const std::string& path) const = 0;
  virtual Status remove(const std::string& path) const = 0;
  // Moves a file in one step that never replaces: fails when the target
  // exists (also in another case) or when its folder is missing. To another
  // file system a file is copied (named only when complete, never over a
  // file) and then removed.
  virtual Status rename(const std::string& from, const std::string& to) const = 0;
  virtual Status makeDirectories(const std::string& path) const = 0;
  virtual std::optional<FileStamp> stamp(const std::string& path) const = 0;

  virtual Result<std::string> readAll(const std::string& path) const = 0;
  // Writes under a temporary name and renames it into place, so that a crash
  // or a full disk never leaves half a file: every write and the flush to
  // the disk are checked first, and a failure leaves the old file as it was.
  // A symbolic link at the name stays, and the file it names is replaced; a
  // file that is there keeps its mode.
  virtual Status writeAtomically(const std::string& path, const std::string& bytes, unsigned mode = 0644) const = 0;
  // The same, but what stands at the name is replaced, never written
  // through: a symbolic link there gives way to the new file, and the file
  // it pointed at stays as it was. For files that belong to the program.
  virtual Status writeReplacing(const std::string& path, const std::string& bytes, unsigned mode = 0644) const = 0;
  // Creates or replaces the file, as writeAtomically does.
  virtual Status writeText(const std::string& path, const std::string& bytes) const = 0;
  // Copies the bytes of the file `from` into the file `to`, which exists
  // and is written over from its start, a part at a time, so that a large
  // file is never held whole: every write and the flush to the disk are
  // checked. A symbolic link at `to` is not followed. On failure `to` may
  // hold part of the bytes: meant for a file of the caller's own that is
  // removed then, such as one from createUnique.
  virtual Status copyInto(const std::string& from, const std::string& to) const = 0;

  // Creates a new file with these bytes. Fails with EEXIST when anything
  // stands at the name (also in another case, also a symbolic link, which
  // is never followed); the file carries its name only once it is whole.
  virtual Status createExclusively(const std::string& path, const std::string& bytes, unsigned mode = 0644) const = 0;
  // Creates one new folder; fails with EEXIST as createExclusively does.
  virtual Status createFolder(const std::string& path) const = 0;
  // The names in a folder, without "." and "..".
  virtual Result<std::vector<std::string>> entries(const std::string& folder) const = 0;
  // Creates an empty file of a new name in the folder: the prefix, six
  // random letters and digits, the suffix. Created exclusively (never over
  // anything, no link followed), with the mode a new file gets; its path.
  virtual Result<std::string> createUnique(const std::string& folder, const std::string& prefix,
                                           const std::string& suffix) const = 0;
  // Takes from the file at path what its group and others may do that the
  // file `like` does not let them do, so that a file made from another one
  // (a PDF from its job) is readable and writable by nobody who may not read
  // and write that one; the owner keeps what it has. A link at path is not
  // followed.
  virtual Status narrowAccess(const std::string& path, const std::string& like) const = 0;
  // Moves a file over what stands at `to`, in one step: `to` is the old file
  // or the new one, never neither or half. A link at `to` is replaced, not
  // followed. Both on one file system.
  virtual Status replace(const std::string& from, const std::string& to) const = 0;

  // Whether the folder may hold what this user's programs run and read and
  // write: it and every folder above it that exists belong to this user or
  // to root, and nobody else may write into them (a folder of root's with
  // the sticky bit, such as /tmp, counts as safe, since nobody may replace
  // another's entries there). The parts that do not exist yet are not
  // asked. A symbolic link on the way is followed only once the folder that
  // holds it has passed, so that nobody else could have planted it. A
  // relative path lies in the current folder. Fails (EPERM) naming the first
  // folder that is not safe, and why.
  virtual Status checkOwnFolder(const std::string& path) const = 0;

  // A note that a program attached to the file itself (an extended
  // attribute in the "user." namespace), which goes with the file when it
  // is renamed on its file system; nullopt when it has none, or the file
  // system keeps none.
  virtual std::optional<std::string> tag(const std::string& path, const std::string& name) const = 0;
};

}  // namespace tolvane
