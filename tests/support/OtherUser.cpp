/*
 * Reruns the current test as the unprivileged user nobody when this process runs as root.
 * RanAsNobodyInstead makes a NobodyFolder, which is a temporary folder handed to nobody with home,
 * XDG, runtime and tmp subfolders and a copy of the X cookie. It then builds a setpriv command
 * with AsNobody that repeats this program filtered to the current test, and spawns it with the
 * folder's Environment and its output captured in a file. It waits with a deadline and turns the
 * child's exit status and output into test expectations. The folder and everything in it go when
 * the NobodyFolder destructor runs at the end of RanAsNobodyInstead.
 */
#include "support/OtherUser.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// This process's own environment, walked by Environment() as the base for the child's.
extern char** environ;

namespace testing_support
{

namespace
{

// Hang guard only: the sanitizer build starts slowly.
constexpr int kChildTimeoutMs = 300000;

// The initial ids are the values kept when the passwd database has no entry for nobody.
struct Nobody
{
    uid_t uid = 65534;
    gid_t gid = 65534;
};

// Looks nobody up again on every call; when getpwnam returns null the defaults of Nobody stand.
Nobody NobodyIds()
{
    Nobody ids;
    if (const passwd* entry = getpwnam("nobody"))
    {
        ids.uid = entry->pw_uid;
        ids.gid = entry->pw_gid;
    }
    return ids;
}

// Callback for nftw. With FTW_DEPTH a folder's contents come before the folder, so remove() only
// meets folders already emptied. A nonzero return stops the walk.
int RemoveEntry(const char* path, const struct stat*, int, FTW*)
{
    return remove(path);
}

// compare clamps the length to what text has, so a text shorter than prefix compares unequal and
// gives false.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A file that cannot be opened gives an empty string, since nothing is copied from its buffer.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Only an effective uid of 0 counts; capabilities are not looked at.
bool IsPrivileged()
{
    return geteuid() == 0;
}

NobodyFolder::NobodyFolder()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp rewrites the trailing XXXXXX in the buffer in
    // place, so pattern holds the real folder name afterwards.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/velunar-nobody.XXXXXX";
    // On failure m_path stays empty, so Ok() is false and the destructor removes nothing.
    if (!mkdtemp(pattern.data()))
        return;
    m_path = pattern;
    GiveAway(m_path);
    // Each subfolder is mode 0700 and given to nobody. A failed mkdir is not checked itself, but
    // the lchown in GiveAway then fails and reports it.
    for (const char* sub : {"/home", "/config", "/data", "/cache", "/runtime", "/tmp"})
    {
        mkdir((m_path + sub).c_str(), 0700);
        GiveAway(m_path + sub);
    }
    if (const char* cookie = std::getenv("XAUTHORITY"))
    {
        // The cookie is copied only when XAUTHORITY is set. The copy is set to 0600 after writing
        // and then handed to nobody, so only its new owner can read it.
        std::ofstream(m_path + "/Xauthority", std::ios::binary) << ReadAll(cookie);
        chmod((m_path + "/Xauthority").c_str(), 0600);
        GiveAway(m_path + "/Xauthority");
    }
}

NobodyFolder::~NobodyFolder()
{
    // The walk goes depth first and does not follow symbolic links (FTW_PHYS), so links inside are
    // removed themselves rather than their targets. At most 16 descriptors are held open.
    if (!m_path.empty())
        nftw(m_path.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> NobodyFolder::Environment() const
{
    std::vector<std::string> env;
    // Every variable is kept except HOME, XDG_*, the tests' temporary folder, XAUTHORITY and the
    // session bus address. These are replaced below so that none of them points at this process's
    // own places.
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string text = *entry;
        if (!StartsWith(text, "HOME=") && !StartsWith(text, "XDG_") &&
            !StartsWith(text, "VELUNAR_TEST_TMP=") && !StartsWith(text, "XAUTHORITY=") &&
            !StartsWith(text, "DBUS_SESSION_BUS_ADDRESS="))
            env.push_back(text);
    }
    env.push_back("HOME=" + Home());
    env.push_back("XDG_CONFIG_HOME=" + m_path + "/config");
    env.push_back("XDG_DATA_HOME=" + m_path + "/data");
    env.push_back("XDG_CACHE_HOME=" + m_path + "/cache");
    env.push_back("XDG_RUNTIME_DIR=" + m_path + "/runtime");
    env.push_back("VELUNAR_TEST_TMP=" + m_path + "/tmp");
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent");
    // XAUTHORITY is added under the same condition the constructor uses to copy the cookie, so the
    // variable only names a file that was made.
    if (std::getenv("XAUTHORITY"))
        env.push_back("XAUTHORITY=" + m_path + "/Xauthority");
    return env;
}

void NobodyFolder::GiveAway(const std::string& path) const
{
    const Nobody ids = NobodyIds();
    // lchown changes a symbolic link itself rather than its target. A failure is a non-fatal test
    // failure, and the caller goes on.
    if (lchown(path.c_str(), ids.uid, ids.gid) != 0)
        ADD_FAILURE() << "cannot give " << path << " to nobody";
}

// Example: with nobody at 65534, argv {"prog", "x"} gives {"/usr/bin/setpriv", "--reuid=65534",
// "--regid=65534", "--clear-groups", "--", "prog", "x"}. The "--" keeps setpriv from reading the
// program's own options.
std::vector<std::string> AsNobody(const std::vector<std::string>& argv)
{
    const Nobody ids = NobodyIds();
    std::vector<std::string> command = {"/usr/bin/setpriv", "--reuid=" + std::to_string(ids.uid),
                                        "--regid=" + std::to_string(ids.gid), "--clear-groups", "--"};
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

bool RanAsNobodyInstead()
{
    if (!IsPrivileged())
        return false;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // With no running test there is nothing to filter to, so false lets the body run here.
    if (!test)
        return false;
    NobodyFolder folder;
    if (!folder.Ok())
    {
        ADD_FAILURE() << "no folder for nobody";
        // After this point every path returns true, even on failure, so the caller's body never
        // runs as root once a rerun was attempted.
        return true;
    }
    char exe[4096];
    // readlink does not terminate what it writes, so one byte of exe is kept back for the
    // terminator added below.
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0)
    {
        ADD_FAILURE() << "cannot find this test program";
        return true;
    }
    exe[length] = '\0';

    std::vector<std::string> argv =
        AsNobody({exe, std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()});
    // argp and envp point into the strings of argv and env, which must stay alive and unchanged
    // until posix_spawn returns.
    std::vector<char*> argp;
    for (std::string& arg : argv)
        argp.push_back(arg.data());
    argp.push_back(nullptr);
    std::vector<std::string> env = folder.Environment();
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const std::string output = folder.Path() + "/output";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout goes to a file inside the folder and its stderr is duplicated onto it, so
    // the whole output can be shown on failure. addchdir_np, a glibc extension, starts the child
    // inside nobody's folder.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.Path().c_str());
    pid_t pid = -1;
    // argp[0] is setpriv's absolute path, so no PATH search is needed. posix_spawn reports failure
    // through its return value, not errno.
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
    {
        ADD_FAILURE() << "cannot start " << argv[0];
        return true;
    }

    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildTimeoutMs);
    bool ended = false;
    // The loop polls every 20 ms instead of blocking, so the deadline can be kept. ended becomes
    // true only when waitpid reaps this very child.
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended)
    {
        // Past the deadline the child is killed and then reaped. status then holds the kill
        // signal, so the exit check below fails too.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    const std::string text = ReadAll(output);
    EXPECT_TRUE(ended) << "the run as nobody did not end:\n" << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run as nobody failed:\n" << text;
    // A zero exit would also come from a filter that matched no test, so the summary line for
    // exactly one passed test is required as well.
    EXPECT_NE(text.find("[  PASSED  ] 1 test."), std::string::npos) << "the run as nobody ran nothing:\n"
                                                                    << text;
    return true;
}

} // namespace testing_support
