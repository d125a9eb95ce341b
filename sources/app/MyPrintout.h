// The one printed page of a model: the part visible in the canvas window, scaled to fit the paper with its
// proportions kept, drawn plainly.
#pragma once

#include <wx/gdicmn.h>
#include <wx/print.h>

class VelunarCanvas;

class MyPrintout : public wxPrintout
{
public:
    MyPrintout(const wxString& title, VelunarCanvas* canvas);
    ~MyPrintout() override;

    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    VelunarCanvas* GetCanvas() const { return m_canvas; }

    // The part of the model the canvas window shows, in model coordinates. False when it is under one model
    // pixel in either direction: such a page has nothing to print. A zoom that is not finite or not above 0
    // counts as 1.
    static bool VisiblePart(const VelunarCanvas& canvas, wxRect& part);

    // The scale that fits a part of the model into the paper: the smaller of the two ratios.
    static double FitScale(const wxSize& part, const wxSize& paper);

    // Where the page's drawing lands on the paper, in the device context's units, before any scale is set.
    // The paper rectangle the toolkit reports starts at the context's origin, but GTK's print context puts
    // that origin in from the paper's left edge on landscape pages: there the paper begins left of the origin
    // and ends short of the reported width.
    wxRect PaperArea() const;

private:
    VelunarCanvas* m_canvas;
};
