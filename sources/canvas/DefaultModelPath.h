// Where a linked model file is looked for when it is not found at its own path.
#pragma once

#include <wx/string.h>

// The same file name (name and extension, case kept; the folder dropped) in the models folder: the
// application's models folder when it has one, else "VelunarModels" under the user's documents folder.
wxString DefaultModelPath(const wxString& fileName);
