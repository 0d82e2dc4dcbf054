#include "chart_content.h"

#include <cmath>
#include <cstdio>

#include "chart_geometry.h"
#include "pdfwriter/ansi_text.h"
#include "pdfwriter/content_text.h"
#include "pdfwriter/gothic_metrics.h"
#include "pdfwriter/helvetica_metrics.h"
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

// Japanese text is set in runs: printable ASCII in Helvetica (/F0), whose
// bytes every reader gives back, the rest in the Gothic font (/F1, look-alikes
// the code page lacks taken to its own). The quotes are left to the Gothic
// font: Helvetica's standard encoding has curly ones at 0x27 and 0x60.
bool helvetica_char(char16_t c) { return c >= 0x20 && c < 0x7F && c != u'\'' && c != u'`'; }

struct ShownText {
    int font;               // the resource the text object opens with
    std::string operators;  // "(...) Tj" for each run, a font change where the font changes
    double width;           // in points
};

// Other text as Helvetica has always been given it, measured by estimate.
ShownText shown_text(const char16_t* text, const TextMeasure& m, int size, double narrow_unit) {
    char escaped[kAnsiEscapedBuffer];
    if (!m.wide) {
        pdf_escape_ansi(escaped, text);
        return {0, std::string("(") + escaped + ") Tj", m.units * narrow_unit};
    }
    ShownText shown{1, std::string(), 0.0};
    char16_t piece[kAnsiBuffer];
    int current = -1;
    for (const char16_t* p = text; *p != 0;) {
        const bool latin = helvetica_char(*p);
        std::size_t k = 0;
        for (; *p != 0 && k + 1 < kAnsiBuffer && helvetica_char(*p) == latin; ++p, ++k) piece[k] = *p;
        piece[k] = 0;
        if (latin)
            pdf_escape_ansi(escaped, piece);
        else
            pdf_escape_gothic(escaped, piece);
        shown.width += (latin ? helvetica_literal_width(escaped) : gothic_literal_width(escaped)) * size / 1000.0;
        const int font = latin ? 0 : 1;
        if (current < 0)
            shown.font = font;
        else if (font != current)
            content_append(shown.operators, " /F%d %d Tf ", font, size);
        else
            shown.operators += ' ';
        current = font;
        content_append(shown.operators, "(%s) Tj", escaped);
    }
    return shown;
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
    for (int i = 0; i < items; ++i) {
        const double v = data.values[i];
        const double mid = e - v * (kDegreesPerUnit * 0.5);
        e = mid - v * (kDegreesPerUnit * 0.5);
        const double c = std::cos(radians(mid));
        const double s = std::sin(radians(mid));
        content_append(out, "BT /F0 16 Tf 0 g %.2f %.2f Td (%d) Tj ET\r", cx + kValueRadius * c - kValueShift,
               cy + kValueRadius * s - kTextDrop, static_cast<int>(v + 0.5));

        const ShownText label = shown_text(data.labels[i], measure(data.labels[i]), kLabelSize, kNarrowUnitWidth);
        const double x = label_x(cx + kLabelRadius * c, c, label.width, page_width);
        content_append(out, "BT /F%d %d Tf 0 g %.2f %.2f Td %s ET\r", label.font, kLabelSize, x,
                       cy + kLabelRadius * s - kTextDrop, label.operators.c_str());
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

    const ShownText title = shown_text(data.title(), measure(data.title()), kTitleSize, 2 * kNarrowTitleHalfWidth);
    content_append(out, "BT /F%d %d Tf %.2f %.2f Td %s ET\r", title.font, kTitleSize, cx - title.width * 0.5,
                   cy + kTitleRise, title.operators.c_str());
    return out;
}
