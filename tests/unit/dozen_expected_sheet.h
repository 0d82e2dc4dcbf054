// The sheet's content stream for a photograph of 1200 x 1600 pixels, spelled
// out from the sheet's measurements as a reader would work them out by hand:
// twelve cells, then the line width and fill colour, then twenty cut marks.
#pragma once

#include <string>

inline std::string expected_upright_sheet_content() {
    // Cell corners (x, y) and the copy's origin below them: the copy is as wide
    // as the cell and 113.39 high, shifted down by 7.09.
    const char* columns[] = {"14.17", "99.21", "184.25"};
    const char* rows[][2] = {{"14.17", "7.09"}, {"113.39", "106.30"}, {"212.60", "205.51"}, {"311.81", "304.72"}};
    std::string text;
    for (const char* x : columns)
        for (const auto& row : rows)
            text += std::string("q ") + x + " " + row[0] + " 85.04 99.21 re W n 85.04 0 0 113.39 " + x + " " + row[1] +
                    " cm /Im0 Do Q\r";
    text += "0 w 0 g\r";
    // Grid lines with the ends of the 4-point arms either side.
    const char* lines_x[][3] = {{"14.17", "10.17", "18.17"},
                                {"99.21", "95.21", "103.21"},
                                {"184.25", "180.25", "188.25"},
                                {"269.29", "265.29", "273.29"}};
    const char* lines_y[][3] = {{"14.17", "10.17", "18.17"},
                                {"113.39", "109.39", "117.39"},
                                {"212.60", "208.60", "216.60"},
                                {"311.81", "307.81", "315.81"},
                                {"411.02", "407.02", "415.02"}};
    for (const auto& x : lines_x)
        for (const auto& y : lines_y)
            text += std::string(x[1]) + " " + y[0] + " m " + x[2] + " " + y[0] + " l S " + x[0] + " " + y[1] + " m " +
                    x[0] + " " + y[2] + " l S\r";
    return text;
}
