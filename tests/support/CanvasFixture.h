// A real canvas inside a plain shown frame, with the preferences applied; the canvas is deleted before its
// frame, so that every test also runs the canvas's destructor over whatever the test left in its lists.
#pragma once

#include "canvas/VelunarCanvas.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

namespace testing_support
{

class CanvasFixture : public ::testing::Test
{
protected:
    explicit CanvasFixture(const wxString& title = "canvas test", const wxSize& size = wxSize(800, 600))
        : m_title(title), m_size(size)
    {
    }

    void SetUp() override;
    void TearDown() override;

public:
    wxFrame* m_window = nullptr;
    VelunarCanvas* m_canvas = nullptr;

private:
    wxString m_title;
    wxSize m_size;
};

} // namespace testing_support
