#pragma once
// A local control channel: a Unix socket in a folder of this user's alone,
// through which another process of the same user hands a running program a
// one-line request and gets a one-line reply.
#include <functional>
#include <memory>
#include <string>

#include "base/Result.h"

namespace tolvane {

class ControlServer {
 public:
  // Gets a request (its line without the line end) and gives the reply.
  using Handler = std::function<std::string(const std::string& request)>;
  // Listens at socketPath from Qt's event loop. A socket left there by an
  // earlier run is replaced, anything else at the name is a failure; call it
  // only while holding the program's single-instance lock. A peer of another
  // user is refused, and one that sends no whole line soon is dropped: no
  // peer ever holds up the event loop.
  static Result<std::unique_ptr<ControlServer>> listen(const std::string& socketPath, Handler handler);
  ~ControlServer();
  ControlServer(const ControlServer&) = delete;
  ControlServer& operator=(const ControlServer&) = delete;

 private:
  struct Parts;
  explicit ControlServer(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

// Hands one request to the program listening at socketPath and waits at most
// timeoutMs for its reply. Fails when nothing listens there (ENOENT,
// ECONNREFUSED), when the listener runs as another user (EPERM), when no
// reply comes in time (ETIMEDOUT) or the listener hangs up first (ECONNRESET).
Result<std::string> sendControlRequest(const std::string& socketPath, const std::string& request, int timeoutMs);

}  // namespace tolvane
