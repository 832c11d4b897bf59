#pragma once
// What an operation that can fail gives back: its value, or what failed
// (the operation, the file or program, the system's error number). Both
// test as bool, so a caller that only asks "did it work?" stays short.
// Neither can be dropped unread: the compiler warns where one is. A caller
// that goes on whatever happened says so with ignoreFailure.
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tolvane {

struct Failure {
  std::string operation;  // "rename", "start", "write", ...
  std::string subject;    // the file or program it was about
  int errorNumber = 0;    // errno, 0 when the system gave none
  std::string detail;     // a reason in words where there is no errno

  // "rename /home/u/x.ps: File exists"
  std::string text() const;
};

inline Failure failure(std::string operation, std::string subject, int errorNumber = errno, std::string detail = {}) {
  return Failure{std::move(operation), std::move(subject), errorNumber, std::move(detail)};
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Failure f) : v_(std::move(f)) {}

  explicit operator bool() const { return v_.index() == 0; }
  bool has_value() const { return v_.index() == 0; }
  const T& operator*() const { return std::get<0>(v_); }
  T& operator*() { return std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T* operator->() { return &std::get<0>(v_); }
  T value_or(T other) const { return has_value() ? std::get<0>(v_) : std::move(other); }
  // Only on a failed result.
  const Failure& failure() const { return std::get<1>(v_); }

 private:
  std::variant<T, Failure> v_;
};

// A result without a value: done, or what failed. It converts to bool, so
// that the many callers that only pass "did it work?" on stay as they are.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Failure f) : failure_(std::move(f)) {}
  static Status done() { return {}; }

  operator bool() const { return !failure_; }
  // Only on a failed status.
  const Failure& failure() const { return *failure_; }

 private:
  std::optional<Failure> failure_;
};

// Says at the call that a failure there changes nothing, and why: clean-up
// tried for the best (what is left is taken care of later, or is harmless),
// a step the flow goes on without. Nothing is reported; `why` is for the
// reader. Where a user or developer would want to know, report the failure
// instead.
inline void ignoreFailure(const Status&, const char* /*why*/) {}
template <class T>
void ignoreFailure(const Result<T>&, const char* /*why*/) {}

}  // namespace tolvane
