// A chart's title, labels and values as read from its data file.
#pragma once

#include <cstddef>

#include "chart_encoding.h"

constexpr int kChartItems = 8;
constexpr int kChartTokens = 1 + 2 * kChartItems;  // the title, then label and value in turn
constexpr std::size_t kChartFileBytes = 512;     // only the head of a data file is read
constexpr std::size_t kTextPoolUnits = 256;      // title and labels with their terminators

struct ChartData {
    // The title at the start, then every label, each zero-terminated.
    char16_t text_pool[kTextPoolUnits] = {};
    const char16_t* labels[kChartItems] = {};
    double values[kChartItems] = {};

    ChartData() = default;
    // The labels point into this record's own pool, so a copy would point into the original.
    ChartData(const ChartData&) = delete;
    ChartData& operator=(const ChartData&) = delete;

    const char16_t* title() const { return text_pool; }
};

// Fills `data` from the bytes of a data file, in the encoding chart_encoding
// finds (a byte-order mark is no part of the title). Any bytes make a chart;
// missing tokens read as empty text or a value of 0. A UTF-16 file is read as
// the same text in UTF-8 would be.
void parse_chart_data(ChartData& data, const unsigned char* bytes, std::size_t size);

// Reads the first kChartFileBytes bytes of the file at `path` into `data`.
// 0 when the file cannot be opened or read, or is not text (is_chart_text),
// else 1.
int read_chart_data(ChartData& data, const char16_t* path);

// The items drawn: those before the first value that is not above 0.
int chart_item_count(const ChartData& data);

// A value token read the way strtol reads base 10: leading spaces, a sign,
// digits up to the first other byte, clamped to 32 signed bits; 0 without digits.
long parse_chart_value(const unsigned char* begin, const unsigned char* end);
