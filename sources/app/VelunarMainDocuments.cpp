#include "app/VelunarMain.h"

void VelunarFrame::NewModel() {}
void VelunarFrame::OnOpenCommand() {}
void VelunarFrame::OpenTemplate() {}
bool VelunarFrame::SaveModel()
{
    return false;
}
bool VelunarFrame::SaveModelAs()
{
    return false;
}
