// A client of the help viewer's socket as any process of the user could be one: connected to
// the one socket in the prefix's help directory, sending what it likes.
#pragma once

#include "platform/kernel/dos.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The socket of the prefix's one listening viewer, as a connected client; -1 when none.
// Without waiting: a full backlog turns the connection away instead of holding the test.
inline int ConnectToTheViewer()
{
    std::string name;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(DosPrefixDirectory() + "/help", error))
        name = entry.path().string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}
