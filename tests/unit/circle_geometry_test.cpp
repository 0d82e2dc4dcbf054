// The pie's arcs: Bezier control points, their place on the page, label clamps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "circle/chart_geometry.h"

namespace {

// Rounds every coordinate to two decimals and joins the four points into one string, so a whole
// segment can be compared with one row of the table below and the rounding hides the last bits of
// floating-point error.
std::string formatted_points(const double x[4], const double y[4]) {
    char text[160];
    std::snprintf(text, sizeof text, "%.2f %.2f, %.2f %.2f, %.2f %.2f, %.2f %.2f", x[0], y[0], x[1], y[1], x[2], y[2],
                  x[3], y[3]);
    return text;
}

// These exact centre values are the ones the segment table is built on: at radius 100 they give,
// for example, the points 150.24 82.60 and 250.24 182.60.
TEST(ChartGeometryTest, CentreOfThePage) {
    EXPECT_DOUBLE_EQ(chart_centre_x(kChartPageWidth), 150.23622047244095);
    EXPECT_DOUBLE_EQ(chart_centre_y(kChartPageHeight), 182.5984251968504);
}

// Every segment of the two sample charts, placed at radius 100 around the centre.
TEST(ChartGeometryTest, SegmentsOfTheSampleChartsLieWhereTheTablesSay) {
    // Each case is a start and end angle in degrees and the four placed points, start, two
    // controls and end.
    struct Case {
        double a, b;
        const char* points;
    };
    // Every segment starts where the one before it ended, so the slices join up. The first five
    // rows together sweep a full 360 degrees, from -126 round to -126. The -90 row begins straight
    // above the centre, at 150.24 and 182.60 - 100.
    const Case cases[] = {
        {-126, -36, "91.46 101.70, 135.84 69.45, 198.89 79.44, 231.14 123.82"},
        {-36, 54, "231.14 123.82, 263.38 168.20, 253.40 231.26, 209.01 263.50"},
        {54, 90, "209.01 263.50, 191.26 276.40, 172.18 282.60, 150.24 282.60"},
        {-270, -180, "150.24 282.60, 95.38 282.60, 50.24 237.46, 50.24 182.60"},
        {-180, -126, "50.24 182.60, 50.24 149.68, 64.83 121.04, 91.46 101.70"},
        {-90, 0, "150.24 82.60, 205.09 82.60, 250.24 127.74, 250.24 182.60"},
        {0, 90, "250.24 182.60, 250.24 237.46, 205.09 282.60, 150.24 282.60"},
        {-198, -108, "55.13 213.50, 38.18 161.33, 67.16 104.44, 119.33 87.49"},
        {-108, -90, "119.33 87.49, 129.77 84.10, 139.26 82.60, 150.24 82.60"},
        {-270, -198, "150.24 282.60, 106.35 282.60, 68.69 255.24, 55.13 213.50"},
    };
    for (const Case& c : cases) {
        double x[4], y[4];
        // bezier_arc gives points on the unit circle around the origin, and place_arc then scales
        // them to the radius and moves them to the page centre. The order matters because
        // place_arc expects unit-circle input.
        bezier_arc(c.a, c.b, x, y);
        place_arc(kPieRadius, chart_centre_x(kChartPageWidth), chart_centre_y(kChartPageHeight), x, y);
        EXPECT_EQ(formatted_points(x, y), c.points) << "segment " << c.a << " to " << c.b;
    }
}

// The control points lie on the tangents at distance k, and k follows the angle.
TEST(ChartGeometryTest, ControlPointsAreOnTheTangentsAtDistanceK) {
    struct Case {
        double a, b, k;
    };
    // For these spans k grows almost in proportion to the angle: 18 degrees gives 0.109717, and
    // five times that, 90 degrees, gives 0.548584.
    const Case cases[] = {{0, 90, 0.5485837703548636}, {-108, -90, 0.109717}, {-126, -90, 0.219434},
                          {-180, -126, 0.329150},      {-270, -198, 0.438867}};
    for (const Case& c : cases) {
        double x[4], y[4];
        bezier_arc(c.a, c.b, x, y);
        // The distance from each end point to its neighbouring control point.
        const double k1 = std::hypot(x[1] - x[0], y[1] - y[0]);
        const double k2 = std::hypot(x[3] - x[2], y[3] - y[2]);
        EXPECT_NEAR(k1, c.k, 1e-6) << "first control point of " << c.a << " to " << c.b;
        EXPECT_NEAR(k2, c.k, 1e-6) << "second control point of " << c.a << " to " << c.b;
        // On the tangent: perpendicular to the radius at each end.
        EXPECT_NEAR((x[1] - x[0]) * x[0] + (y[1] - y[0]) * y[0], 0.0, 1e-9);
        // An end point on the unit circle is also its own radius vector, so a zero dot product
        // means the control offset is perpendicular to the radius, that is, along the tangent.
        EXPECT_NEAR((x[2] - x[3]) * x[3] + (y[2] - y[3]) * y[3], 0.0, 1e-9);
        // The ends lie exactly on the unit circle, which shows bezier_arc neither scales nor
        // moves.
        EXPECT_NEAR(std::hypot(x[0], y[0]), 1.0, 1e-12);
        EXPECT_NEAR(std::hypot(x[3], y[3]), 1.0, 1e-12);
    }
}

TEST(ChartGeometryTest, PlaceArcScalesThenMoves) {
    // Worked case: x[1] = 1 becomes 1 * 10 + 3 = 13, and y[0] = 1 becomes 1 * 10 - 2 = 8. Each
    // point is scaled first, then moved, and y is not flipped.
    double x[4] = {0, 1, -1, 0.5};
    double y[4] = {1, 0, 0.25, -1};
    place_arc(10, 3, -2, x, y);
    const double want_x[4] = {3, 13, -7, 8};
    const double want_y[4] = {8, -2, 0.5, -12};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(x[i], want_x[i]) << "x[" << i << "]";
        EXPECT_DOUBLE_EQ(y[i], want_y[i]) << "y[" << i << "]";
    }
}

TEST(ChartGeometryTest, LabelsArePushedInsideTheMargins) {
    struct Case {
        const char* what;
        double tx, c, w, x;
    };
    // With a positive c the label starts at tx unless it would run past the right margin: 254.85 +
    // 40 overshoots, so it is moved back to end at the margin. With zero or negative c it ends at
    // tx (100 - 40 = 60), but never starts left of 16 (45.24 - 40 = 5.24 becomes 16).
    const Case cases[] = {
        {"right half, fits", 200.0, 0.5, 40.0, 200.0},
        {"right half, pushed left", 254.85, 0.95, 40.0, 284.4724409448819 - 40.0},
        {"left half, fits", 100.0, -0.5, 40.0, 60.0},
        {"left half, clamped", 45.24, -0.95, 40.0, 16.0},
        {"twelve o'clock counts as left", 150.0, 0.0, 24.0, 126.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(label_x(c.tx, c.c, c.w, kChartPageWidth), c.x) << c.what;
}

TEST(ChartGeometryTest, OnlySweepsOfMoreThanTwoTurnsLoseWholeTurns) {
    struct Case {
        double f, g, first;
    };
    // Sweeps up to 720 degrees are kept whole. Beyond that, whole turns are removed until between
    // 360 and 720 degrees remain: 1080 becomes 360, and 1090 becomes 370.
    const Case cases[] = {
        {90, -126, -126},           // 216 degrees: drawn as it is
        {90, -270, -270},           // one full turn
        {90, -630, -630},           // exactly two turns
        {90, -990, -270},           // three turns: one remains
        {90, -1000, -280},          // 1090 degrees: 370 remain
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(first_drawn_angle(c.f, c.g), c.first) << "from " << c.f << " to " << c.g;

    // A value of 99999999 percent keeps the start point (the same angle modulo 360)
    // and leaves between one and two turns to draw.
    const double g = 90 - 99999999 * kDegreesPerUnit;
    const double first = first_drawn_angle(90, g);
    EXPECT_GE(90 - first, 360.0);
    EXPECT_LT(90 - first, 720.0);
    EXPECT_NEAR(std::remainder(g - first, 360.0), 0.0, 1e-6);
}

}  // namespace
