#include "shapes/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// Differences of two ints need 33 bits; taken in 64 bits they are exact, and their products taken in doubles
// are exact for every coordinate a model file can hold (|difference| up to a few million) and finite beyond
// that.
struct Delta
{
    double x;
    double y;
};

Delta Diff(const wxPoint& to, const wxPoint& from)
{
    return Delta{double(std::int64_t(to.x) - from.x), double(std::int64_t(to.y) - from.y)};
}

double Dot(const Delta& a, const Delta& b)
{
    return a.x * b.x + a.y * b.y;
}

double Length(double dx, double dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

double Clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

double DotProduct(const PointD& a, const PointD& b)
{
    return a.x * b.x + a.y * b.y;
}

double PointDistance(const wxPoint& p, const wxPoint& q)
{
    const Delta d = Diff(p, q);
    return Length(d.x, d.y);
}

double PointSegmentDistance(const wxPoint& p, const wxPoint& a, const wxPoint& b)
{
    const Delta d = Diff(b, a);
    const double len2 = Dot(d, d);
    double t = 0.0;
    if (len2 != 0.0)
        t = Clamp01(Dot(Diff(p, a), d) / len2);
    // The nearest point is an integer point, truncated toward zero; kept in doubles so that no conversion to
    // int can overflow.
    const double nx = std::trunc(d.x * t + a.x);
    const double ny = std::trunc(d.y * t + a.y);
    return Length(p.x - nx, p.y - ny);
}

double SegmentDistance(const wxPoint& a1, const wxPoint& a2, const wxPoint& b1, const wxPoint& b2)
{
    const Delta u = Diff(a2, a1);
    const Delta v = Diff(b2, b1);
    const Delta w = Diff(b1, a1);
    const double A = Dot(u, u);
    const double C = Dot(v, v);
    if (A == 0.0 || C == 0.0)
        return PointDistance(a1, b1);

    const double B = Dot(u, v);
    const double D = Dot(u, w);
    const double E = Dot(v, w);
    const double den = A * C - B * B;

    double s = den == 0.0 ? 0.0 : Clamp01((C * D - B * E) / den);
    double t = (B * s - E) / C;
    if (t < 0.0)
    {
        t = 0.0;
        s = Clamp01(D / A);
    }
    else if (t > 1.0)
    {
        t = 1.0;
        s = Clamp01((D + B) / A);
    }

    const double px = std::trunc(a1.x + s * u.x);
    const double py = std::trunc(a1.y + s * u.y);
    const double qx = std::trunc(b1.x + t * v.x);
    const double qy = std::trunc(b1.y + t * v.y);
    return Length(px - qx, py - qy);
}
