/*
 * Gathers DC values into thumbnail cells. map lists, per component and direction, the thumbnail
 * column or row of each 1/8 pixel, grouped by the block that covers it. add_row then spreads one
 * block row's values into sums, and for first values also into pixels, through the column and row
 * maps.
 */
#include "eighth_cells.h"

#include <cstddef>

namespace eighth {

void Sums::map(Map& m, int eighth, int sampling, int max_sampling, int cells, int blocks) {
    m.start.assign(static_cast<std::size_t>(blocks) + 1, 0);
    m.cells.clear();
    m.block.clear();
    for (int p = 0; p < eighth; ++p) {
        // A subsampled block covers several 1/8 pixels. With sampling 1 of max 2, pixels 0,1,2,3
        // give blocks 0,0,1,1.
        const int block = static_cast<int>(static_cast<long long>(p) * sampling / max_sampling);
        if (block >= blocks) break;
        m.cells.push_back(static_cast<int>(static_cast<long long>(p) * cells / eighth));
        m.block.push_back(block);
        ++m.start[static_cast<std::size_t>(block) + 1];
    }
    // Blocks rise with p, so prefix sums of the per-block counts make block b's entries run from
    // start[b] to start[b + 1].
    for (int b = 0; b < blocks; ++b) m.start[b + 1] += m.start[b];
}

void Sums::add_row(int c, int y, const std::int32_t* values, int blocks, std::int64_t step, bool counted) {
    const Map& across = columns[c];
    const Map& down = rows[c];
    // A block row beyond the map, or one covering no 1/8 pixel, adds nothing.
    if (static_cast<std::size_t>(y) + 1 >= down.start.size() || down.start[y] == down.start[y + 1]) return;
    const int mapped = static_cast<int>(across.start.size()) - 1;
    const int usable = blocks < mapped ? blocks : mapped;
    if (counted && weighed[c] != usable) {
        weight[c].assign(static_cast<std::size_t>(width), 0);
        // The column weights are rebuilt only when the usable block count of this component
        // changes.
        for (int k = 0; k < across.start[usable]; ++k) ++weight[c][across.cells[k]];
        weighed[c] = usable;
    }
    line_sum.assign(static_cast<std::size_t>(width), 0);
    const int listed = across.start[usable];
    for (int k = 0; k < listed; ++k) line_sum[across.cells[k]] += values[across.block[k]];
    for (int r = down.start[y]; r < down.start[y + 1]; ++r) {
        const std::size_t line = static_cast<std::size_t>(down.cells[r]) * width;
        for (int cell = 0; cell < width; ++cell) {
            const std::size_t at = (line + cell) * count + c;
            sums[at] += line_sum[cell] * step;
            if (counted) pixels[at] += weight[c][cell];
        }
    }
}

}  // namespace eighth
