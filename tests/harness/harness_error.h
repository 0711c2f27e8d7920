// The one way harness helpers report that a test's set-up went wrong: a
// thrown HarnessError, which GoogleTest reports as a failure of the test
// with the message.
#pragma once

#include <stdexcept>
#include <string>

namespace harness {

class HarnessError : public std::runtime_error {
public:
    explicit HarnessError(const std::string& message) : std::runtime_error(message) {}
};

// Throws HarnessError with the message and, when code is not 0, the text of
// that Windows error code.
[[noreturn]] void Fail(const std::string& message, unsigned long code = 0);

}  // namespace harness
