#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace bench {

// The files that any process opens on one mount (fanotify), collected as they are opened.
class OpenWatch {
public:
    explicit OpenWatch(const std::filesystem::path& mountPoint);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // Takes the opens reported so far; call it often, it does not wait.
    void Collect();
    const std::set<std::string>& Files() const { return files_; }

private:
    int fd_ = -1;
    std::set<std::string> files_;
};

}  // namespace bench
