#include "app/TextOutline.h"

#include "canvas/FileReplacement.h"
#include "canvas/VelunarCanvas.h"
#include "shapes/Cluster.h"
#include "shapes/Shape.h"

#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/stream.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Reads the whole of a regular file into bytes; false for any other kind of file, a file over limit bytes,
// or a read error. The kind is checked on the open descriptor, so a file swapped for a FIFO or a device
// between the dialog and the read is never waited on.
bool ReadRegularFile(const wxString& path, std::size_t limit, std::vector<char>& bytes)
{
    const wxCharBuffer name = path.fn_str();
    if (!name.data() || !*name.data())
        return false;
    const int fd = ::open(name.data(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) <= limit;
    if (ok)
    {
        // One byte more than allowed is asked for, so that a file grown since fstat is still caught.
        bytes.resize(limit + 1);
        std::size_t got = 0;
        while (got < bytes.size())
        {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            got += std::size_t(n);
        }
        ok = ok && got <= limit;
        bytes.resize(ok ? got : 0);
    }
    ::close(fd);
    return ok;
}

// C0 and C1 control characters and DEL, except the tab, which outlines use for their levels.
bool IsReplacedControl(wxUniChar c)
{
    const auto v = c.GetValue();
    return (v < 0x20 && v != '\t') || (v >= 0x7F && v <= 0x9F);
}

} // namespace

bool TextOutline::ReadLines(const wxString& path, wxArrayString& lines)
{
    std::vector<char> bytes;
    if (!ReadRegularFile(path, kMaxImportBytes, bytes))
        return false;
    if (bytes.empty())
    {
        lines.clear();
        return true;
    }
    wxConvAuto conv;
    size_t length = 0;
    const wxWCharBuffer wide = conv.cMB2WC(bytes.data(), bytes.size(), &length);
    if (!wide.data())
        return false;
    return SplitWide(wide.data(), length, lines);
}

bool TextOutline::SplitLines(const wxString& text, wxArrayString& lines)
{
    const wxWCharBuffer wide = text.wc_str();
    return SplitWide(wide.data(), text.length(), lines);
}

bool TextOutline::SplitWide(const wchar_t* text, std::size_t length, wxArrayString& lines)
{
    wxArrayString result;
    const wchar_t* const end = text + length;
    const wchar_t* lineStart = text;
    bool needsCleaning = false;
    const auto endLine = [&](const wchar_t* lineEnd)
    {
        if (result.size() == kMaxImportLines)
            return false;
        wxString line(lineStart, lineEnd - lineStart);
        if (needsCleaning)
            for (auto it = line.begin(); it != line.end(); ++it)
                if (IsReplacedControl(*it))
                    *it = ' ';
        result.push_back(line);
        needsCleaning = false;
        return true;
    };
    for (const wchar_t* p = text; p != end; ++p)
    {
        const wchar_t c = *p;
        if (c == L'\n' || c == L'\r')
        {
            if (!endLine(p))
                return false;
            if (c == L'\r' && p + 1 != end && p[1] == L'\n')
                ++p;
            lineStart = p + 1;
        }
        else if (c == 0)
        {
            return false;
        }
        else if (IsReplacedControl(c))
        {
            needsCleaning = true;
        }
    }
    // The last line counts even without a line end; a text ending in one has no empty line after it.
    if (lineStart != end && !endLine(end))
        return false;
    lines.swap(result);
    return true;
}

wxString TextOutline::Format(const VelunarCanvas& canvas)
{
    wxString out;
    for (const Cluster* cluster : canvas.m_clusters)
    {
        if (!cluster)
            continue;
        out << '\t' << cluster->m_text << '\n';
        for (const Shape* member : cluster->m_shapes)
            if (member)
                out << "\t\t" << member->m_text << '\n';
    }
    for (const Shape* shape : canvas.m_shapes)
        if (shape)
            out << '\t' << shape->m_text << '\n';
    return out;
}

TextOutline::WriteResult TextOutline::Write(const wxString& path, const wxString& text, int* errorCode)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const bool encoded = text.empty() || utf8.length() > 0;
    const FileReplacement result = ReplaceFileContents(
        path,
        [&](wxOutputStream& out)
        {
            out.Write(utf8.data(), utf8.length());
            return encoded && out.LastWrite() == utf8.length();
        },
        errorCode);
    switch (result)
    {
    case FileReplacement::Written:
        return WriteResult::Written;
    case FileReplacement::CannotCreate:
        return WriteResult::CannotCreate;
    case FileReplacement::CannotWrite:
        break;
    }
    return WriteResult::CannotWrite;
}
