// The pie's geometry: the page, the circle, and the cubic Bezier arcs it is drawn with.
#pragma once

constexpr double kChartPageWidth = 300.4724409448819;   // 10.6 cm
constexpr double kChartPageHeight = 425.1968503937008;  // 15 cm
constexpr double kPieRadius = 100.0;
constexpr double kStartAngle = 90.0;         // twelve o'clock; angles run counterclockwise
constexpr double kDegreesPerUnit = 3.6;      // values are percent of the full circle
constexpr double kLongestSegment = 90.0;     // degrees of one Bezier segment at most
constexpr double kPi = 3.1415926535;         // the value the chart's numbers are made with

constexpr double kValueRadius = 60.0;
constexpr double kLabelRadius = 110.0;
constexpr double kTitleRise = 150.0;
constexpr double kTextDrop = 8.0;            // text baselines sit 8 points below their point
constexpr double kValueShift = 4.0;
constexpr double kLabelMargin = 16.0;        // labels are kept this far inside the page
constexpr double kNarrowUnitWidth = 8.0;     // estimated label width per code unit
constexpr double kNarrowTitleHalfWidth = 5.0;
constexpr int kLabelSize = 16;               // points; Japanese text is measured at its size
constexpr int kTitleSize = 20;

constexpr double chart_centre_x(double page_width) { return page_width * 0.5; }
constexpr double chart_centre_y(double page_height) { return page_height * 0.5 - 30.0; }

double radians(double degrees);

// The cubic Bezier segment of the unit circle from angle a counterclockwise to
// angle b (degrees, a below b, at most 90 apart): end points on the circle,
// control points on the tangents at distance k = (sqrt 7 - 1)(b - a) / 270.
void bezier_arc(double a, double b, double x[4], double y[4]);

// x[i] = scale * x[i] + dx, y[i] = scale * y[i] + dy.
void place_arc(double scale, double dx, double dy, double x[4], double y[4]);

// Where a slice's arc starts being drawn: its end angle g, unless the slice
// winds more than twice round (f - g > 720), when whole turns are left out so
// that between one and two remain. The picture is the same (a full disc, both edges),
// and the content stays small whatever the value.
double first_drawn_angle(double f, double g);

// The x of a label whose point on the label circle is (tx, _) with cosine c and
// estimated width w: on the right it starts there, on the left it ends there,
// in both cases pushed back inside the page's margins.
double label_x(double tx, double c, double w, double page_width);
