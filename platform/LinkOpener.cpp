/*
 * Checks a web address, then starts xdg-open as a child process with it. A rejected string starts
 * no process, and the caller does not wait for the child to exit.
 */
#include "platform/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace kx {

bool LinkOpener::IsWebLink(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("https://"))
        rest = url.substr(8);
    else if (url.starts_with("http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/') return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

bool LinkOpener::OpenOnDesktop(std::string_view url, std::string* error) {
    if (!IsWebLink(url)) {
        if (error) *error = "not an http(s) link: " + std::string(url);
        return false;
    }
    std::string program = "xdg-open";
    std::string link(url);
    // argv takes writable char pointers and ends with a null, hence the local string copies.
    std::vector<char*> argv = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
        if (error) *error = "cannot start xdg-open: " + std::string(std::strerror(rc));
        return false;
    }
    // The opener hands the link to the browser and exits; reap it without waiting for the browser.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace kx
