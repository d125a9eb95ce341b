#include "app/TextOutline.h"

#include "canvas/VelunarCanvas.h"
#include "shapes/Cluster.h"
#include "shapes/Shape.h"

#include <wx/convauto.h>
#include <wx/filename.h>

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

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

// The file a write replaces: the target of a symbolic link, so that the link stays a link.
wxString WriteTarget(const wxString& path)
{
    struct stat st;
    if (::lstat(path.fn_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* real = ::realpath(path.fn_str(), nullptr);
    if (!real)
        return path;
    const wxString resolved(real, *wxConvFileName);
    std::free(real);
    return resolved;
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
        wxString line(lineStart, lineEnd - lineStart);
        if (needsCleaning)
            for (auto it = line.begin(); it != line.end(); ++it)
                if (IsReplacedControl(*it))
                    *it = ' ';
        result.push_back(line);
        needsCleaning = false;
    };
    for (const wchar_t* p = text; p != end; ++p)
    {
        const wchar_t c = *p;
        if (c == L'\n' || c == L'\r')
        {
            endLine(p);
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
    if (lineStart != end)
        endLine(end);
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

TextOutline::WriteResult TextOutline::Write(const wxString& path, const wxString& text)
{
    if (path.empty())
        return WriteResult::CannotCreate;
    wxFileName name(WriteTarget(path));
    name.MakeAbsolute();
    const wxString target = name.GetFullPath();

    // Only a regular file is replaced: a folder or a device of that name is not the user's text file.
    struct stat old;
    const bool exists = ::stat(target.fn_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return WriteResult::CannotCreate;

    const wxString stem = name.GetFullName().length() < 200 ? name.GetFullName() : wxString("velunar");
    wxCharBuffer temp = (name.GetPath() + wxFILE_SEP_PATH + "." + stem + ".XXXXXX").fn_str();
    if (!temp.data())
        return WriteResult::CannotCreate;
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return WriteResult::CannotCreate;

    // mkstemp makes the file private: keep the permissions of the file replaced, or the usual ones.
    mode_t mode = 0;
    if (exists)
    {
        mode = old.st_mode & 07777;
    }
    else
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const wxScopedCharBuffer utf8 = text.utf8_str();
    bool ok = (text.empty() || utf8.length() > 0) && ::fchmod(fd, mode) == 0 &&
              WriteAll(fd, utf8.data(), utf8.length()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temp.data(), target.fn_str()) == 0;
    if (!ok)
    {
        ::unlink(temp.data());
        return WriteResult::CannotWrite;
    }
    return WriteResult::Written;
}
