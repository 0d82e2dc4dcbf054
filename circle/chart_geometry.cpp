#include "chart_geometry.h"

#include <cmath>

double radians(double degrees) { return degrees * kPi / 180.0; }

void bezier_arc(double a, double b, double x[4], double y[4]) {
    const double k = (std::sqrt(7.0) - 1.0) * (b - a) / 270.0;
    const double ra = radians(a);
    const double rb = radians(b);
    const double ca = std::cos(ra), sa = std::sin(ra);
    const double cb = std::cos(rb), sb = std::sin(rb);
    x[0] = ca;
    x[1] = ca - k * sa;
    x[2] = cb + k * sb;
    x[3] = cb;
    y[0] = sa;
    y[1] = sa + k * ca;
    y[2] = sb - k * cb;
    y[3] = sb;
}

void place_arc(double scale, double dx, double dy, double x[4], double y[4]) {
    for (int i = 0; i < 4; ++i) {
        x[i] = scale * x[i] + dx;
        y[i] = scale * y[i] + dy;
    }
}

double first_drawn_angle(double f, double g) {
    const double sweep = f - g;
    if (!(sweep > 720.0)) return g;
    const double turns = std::floor((sweep - 360.0) / 360.0);
    return g + turns * 360.0;
}

double label_x(double tx, double c, double w, double page_width) {
    const double right_limit = page_width - kLabelMargin;
    if (c > 0) return tx + w > right_limit ? right_limit - w : tx;
    return tx - w < kLabelMargin ? kLabelMargin : tx - w;
}
