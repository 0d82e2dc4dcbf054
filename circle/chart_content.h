// The page content of a pie chart: slices, values, labels and title.
#pragma once

#include <string>

#include "chart_data.h"

// The content stream of the chart of `data` on a page of the given size. The
// text grows as needed; nothing is cut.
std::string chart_content(const ChartData& data, double page_width, double page_height);
