#pragma once
// Opening a web page or store page in the player's browser. The URL is data from our own
// tables, but it is treated as untrusted text all the same: it never passes through a shell.

#include <string_view>

namespace engine {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // True when the request was handed to the system; false (and reported) when it could not be.
    virtual bool Open(std::string_view url) = 0;
};

}  // namespace engine
