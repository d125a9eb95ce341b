/*
 * Both text commands are defined here with empty bodies.
 */
#include "app/VelunarMain.h"

void VelunarFrame::SaveModelAsText() {}
void VelunarFrame::ImportTextFile() {}
