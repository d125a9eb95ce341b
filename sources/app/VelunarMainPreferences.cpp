/*
 * LoadPreferences sets fixed starting values. Saving and editing preferences do nothing.
 */
#include "app/VelunarMain.h"

void VelunarFrame::LoadPreferences()
{
    m_shapeFillColor = *wxCYAN;
    m_clusterFillColor = wxColour(147, 112, 219);
    m_textColor = *wxBLACK;
    m_lineColor = *wxBLACK;
    // This replaces the header's initial value of 4.
    m_clusterShape = 2;
    m_shapeFontSize = 12;
    m_clusterFontSize = 16;
    m_titleFontSize = 18;
    m_numberFontSize = 12;
    m_lineWidth = 2;
}
void VelunarFrame::SavePreferences() {}
void VelunarFrame::EditPreferences() {}
