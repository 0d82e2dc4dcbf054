// The 1/8 decoder's reading of a scan's entropy-coded data: the DC values of
// every block, or the data stepped over.
#pragma once

#include "eighth_cells.h"
#include "eighth_frame.h"
#include "eighth_input.h"

namespace eighth {

// Steps over the rest of a scan's data; the marker that ends them (restart
// markers and stuffed bytes belong to the data), 0 at the end of the file.
unsigned char skip_scan_data(Input& in);

// Reads the data of the DC scan `d.scan` into `sums`: a first scan's DC
// differences or a refinement scan's bits, at their point transform; a
// sequential scan's AC coefficients are decoded only to be stepped over.
// Returns the marker that ended the data (0: the end of the file); `*whole`
// tells whether every block was read.
unsigned char read_dc_scan(Decoder& d, Sums& sums, int mcus_across, int mcu_rows, int hmax, int vmax, bool* whole);

}  // namespace eighth
