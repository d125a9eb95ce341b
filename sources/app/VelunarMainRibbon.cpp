/*
 * BuildRibbon reports success without building anything, and the help and dropdown handlers do
 * nothing.
 */
#include "app/VelunarMain.h"

bool VelunarFrame::BuildRibbon()
{
    return true;
}
void VelunarFrame::OnRibbonHelp(wxRibbonBarEvent&) {}
void VelunarFrame::OnClusterDropdown(wxRibbonButtonBarEvent&) {}
void VelunarFrame::OnPictureDropdown(wxRibbonButtonBarEvent&) {}
void VelunarFrame::OnLineDropdown(wxRibbonButtonBarEvent&) {}
