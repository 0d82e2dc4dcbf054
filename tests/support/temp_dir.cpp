#include "temp_dir.h"

#include <filesystem>
#include <random>
#include <stdexcept>

#include "platform/platform.h"

TempDir::TempDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) throw std::runtime_error("no temporary folder");
    // Creating a folder fails when the name is taken: each name belongs to one test.
    std::random_device seed;
    std::mt19937 random(seed());
    for (int tries = 0; tries < 100; ++tries) {
        const std::string name = (base / ("suite-test-" + std::to_string(random()))).u8string();
        if (plat::dir_create(plat::utf8_to_utf16(name).c_str())) {
            path_ = name;
            return;
        }
    }
    throw std::runtime_error("could not create a temporary folder");
}

TempDir::~TempDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path root = fs::u8path(path_);
    // Tests take write or read rights away from folders; give them back first.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}
