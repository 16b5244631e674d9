#pragma once

// Plain C++ and system calls: the .xls reader's own program includes it too.

#include <cerrno>
#include <cstddef>

#include <unistd.h>

namespace orb {

// Writes the `size` bytes at `data` to `fd` whole, again after an interrupted write: 0, or the
// failure's errno (ENOSPC for a write that took nothing).
inline int writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        data += n;
        size -= std::size_t(n);
    }
    return 0;
}

} // namespace orb
