/*
 * Printing, print preview and page setup do nothing when called.
 */
#include "app/VelunarMain.h"

void VelunarFrame::PrintModel() {}
void VelunarFrame::PreviewModel() {}
void VelunarFrame::PageSetup() {}
