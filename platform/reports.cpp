#include "backend.h"

namespace plat {

namespace {
int reports = 0;
}  // namespace

void count_report() { ++reports; }

int exit_code() { return reports > 0 ? 1 : 0; }

}  // namespace plat
