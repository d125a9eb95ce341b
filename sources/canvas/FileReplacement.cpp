#include "canvas/FileReplacement.h"

#include <wx/filename.h>
#include <wx/stream.h>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr size_t kWriteBufferSize = 1 << 16;

// Writes all of data to fd, going on after short writes and interrupted calls.
bool WriteAll(int fd, const char* data, size_t size)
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
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The path the rename has to replace: a symbolic link is written through, so that the link stays a link.
wxString ResolveTarget(const wxString& path)
{
    struct stat st;
    if (::lstat(path.fn_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char* real = ::realpath(path.fn_str(), nullptr);
    if (!real)
        return path; // a dangling link: the new file takes its place
    const wxString resolved = wxString(real, *wxConvFileName);
    std::free(real);
    return resolved;
}

// An output stream straight onto a file descriptor; every write either goes out whole or marks the stream
// failed.
class DescriptorOutputStream : public wxOutputStream
{
public:
    explicit DescriptorOutputStream(int fd) : m_fd(fd) {}

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (!::WriteAll(m_fd, static_cast<const char*>(buffer), size))
        {
            m_lasterror = wxSTREAM_WRITE_ERROR;
            return 0;
        }
        return size;
    }

private:
    int m_fd;
};

} // namespace

FileReplacement ReplaceFileContents(const wxString& path, const std::function<bool(wxOutputStream&)>& write)
{
    if (path.empty())
        return FileReplacement::CannotCreate;
    wxFileName name(ResolveTarget(path));
    name.MakeAbsolute();
    const wxString target = name.GetFullPath();

    // Only a regular file is replaced: a folder or a device of that name is not the user's file.
    struct stat old;
    const bool exists = ::stat(target.fn_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return FileReplacement::CannotCreate;

    // Named after the target where the name leaves room for the suffix within the file-name limit.
    const wxString stem = name.GetFullName().length() < 200 ? name.GetFullName() : wxString("velunar");
    wxCharBuffer tempPath = (name.GetPath() + wxFILE_SEP_PATH + "." + stem + ".XXXXXX").fn_str();
    if (!tempPath.data())
        return FileReplacement::CannotCreate;
    const int fd = ::mkstemp(tempPath.data());
    if (fd < 0)
        return FileReplacement::CannotCreate;

    // mkstemp makes the file private; the new file keeps the permissions of the file it replaces, or the
    // usual ones of a new file.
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

    bool ok = ::fchmod(fd, mode) == 0;
    if (ok)
    {
        // Buffered in large blocks: writers hand over their contents in many small pieces.
        DescriptorOutputStream file(fd);
        wxBufferedOutputStream buffered(file, kWriteBufferSize);
        ok = write(buffered) && buffered.IsOk();
        ok = buffered.Close() && ok && file.IsOk();
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(tempPath.data(), target.fn_str()) == 0;
    if (!ok)
    {
        ::unlink(tempPath.data());
        return FileReplacement::CannotWrite;
    }
    return FileReplacement::Written;
}
