#include "canvas/FileReplacement.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stream.h>

#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr size_t kWriteBufferSize = 1 << 16;

// The characters mkstemp puts in place of the X's of its pattern.
constexpr size_t kUniqueLength = 6;

// Writes all of data to fd, going on after short writes and interrupted calls. False with errno set on a
// failure.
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
// failed and keeps the system's reason. Seekable, as some image writers (TIFF) need.
class DescriptorOutputStream : public wxOutputStream
{
public:
    explicit DescriptorOutputStream(int fd) : m_fd(fd) {}

    int ErrorCode() const { return m_errorCode; }
    bool IsSeekable() const override { return true; }

protected:
    wxFileOffset OnSysSeek(wxFileOffset pos, wxSeekMode mode) override
    {
        const int whence = mode == wxFromStart ? SEEK_SET : mode == wxFromCurrent ? SEEK_CUR : SEEK_END;
        const off_t at = ::lseek(m_fd, off_t(pos), whence);
        return at < 0 ? wxInvalidOffset : wxFileOffset(at);
    }

    wxFileOffset OnSysTell() const override
    {
        const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
        return at < 0 ? wxInvalidOffset : wxFileOffset(at);
    }

    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        if (!::WriteAll(m_fd, static_cast<const char*>(buffer), size))
        {
            if (m_errorCode == 0)
                m_errorCode = errno;
            m_lasterror = wxSTREAM_WRITE_ERROR;
            return 0;
        }
        return size;
    }

private:
    int m_fd;
    int m_errorCode = 0;
};

// The old file's owner and group go to the new file where the system allows it: only a privileged user may
// give a file away, and others may only pick one of their own groups. Failing that, the new file is simply
// the user's, as any file they make.
void KeepOwnerAndGroup(int fd, const struct stat& old, const struct stat& made)
{
    if (old.st_uid == made.st_uid && old.st_gid == made.st_gid)
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0 || old.st_gid == made.st_gid)
        return;
    if (::fchown(fd, uid_t(-1), old.st_gid) != 0)
    {
        // Not one of the user's groups: the new file keeps the user's own.
    }
}

// Makes the rename itself durable: until the folder is on disk, a power loss can bring back the old file or
// none. The file is already in place either way, so a folder that cannot be synced is no failure of the save.
void SyncFolder(const wxString& folder)
{
    const int fd = ::open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::fsync(fd) != 0)
    {
        // Some file systems cannot sync a folder; the file's own data is on disk.
    }
    ::close(fd);
}

bool Before(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes the temporary files of earlier saves of fileName in folder that never got renamed (the save was
// killed): the user's own regular files of exactly that name pattern, last changed before this save made its
// own. A save of the same file running at the same time keeps changing its file and is left alone.
void RemoveStaleTemporaries(const wxString& folder, const wxString& fileName, const struct timespec& madeAt)
{
    DIR* dir = ::opendir(folder.fn_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(dir))
    {
        const wxString name(entry->d_name, *wxConvFileName);
        if (!IsTemporaryNameFor(name, fileName))
            continue;
        struct stat st;
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != user || !Before(st.st_mtim, madeAt))
            continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

bool IsTemporaryNameFor(const wxString& name, const wxString& fileName)
{
    const wxString prefix = "." + fileName + ".";
    if (fileName.empty() || name.length() != prefix.length() + kUniqueLength || !name.StartsWith(prefix))
        return false;
    for (size_t i = prefix.length(); i < name.length(); ++i)
    {
        const wxUniChar c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

wxString WithSystemReason(const wxString& message, int errorCode)
{
    if (errorCode == 0)
        return message;
    return message + "\n" + wxSysErrorMsgStr(static_cast<unsigned long>(errorCode));
}

FileReplacement ReplaceFileContents(const wxString& path, const std::function<bool(wxOutputStream&)>& write,
                                    int* errorCode)
{
    int unused = 0;
    int& error = errorCode ? *errorCode : unused;
    error = 0;
    const auto fail = [&error](FileReplacement outcome, int code)
    {
        error = code;
        return outcome;
    };

    if (path.empty())
        return fail(FileReplacement::CannotCreate, ENOENT);
    wxFileName name(ResolveTarget(path));
    name.MakeAbsolute();
    const wxString target = name.GetFullPath();

    // Only a regular file is replaced: a folder or a device of that name is not the user's file.
    struct stat old;
    const bool exists = ::stat(target.fn_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return fail(FileReplacement::CannotCreate, S_ISDIR(old.st_mode) ? EISDIR : ENOTSUP);
    // The rename would replace a read-only file just as well: the folder's permissions allow it, the file's
    // are never asked. The user's own ones are asked here, so that a file made read-only stays as it is.
    if (exists && ::faccessat(AT_FDCWD, target.fn_str(), W_OK, AT_EACCESS) != 0)
        return fail(FileReplacement::CannotCreate, errno);

    // Named after the target where the name leaves room for the suffix within the file-name limit.
    const bool namedAfterTarget = name.GetFullName().length() < 200;
    const wxString stem = namedAfterTarget ? name.GetFullName() : wxString("velunar");
    wxCharBuffer tempPath = (name.GetPath() + wxFILE_SEP_PATH + "." + stem + ".XXXXXX").fn_str();
    if (!tempPath.data())
        return fail(FileReplacement::CannotCreate, EILSEQ);
    const int fd = ::mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(FileReplacement::CannotCreate, errno);

    // mkstemp makes the file private; the new file keeps the permissions of the file it replaces, or the
    // usual ones of a new file.
    struct stat made;
    bool ok = ::fstat(fd, &made) == 0;
    if (ok && exists)
        KeepOwnerAndGroup(fd, old, made);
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

    // Changing the owner clears the set-id bits, so the permissions come after it.
    ok = ok && ::fchmod(fd, mode) == 0;
    int code = ok ? 0 : errno;
    if (ok)
    {
        // Buffered in large blocks: writers hand over their contents in many small pieces.
        DescriptorOutputStream file(fd);
        wxBufferedOutputStream buffered(file, kWriteBufferSize);
        ok = write(buffered) && buffered.IsOk();
        ok = buffered.Close() && ok && file.IsOk();
        code = ok ? 0 : file.ErrorCode();
    }
    if (ok && ::fsync(fd) != 0)
    {
        ok = false;
        code = errno;
    }
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        code = errno;
    }
    if (ok && ::rename(tempPath.data(), target.fn_str()) != 0)
    {
        ok = false;
        code = errno;
    }
    if (!ok)
    {
        ::unlink(tempPath.data());
        return fail(FileReplacement::CannotWrite, code);
    }

    SyncFolder(name.GetPath());
    if (namedAfterTarget)
        RemoveStaleTemporaries(name.GetPath(), name.GetFullName(), made.st_mtim);
    return FileReplacement::Written;
}
