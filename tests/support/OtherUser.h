// Runs code as the unprivileged user nobody, where permissions hold: root writes read-only files and folders
// it may not write as if nothing stopped it. Such a run gets a folder of nobody's own for its HOME, its XDG
// folders and its temporary files, and a copy of the X display's cookie so that it can open windows.
#pragma once

#include <string>
#include <vector>

namespace testing_support
{

// Whether this process is privileged, so that permission bits do not stop it.
bool IsPrivileged();

// A fresh folder owned by nobody, with everything in it removed when this goes. Made by a privileged process.
class NobodyFolder
{
public:
    NobodyFolder();
    ~NobodyFolder();
    NobodyFolder(const NobodyFolder&) = delete;
    NobodyFolder& operator=(const NobodyFolder&) = delete;

    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    std::string Home() const { return m_path + "/home"; }

    // The environment for a program run as nobody: this process's own, with HOME, the XDG folders and the
    // tests' temporary folder inside this folder, the X cookie copied here, and a session bus that answers
    // nobody (root's would refuse nobody, and GIO would start one of its own that outlives the test).
    std::vector<std::string> Environment() const;

    // Hands path, made by this process, over to nobody.
    void GiveAway(const std::string& path) const;

private:
    std::string m_path;
};

// The command that runs argv as nobody, in nobody's group and no other. The program takes the place of the
// command (no process in between), so the process id is the program's.
std::vector<std::string> AsNobody(const std::vector<std::string>& argv);

// For a test whose body needs permissions to hold. In a privileged process it runs the current test again in
// a child process of this program as nobody, fails the test when the run there fails or runs nothing, and
// returns true: the caller returns at once. Run as any other user it returns false, and the body runs here.
bool RanAsNobodyInstead();

} // namespace testing_support
