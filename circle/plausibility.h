// How much a reading of a data file's bytes looks like what people write in a
// chart: the cost of the text it gives, character by character, lower for the
// more likely text. Where bytes are both valid Shift-JIS and valid UTF-8, the
// cheaper reading is the one the writer meant.
#pragma once

// The cost of the bytes from `begin` to `end` read as CP932.
long shift_jis_cost(const unsigned char* begin, const unsigned char* end);
// The cost of the same bytes read as UTF-8; a byte that is not part of valid
// UTF-8 costs what no text ever holds.
long utf8_cost(const unsigned char* begin, const unsigned char* end);
