// The default parameters of the main window: read from the settings file when the window is built, edited in
// the "Default parameters" dialog, written back when the dialog is confirmed and when the window goes.
#include "app/SettingsManager.h"
#include "app/VelunarFrame.h"
#include "canvas/VelunarCanvas.h"
#include "dialogs/ParamDlg.h"
#include "shapes/Shape.h"
#include "support/DialogAnswers.h"
#include "support/RealDialog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/clrpicker.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/testing.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using testing_support::Click;

namespace
{

std::string Utf8(const wxString& text)
{
    // The char pointer constructor stops at the first zero byte.
    return std::string(text.utf8_str().data());
}

// HOME for the code under test while it lives: the settings file is found through it each time a settings
// store is made.
class ScopedHome
{
public:
    explicit ScopedHome(const wxString& home)
    {
        // Whether HOME existed is kept apart from its value, so the destructor can unset it
        // instead of leaving it set to an empty string.
        const char* old = std::getenv("HOME");
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        // The last argument 1 makes setenv replace an existing HOME.
        setenv("HOME", home.utf8_str().data(), 1);
    }
    ~ScopedHome()
    {
        if (m_hadOld)
            setenv("HOME", m_old.c_str(), 1);
        else
            unsetenv("HOME");
    }
    // Copying is deleted so HOME is restored exactly once.
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    bool m_hadOld = false;
    std::string m_old;
};

// Collects what the process writes to standard error while it lives.
class StandardErrorCapture
{
public:
    explicit StandardErrorCapture(const wxString& path) : m_path(path.utf8_string())
    {
        // stderr is flushed first, so output buffered before the capture still goes to the old
        // target.
        std::fflush(stderr);
        // The original descriptor 2 is kept so the destructor can put it back.
        m_saved = dup(2);
        // The capture file is created or emptied with owner-only permissions. dup2 then points
        // descriptor 2 at it, and the extra descriptor is closed because 2 now refers to the file.
        const int fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
    }
    ~StandardErrorCapture()
    {
        // Flushing before the descriptor is restored keeps output still buffered inside the
        // capture file.
        std::fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    std::string Text() const
    {
        // This can be called while the capture is active; the flush makes everything written so
        // far visible in the file.
        std::fflush(stderr);
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string m_path;
    int m_saved = -1;
};

bool WriteBytes(const wxString& path, const std::string& bytes)
{
    wxFFile file(path, "wb");
    // This is true only when the file opened, every byte was written and closing succeeded. Binary
    // mode keeps CR and zero bytes exactly as given, which the garbage cases need.
    return file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Close();
}

std::string ReadBytes(const wxString& path)
{
    wxFFile file(path, "rb");
    // A missing or unopenable file reads as an empty string, the same as an empty file.
    if (!file.IsOpened())
        return std::string();
    std::string bytes(size_t(file.Length()), '\0');
    file.Read(bytes.data(), bytes.size());
    return bytes;
}

// The file's top-level entries, key to value, in the toolkit's plain form ("key=value" lines).
std::map<std::string, std::string> Entries(const std::string& text)
{
    std::map<std::string, std::string> entries;
    size_t start = 0;
    // Lines are split on LF only, so a CR stays at the end of a value.
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // The key is everything before the first '='. Lines without one, such as group headers,
        // are skipped. Groups are not tracked, so an entry under a header counts as top-level, and
        // a repeated key keeps its last value.
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            entries[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return entries;
}

// The ten keys the settings file holds, in the same order as the Defaults fields.
const char* const AllKeys[] = {"shapefillcolor", "clusterfillcolor", "textcolor",       "linecolor",
                               "clustershape",   "shapefontsize",    "clusterfontsize", "titlefontsize",
                               "numberfontsize", "linewidth"};

// The field order matters: Read, FirstStart and the test tables fill Defaults by position.
struct Defaults
{
    wxColour shapeFill;
    wxColour clusterFill;
    wxColour text;
    wxColour line;
    int clusterShape;
    int shapeFontSize;
    int clusterFontSize;
    int titleFontSize;
    int numberFontSize;
    int lineWidth;
};

// These are the values a start gets for every key with no usable entry. The reading cases expect
// any bad entry to fall back to its own field here and leave the other keys alone.
const Defaults FirstStart = {
    wxColour(0, 255, 255), wxColour(147, 112, 219), *wxBLACK, *wxBLACK, 2, 12, 16, 18, 12, 2};

Defaults Read(const VelunarFrame& frame)
{
    // This copies the fields by value, so the snapshot can be compared after the frame has changed
    // or gone.
    return {frame.m_shapeFillColor, frame.m_clusterFillColor, frame.m_textColor,       frame.m_lineColor,
            frame.m_clusterShape,   frame.m_shapeFontSize,    frame.m_clusterFontSize, frame.m_titleFontSize,
            frame.m_numberFontSize, frame.m_lineWidth};
}

void ExpectDefaults(const Defaults& actual, const Defaults& expected)
{
    // Each field is checked on its own, so a failure names the field. Colours print through
    // PrintTo.
    EXPECT_EQ(actual.shapeFill, expected.shapeFill);
    EXPECT_EQ(actual.clusterFill, expected.clusterFill);
    EXPECT_EQ(actual.text, expected.text);
    EXPECT_EQ(actual.line, expected.line);
    EXPECT_EQ(actual.clusterShape, expected.clusterShape);
    EXPECT_EQ(actual.shapeFontSize, expected.shapeFontSize);
    EXPECT_EQ(actual.clusterFontSize, expected.clusterFontSize);
    EXPECT_EQ(actual.titleFontSize, expected.titleFontSize);
    EXPECT_EQ(actual.numberFontSize, expected.numberFontSize);
    EXPECT_EQ(actual.lineWidth, expected.lineWidth);
}

// What the user changes in the preferences dialog; unset fields stay as the dialog opened.
struct Edits
{
    // A default-constructed colour is invalid and means the picker is left as it opened.
    wxColour shapeFill;
    wxColour clusterFill;
    wxColour text;
    wxColour line;
    // A pointer to one of ParamDlg's radio members, applied to the dialog under test. Null leaves
    // the radios alone.
    wxRadioButton* ParamDlg::*radio = nullptr;
    // Sizes are kept as typed text, so odd input goes through the dialog's own parsing. Null
    // leaves the field alone.
    const char* shapeFontSize = nullptr;
    const char* clusterFontSize = nullptr;
    const char* titleFontSize = nullptr;
    const char* numberFontSize = nullptr;
};

// What the dialog showed when it opened.
struct Shown
{
    wxColour shapeFill;
    wxColour clusterFill;
    wxColour text;
    wxColour line;
    bool rectangle = false;
    bool roundedRect = false;
    bool ellipse = false;
    // In field order: shape, cluster, title and number font size.
    int sizes[4] = {};
};

} // namespace

// It is defined in the global namespace, alongside wxColour, so googletest finds it by
// argument-dependent lookup. Inside the unnamed namespace it would not be found, and failures
// would print the object's raw bytes. Invalid colours cannot be formatted, so they get a label
// instead.
void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << (colour.IsOk() ? Utf8(colour.GetAsString(wxC2S_CSS_SYNTAX)) : std::string("invalid colour"));
}

// The preferences dialog as the frame shows it: records what it shows, makes the edits and leaves through its
// own OK button or Cancel.
template <> class wxExpectModal<ParamDlg> : public wxExpectModalBase<ParamDlg>
{
public:
    // The toolkit's template is specialised outside the unnamed namespace, which is closed around
    // it for that reason. wxTEST_DIALOG can then take a wxExpectModal<ParamDlg> built from edits.
    // The base's omitted second argument defaults to this same specialization. When shown is
    // given, it is filled before any edit is made.
    wxExpectModal(const Edits& edits, int button, Shown* shown = nullptr)
        : m_edits(edits), m_button(button), m_shown(shown)
    {
    }

protected:
    int OnInvoked(ParamDlg* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Default parameters");
        // OpenFrame makes the frame the top window, so this checks that the dialog is parented to
        // the main window.
        EXPECT_EQ(dialog->GetParent(), wxTheApp->GetTopWindow());
        if (m_shown)
        {
            *m_shown = {dialog->m_shapeColourPicker->GetColour(),
                        dialog->m_clusterColourPicker->GetColour(),
                        dialog->m_textColourPicker->GetColour(),
                        dialog->m_lineColourPicker->GetColour(),
                        dialog->m_rectangleRadio->GetValue(),
                        dialog->m_roundedRectRadio->GetValue(),
                        dialog->m_ellipseRadio->GetValue(),
                        {dialog->m_shapeFontSizeCtrl->GetValue(), dialog->m_clusterFontSizeCtrl->GetValue(),
                         dialog->m_titleFontSizeCtrl->GetValue(), dialog->m_numberFontSizeCtrl->GetValue()}};
        }
        // GTK's colour chooser cannot be driven; the pickers take the colours directly, as a choice would.
        if (m_edits.shapeFill.IsOk())
            dialog->m_shapeColourPicker->SetColour(m_edits.shapeFill);
        if (m_edits.clusterFill.IsOk())
            dialog->m_clusterColourPicker->SetColour(m_edits.clusterFill);
        if (m_edits.text.IsOk())
            dialog->m_textColourPicker->SetColour(m_edits.text);
        if (m_edits.line.IsOk())
            dialog->m_lineColourPicker->SetColour(m_edits.line);
        // Only the chosen radio is set; the radio group unchecks the others.
        if (m_edits.radio)
            (dialog->*m_edits.radio)->SetValue(true);
        const std::pair<const char*, wxSpinCtrl*> sizes[] = {
            {m_edits.shapeFontSize, dialog->m_shapeFontSizeCtrl},
            {m_edits.clusterFontSize, dialog->m_clusterFontSizeCtrl},
            {m_edits.titleFontSize, dialog->m_titleFontSizeCtrl},
            {m_edits.numberFontSize, dialog->m_numberFontSizeCtrl}};
        for (const auto& [typed, spin] : sizes)
        {
            // The typed text goes into the field's text, as if keyed in, so the dialog's reading
            // decides the value.
            if (typed)
                spin->SetValue(wxString::FromUTF8(typed));
        }
        Click(*dialog, m_button);
        // After the click the dialog must be hidden.
        EXPECT_FALSE(dialog->IsShown());
        // For OK, the code the dialog itself recorded is passed on, so the command sees exactly
        // what the click produced. Cancel is returned as it is.
        return m_button == wxID_OK ? dialog->GetReturnCode() : wxID_CANCEL;
    }

private:
    Edits m_edits;
    int m_button;
    Shown* m_shown;
};

namespace
{

// Lets the preferences dialog show for real and runs driver inside its modal loop; a dialog left open is
// ended after a while so that a broken test fails instead of hanging. Any other dialog fails the test.
class ShowForReal : public wxModalDialogHook
{
public:
    // The hook is registered in the constructor and unregistered in the destructor, so it acts
    // only while the object lives. Every modal dialog shown in that time passes through Enter.
    explicit ShowForReal(std::function<void(ParamDlg&)> driver) : m_driver(std::move(driver)) { Register(); }
    ~ShowForReal() override { Unregister(); }

    int Shown() const { return m_shown; }

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* preferences = dynamic_cast<ParamDlg*>(dialog);
        // Any other dialog fails the test and returns wxID_CANCEL, which its modal call then
        // returns without showing anything.
        if (!preferences)
        {
            ADD_FAILURE() << "unexpected dialog " << dialog->GetTitle().utf8_str().data();
            return wxID_CANCEL;
        }
        ++m_shown;
        // Kept until Exit releases it when the modal loop ends.
        m_real = std::make_unique<testing_support::RealDialog>(preferences);
        // The watchdog ends the loop with wxID_ABORT after 20 seconds, and only if the dialog is
        // still modal. A driver that never presses a button then fails the test instead of hanging
        // it.
        m_watchdog.Bind(wxEVT_TIMER,
                        [preferences](wxTimerEvent&)
                        {
                            if (preferences->IsModal())
                                preferences->EndModal(wxID_ABORT);
                        });
        m_watchdog.StartOnce(20000);
        // CallAfter queues the driver, so it runs once the modal loop is processing events rather
        // than before the dialog is shown.
        preferences->CallAfter([this, preferences] { m_driver(*preferences); });
        // wxID_NONE lets ShowModal go ahead and really show the dialog.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override
    {
        // The timer is stopped so it cannot fire on a dialog whose loop has already ended.
        m_watchdog.Stop();
        m_real.reset();
    }

private:
    std::function<void(ParamDlg&)> m_driver;
    wxTimer m_watchdog;
    std::unique_ptr<testing_support::RealDialog> m_real;
    int m_shown = 0;
};

class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        wxTheApp->SetVendorName("VelunarSoft");
        wxTheApp->SetAppName("Velunar");
        testing_support::Log().Clear();
        // Each test gets its own temporary HOME, so the settings file starts absent and the user's
        // real file is never touched.
        m_home = testing_support::MakeTempDir("home");
        m_scopedHome = std::make_unique<ScopedHome>(m_home);
    }

    void TearDown() override
    {
        // The frame is closed before HOME is restored, because closing writes the settings file
        // and it must land in the temporary home.
        CloseFrame();
        m_scopedHome.reset();
    }

    // The file sits directly in HOME under the application name set in SetUp.
    wxString SettingsPath() const { return m_home + "/.Velunar"; }

    VelunarFrame* OpenFrame()
    {
        m_frame = new VelunarFrame(nullptr, wxID_ANY);
        // The top window is set so the dialog expectation can compare the dialog's parent with it.
        wxTheApp->SetTopWindow(m_frame);
        return m_frame;
    }

    // Destroys the frame now, as closing the main window does, so that its destructor runs.
    void CloseFrame()
    {
        // This does nothing when the frame is already closed, so TearDown after a test that closed
        // its own frame does no harm.
        if (!m_frame)
            return;
        // Deleting directly, rather than calling Destroy, runs the destructor, and with it the
        // write at exit, before the next line. The top window is then cleared so no stale pointer
        // remains.
        delete m_frame;
        m_frame = nullptr;
        wxTheApp->SetTopWindow(nullptr);
        testing_support::Pump(10);
    }

    VelunarCanvas* CurrentCanvas() const { return m_frame->GetCurrentCanvas(); }

    // Used after the dialog has been used, to check that no preferences dialog stays alive as a
    // child of the frame.
    bool HasParamDlgChild() const
    {
        for (wxWindow* child : m_frame->GetChildren())
        {
            if (dynamic_cast<ParamDlg*>(child))
                return true;
        }
        return false;
    }

    wxString m_home;
    std::unique_ptr<ScopedHome> m_scopedHome;
    VelunarFrame* m_frame = nullptr;
};

// ---- Reading at start

struct FileCase
{
    const char* name;
    std::string content; // the bytes of ~/.Velunar
    Defaults expected;
};

// Copies the base and applies one change. A plain function pointer is enough, because captureless
// lambdas convert to it.
Defaults With(Defaults base, void (*change)(Defaults&))
{
    change(base);
    return base;
}

TEST_F(PreferencesTest, SettingsFilesAreReadIntoTheMainWindow)
{
    // Each entry stands for itself. Colours must parse fully. Sizes and line width must be whole
    // numbers from 1 to 100. Cluster shapes 3 and 4 are read, while 1 and 7 fall back to 2. In the
    // garbage case, CR line ends still give 7, but the title size under [General] is ignored and
    // stays 18.
    const FileCase cases[] = {
        {"every key custom",
         "shapefillcolor=rgb(1, 2, 3)\nclusterfillcolor=red\ntextcolor=rgb(10, 20, 30)\nlinecolor=blue\n"
         "clustershape=3\nshapefontsize=20\nclusterfontsize=30\ntitlefontsize=40\nnumberfontsize=9\n"
         "linewidth=5\n",
         {wxColour(1, 2, 3), *wxRED, wxColour(10, 20, 30), *wxBLUE, 3, 20, 30, 40, 9, 5}},
        {"a custom text colour and no line colour", "textcolor=rgb(200, 100, 50)\n",
         With(FirstStart, [](Defaults& d) { d.text = wxColour(200, 100, 50); })},
        {"empty colours", "shapefillcolor=\nclusterfillcolor=\ntextcolor=\nlinecolor=\n", FirstStart},
        {"colours that are no colour",
         "shapefillcolor=notacolour\nclusterfillcolor=#12345\ntextcolor=rgb(300, 0, 0)\nlinecolor=rgb(1,2)\n",
         FirstStart},
        {"integers that are no number",
         "clustershape=abc\nshapefontsize=12abc\nclusterfontsize=\ntitlefontsize=1.5\nnumberfontsize=--3\n"
         "linewidth=x\n",
         FirstStart},
        {"integers out of range, low",
         "clustershape=1\nshapefontsize=0\nclusterfontsize=-5\ntitlefontsize=0\nnumberfontsize=-1\nlinewidth="
         "0\n",
         FirstStart},
        {"integers out of range, high",
         "clustershape=7\nshapefontsize=101\nclusterfontsize=99999999999\ntitlefontsize=4294967314\n"
         "numberfontsize=1000\nlinewidth=101\n",
         FirstStart},
        {"the ends of the ranges",
         "clustershape=4\nshapefontsize=1\nclusterfontsize=100\ntitlefontsize=100\nnumberfontsize=1\n"
         "linewidth=100\n",
         With(FirstStart,
              [](Defaults& d)
              {
                  d.clusterShape = 4;
                  d.shapeFontSize = 1;
                  d.clusterFontSize = 100;
                  d.titleFontSize = 100;
                  d.numberFontSize = 1;
                  d.lineWidth = 100;
              })},
        {"garbage lines, a key inside a group and CRLF line ends",
         "this is not an entry\r\n[[[\r\nlinewidth=7\r\n\x01\x02\xff\xfe\r\n"
         "[General]\r\ntitlefontsize=50\r\n",
         With(FirstStart, [](Defaults& d) { d.lineWidth = 7; })},
        {"binary garbage",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0\xff\xd8=\x89PNG\r\n\x1a\n",
                     22),
         FirstStart},
    };
    {
        // With no file the frame starts from FirstStart. Closing then writes a file, which every
        // case below overwrites before the next frame is built.
        SCOPED_TRACE("no settings file");
        ASSERT_FALSE(wxFileName::Exists(SettingsPath()));
        OpenFrame();
        ExpectDefaults(Read(*m_frame), FirstStart);
        CloseFrame();
    }
    for (const FileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteBytes(SettingsPath(), c.content));
        OpenFrame();
        ExpectDefaults(Read(*m_frame), c.expected);
        // The first page took the loaded defaults.
        VelunarCanvas* canvas = CurrentCanvas();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->m_shapeFillColor, c.expected.shapeFill);
        EXPECT_EQ(canvas->m_clusterFillColor, c.expected.clusterFill);
        EXPECT_EQ(canvas->m_textColor, c.expected.text);
        EXPECT_EQ(canvas->m_titleFontSize, c.expected.titleFontSize);
        CloseFrame();
    }
}

TEST_F(PreferencesTest, AnEntryWithoutAKeyIsPassedOverAsInTheProgram)
{
    // The toolkit asserts on an entry with an empty key; the program runs with assertions off, as here.
    ASSERT_TRUE(WriteBytes(SettingsPath(), "=orphan\nlinewidth=6\n"));
    // A null handler turns assertions off only while the frame is built, which is when the file is
    // read. The previous handler is put back at once.
    wxAssertHandler_t previous = wxSetAssertHandler(nullptr);
    OpenFrame();
    wxSetAssertHandler(previous);
    EXPECT_EQ(m_frame->m_lineWidth, 6);
    CloseFrame();
    // The line without a key does not stop the entry after it from being read and written back at
    // exit.
    EXPECT_EQ(Entries(ReadBytes(SettingsPath()))["linewidth"], "6");
}

// ---- Writing at exit

TEST_F(PreferencesTest, AllTenKeysAreWrittenAtExitAndReadBackTheSame)
{
    // Opening and closing with no file writes all ten keys with their FirstStart values.
    OpenFrame();
    CloseFrame();
    std::map<std::string, std::string> written = Entries(ReadBytes(SettingsPath()));
    // The whole file is printed if the count is off.
    ASSERT_EQ(written.size(), 10u) << ReadBytes(SettingsPath());
    for (const char* key : AllKeys)
        EXPECT_EQ(written.count(key), 1u) << key;
    EXPECT_EQ(written["clustershape"], "2");
    EXPECT_EQ(written["shapefontsize"], "12");
    EXPECT_EQ(written["clusterfontsize"], "16");
    EXPECT_EQ(written["titlefontsize"], "18");
    EXPECT_EQ(written["numberfontsize"], "12");
    EXPECT_EQ(written["linewidth"], "2");

    // Values that changed while the window was open are what the next start reads.
    const Defaults changed = {wxColour(1, 2, 3),
                              wxColour(147, 112, 219),
                              wxColour(250, 251, 252),
                              wxColour(0, 0, 255),
                              4,
                              33,
                              44,
                              55,
                              66,
                              9};
    OpenFrame();
    ExpectDefaults(Read(*m_frame), FirstStart);
    // The fields are set on the frame directly, bypassing the dialog, to show that the write at
    // exit takes whatever they hold.
    m_frame->m_shapeFillColor = changed.shapeFill;
    m_frame->m_clusterFillColor = changed.clusterFill;
    m_frame->m_textColor = changed.text;
    m_frame->m_lineColor = changed.line;
    m_frame->m_clusterShape = changed.clusterShape;
    m_frame->m_shapeFontSize = changed.shapeFontSize;
    m_frame->m_clusterFontSize = changed.clusterFontSize;
    m_frame->m_titleFontSize = changed.titleFontSize;
    m_frame->m_numberFontSize = changed.numberFontSize;
    m_frame->m_lineWidth = changed.lineWidth;
    CloseFrame();
    written = Entries(ReadBytes(SettingsPath()));
    EXPECT_EQ(written.size(), 10u);
    EXPECT_EQ(written["shapefillcolor"], "rgb(1, 2, 3)");
    // Colours are written as "rgb(r, g, b)" unless they have a name, so (0, 0, 255) is written as
    // "blue".
    EXPECT_EQ(written["linecolor"], "blue");

    OpenFrame();
    // The frame is left open; TearDown closes it.
    ExpectDefaults(Read(*m_frame), changed);
}

TEST_F(PreferencesTest, AnInvalidColourIsWrittenEmptyAndReadAsTheDefault)
{
    OpenFrame();
    // A default-constructed wxColour is invalid. It is written as an empty value and read back as
    // black.
    m_frame->m_textColor = wxColour();
    CloseFrame();
    EXPECT_EQ(Entries(ReadBytes(SettingsPath()))["textcolor"], "");
    OpenFrame();
    EXPECT_EQ(m_frame->m_textColor, *wxBLACK);
}

TEST_F(PreferencesTest, ASettingsFileThatCannotBeWrittenIsReportedAndNothingBreaks)
{
    struct Blocked
    {
        const char* name;
        wxString home;
        wxString settingsPath;
    };
    // Permission bits do not stop root: the file is a folder, or its parent is a regular file.
    const wxString folderHome = testing_support::MakeTempDir("folderhome");
    ASSERT_TRUE(wxFileName::Mkdir(folderHome + "/.Velunar"));
    const wxString fileParent = testing_support::MakeTempDir("fileparent");
    ASSERT_TRUE(WriteBytes(fileParent + "/home", "not a folder"));
    const Blocked cases[] = {
        {"a folder where the file should be", folderHome, folderHome + "/.Velunar"},
        {"a home that is a regular file", fileParent + "/home", fileParent + "/home/.Velunar"},
    };
    // The system's error texts for the two cases, in case order; each is appended to the message.
    const wxString reasons[] = {"Is a directory", "Not a directory"};
    for (size_t i = 0; i < 2; ++i)
    {
        const Blocked& c = cases[i];
        SCOPED_TRACE(c.name);
        // This HOME replaces the fixture's for one case. It is restored at the end of the
        // iteration, after the frame inside it has closed.
        ScopedHome home(c.home);
        testing_support::Log().Clear();
        OpenFrame();
        ExpectDefaults(Read(*m_frame), FirstStart);

        // While the window is open a confirmed dialog says it in a box, once.
        const wxString message = "Failed to update user configuration file.\n" + reasons[i];
        // Confirming writes at once, so the failure shows as an error box. That expectation
        // follows the dialog's.
        wxTEST_DIALOG(m_frame->EditPreferences(), wxExpectModal<ParamDlg>(Edits(), wxID_OK),
                      testing_support::ExpectMessageBox(message, "Error", wxICON_ERROR));

        // Once the window goes there is nobody to answer a box: it is said once, on standard error.
        std::string said;
        {
            // stderr is captured into a fresh file while the guard makes any dialog a failure. The
            // text is read before the capture ends.
            StandardErrorCapture capture(testing_support::MakeTempDir("stderr") + "/stderr");
            testing_support::UnexpectedDialogGuard noBox;
            CloseFrame();
            said = capture.Text();
        }
        const std::string line = Utf8(message) + "\n";
        // Finding the line at the same offset from both ends proves it was printed once.
        EXPECT_NE(said.find(line), std::string::npos) << said;
        EXPECT_EQ(said.find(line), said.rfind(line)) << said;
        // The empty text matches any message at error level, so no toolkit error log may appear at
        // all.
        EXPECT_FALSE(testing_support::Log().ContainsAtLevel(wxLOG_Error, "")) << "the toolkit's own report";
    }
    EXPECT_TRUE(wxFileName::DirExists(folderHome + "/.Velunar"));
    EXPECT_EQ(ReadBytes(fileParent + "/home"), "not a folder");
    // No temporary file is left beside the folder.
    wxArrayString left;
    // wxDIR_FILES with wxDIR_HIDDEN counts regular files, dotfiles included, but not the .Velunar
    // folder itself. Zero means no temporary file was left behind.
    EXPECT_EQ(wxDir::GetAllFiles(folderHome, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN), 0u);
}

// ---- The preferences dialog

TEST_F(PreferencesTest, TheDialogShowsTheDefaultsAndOkTakesItsValues)
{
    // The file sets three keys; the other seven come from FirstStart.
    ASSERT_TRUE(WriteBytes(SettingsPath(), "clustershape=4\nlinecolor=rgb(9, 8, 7)\nnumberfontsize=14\n"));
    OpenFrame();
    VelunarCanvas* canvas = CurrentCanvas();
    ASSERT_NE(canvas, nullptr);
    const int canvasNumberSize = canvas->m_numberFontSize;
    const wxColour canvasFill = canvas->m_shapeFillColor;

    Shown shown;
    Edits edits;
    edits.shapeFill = wxColour(10, 20, 30);
    edits.clusterFill = wxColour(40, 50, 60);
    edits.text = wxColour(70, 80, 90);
    edits.line = wxColour(100, 110, 120);
    edits.radio = &ParamDlg::m_rectangleRadio;
    edits.shapeFontSize = "21";
    edits.clusterFontSize = "22";
    edits.titleFontSize = "24";
    edits.numberFontSize = "25";
    {
        wxTEST_DIALOG(m_frame->EditPreferences(), wxExpectModal<ParamDlg>(edits, wxID_OK, &shown));
    }
    // The dialog shows the frame's values: the untouched colours from FirstStart, the line colour
    // from the file, cluster shape 4 as the checked ellipse radio, and number size 14 from the
    // file.
    EXPECT_EQ(shown.shapeFill, wxColour(0, 255, 255));
    EXPECT_EQ(shown.clusterFill, wxColour(147, 112, 219));
    EXPECT_EQ(shown.text, *wxBLACK);
    EXPECT_EQ(shown.line, wxColour(9, 8, 7));
    EXPECT_TRUE(shown.ellipse);
    EXPECT_FALSE(shown.rectangle || shown.roundedRect);
    EXPECT_EQ(shown.sizes[0], 12);
    EXPECT_EQ(shown.sizes[1], 16);
    EXPECT_EQ(shown.sizes[2], 18);
    EXPECT_EQ(shown.sizes[3], 14);

    // The rectangle radio confirms as cluster shape 3. Line width has no field and stays 2.
    const Defaults confirmed = {
        edits.shapeFill, edits.clusterFill, edits.text, edits.line, 3, 21, 22, 24, 25, 2};
    ExpectDefaults(Read(*m_frame), confirmed);
    EXPECT_FALSE(HasParamDlgChild());

    // Written at once, before the window closes.
    std::map<std::string, std::string> written = Entries(ReadBytes(SettingsPath()));
    EXPECT_EQ(written.size(), 10u);
    EXPECT_EQ(written["titlefontsize"], "24");
    EXPECT_EQ(written["clustershape"], "3");
    EXPECT_EQ(written["shapefillcolor"], "rgb(10, 20, 30)");

    // The current page takes the new shape, cluster and title sizes; its colours and number size stay.
    EXPECT_EQ(canvas->m_shapeFontSize, 21);
    EXPECT_EQ(canvas->m_clusterFontSize, 22);
    EXPECT_EQ(canvas->m_titleFontSize, 24);
    EXPECT_EQ(canvas->m_numberFontSize, canvasNumberSize);
    EXPECT_EQ(canvas->m_shapeFillColor, canvasFill);
    // New shapes on the current page use the updated title and shape sizes, while their number
    // size stays as the page had it.
    canvas->AddTitle("after");
    ASSERT_FALSE(canvas->m_shapes.empty());
    EXPECT_EQ(canvas->m_shapes.back()->m_fontSize, 24);
    Shape* hexagon = canvas->AddHexagon(300, 300);
    ASSERT_NE(hexagon, nullptr);
    EXPECT_EQ(hexagon->m_fontSize, 21);
    EXPECT_EQ(hexagon->m_numberFontSize, canvasNumberSize);

    // A new page takes everything.
    auto* page = dynamic_cast<VelunarCanvas*>(m_frame->CreateCanvas());
    ASSERT_NE(page, nullptr);
    // AddPage hands the page to the notebook, which then deletes it with the frame.
    m_frame->m_notebook->AddPage(page, "new", true);
    EXPECT_EQ(page->m_shapeFillColor, edits.shapeFill);
    EXPECT_EQ(page->m_clusterFillColor, edits.clusterFill);
    EXPECT_EQ(page->m_textColor, edits.text);
    EXPECT_EQ(page->m_numberFontSize, 25);
    EXPECT_EQ(page->m_titleFontSize, 24);

    // The next start reads what was confirmed.
    CloseFrame();
    OpenFrame();
    // The frame is left open; TearDown closes it.
    ExpectDefaults(Read(*m_frame), confirmed);
}

TEST_F(PreferencesTest, CancelChangesNothingAndWritesNothing)
{
    const std::string before = "shapefillcolor=rgb(5, 6, 7)\ntitlefontsize=30\n";
    ASSERT_TRUE(WriteBytes(SettingsPath(), before));
    OpenFrame();
    const Defaults loaded = Read(*m_frame);
    VelunarCanvas* canvas = CurrentCanvas();
    ASSERT_NE(canvas, nullptr);

    Edits edits;
    edits.shapeFill = *wxRED;
    edits.radio = &ParamDlg::m_ellipseRadio;
    edits.titleFontSize = "60";
    // The dialog is cancelled three times over, which checks that each use starts from the frame's
    // values and leaves nothing behind.
    for (int use = 0; use < 3; ++use)
    {
        wxTEST_DIALOG(m_frame->EditPreferences(), wxExpectModal<ParamDlg>(edits, wxID_CANCEL));
    }
    ExpectDefaults(Read(*m_frame), loaded);
    EXPECT_EQ(canvas->m_titleFontSize, 30);
    // The file's bytes are identical, so Cancel wrote nothing.
    EXPECT_EQ(ReadBytes(SettingsPath()), before);
    EXPECT_FALSE(HasParamDlgChild());

    // At exit the values are written back unchanged.
    CloseFrame();
    std::map<std::string, std::string> written = Entries(ReadBytes(SettingsPath()));
    EXPECT_EQ(written.size(), 10u);
    EXPECT_EQ(written["shapefillcolor"], "rgb(5, 6, 7)");
    EXPECT_EQ(written["titlefontsize"], "30");
}

struct TypedSize
{
    const char* typed;
    int confirmed; // the frame's value after OK
    int nextStart; // what the next start reads from the file
};

TEST_F(PreferencesTest, TypedFontSizesAreParsedAndBroughtIntoRange)
{
    // Leading spaces and a plus sign are accepted, and reading stops at the first non-digit, so
    // "15abc" gives 15. Too many digits give 100 rather than a wrapped value.
    const TypedSize cases[] = {
        {"24", 24, 24},
        {"  7", 7, 7},
        {"+9", 9, 9},
        {"15abc", 15, 15},
        // Sizes run from 1 to 100 in the dialog as in the file: no digit or a size below 1 gives 1, which the
        // next start keeps.
        {"abc", 1, 1},
        {"", 1, 1},
        {"-", 1, 1},
        {"0", 1, 1},
        {"-3", 1, 1},
        {"999", 100, 100},
        {"99999999999999999999", 100, 100},
    };
    for (const TypedSize& c : cases)
    {
        SCOPED_TRACE(c.typed);
        // Each case starts with no settings file, so only the typed title size differs. The file
        // is removed at the end of the case.
        OpenFrame();
        Edits edits;
        edits.titleFontSize = c.typed;
        {
            wxTEST_DIALOG(m_frame->EditPreferences(), wxExpectModal<ParamDlg>(edits, wxID_OK));
        }
        EXPECT_EQ(m_frame->m_titleFontSize, c.confirmed);
        EXPECT_EQ(Entries(ReadBytes(SettingsPath()))["titlefontsize"], std::to_string(c.confirmed));
        CloseFrame();
        OpenFrame();
        EXPECT_EQ(m_frame->m_titleFontSize, c.nextStart);
        CloseFrame();
        ASSERT_TRUE(wxRemoveFile(SettingsPath()));
    }
}

TEST_F(PreferencesTest, ASizeLeftTypedInItsFieldIsBroughtIntoRangeByOk)
{
    // Typed with the keyboard and confirmed without leaving the field: the toolkit has not taken the text as
    // the field's value yet (it would clamp it on leaving), so only the dialog's own reading keeps it within
    // 1 to 100.
    struct Case
    {
        const char* typed;
        int confirmed;
    };
    for (const Case& c : {Case{"999", 100}, Case{"0", 1}})
    {
        SCOPED_TRACE(c.typed);
        OpenFrame();
        // The frame is put on screen, so the real dialog can take keyboard focus from the
        // simulated input.
        m_frame->Move(0, 0);
        m_frame->Show();
        ASSERT_TRUE(testing_support::WaitFor([this] { return m_frame->IsShownOnScreen(); }, 3000));
        wxUIActionSimulator simulator;
        wxString leftInField;
        // The hook lives for this case only. Its driver runs inside the dialog's modal loop, and
        // the variables it captures by reference outlive it.
        ShowForReal hook(
            [&](ParamDlg& dialog)
            {
                // If the dialog never shows, the driver returns and the watchdog ends it, so the
                // checks below fail rather than hang.
                if (!testing_support::WaitFor([&] { return dialog.IsShownOnScreen(); }, 3000))
                    return;
                testing_support::Pump(100);
                wxSpinCtrl* field = dialog.m_titleFontSizeCtrl;
                field->SetFocus();
                testing_support::Pump(100);
                // Ctrl+A selects the field's text, so the typed characters replace it.
                simulator.Char('a', wxMOD_CONTROL);
                simulator.Text(c.typed);
                testing_support::Pump(100);
                // Read before OK, so the test can check that the field still held the raw text as
                // typed.
                leftInField = field->GetTextValue();
                // OK's own event: the field keeps the focus, and with it the text as typed.
                Click(dialog, wxID_OK);
            });
        // Returns once the modal loop ends, through OK or through the watchdog.
        m_frame->EditPreferences();
        // The count is 1 only if the real dialog passed through the hook.
        EXPECT_EQ(hook.Shown(), 1);
        EXPECT_EQ(leftInField, c.typed);
        EXPECT_EQ(m_frame->m_titleFontSize, c.confirmed);
        EXPECT_EQ(Entries(ReadBytes(SettingsPath()))["titlefontsize"], std::to_string(c.confirmed));
        CloseFrame();
        ASSERT_TRUE(wxRemoveFile(SettingsPath()));
    }
}

TEST_F(PreferencesTest, AClusterShapeFromElsewhereIsShownAsTheCheckedRadio)
{
    // The cluster shape commands and loaded models set the shape outside the dialog; any code the dialog
    // does not know leaves the radios alone and OK gives the checked one.
    struct ShapeCase
    {
        int frameShape;
        int afterOk;
    };
    // 2, 3 and 4 come back unchanged. 1, which the dialog does not know, comes back as 2 after OK.
    const ShapeCase cases[] = {{2, 2}, {3, 3}, {4, 4}, {1, 2}};
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(c.frameShape);
        OpenFrame();
        m_frame->m_clusterShape = c.frameShape;
        {
            wxTEST_DIALOG(m_frame->EditPreferences(), wxExpectModal<ParamDlg>(Edits(), wxID_OK));
        }
        EXPECT_EQ(m_frame->m_clusterShape, c.afterOk);
        CloseFrame();
    }
}

} // namespace
