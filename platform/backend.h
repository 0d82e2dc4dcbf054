// What the common part of the layer and the system backends share, and no caller.
#pragma once

#include <string>

namespace plat {

// Called by each backend's show_error: a reported argument makes the exit code 1.
void count_report();

// Whether the last component of `path` (separators at the end aside) is "." or "..".
bool ends_in_dot_component(const std::u16string& path);
// `path` with every "." and ".." taken away by name: "/home/u/trip/a/.." is
// "/home/u/trip", "/.." is "/", "trip/.." is ".".
std::u16string without_dot_components_by_name(const std::u16string& path);

}  // namespace plat
