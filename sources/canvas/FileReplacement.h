// Replacing a file's contents as one step: a saved model or outline is either written whole or not at all.
#pragma once

#include <wx/string.h>

#include <functional>

class wxOutputStream;

enum class FileReplacement
{
    Written,
    // No new file could be made next to the target, or the target is not a regular file.
    CannotCreate,
    // The new contents could not be written whole; the target is as it was.
    CannotWrite,
};

// Replaces the file at path with what write produces, or leaves it as it was: the contents go to a new file
// in the same folder, which is renamed over the target only once every byte is on disk. A symbolic link is
// written through, so that it stays a link. write returns false to give up.
FileReplacement ReplaceFileContents(const wxString& path, const std::function<bool(wxOutputStream&)>& write);
