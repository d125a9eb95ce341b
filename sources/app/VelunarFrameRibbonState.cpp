/*
 * Keeps a cached enabled flag and pressed flag for each ribbon button, keyed by its bar and id, so
 * the toolkit is called only when a flag changes. Each setter returns whether it made that call.
 */
#include "app/VelunarFrame.h"

#include <wx/ribbon/buttonbar.h>

bool VelunarFrame::EnableRibbonButton(wxRibbonButtonBar* bar, int id, bool enable)
{
    if (!bar)
        return false;
    // operator[] adds an entry the first time a button is set, and a null bar is turned away
    // before that.
    RibbonButtonState& state = m_ribbonButtonStates[{bar, id}];
    if (state.enabled == enable)
        return false;
    state.enabled = enable;
    bar->EnableButton(id, enable);
    return true;
}

bool VelunarFrame::PressRibbonButton(wxRibbonButtonBar* bar, int id, bool pressed)
{
    if (!bar)
        return false;
    RibbonButtonState& state = m_ribbonButtonStates[{bar, id}];
    if (state.pressed == pressed)
        return false;
    state.pressed = pressed;
    bar->ToggleButton(id, pressed);
    return true;
}

bool VelunarFrame::IsRibbonButtonEnabled(const wxRibbonButtonBar* bar, int id) const
{
    const auto found = m_ribbonButtonStates.find({bar, id});
    // A button that has never been set counts as enabled.
    return found == m_ribbonButtonStates.end() || found->second.enabled;
}

bool VelunarFrame::IsRibbonButtonPressed(const wxRibbonButtonBar* bar, int id) const
{
    const auto found = m_ribbonButtonStates.find({bar, id});
    // A button that has never been set counts as not pressed.
    return found != m_ribbonButtonStates.end() && found->second.pressed;
}
