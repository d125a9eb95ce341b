// The free-place search written as the plain row-by-row scan, the reference the canvas's fast search must
// agree with; shared by the tests and the benchmark.
#pragma once

#include "shapes/Cluster.h"
#include "shapes/Shape.h"
#include "canvas/VelunarCanvas.h"

#include <algorithm>
#include <vector>

// Every pixel row from the top, jumping past the first obstacle met; lines are no obstacles.
inline wxPoint ScanRowByRow(const VelunarCanvas& canvas, const wxRect& rect, const Shape* leaveOut)
{
    std::vector<wxRect> obstacles;
    for (const Shape* shape : canvas.m_shapes)
        if (shape && shape != leaveOut && shape->m_objName != "LINE")
            obstacles.push_back(shape->m_rect);
    for (const Cluster* cluster : canvas.m_clusters)
        if (cluster && cluster != leaveOut)
            obstacles.push_back(cluster->m_rect);
    const wxSize area = canvas.GetVirtualSize();
    if (area.y < rect.height)
        return wxPoint(-1, -1);
    for (int y = 0; y + rect.height <= area.y; ++y)
    {
        if (area.x < rect.width)
            continue;
        int x = 0;
        for (;;)
        {
            const wxRect candidate(x, y, rect.width, rect.height);
            const auto hit = std::find_if(obstacles.begin(), obstacles.end(),
                                          [&](const wxRect& o) { return candidate.Intersects(o); });
            if (hit == obstacles.end())
                return wxPoint(x, y);
            x = hit->x + hit->width;
            if (x + rect.width > area.x)
                break;
        }
    }
    return wxPoint(-1, -1);
}
