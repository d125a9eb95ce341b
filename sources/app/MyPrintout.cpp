#include "app/MyPrintout.h"

#include "canvas/VelunarCanvas.h"
#include "shapes/IntMath.h"

#include <wx/dcprint.h>
#include <wx/graphics.h>

#include <algorithm>
#include <cmath>
#include <memory>

MyPrintout::MyPrintout(const wxString& title, VelunarCanvas* canvas) : wxPrintout(title), m_canvas(canvas) {}

MyPrintout::~MyPrintout() {}

bool MyPrintout::OnBeginDocument(int startPage, int endPage)
{
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

bool MyPrintout::HasPage(int page)
{
    return page == 1;
}

void MyPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    *minPage = 1;
    *maxPage = 1;
    *selPageFrom = 1;
    *selPageTo = 1;
}

bool MyPrintout::VisiblePart(const VelunarCanvas& canvas, wxRect& part)
{
    int w = 0, h = 0, vx = 0, vy = 0, ux = 0, uy = 0;
    canvas.GetClientSize(&w, &h);
    canvas.GetViewStart(&vx, &vy);
    canvas.GetScrollPixelsPerUnit(&ux, &uy);
    double zoom = canvas.m_zoom;
    if (!std::isfinite(zoom) || zoom <= 0)
        zoom = 1.0;
    // Products in 64 bits, divisions in doubles, results cut toward zero and held to int.
    const double x0 = double(static_cast<long long>(vx) * ux) / zoom;
    const double y0 = double(static_cast<long long>(vy) * uy) / zoom;
    const int width = TruncateToInt(double(w) / zoom);
    const int height = TruncateToInt(double(h) / zoom);
    if (width < 1 || height < 1)
        return false;
    part = wxRect(TruncateToInt(x0), TruncateToInt(y0), width, height);
    return true;
}

double MyPrintout::FitScale(const wxSize& part, const wxSize& paper)
{
    return std::min(double(paper.y) / double(part.y), double(paper.x) / double(part.x));
}

wxRect MyPrintout::PaperArea() const
{
    const wxRect paper = GetLogicalPaperRect();
    auto* printer = dynamic_cast<wxPrinterDC*>(GetDC());
    if (!printer)
        return paper;
    // The print context's clip box is the paper as its drawing really reaches it (or less, where it clips).
    const std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(*printer));
    if (!context)
        return paper;
    double x = 0, y = 0, width = 0, height = 0;
    context->GetClipBox(&x, &y, &width, &height);
    // A box larger than the paper (a context without bounds) says nothing about where the paper is; the
    // context's own page may round the paper up by a point.
    const double slack = 1.01;
    if (!(width >= 1 && height >= 1 && width <= paper.width * slack + 2 &&
          height <= paper.height * slack + 2))
        return paper;
    const int left = int(std::ceil(x));
    const int top = int(std::ceil(y));
    return wxRect(left, top, int(std::floor(x + width)) - left, int(std::floor(y + height)) - top);
}

bool MyPrintout::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (page != 1 || !m_canvas || !dc || !dc->IsOk())
        return false;
    wxRect part;
    if (!VisiblePart(*m_canvas, part))
        return false;
    // Read before any scale is set: the paper in the context's own units.
    const wxRect paper = PaperArea();
    if (paper.width < 1 || paper.height < 1)
        return false;
    const double scale = FitScale(part.GetSize(), paper.GetSize());
    dc->SetUserScale(scale, scale);
    dc->SetDeviceOrigin(paper.x, paper.y);
    OffsetLogicalOrigin(-part.x, -part.y);
    m_canvas->DrawModel(dc, part);
    return true;
}
