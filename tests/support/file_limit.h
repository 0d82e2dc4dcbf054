// A full disk for tests that write in-process: the process's file-size limit.
#pragma once

#include <cstddef>
#include <functional>

// Runs `body` with the file-size limit at `bytes`, its signal ignored so that
// a write past it fails instead of ending the process; both are restored
// after. False, without running `body`, when the limit cannot be set.
bool with_file_size_limit(std::size_t bytes, const std::function<void()>& body);
