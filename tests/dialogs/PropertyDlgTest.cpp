// The element properties dialog, built for real elements inside a real frame and driven under X.
#include "app/CommandIds.h"
#include "dialogs/DialogLayout.h"
#include "dialogs/PropertyDlg.h"
#include "shapes/Shape.h"
#include "support/DialogAnswers.h"
#include "support/RealDialog.h"
#include "support/TestSupport.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/frame.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <climits>
#include <functional>
#include <map>
#include <vector>

using testing_support::Click;
using testing_support::RunModal;

namespace
{

// Records GTK's critical messages and warnings while it lives: GTK reports a rejected argument that way and
// carries on, so only a log handler sees it.
class GtkMessages
{
public:
    // Same recorder as in the parameter dialog tests: it collects "Gtk" criticals and warnings,
    // with this object passed to glib as the callback's data.
    GtkMessages()
        : m_id(g_log_set_handler("Gtk", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), &Record,
                                 this))
    {
    }
    // Unregistering here keeps glib from calling Record after the object ends.
    ~GtkMessages() { g_log_remove_handler("Gtk", m_id); }
    // Copying is deleted because the glib handler holds this object's address and only this object
    // owns m_id.
    GtkMessages(const GtkMessages&) = delete;
    GtkMessages& operator=(const GtkMessages&) = delete;

    const std::vector<std::string>& Messages() const { return m_messages; }

private:
    // A null message becomes an empty string, because std::string cannot be built from a null
    // pointer.
    static void Record(const gchar*, GLogLevelFlags, const gchar* message, gpointer data)
    {
        static_cast<GtkMessages*>(data)->m_messages.push_back(message ? message : "");
    }

    // m_id is the id g_log_set_handler returned, needed to remove the handler.
    unsigned m_id;
    std::vector<std::string> m_messages;
};

// The text is built from the UTF-8 buffer as a C string, so it ends at the first NUL character, if
// there is one.
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str().data());
}

// What the user changes in the dialog; fields left unset stay as the dialog opened.
struct Edits
{
    wxColour fill;
    wxColour text;
    const char* idea = nullptr;
    const char* link = nullptr;
    const char* note = nullptr;
    const char* fontSize = nullptr;
    const char* numberFontSize = nullptr;
    bool applyColourToAll = false;
    bool applyFontSizeToAll = false;
};

// Each set edit goes straight into its control, exactly as Edits holds it. An empty string still
// counts as an edit and clears the field.
void Apply(PropertyDlg& dialog, const Edits& edits)
{
    // GTK's colour chooser window cannot be driven; the picker takes the colour directly, as a choice would.
    if (edits.fill.IsOk())
        dialog.m_fillPicker->SetColour(edits.fill);
    if (edits.text.IsOk())
        dialog.m_textPicker->SetColour(edits.text);
    if (edits.idea)
        dialog.m_textCtrl->SetValue(wxString::FromUTF8(edits.idea));
    if (edits.link)
        dialog.m_fileNameCtrl->SetValue(wxString::FromUTF8(edits.link));
    if (edits.note)
        dialog.m_noteCtrl->SetValue(wxString::FromUTF8(edits.note));
    if (edits.fontSize)
        dialog.m_fontSizeCtrl->SetValue(wxString::FromUTF8(edits.fontSize));
    if (edits.numberFontSize)
        dialog.m_numberFontSizeCtrl->SetValue(wxString::FromUTF8(edits.numberFontSize));
    // Both checkboxes are written on every call, so an Edits left at its defaults leaves both
    // unchecked.
    dialog.m_applyColourToAll->SetValue(edits.applyColourToAll);
    dialog.m_applyFontSizeToAll->SetValue(edits.applyFontSizeToAll);
}

} // namespace

// Colours in failure messages as their values, not their bytes.
void PrintTo(const wxColour& colour, std::ostream* out)
{
    *out << (colour.IsOk() ? Utf8(colour.GetAsString(wxC2S_CSS_SYNTAX)) : std::string("unset colour"));
}

// The dialog as a test expects it to be shown modally: the user's edits, then the dialog's own OK button or
// Cancel. The dialog is never really shown, so OK takes the path of a dialog outside a modal loop, which must
// still leave wxID_OK as its return code.
template <> class wxExpectModal<PropertyDlg> : public wxExpectModalBase<PropertyDlg>
{
public:
    // button defaults to wxID_OK, so giving only the edits confirms the dialog.
    explicit wxExpectModal(const Edits& edits, int button = wxID_OK) : m_edits(edits), m_button(button) {}

protected:
    // wxTEST_DIALOG makes this call's return value the result of ShowModal. The dialog is checked,
    // edited and ended with the chosen button.
    int OnInvoked(PropertyDlg* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Edit shapes properties");
        Apply(*dialog, m_edits);
        Click(*dialog, m_button);
        // Whichever button is clicked, its handler must hide the dialog even though no modal loop
        // is running.
        EXPECT_FALSE(dialog->IsShown());
        // For OK, the result is whatever OK's handler left as the return code, so a handler that
        // failed to set wxID_OK would make ShowModal report it. For Cancel, wxID_CANCEL is
        // returned directly.
        return m_button == wxID_OK ? dialog->GetReturnCode() : wxID_CANCEL;
    }

private:
    Edits m_edits;
    int m_button;
};

namespace
{

// Each test gets a shown frame and an element filled with distinct values, including both a file
// link and a web link. Any value the dialog wrongly copies or writes can then be spotted.
class PropertyDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::Log().Clear();
        m_frame = new wxFrame(nullptr, wxID_ANY, "properties", wxPoint(100, 80), wxSize(1000, 900));
        m_frame->Show();
        // Every field gets a value no test writes into the element, so ExpectShapeUntouched can
        // catch any write.
        m_shape.m_text = "First line\nsecond line";
        m_shape.m_note = "A note\nover two lines";
        m_shape.m_fileName = "/models/other.vlm";
        m_shape.m_url = "https://example.org/page";
        m_shape.m_fillColor = wxColour(10, 120, 230);
        m_shape.m_textColor = wxColour(200, 30, 40);
        m_shape.m_fontSize = 16;
        m_shape.m_numberFontSize = 12;
    }

    // Dialogs opened with Open are never deleted by the test bodies. Destroying the frame takes
    // them along.
    void TearDown() override
    {
        // The canvas never deletes its dialogs; they go with their parent, as here.
        m_frame->Destroy();
        testing_support::Pump(20);
        EXPECT_FALSE(testing_support::Log().ContainsAtLevel(wxLOG_Error, ""));
    }

    // The dialog is created on the heap with the frame as parent, so the frame owns it. Tests that
    // open several dialogs in a loop destroy each one themselves.
    PropertyDlg* Open() { return new PropertyDlg(m_frame, &m_shape); }

    // The results as the canvas applies them after OK.
    struct Applied
    {
        wxColour fill;
        wxColour text;
        wxString idea;
        wxString fileName;
        wxString url;
        wxString note;
        int fontSize;
        int numberFontSize;
        bool colourToAll;
        bool fontSizeToAll;
    };
    // Colours, texts and links come from the members OK fills. The font sizes go through ReadText
    // on the spins, and the two flags come from the checkboxes.
    static Applied Read(const PropertyDlg& dialog)
    {
        return {dialog.m_fillColor,
                dialog.m_textColor,
                dialog.m_text,
                dialog.m_fileName,
                dialog.m_url,
                dialog.m_note,
                DialogLayout::ReadText(*dialog.m_fontSizeCtrl),
                DialogLayout::ReadText(*dialog.m_numberFontSizeCtrl),
                dialog.m_applyColourToAll->GetValue(),
                dialog.m_applyFontSizeToAll->GetValue()};
    }

    // This is the state before OK and after Cancel: colours not IsOk and all four strings empty.
    static void ExpectResultsUnset(const PropertyDlg& dialog)
    {
        EXPECT_FALSE(dialog.m_fillColor.IsOk());
        EXPECT_FALSE(dialog.m_textColor.IsOk());
        EXPECT_TRUE(dialog.m_text.empty());
        EXPECT_TRUE(dialog.m_note.empty());
        EXPECT_TRUE(dialog.m_fileName.empty());
        EXPECT_TRUE(dialog.m_url.empty());
    }

    // Every field is compared with the value SetUp gave it. The dialog is expected to fill only
    // its own members and never write the element.
    void ExpectShapeUntouched() const
    {
        EXPECT_EQ(m_shape.m_text, "First line\nsecond line");
        EXPECT_EQ(m_shape.m_note, "A note\nover two lines");
        EXPECT_EQ(m_shape.m_fileName, "/models/other.vlm");
        EXPECT_EQ(m_shape.m_url, "https://example.org/page");
        EXPECT_EQ(m_shape.m_fillColor, wxColour(10, 120, 230));
        EXPECT_EQ(m_shape.m_textColor, wxColour(200, 30, 40));
        EXPECT_EQ(m_shape.m_fontSize, 16);
        EXPECT_EQ(m_shape.m_numberFontSize, 12);
    }

    wxFrame* m_frame = nullptr;
    // As a fixture member, the element stays alive until after TearDown has destroyed the frame
    // and every dialog that points to it.
    Shape m_shape{wxPoint(300, 300), 0, nullptr};
};

TEST_F(PropertyDlgTest, FillsEveryControlFromTheElement)
{
    PropertyDlg* dialog = Open();
    // The dialog keeps the element's address.
    EXPECT_EQ(dialog->m_shape, &m_shape);
    EXPECT_EQ(dialog->m_fillPicker->GetColour(), wxColour(10, 120, 230));
    EXPECT_EQ(dialog->m_textPicker->GetColour(), wxColour(200, 30, 40));
    EXPECT_EQ(dialog->m_fontSizeCtrl->GetValue(), 16);
    // The text is compared too, so the spin must show the number, not merely hold it.
    EXPECT_EQ(dialog->m_fontSizeCtrl->GetTextValue(), "16");
    EXPECT_EQ(dialog->m_numberFontSizeCtrl->GetValue(), 12);
    EXPECT_EQ(dialog->m_numberFontSizeCtrl->GetTextValue(), "12");
    EXPECT_FALSE(dialog->m_applyColourToAll->GetValue());
    EXPECT_FALSE(dialog->m_applyFontSizeToAll->GetValue());

    const std::vector<std::pair<wxTextCtrl*, wxString>> fields = {
        {dialog->m_textCtrl, "First line\nsecond line"},
        {dialog->m_fileNameCtrl, "/models/other.vlm"},
        {dialog->m_noteCtrl, "A note\nover two lines"}};
    for (const auto& [field, text] : fields)
    {
        EXPECT_EQ(field->GetValue(), text);
        // The caret is expected at the end of each field's text.
        EXPECT_EQ(field->GetInsertionPoint(), field->GetLastPosition()) << Utf8(text);
        // A positive last position rules out an empty field, where insertion point and last
        // position would both be 0 and the check above would pass trivially.
        EXPECT_GT(field->GetLastPosition(), 0);
    }
    // The file link wins over the web link when the element has both.
    EXPECT_FALSE(dialog->LinkShowsWebLink());

    // Until OK, the results are the constructor's.
    ExpectResultsUnset(*dialog);
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(PropertyDlgTest, FrameLabelsAndControlsAreTheDialogsOwn)
{
    PropertyDlg* dialog = Open();
    EXPECT_EQ(dialog->GetTitle(), "Edit shapes properties");
    EXPECT_EQ(dialog->GetName(), "dialog");
    EXPECT_EQ(dialog->GetParent(), m_frame);
    for (long flag : {wxCAPTION, wxSYSTEM_MENU, wxRESIZE_BORDER})
        EXPECT_TRUE(dialog->HasFlag(flag)) << flag;
    for (long flag : {wxCLOSE_BOX, wxMINIMIZE_BOX, wxMAXIMIZE_BOX, wxSTAY_ON_TOP})
        EXPECT_FALSE(dialog->HasFlag(flag)) << flag;

    // Every child in the order the keyboard visits them: the order they were made, but for the buttons, which
    // the button sizer puts in the platform's order (Cancel first on GTK).
    const std::map<const wxWindow*, std::string> members = {
        {dialog->m_fillPicker, "fillPicker"},
        {dialog->m_textPicker, "textPicker"},
        {dialog->m_textCtrl, "textCtrl"},
        {dialog->m_fileNameCtrl, "fileNameCtrl"},
        {dialog->m_noteCtrl, "noteCtrl"},
        {dialog->m_fontSizeCtrl, "fontSizeCtrl"},
        {dialog->m_numberFontSizeCtrl, "numberFontSizeCtrl"},
        {dialog->m_applyColourToAll, "checkbox Apply shape colour to all the shapes in the model"},
        {dialog->m_applyFontSizeToAll, "checkbox Apply new font size to all the shapes in the model"}};
    std::vector<std::string> children;
    std::vector<std::string> boxes;
    // Members are matched first, so a checkbox is never taken for a plain control. Static boxes go
    // to their own list, so their place among the children does not matter.
    for (const wxWindow* child : dialog->GetChildren())
    {
        if (const auto it = members.find(child); it != members.end())
            children.push_back(it->second);
        else if (dynamic_cast<const wxStaticBox*>(child))
            boxes.push_back(Utf8(child->GetLabel()));
        else if (const auto* text = dynamic_cast<const wxStaticText*>(child))
            children.push_back("label " + Utf8(text->GetLabel()));
        else if (dynamic_cast<const wxStaticLine*>(child))
            children.push_back(child->GetId() == wxID_STATIC ? "line" : "line with an id");
        else if (const auto* button = dynamic_cast<const wxButton*>(child))
            children.push_back("button " + Utf8(button->GetLabel()) + " " + std::to_string(button->GetId()));
        else
            children.push_back("unexpected " + Utf8(child->GetClassInfo()->GetClassName()));
    }
    // The spins come before their two labels in this creation order. The layout test below checks
    // that the labels still sit to their left.
    EXPECT_EQ(
        children,
        (std::vector<std::string>{
            "label Shape colour:", "fillPicker", "label Text colour:", "textPicker",
            "checkbox Apply shape colour to all the shapes in the model", "line", "textCtrl", "fileNameCtrl",
            "noteCtrl", "line", "fontSizeCtrl", "numberFontSizeCtrl", "label Shape font size :",
            "label Number font size :", "checkbox Apply new font size to all the shapes in the model", "line",
            "button Cancel " + std::to_string(wxID_CANCEL), "button OK " + std::to_string(wxID_OK)}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"Colour : :", "Idea :", "Link :", "Note :", "Font size :"}));

    for (wxSpinCtrl* spin : {dialog->m_fontSizeCtrl, dialog->m_numberFontSizeCtrl})
    {
        EXPECT_EQ(spin->GetId(), ID_SPINCTRL);
        // These spins allow 0..100, while the parameter dialog's spins start at 1.
        EXPECT_EQ(spin->GetMin(), 0);
        EXPECT_EQ(spin->GetMax(), 100);
        EXPECT_TRUE(spin->HasFlag(wxSP_ARROW_KEYS));
    }
    EXPECT_TRUE(dialog->m_textCtrl->IsMultiLine());
    EXPECT_TRUE(dialog->m_noteCtrl->IsMultiLine());
    EXPECT_TRUE(dialog->m_fileNameCtrl->IsSingleLine());
    EXPECT_EQ(dialog->m_textCtrl->GetMinSize(), wxSize(400, 60));
    EXPECT_EQ(dialog->m_fileNameCtrl->GetMinSize(), wxSize(400, 30));
    EXPECT_EQ(dialog->m_noteCtrl->GetMinSize(), wxSize(400, 100));
    // No default button: Enter in a field must not confirm the dialog behind the user's back.
    EXPECT_EQ(dialog->GetDefaultItem(), nullptr);
}

TEST_F(PropertyDlgTest, LayoutPlacesLabelsBeforeTheirControlsAndBoxesTopToBottom)
{
    // The dialog is shown and events are pumped so GTK assigns real sizes. Layout then runs with
    // those sizes before any positions are read.
    PropertyDlg* dialog = Open();
    dialog->Show();
    testing_support::Pump(50);
    dialog->Layout();

    // When the label is missing, a failure is recorded and the dialog itself is returned, so the
    // rectangle checks still have a window to use.
    auto label = [dialog](const wxString& text) -> wxWindow*
    {
        for (wxWindow* child : dialog->GetChildren())
            if (dynamic_cast<const wxStaticText*>(child) && child->GetLabel() == text)
                return child;
        ADD_FAILURE() << "no label " << Utf8(text);
        return dialog;
    };
    auto rect = [](const wxWindow* window) { return window->GetRect(); };

    // Side by side, label first: the spins are made before their labels but must sit after them.
    const std::vector<std::pair<wxWindow*, wxWindow*>> rows = {
        {label("Shape colour:"), dialog->m_fillPicker},
        {label("Text colour:"), dialog->m_textPicker},
        {label("Shape font size :"), dialog->m_fontSizeCtrl},
        {label("Number font size :"), dialog->m_numberFontSizeCtrl}};
    for (const auto& [caption, control] : rows)
    {
        // The label's right edge may touch the control but not pass it. The two checks after this
        // one require the vertical ranges to overlap: each top lies above the other's bottom.
        EXPECT_LE(rect(caption).GetRight(), rect(control).GetLeft()) << Utf8(caption->GetLabel());
        EXPECT_LT(rect(caption).GetTop(), rect(control).GetBottom()) << Utf8(caption->GetLabel());
        EXPECT_LT(rect(control).GetTop(), rect(caption).GetBottom()) << Utf8(caption->GetLabel());
    }
    // The two pairs share a row, so the first control must end before the second label begins.
    EXPECT_LT(rect(dialog->m_fillPicker).GetRight(), rect(label("Text colour:")).GetLeft());
    EXPECT_LT(rect(dialog->m_fontSizeCtrl).GetRight(), rect(label("Number font size :")).GetLeft());

    const std::vector<wxWindow*> column = {dialog->m_fillPicker,         dialog->m_applyColourToAll,
                                           dialog->m_textCtrl,           dialog->m_fileNameCtrl,
                                           dialog->m_noteCtrl,           dialog->m_fontSizeCtrl,
                                           dialog->m_applyFontSizeToAll, dialog->FindWindow(wxID_OK)};
    // Each window in the column must start strictly below the bottom of the previous one, from the
    // colour row down to OK.
    for (size_t i = 1; i < column.size(); ++i)
        EXPECT_LT(rect(column[i - 1]).GetBottom(), rect(column[i]).GetTop()) << i;
    EXPECT_EQ(rect(dialog->FindWindow(wxID_OK)).GetTop(), rect(dialog->FindWindow(wxID_CANCEL)).GetTop());
    // Both buttons share a row, with Cancel to the left of OK.
    EXPECT_LT(rect(dialog->FindWindow(wxID_CANCEL)).GetRight(), rect(dialog->FindWindow(wxID_OK)).GetLeft());

    // Every control inside the fitted dialog, and the dialog centred on its parent.
    const wxRect client(dialog->GetClientSize());
    for (wxWindow* child : dialog->GetChildren())
        EXPECT_TRUE(client.Contains(child->GetRect())) << Utf8(child->GetClassInfo()->GetClassName());
    EXPECT_GE(dialog->GetSize().x, dialog->GetMinSize().x);
    // The centres are compared with 30 pixels of slack either way, to allow for the window
    // manager's placement.
    const wxPoint dialogCentre = dialog->GetScreenRect().GetPosition() + dialog->GetSize() / 2;
    const wxPoint frameCentre = m_frame->GetScreenRect().GetPosition() + m_frame->GetSize() / 2;
    EXPECT_NEAR(dialogCentre.x, frameCentre.x, 30);
    EXPECT_NEAR(dialogCentre.y, frameCentre.y, 30);
    dialog->Hide();
}

TEST_F(PropertyDlgTest, OkWithoutChangesReturnsTheElementsOwnValues)
{
    PropertyDlg* dialog = Open();
    dialog->Show();
    // The dialog is shown without a modal loop, so OK takes the non-modal path and must still set
    // wxID_OK and hide.
    Click(*dialog, wxID_OK);
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
    EXPECT_FALSE(dialog->IsShown());

    const Applied applied = Read(*dialog);
    EXPECT_EQ(applied.fill, wxColour(10, 120, 230));
    EXPECT_EQ(applied.text, wxColour(200, 30, 40));
    EXPECT_EQ(applied.idea, "First line\nsecond line");
    EXPECT_EQ(applied.note, "A note\nover two lines");
    EXPECT_EQ(applied.fileName, "/models/other.vlm");
    EXPECT_EQ(applied.url, "https://example.org/page");
    EXPECT_EQ(applied.fontSize, 16);
    EXPECT_EQ(applied.numberFontSize, 12);
    EXPECT_FALSE(applied.colourToAll);
    EXPECT_FALSE(applied.fontSizeToAll);
    ExpectShapeUntouched();
}

TEST_F(PropertyDlgTest, RealModalOkReturnsTheEditsAndLeavesTheElementAlone)
{
    PropertyDlg* dialog = Open();
    bool wasModal = false;
    const int result = RunModal(*dialog,
                                [&wasModal](PropertyDlg& shown)
                                {
                                    // This is recorded inside the run, the only time the dialog is
                                    // both modal and shown.
                                    wasModal = shown.IsModal() && shown.IsShown();
                                    Edits edits;
                                    edits.fill = wxColour(1, 2, 3);
                                    edits.text = wxColour(250, 251, 252);
                                    edits.idea = "Rewritten\nidea\n";
                                    edits.link = "/other/file.txt";
                                    // An empty string, unlike nullptr, is an edit: it clears the
                                    // note, and OK must give back "".
                                    edits.note = "";
                                    edits.fontSize = "30";
                                    edits.numberFontSize = "9";
                                    edits.applyColourToAll = true;
                                    Apply(shown, edits);
                                    Click(shown, wxID_OK);
                                });
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_FALSE(dialog->IsShown());

    const Applied applied = Read(*dialog);
    EXPECT_EQ(applied.fill, wxColour(1, 2, 3));
    EXPECT_EQ(applied.text, wxColour(250, 251, 252));
    EXPECT_EQ(applied.idea, "Rewritten\nidea\n");
    EXPECT_EQ(applied.note, "");
    EXPECT_EQ(applied.fileName, "/other/file.txt");
    // The Link field showed the file link because the element has both links, so the typed path
    // replaced the file link and the web link comes back unchanged.
    EXPECT_EQ(applied.url, "https://example.org/page");
    EXPECT_EQ(applied.fontSize, 30);
    EXPECT_EQ(applied.numberFontSize, 9);
    EXPECT_TRUE(applied.colourToAll);
    EXPECT_FALSE(applied.fontSizeToAll);
    ExpectShapeUntouched();
}

TEST_F(PropertyDlgTest, CancelAfterEditsLeavesEveryResultUnset)
{
    PropertyDlg* dialog = Open();
    const int result = RunModal(*dialog,
                                [](PropertyDlg& shown)
                                {
                                    Edits edits;
                                    edits.fill = *wxGREEN;
                                    edits.idea = "changed";
                                    edits.link = "changed";
                                    edits.note = "changed";
                                    Apply(shown, edits);
                                    Click(shown, wxID_CANCEL);
                                });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_FALSE(dialog->IsShown());
    ExpectResultsUnset(*dialog);
    ExpectShapeUntouched();
}

// A picker given an unset colour makes GTK reject it with a critical message on every opening; the dialog
// shows what the element looks like instead, and that is what OK gives back, so applying the colour to every
// shape never spreads an unset colour.
TEST_F(PropertyDlgTest, UnsetColoursReachThePickersAsValidColours)
{
    // Each case gives the element's fill and text colours and what the pickers must show. An unset
    // fill shows as white and an unset text colour as black.
    struct Case
    {
        wxColour fill;
        wxColour text;
        wxColour shownFill;
        wxColour shownText;
    };
    const Case cases[] = {
        {wxColour(), wxColour(), *wxWHITE, *wxBLACK},
        {wxColour(), wxColour(9, 8, 7), *wxWHITE, wxColour(9, 8, 7)},
        {wxColour(7, 8, 9), wxColour(), wxColour(7, 8, 9), *wxBLACK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Utf8(c.fill.GetAsString() + " / " + c.text.GetAsString()));
        m_shape.m_fillColor = c.fill;
        m_shape.m_textColor = c.text;
        // A new recorder for each case, so one case's messages never count against another. It is
        // created before the dialog so construction is covered.
        GtkMessages gtk;
        PropertyDlg* dialog = Open();
        dialog->Show();
        // Pumping after Show lets GTK build the pickers' native widgets, where a rejected colour
        // would be reported.
        testing_support::Pump(20);
        EXPECT_TRUE(gtk.Messages().empty()) << (gtk.Messages().empty() ? "" : gtk.Messages().front());
        EXPECT_EQ(dialog->m_fillPicker->GetColour(), c.shownFill);
        EXPECT_EQ(dialog->m_textPicker->GetColour(), c.shownText);

        Click(*dialog, wxID_OK);
        EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
        EXPECT_TRUE(dialog->m_fillColor.IsOk());
        EXPECT_TRUE(dialog->m_textColor.IsOk());
        EXPECT_EQ(dialog->m_fillColor, c.shownFill);
        EXPECT_EQ(dialog->m_textColor, c.shownText);
        // Only validity is compared: the element must keep its unset colour even though OK
        // returned a valid one.
        EXPECT_EQ(m_shape.m_fillColor.IsOk(), c.fill.IsOk()) << "the element is never written";
        EXPECT_EQ(m_shape.m_textColor.IsOk(), c.text.IsOk()) << "the element is never written";
        // Each case destroys its dialog, so the loop does not pile up dialogs under the frame
        // until TearDown.
        dialog->Destroy();
    }
}

// A file can hold any font size; the spins show it at the nearest end of 0..100 and OK gives that back.
TEST_F(PropertyDlgTest, FontSizesOutsideTheRangeAreShownAndReturnedClamped)
{
    struct Case
    {
        int fontSize;
        int numberFontSize;
        int shownFontSize;
        int shownNumberFontSize;
    };
    // Each case gives the two stored sizes and what the spins must show. For example 150 shows as
    // 100, -3 as 0, INT_MAX and INT_MIN as 100 and 0, and 101 and -1 show that the limits are
    // inclusive.
    const Case cases[] = {
        {16, 12, 16, 12}, {0, 100, 0, 100}, {150, -3, 100, 0}, {INT_MAX, INT_MIN, 100, 0}, {101, -1, 100, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fontSize) + " / " + std::to_string(c.numberFontSize));
        m_shape.m_fontSize = c.fontSize;
        m_shape.m_numberFontSize = c.numberFontSize;
        PropertyDlg* dialog = Open();
        EXPECT_EQ(dialog->m_fontSizeCtrl->GetValue(), c.shownFontSize);
        EXPECT_EQ(dialog->m_numberFontSizeCtrl->GetValue(), c.shownNumberFontSize);
        EXPECT_EQ(dialog->m_fontSizeCtrl->GetTextValue(), wxString::Format("%d", c.shownFontSize));
        EXPECT_EQ(dialog->m_numberFontSizeCtrl->GetTextValue(),
                  wxString::Format("%d", c.shownNumberFontSize));
        dialog->Show();
        Click(*dialog, wxID_OK);
        const Applied applied = Read(*dialog);
        EXPECT_EQ(applied.fontSize, c.shownFontSize);
        EXPECT_EQ(applied.numberFontSize, c.shownNumberFontSize);
        // The element keeps its out-of-range size. Only the dialog's result is clamped.
        EXPECT_EQ(m_shape.m_fontSize, c.fontSize);
        dialog->Destroy();
    }
}

// Whatever is typed into a size field, the value read back lies in the control's range.
TEST_F(PropertyDlgTest, TypedFontSizesAreReadAsNumbersInRange)
{
    struct Case
    {
        const char* typed;
        int read;
    };
    // Leading spaces and a plus sign are accepted, and "12abc" reads its leading digits as 12.
    // Text with no number, or an empty field, reads as 0. Twenty-digit values go to 100 or 0
    // instead of overflowing.
    const Case cases[] = {
        {"42", 42},
        {"  7", 7},
        {"12abc", 12},
        {"150", 100},
        {"-3", 0},
        {"abc", 0},
        {"", 0},
        {"100", 100},
        {"99999999999999999999", 100},
        {"-99999999999999999999", 0},
        {"+55", 55},
    };
    // One shown dialog serves every case, because each SetValue replaces the whole text before it
    // is read.
    PropertyDlg* dialog = Open();
    dialog->Show();
    for (const Case& c : cases)
    {
        dialog->m_fontSizeCtrl->SetValue(wxString::FromUTF8(c.typed));
        EXPECT_EQ(DialogLayout::ReadText(*dialog->m_fontSizeCtrl), c.read) << c.typed;
    }
}

// The Link field shows one of the element's two links and writes back to the one it showed; the other link
// comes back as the element had it, so the caller copies both.
TEST_F(PropertyDlgTest, LinkFieldWritesBackToTheLinkItShowed)
{
    struct Case
    {
        const char* name;
        const char* fileName;
        const char* url;
        const char* shown;
        bool showsWebLink;
        const char* typed; // null: left as shown
        const char* resultFileName;
        const char* resultUrl;
    };
    // With both links the file link is shown, and edits go to it. With only a web link the web
    // link is shown and written back. With neither, typed text becomes the file link.
    const Case cases[] = {
        {"file only, untouched", "/a/b.txt", "", "/a/b.txt", false, nullptr, "/a/b.txt", ""},
        {"file only, edited", "/a/b.txt", "", "/a/b.txt", false, "/c/d.txt", "/c/d.txt", ""},
        {"web only, untouched", "", "http://x.org", "http://x.org", true, nullptr, "", "http://x.org"},
        {"web only, edited", "", "http://x.org", "http://x.org", true, "http://y.org/p?q=1", "",
         "http://y.org/p?q=1"},
        {"web only, cleared", "", "http://x.org", "http://x.org", true, "", "", ""},
        {"both, edited", "/a/b.txt", "http://x.org", "/a/b.txt", false, "/e.vlm", "/e.vlm", "http://x.org"},
        {"both, cleared", "/a/b.txt", "http://x.org", "/a/b.txt", false, "", "", "http://x.org"},
        {"neither, typed", "", "", "", false, "/new.txt", "/new.txt", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_shape.m_fileName = c.fileName;
        m_shape.m_url = c.url;
        PropertyDlg* dialog = Open();
        EXPECT_EQ(dialog->m_fileNameCtrl->GetValue(), c.shown);
        EXPECT_EQ(dialog->LinkShowsWebLink(), c.showsWebLink);
        dialog->Show();
        if (c.typed)
            dialog->m_fileNameCtrl->SetValue(c.typed);
        Click(*dialog, wxID_OK);
        EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);
        EXPECT_EQ(dialog->m_fileName, c.resultFileName);
        EXPECT_EQ(dialog->m_url, c.resultUrl);
        // Whatever the dialog gives back, the element keeps both of its original links.
        EXPECT_EQ(m_shape.m_fileName, c.fileName);
        EXPECT_EQ(m_shape.m_url, c.url);
        dialog->Destroy();
    }
}

// The element is freed before OK: the dialog keeps what it needs from it and never reads it again.
TEST_F(PropertyDlgTest, OkAfterTheElementIsGoneUsesWhatTheDialogShowed)
{
    // The element is deleted right after the dialog is built and before it is shown, so OK can use
    // only what the constructor kept.
    auto* shape = new Shape(wxPoint(100, 100), 0, nullptr);
    shape->m_url = "http://gone.org";
    shape->m_text = "gone";
    auto* dialog = new PropertyDlg(m_frame, shape);
    delete shape;
    dialog->Show();
    Click(*dialog, wxID_OK);
    // The file link was empty, so the web link was shown, and OK gives it back as the url.
    EXPECT_EQ(dialog->m_url, "http://gone.org");
    EXPECT_EQ(dialog->m_fileName, "");
    EXPECT_EQ(dialog->m_text, "gone");
}

TEST_F(PropertyDlgTest, ModalRunThroughTheTestingHook)
{
    struct Case
    {
        const char* name;
        Edits edits;
        int button;
    };
    // "150" exceeds the spin's 100, so after OK the font size reads as 100, while "8" reads as it
    // is.
    Edits changes;
    changes.fill = wxColour(5, 6, 7);
    changes.text = wxColour(70, 60, 50);
    changes.idea = "New idea\nin two lines";
    changes.link = "/new/link.vlm";
    changes.note = "New note";
    changes.fontSize = "150";
    changes.numberFontSize = "8";
    changes.applyColourToAll = true;
    changes.applyFontSizeToAll = true;
    const Case cases[] = {{"ok", changes, wxID_OK}, {"cancel", changes, wxID_CANCEL}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PropertyDlg* dialog = Open();
        int result = wxID_NONE;
        // The testing hook takes the place of the real modal run and hands control to OnInvoked,
        // whose return becomes result.
        wxTEST_DIALOG(result = dialog->ShowModal(), wxExpectModal<PropertyDlg>(c.edits, c.button));
        EXPECT_EQ(result, c.button);
        if (c.button == wxID_OK)
        {
            const Applied applied = Read(*dialog);
            EXPECT_EQ(applied.fill, wxColour(5, 6, 7));
            EXPECT_EQ(applied.text, wxColour(70, 60, 50));
            EXPECT_EQ(applied.idea, "New idea\nin two lines");
            EXPECT_EQ(applied.fileName, "/new/link.vlm");
            EXPECT_EQ(applied.url, "https://example.org/page");
            EXPECT_EQ(applied.note, "New note");
            EXPECT_EQ(applied.fontSize, 100);
            EXPECT_EQ(applied.numberFontSize, 8);
            EXPECT_TRUE(applied.colourToAll);
            EXPECT_TRUE(applied.fontSizeToAll);
        }
        else
        {
            // After Cancel, as before any OK, the members hold nothing.
            ExpectResultsUnset(*dialog);
        }
        ExpectShapeUntouched();
        dialog->Destroy();
    }
}

// A plain wxDialog with the shared style and name is confirmed through EndConfirmed twice: first
// while shown non-modally, then from inside a real modal loop.
TEST(DialogLayoutTest, ConfirmingEndsAModalDialogAndHidesAShownOne)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "owner");
    auto* dialog = new wxDialog(frame, wxID_ANY, "plain", wxDefaultPosition, wxDefaultSize,
                                DialogLayout::Style, DialogLayout::WindowName);
    dialog->Show();
    // Without a modal loop, EndConfirmed must hide the dialog and leave wxID_OK.
    DialogLayout::EndConfirmed(*dialog);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetReturnCode(), wxID_OK);

    // The return code is reset so that the modal run has to set wxID_OK again instead of reusing
    // the value from the first half.
    dialog->SetReturnCode(0);
    // CallAfter queues the call, so it runs from inside the event loop that ShowModal starts
    // below.
    dialog->CallAfter([dialog] { DialogLayout::EndConfirmed(*dialog); });
    {
        // The guard lives only for the single ShowModal call in this block.
        const testing_support::RealDialog real(dialog);
        EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    }
    EXPECT_FALSE(dialog->IsShown());
    // The frame owns the dialog, so destroying it and pumping removes both.
    frame->Destroy();
    testing_support::Pump(20);
}

} // namespace
