#include "chart_content.h"

#include <cmath>
#include <cstdio>

#include "chart_geometry.h"
#include "pdfwriter/ansi_text.h"
#include "pdfwriter/content_text.h"
#include "pdfwriter/gothic_metrics.h"
#include "pdfwriter/limits.h"

namespace {

struct Colour {
    double red, green, blue;
};

constexpr Colour kSliceColours[kChartItems] = {
    {1.0, 1.0, 0.5}, {1.0, 0.5, 1.0}, {1.0, 0.5, 0.5}, {0.5, 1.0, 1.0},
    {0.5, 1.0, 0.5}, {0.5, 0.5, 1.0}, {0.5, 0.5, 0.5}, {1.0, 1.0, 1.0},
};


struct TextMeasure {
    int wide;     // 1 when any code unit is U+0100 or above: the Japanese font
    int units;    // length in code units
};

TextMeasure measure(const char16_t* text) {
    TextMeasure m{0, 0};
    for (; *text; ++text, ++m.units)
        if (*text >= 0x100) m.wide = 1;
    return m;
}

// Japanese text in the Gothic font's codes (look-alikes the code page lacks taken to its own);
// other text as Helvetica has always been given it.
void shown_text(char* escaped, const char16_t* text, const TextMeasure& m) {
    if (m.wide)
        pdf_escape_gothic(escaped, text);
    else
        pdf_escape_ansi(escaped, text);
}

void append_slices(std::string& out, const ChartData& data, int items, double cx, double cy) {
    double f = kStartAngle;
    for (int i = 0; i < items; ++i) {
        const Colour& colour = kSliceColours[i];
        content_append(out, "%.2f %.2f %.2f rg %.2f %.2f m\r", colour.red, colour.green, colour.blue, cx, cy);
        const double g = f - data.values[i] * kDegreesPerUnit;
        double a = first_drawn_angle(f, g);
        do {
            const double b = f > a + kLongestSegment ? a + kLongestSegment : f;
            double x[4], y[4];
            bezier_arc(a, b, x, y);
            place_arc(kPieRadius, cx, cy, x, y);
            content_append(out, "%.2f %.2f l %.2f %.2f %.2f %.2f %.2f %.2f c\r", x[0], y[0], x[1], y[1], x[2], y[2], x[3],
                   y[3]);
            a += kLongestSegment;
        } while (f > a);
        content_append(out, "b\r");
        f = g;
    }
}

void append_texts(std::string& out, const ChartData& data, int items, double cx, double cy, double page_width) {
    double e = kStartAngle;
    char escaped[kAnsiEscapedBuffer];
    for (int i = 0; i < items; ++i) {
        const double v = data.values[i];
        const double mid = e - v * (kDegreesPerUnit * 0.5);
        e = mid - v * (kDegreesPerUnit * 0.5);
        const double c = std::cos(radians(mid));
        const double s = std::sin(radians(mid));
        content_append(out, "BT /F0 16 Tf 0 g %.2f %.2f Td (%d) Tj ET\r", cx + kValueRadius * c - kValueShift,
               cy + kValueRadius * s - kTextDrop, static_cast<int>(v + 0.5));

        const TextMeasure m = measure(data.labels[i]);
        shown_text(escaped, data.labels[i], m);
        const double w = m.wide ? gothic_literal_width(escaped) * kLabelSize / 1000.0 : m.units * kNarrowUnitWidth;
        const double x = label_x(cx + kLabelRadius * c, c, w, page_width);
        content_append(out, "BT /F%d 16 Tf 0 g %.2f %.2f Td (%s) Tj ET\r", m.wide, x, cy + kLabelRadius * s - kTextDrop,
               escaped);
    }
}

}  // namespace

std::string chart_content(const ChartData& data, double page_width, double page_height) {
    const double cx = chart_centre_x(page_width);
    const double cy = chart_centre_y(page_height);
    const int items = chart_item_count(data);
    std::string out;
    content_append(out, "0.2 G\r");
    append_slices(out, data, items, cx, cy);
    append_texts(out, data, items, cx, cy, page_width);

    char escaped[kAnsiEscapedBuffer];
    const TextMeasure m = measure(data.title());
    shown_text(escaped, data.title(), m);
    const double half_width =
        m.wide ? gothic_literal_width(escaped) * kTitleSize / 2000.0 : m.units * kNarrowTitleHalfWidth;
    content_append(out, "BT /F%d 20 Tf %.2f %.2f Td (%s) Tj ET\r", m.wide, cx - half_width, cy + kTitleRise, escaped);
    return out;
}
