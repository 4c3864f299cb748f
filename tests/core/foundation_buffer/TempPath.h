// A file name in the temporary folder that no other test run (of this or another worktree) uses.
#pragma once

#include <filesystem>
#include <random>
#include <string>

inline std::string UniqueTempPath(const char* stem) {
    std::random_device random;
    const std::string name =
        std::string("tavlo-") + stem + "-" + std::to_string(random()) + "-" + std::to_string(random());
    return (std::filesystem::temp_directory_path() / name).string();
}
