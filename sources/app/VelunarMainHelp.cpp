/*
 * The help windows, the six alignment commands and the full-screen toggle all do nothing when
 * called.
 */
#include "app/VelunarMain.h"

void VelunarFrame::ShowTutorial() {}
void VelunarFrame::ShowKeyboardShortcuts() {}
void VelunarFrame::ShowFunctionList() {}
void VelunarFrame::ShowHowTo() {}
void VelunarFrame::ShowAbout() {}
void VelunarFrame::AlignLeft() {}
void VelunarFrame::AlignCentre() {}
void VelunarFrame::AlignRight() {}
void VelunarFrame::AlignTop() {}
void VelunarFrame::AlignMiddle() {}
void VelunarFrame::AlignBottom() {}
void VelunarFrame::ToggleFullScreen() {}
