// A fresh folder in the system's temporary folder (/tmp, or $TMPDIR; %TEMP% on
// Windows) for one test, removed with everything in it.
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }  // UTF-8
    // path() + "/" + name ('/' separates on Windows too)
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
