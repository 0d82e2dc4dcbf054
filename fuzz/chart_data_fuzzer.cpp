// read_chart_data on an arbitrary data file, then the whole chart drawn from what it read.
#include <cmath>
#include <cstdint>
#include <string>

#include "circle/chart_data.h"
#include "circle/make_chart.h"
#include "input_file.h"

namespace {

// True only when text points into the pool and a terminating zero lies before the pool's end, so
// reading it as a C string never leaves the pool. Text at the pool's last unit has room 1, so that
// unit must itself be zero.
bool in_pool(const ChartData& data, const char16_t* text) {
    if (text < data.text_pool || text >= data.text_pool + kTextPoolUnits) return false;
    const std::size_t room = static_cast<std::size_t>(data.text_pool + kTextPoolUnits - text);
    return std::char_traits<char16_t>::find(text, room, u'\0') != nullptr;
}

}  // namespace

// The file, the document and the ChartData are made once and reused for every input; set replaces
// the file's bytes each time.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    static InputFile input("chart-input");
    static OutputDocument output("chart-output");
    static ChartData data;
    input.set(bytes, size);
    // On refusal only the head, at most kChartFileBytes of the input, is checked: refusing a head
    // that is text aborts.
    if (!read_chart_data(data, input.path())) {
        // Only a head that is not text is refused.
        if (is_chart_text(bytes, size < kChartFileBytes ? size : kChartFileBytes)) fuzz_fail("a text data file was not read");
        return 0;
    }
    if (!in_pool(data, data.title())) fuzz_fail("the title is not terminated within the pool");
    const int items = chart_item_count(data);
    if (items < 0 || items > kChartItems) fuzz_fail("the item count lies outside 0 to 8");
    for (int i = 0; i < items; ++i) {
        if (!in_pool(data, data.labels[i])) fuzz_fail("a label lies outside the pool or is not terminated");
        const double value = data.values[i];
        // !(value > 0) also catches NaN; 2147483647 is the largest signed 32-bit value.
        if (!(value > 0) || value != std::floor(value) || value > 2147483647.0)
            fuzz_fail("a value in use is not a positive whole 32-bit number");
    }
    // The chart is drawn from the same input path, so the data that was read is drawn end to end.
    if (!make_chart(input.path(), u"chart.txt", output.path())) fuzz_fail("the chart was not written");
    return 0;
}
