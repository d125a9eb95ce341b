// Free distance functions on integer points; computed in 64-bit integers and doubles so that no coordinate a
// model file can hold overflows.
#pragma once

#include "shapes/Segment.h"

#include <wx/gdicmn.h>

double DotProduct(const PointD& a, const PointD& b);
double PointDistance(const wxPoint& p, const wxPoint& q);
double PointSegmentDistance(const wxPoint& p, const wxPoint& a, const wxPoint& b);
double SegmentDistance(const wxPoint& a1, const wxPoint& a2, const wxPoint& b1, const wxPoint& b2);
