/*
 * Builds a shape without a canvas and checks the rectangle it starts with.
 */
#include "Shape.h"

#include <gtest/gtest.h>

TEST(Smoke, ShapeBuilds)
{
    Shape shape(wxPoint(500, 400), 0, nullptr);
    EXPECT_EQ(shape.m_rect, wxRect(410, 333, 180, 135));
}
