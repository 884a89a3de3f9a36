/*
 * Redirects stdout or stderr into a temporary file until finish restores the descriptor, returns
 * the file's text and deletes the file. The destructor calls finish, so capture ends at scope
 * exit, and a second finish returns an empty string.
 */
#include "support/consolecapture.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace testsupport {

// Redirects the file descriptor itself, so printf, std::cout and anything a
// library writes all land in the capture file.
ConsoleCapture::ConsoleCapture(Stream which) : stream(which), savedFd(-1), done(false) {
    char name[] = "/tmp/tv_captureXXXXXX";
    int fd = mkstemp(name);
    path = name;
    int target = (stream == Out) ? STDOUT_FILENO : STDERR_FILENO;
    // Flushing first sends output buffered before the capture to the real console, not the file.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    savedFd = dup(target);
    dup2(fd, target);
    // The target descriptor now refers to the file, so the original descriptor is no longer
    // needed.
    close(fd);
}

ConsoleCapture::~ConsoleCapture() { finish(); }

std::string ConsoleCapture::finish() {
    if (done) return std::string();
    done = true;
    int target = (stream == Out) ? STDOUT_FILENO : STDERR_FILENO;
    // Flushing before restoring puts output still buffered during the capture into the file.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    dup2(savedFd, target);
    close(savedFd);
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path.c_str());
    return text.str();
}

} // namespace testsupport
