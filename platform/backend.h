// What the common part of the layer and the system backends share, and no caller.
#pragma once

namespace plat {

// Called by each backend's show_error: a reported argument makes the exit code 1.
void count_report();

}  // namespace plat
