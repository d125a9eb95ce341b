// The settings store on its own: the file it uses, how values are read and written, and the window size.
#include "app/SettingsManager.h"
#include "support/OtherUser.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Returns an empty string when the file cannot be opened, so a settings file that was never
// written compares equal to "". Otherwise the buffer is sized from the file's length and filled in
// one read.
std::string ReadBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    if (!file.IsOpened())
        return std::string();
    std::string bytes(size_t(file.Length()), '\0');
    file.Read(bytes.data(), bytes.size());
    return bytes;
}

// Opens with "wb", which truncates, so the file ends up holding exactly these bytes. ASSERT_TRUE
// inside a void helper only returns from the helper; the calling test goes on.
void WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    ASSERT_TRUE(file.IsOpened());
    file.Write(bytes.data(), bytes.size());
}

// Points HOME at a fresh temporary folder for each test, so the store's file is always
// m_home/.Velunar. The previous HOME is put back afterwards.
class SettingsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing the shared log first lets a test check that its own steps logged no error.
        testing_support::Log().Clear();
        const char* old = std::getenv("HOME");
        // An unset HOME is kept as an empty string, so TearDown sets HOME to "" rather than
        // unsetting it.
        m_oldHome = old ? old : "";
        m_home = testing_support::MakeTempDir("home");
        setenv("HOME", m_home.utf8_str().data(), 1);
    }

    void TearDown() override { setenv("HOME", m_oldHome.c_str(), 1); }

    wxString SettingsPath() const { return m_home + "/.Velunar"; }

    wxString m_home;
    std::string m_oldHome;
};

// The inner scope destroys the store before the bytes are read. The file holds bare key=value
// lines with no group header, and neither a config-folder file nor a vendor-named file is made.
TEST_F(SettingsManagerTest, TheFileIsAHiddenFileInTheHomeFolderNamedAfterTheApplication)
{
    {
        SettingsManager settings("Velunar", "VelunarSoft");
        EXPECT_TRUE(settings.WriteString("shapefillcolor", "red"));
        EXPECT_TRUE(settings.Flush());
    }
    EXPECT_EQ(ReadBytes(SettingsPath()), "shapefillcolor=red\n");
    EXPECT_FALSE(wxFileName::Exists(m_home + "/.config/Velunar"));
    EXPECT_FALSE(wxFileName::Exists(m_home + "/.VelunarSoft"));
}

// There is no Flush here: the store's destructor writes the pending changes. Keys appear in the
// order they were written, and true is stored as 1.
TEST_F(SettingsManagerTest, PendingChangesAreWrittenWhenTheStoreGoes)
{
    {
        SettingsManager settings("Velunar", "VelunarSoft");
        settings.WriteInt("linewidth", 9);
        settings.WriteBool("flag", true);
    }
    EXPECT_EQ(ReadBytes(SettingsPath()), "linewidth=9\nflag=1\n");
    SettingsManager settings("Velunar", "VelunarSoft");
    EXPECT_EQ(settings.ReadInt("linewidth", 0), 9);
    EXPECT_TRUE(settings.ReadBool("flag", false));
}

// The int cases show what ReadInt accepts. Surrounding spaces are allowed ("  7  " gives 7).
// Trailing letters, an empty value and 99999999999, which is beyond INT_MAX of 2147483647, all
// give the default -1.
TEST_F(SettingsManagerTest, ValuesAreReadOrGiveTheDefault)
{
    WriteBytes(SettingsPath(),
               "plain=42\nnegative=-5\nspaced=  7  \nword=abc\ntrailing=12abc\nhuge=99999999999\n"
               "empty=\ntext=some words\nyes=1\nno=0\n");
    SettingsManager settings("Velunar", "VelunarSoft");
    struct IntCase
    {
        const char* key;
        int expected;
    };
    const IntCase ints[] = {{"plain", 42},    {"negative", -5}, {"spaced", 7}, {"word", -1},
                            {"trailing", -1}, {"huge", -1},     {"empty", -1}, {"missing", -1}};
    for (const IntCase& c : ints)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(settings.ReadInt(c.key, -1), c.expected);
    }
    // 42 lies outside [1, 41], so the default 3 comes back. A range holding only 42 accepts it.
    EXPECT_EQ(settings.ReadIntInRange("plain", 3, 1, 41), 3);
    EXPECT_EQ(settings.ReadIntInRange("plain", 3, 42, 42), 42);
    EXPECT_EQ(settings.ReadString("text", "x"), "some words");
    // An empty stored value is returned as it is; only a missing key yields the default.
    EXPECT_EQ(settings.ReadString("empty", "x"), "");
    EXPECT_EQ(settings.ReadString("missing", "x"), "x");
    EXPECT_TRUE(settings.ReadBool("yes", false));
    EXPECT_FALSE(settings.ReadBool("no", true));
    EXPECT_TRUE(settings.ReadBool("missing", true));
    // None of the rejected values above were reported as errors.
    EXPECT_FALSE(testing_support::Log().ContainsAtLevel(wxLOG_Error, ""));
}

TEST_F(SettingsManagerTest, ColoursAreWrittenAsNamesOrValuesAndReadStrictly)
{
    SettingsManager settings("Velunar", "VelunarSoft");
    struct ColourCase
    {
        wxColour colour;
        const char* written;
    };
    // Cyan is written by its name, other colours as "rgb(r, g, b)" with spaces. An invalid
    // wxColour is written as an empty string, which reads back as the default.
    const ColourCase written[] = {{wxColour(0, 255, 255), "cyan"},
                                  {wxColour(147, 112, 219), "rgb(147, 112, 219)"},
                                  {wxColour(1, 2, 3), "rgb(1, 2, 3)"},
                                  {wxColour(), ""}};
    for (const ColourCase& c : written)
    {
        SCOPED_TRACE(c.written);
        ASSERT_TRUE(settings.WriteColour("colour", c.colour));
        EXPECT_EQ(settings.ReadString("colour", "?"), c.written);
        // A valid colour must come back unchanged; the invalid one gives the red default instead.
        EXPECT_EQ(settings.ReadColour("colour", *wxRED), c.colour.IsOk() ? c.colour : *wxRED);
    }
    struct TextCase
    {
        const char* text;
        wxColour expected;
    };
    // Reading accepts names, an upper-case RGB form and #rrggbb. Components outside 0..255, a
    // missing component, non-numbers, a five-digit hex, unknown names and an empty value all fall
    // back to the default red.
    const TextCase texts[] = {{"blue", *wxBLUE},
                              {"RGB(4, 5, 6)", wxColour(4, 5, 6)},
                              {"#0a0b0c", wxColour(10, 11, 12)},
                              {"rgb(256, 0, 0)", *wxRED},
                              {"rgb(-1, 0, 0)", *wxRED},
                              {"rgb(1, 2)", *wxRED},
                              {"rgb(a, b, c)", *wxRED},
                              {"#12345", *wxRED},
                              {"notacolour", *wxRED},
                              {"", *wxRED}};
    for (const TextCase& c : texts)
    {
        SCOPED_TRACE(c.text);
        settings.WriteString("colour", c.text);
        EXPECT_EQ(settings.ReadColour("colour", *wxRED), c.expected);
    }
}

// LoadWindowSize leaves the passed values alone when nothing is stored.
TEST_F(SettingsManagerTest, TheWindowSizeKeepsItsValuesWhenNoneAreStored)
{
    SettingsManager settings("Velunar", "VelunarSoft");
    int width = 640;
    int height = 480;
    settings.LoadWindowSize(width, height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    settings.SaveWindowSize(1300, 950);
    ASSERT_TRUE(settings.Flush());
    // The window size goes under a [General] group, unlike the bare keys written in the other
    // tests.
    EXPECT_EQ(ReadBytes(SettingsPath()), "[General]\nWindowWidth=1300\nWindowHeight=950\n");
    // A second store reads the file anew; getting 1300 and 950 back proves the values came from
    // disk.
    SettingsManager again("Velunar", "VelunarSoft");
    again.LoadWindowSize(width, height);
    EXPECT_EQ(width, 1300);
    EXPECT_EQ(height, 950);
}

TEST_F(SettingsManagerTest, AFailedWriteIsReportedByTheFlushWithItsReasonAndLeavesNothing)
{
    // A folder in the file's place makes every write of the file fail.
    ASSERT_TRUE(wxFileName::Mkdir(SettingsPath()));
    {
        SettingsManager settings("Velunar", "VelunarSoft");
        settings.WriteInt("linewidth", 3);
        EXPECT_FALSE(settings.Flush());
        // FlushErrorCode carries the errno of the failed write; writing over a folder gives
        // EISDIR.
        EXPECT_EQ(settings.FlushErrorCode(), EISDIR);
        // Tried again while the change is not on disk, and failing the same way.
        EXPECT_FALSE(settings.Flush());
    }
    // The caller says it; the toolkit's own report would be a second box.
    EXPECT_FALSE(testing_support::Log().ContainsAtLevel(wxLOG_Error, ""));
    // The folder is left in place; the store did not replace or remove it.
    EXPECT_TRUE(wxFileName::DirExists(SettingsPath()));
    // Neither the flushes nor the store going left a temporary file.
    wxArrayString files;
    // wxDIR_HIDDEN is needed because the settings file and any temporary beside it begin with a
    // dot. Zero files means the home folder holds only the directory.
    EXPECT_EQ(wxDir::GetAllFiles(m_home, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 0u);
}

TEST_F(SettingsManagerTest, ASymbolicLinkStaysALinkAndItsFileIsWritten)
{
    // As dotfile managers keep it: the file lives elsewhere and the home folder holds a link to it.
    const wxString dotfiles = testing_support::MakeTempDir("dotfiles");
    const wxString real = dotfiles + "/velunar.conf";
    WriteBytes(real, "textcolor=red\n");
    // The link at the settings path points to the real file, so reading must follow it.
    ASSERT_EQ(symlink(real.fn_str(), SettingsPath().fn_str()), 0);
    {
        SettingsManager settings("Velunar", "VelunarSoft");
        EXPECT_EQ(settings.ReadString("textcolor", ""), "red");
        settings.WriteInt("linewidth", 5);
        EXPECT_TRUE(settings.Flush());
    }
    struct stat st;
    // lstat examines the link itself rather than its target, so S_ISLNK tells whether the link
    // survived the write.
    ASSERT_EQ(lstat(SettingsPath().fn_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // The existing key is kept and the new one follows it.
    EXPECT_EQ(ReadBytes(real), "textcolor=red\nlinewidth=5\n");
    wxArrayString files;
    // Exactly one file in the dotfiles folder: no temporary was left beside the real file.
    EXPECT_EQ(wxDir::GetAllFiles(dotfiles, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 1u);
}

TEST_F(SettingsManagerTest, AHomeTheUserMayNotWriteFailsTheFlushAndLeavesNothing)
{
    // Permissions must hold, which they do not for root.
    if (testing_support::RanAsNobodyInstead())
        return;
    WriteBytes(SettingsPath(), "linewidth=2\n");
    // Mode 0555 takes away write permission on the home folder.
    ASSERT_EQ(chmod(m_home.fn_str(), 0555), 0);
    {
        SettingsManager settings("Velunar", "VelunarSoft");
        settings.WriteInt("linewidth", 7);
        EXPECT_FALSE(settings.Flush());
        // The flush fails with EACCES even though the file itself already exists.
        EXPECT_EQ(settings.FlushErrorCode(), EACCES);
    }
    ASSERT_EQ(chmod(m_home.fn_str(), 0755), 0);
    EXPECT_EQ(ReadBytes(SettingsPath()), "linewidth=2\n");
    wxArrayString files;
    // Only the original file remains, with its old content and no temporary beside it.
    EXPECT_EQ(wxDir::GetAllFiles(m_home, &files, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 1u);
}

} // namespace
