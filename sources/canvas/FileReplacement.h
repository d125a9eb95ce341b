// Replacing a file's contents as one step: a saved model, outline, picture or settings file is either written
// whole or not at all.
#pragma once

#include <wx/string.h>

#include <functional>

class wxOutputStream;

enum class FileReplacement
{
    Written,
    // No new file could be made next to the target, the target is not a regular file, or the user may not
    // write it.
    CannotCreate,
    // The new contents could not be written whole; the target is as it was.
    CannotWrite,
};

// Replaces the file at path with what write produces, or leaves it as it was: the contents go to a new file
// in the same folder, which is renamed over the target only once every byte is on disk, and the folder is
// synced after the rename. A symbolic link is written through, so that it stays a link. A target the user
// may not write is never replaced. The new file keeps the old one's permission bits, and its owner and group
// where the system allows it. Once the target is replaced, temporary files that earlier saves of it left
// behind (a save that was killed) are removed. write returns false to give up.
//
// errorCode, when given, receives the system's error number of a failure, or 0 when none is known (and when
// the file was written).
FileReplacement ReplaceFileContents(const wxString& path, const std::function<bool(wxOutputStream&)>& write,
                                    int* errorCode = nullptr);

// A failure message followed, on a second line, by the system's own text for errorCode; the message alone
// when errorCode is 0.
wxString WithSystemReason(const wxString& message, int errorCode);

// Whether name is the name of a temporary file that a save of the file named fileName makes next to it.
bool IsTemporaryNameFor(const wxString& name, const wxString& fileName);
