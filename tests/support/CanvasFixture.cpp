/*
 * Creates the frame and its canvas before each test and removes both afterwards, calling Pump(20)
 * once the frame is shown and again once it is destroyed.
 */
#include "support/CanvasFixture.h"

#include "support/TestSupport.h"

namespace testing_support
{

void CanvasFixture::SetUp()
{
    m_window = new wxFrame(nullptr, wxID_ANY, m_title, wxDefaultPosition, m_size);
    m_canvas = new VelunarCanvas(m_window);
    m_canvas->ApplyPreferences();
    m_window->Show();
    Pump(20);
}

void CanvasFixture::TearDown()
{
    delete m_canvas;
    m_window->Destroy();
    Pump(20);
}

} // namespace testing_support
