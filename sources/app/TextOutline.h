// Plain text files exchanged with models: reading the lines of a file to import, and writing a model as an
// indented outline (cluster titles, their members' texts one tab further in, then the free elements).
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <cstddef>

class VelunarCanvas;

class TextOutline
{
public:
    // Files above this size are not read: the bytes, their wide copy, the lines and one element per line
    // all live at once.
    static constexpr std::size_t kMaxImportBytes = 16u * 1024u * 1024u;
    // Texts of more lines are not imported: each line becomes an element, and a model of more elements than
    // this can no longer be worked with.
    static constexpr std::size_t kMaxImportLines = 100000;

    // Reads a regular file of at most kMaxImportBytes, decoded by its byte-order mark, else as UTF-8 when
    // valid, else in the single-byte fallback encoding, and split at LF, CR LF and lone CR. Every line,
    // empty ones included, becomes one entry. False, with lines untouched, for anything that is not such a
    // file, that cannot be read, whose text holds a NUL character or more than kMaxImportLines lines. Control
    // characters other than the tab become spaces: a model file cannot hold them.
    static bool ReadLines(const wxString& path, wxArrayString& lines);

    // Splits decoded text into lines and cleans their characters as ReadLines does; false when it holds a
    // NUL character or more than kMaxImportLines lines.
    static bool SplitLines(const wxString& text, wxArrayString& lines);

    static bool SplitWide(const wchar_t* text, std::size_t length, wxArrayString& lines);

    // The canvas's model as an outline, every line ending in LF.
    static wxString Format(const VelunarCanvas& canvas);

    enum class WriteResult
    {
        Written,
        CannotCreate,
        CannotWrite,
    };
    // Writes text in UTF-8 without byte-order mark. The bytes go to a new file in the target's folder that
    // replaces the target only once all of them are on disk, so a failure leaves any previous file intact.
    // errorCode, when given, receives the system's error number of a failure (0 when none is known).
    static WriteResult Write(const wxString& path, const wxString& text, int* errorCode = nullptr);
};
