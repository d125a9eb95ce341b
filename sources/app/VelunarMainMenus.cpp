/*
 * BuildMenuBar has an empty body, so no menu is added.
 */
#include "app/VelunarMain.h"

void VelunarFrame::BuildMenuBar() {}
