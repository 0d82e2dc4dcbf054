// One data file to one pie chart PDF.
#pragma once

// Reads the data file at `data_path` and writes its chart to `output_path`,
// titled `title`. Nonzero when the chart was written completely.
int make_chart(const char16_t* data_path, const char16_t* title, const char16_t* output_path);
