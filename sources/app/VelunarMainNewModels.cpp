/*
 * Both of these new-model commands do nothing when called.
 */
#include "app/VelunarMain.h"

void VelunarFrame::NewModelWithShapes() {}
void VelunarFrame::StartBrainstorming() {}
