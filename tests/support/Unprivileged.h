// Running a check where file permission bits bind, also when the tests run as root.
#pragma once

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

// Runs check in this process unless it runs as root, else in a child that gives root up for the
// nobody account. The result is an exit status: 0..255 except 126, which means the child could not
// give root up, and 127, which means it did not end normally.
inline int AsUnprivileged(const std::function<int()>& check)
{
    if (::geteuid() != 0)
        return check();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(126);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}

} // namespace testing_support
