// The real main window, shown, with helpers to send it commands and to put elements on its pages. The frame
// is held by a weak reference, so that a test may close it for real.
#pragma once

#include "app/CommandIds.h"
#include "app/VelunarFrame.h"
#include "canvas/VelunarCanvas.h"
#include "shapes/Shape.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/weakref.h>

namespace testing_support
{

class MainFrameFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        wxTheApp->SetVendorName("VelunarSoft");
        wxTheApp->SetAppName("Velunar");
        Log().Clear();
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        ASSERT_NE(m_frame->m_notebook, nullptr);
        m_frame->Show();
        Pump(30);
    }

    void TearDown() override
    {
        if (m_frame)
        {
            if (m_frame->IsFullScreen())
                m_frame->ShowFullScreen(false);
            m_frame->Destroy();
        }
        Pump(30);
    }

    VelunarCanvas* Current() const { return m_frame->GetCurrentCanvas(); }

    VelunarCanvas* Page(size_t index) const
    {
        return dynamic_cast<VelunarCanvas*>(m_frame->m_notebook->GetPage(index));
    }

    // A menu command, as the menu bar sends it.
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->ProcessWindowEvent(event);
    }

    // A free rectangle on the canvas, numbered as the canvas numbers new shapes.
    static Shape* AddRectangle(VelunarCanvas* canvas, const wxRect& rect)
    {
        Shape* shape = new Shape(rect.GetPosition(), 0, canvas);
        shape->SetRect(rect.x, rect.y, rect.width, rect.height);
        shape->m_number = ++canvas->m_lastNumber;
        canvas->m_shapes.push_back(shape);
        return shape;
    }

    void CloseAllPages()
    {
        m_frame->m_notebook->DeleteAllPages();
        ASSERT_EQ(Current(), nullptr);
    }

    wxWeakRef<VelunarFrame> m_frame;
};

} // namespace testing_support
