#pragma once
// Captures what code under test writes to standard output or standard error,
// through both the C stdio streams and std::cout / std::cerr.
#include <string>

namespace testsupport {

class ConsoleCapture {
public:
    enum Stream { Out, Err };
    explicit ConsoleCapture(Stream which = Out);
    ~ConsoleCapture();
    // Stops capturing (once) and returns everything written meanwhile.
    std::string finish();

private:
    Stream stream;
    int savedFd;
    std::string path;
    bool done;
};

} // namespace testsupport
