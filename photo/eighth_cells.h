// The 1/8 decoder's picture at the thumbnail's size: the DC values of the
// photo's blocks gathered into thumbnail cells as the scans bring them.
#pragma once

#include <cstdint>
#include <vector>

#include "eighth_frame.h"

namespace eighth {

// The picture at the thumbnail's size, built from the DC values as the scans
// bring them. Each thumbnail pixel covers a rectangle of 1/8 pixels (one per
// block of the largest sampling); it keeps, per component, the sum of the DC
// values (times their quantization step) over the blocks of that rectangle,
// which is linear in the values and in their refinement bits, so the
// components may arrive in any order and in as many scans as they like.
struct Sums {
    int eighth_width = 0, eighth_height = 0;  // the photo at 1/8
    int width = 0, height = 0, count = 0;     // the thumbnail
    std::vector<std::int64_t> sums;           // width x height x count
    std::vector<std::uint32_t> pixels;        // 1/8 pixels summed, likewise
    // Per component: the thumbnail columns (rows) of the 1/8 pixels each block
    // column (row) covers, listed from start[b] to start[b + 1].
    struct Map {
        std::vector<int> start, cells;
        std::vector<int> block;  // the block of each 1/8 pixel listed in `cells`
    };
    Map columns[kMaxComponents], rows[kMaxComponents];

    // Lists which thumbnail cells the 1/8 pixels of `blocks` blocks fall in.
    static void map(Map& m, int eighth, int sampling, int max_sampling, int cells, int blocks);
    std::vector<std::int64_t> line_sum;  // one block row's values gathered per thumbnail column
    // Per component: how many 1/8 pixels of a row of its first `weighed[c]`
    // blocks fall in each thumbnail column.
    std::vector<std::uint32_t> weight[kMaxComponents];
    int weighed[kMaxComponents] = {-1, -1, -1, -1};

    // Adds one row of blocks of component `c` (block row `y`, `blocks` values,
    // each times `step`); `counted` for first DC values, which also count the
    // pixels they cover. The row is gathered per thumbnail column first, so a
    // block costs an addition or two whatever the thumbnail's size.
    void add_row(int c, int y, const std::int32_t* values, int blocks, std::int64_t step, bool counted);
};

}  // namespace eighth
