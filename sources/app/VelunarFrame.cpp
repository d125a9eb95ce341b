#include "app/VelunarFrame.h"

#include "commands/CommandIds.h"
#include "app/SettingsManager.h"
#include "app/ToolkitWarmUp.h"
#include "canvas/VelunarCanvas.h"

#include <wx/anybutton.h>
#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/aui/auibook.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/ribbon/bar.h>
#include <wx/ribbon/buttonbar.h>
#include <wx/ribbon/page.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

#include <gtk/gtk.h>

#include <algorithm>

const long ID_STATUSBAR = wxNewId();

namespace
{

// The smallest page the window lets itself be made down to, below the ribbon: a canvas with room to work.
const wxSize kSmallestPage(400, 150);

// Room left on the screen for a window manager's title bar and borders.
const wxSize kFrameAllowance(16, 64);

const wxSize kPagePictureSize(toolkit_warm_up::kPageIconSize, toolkit_warm_up::kPageIconSize);

wxBitmapBundle ArtPagePicture()
{
    return wxArtProvider::GetBitmapBundle(wxART_NORMAL_FILE, wxART_OTHER, kPagePictureSize);
}

// The art provider's picture for a plain file, with its bitmap at its own size already made: the icon looked
// up while the window was being built. Every other size is the art provider's.
class PagePictureImpl : public wxBitmapBundleImpl
{
public:
    explicit PagePictureImpl(const wxBitmap& icon) : m_icon(icon) {}

    wxSize GetDefaultSize() const override { return kPagePictureSize; }
    wxSize GetPreferredBitmapSizeAtScale(double scale) const override
    {
        return scale == 1.0 ? kPagePictureSize : Art().GetPreferredBitmapSizeAtScale(scale);
    }
    wxBitmap GetBitmap(const wxSize& size) override
    {
        return size == kPagePictureSize ? m_icon : Art().GetBitmap(size);
    }

private:
    const wxBitmapBundle& Art() const
    {
        if (!m_art.IsOk())
            m_art = ArtPagePicture();
        return m_art;
    }

    const wxBitmap m_icon;
    mutable wxBitmapBundle m_art;
};

} // namespace

wxBitmapBundle VelunarFrame::MakePagePicture(GdkPixbuf* icon)
{
    if (icon && gdk_pixbuf_get_width(icon) == kPagePictureSize.x &&
        gdk_pixbuf_get_height(icon) == kPagePictureSize.y)
        return wxBitmapBundle::FromImpl(new PagePictureImpl(wxBitmap(icon)));
    if (icon)
        g_object_unref(icon);
    return ArtPagePicture();
}

VelunarFrame::VelunarFrame(wxWindow* parent, wxWindowID id, RibbonPages pages)
    : m_shapeFillColor(*wxCYAN), m_clusterFillColor(89, 226, 133), m_textColor(*wxBLACK),
      m_lineColor(*wxBLACK)
{
    Bind(wxEVT_SIZE, &VelunarFrame::OnSize, this);
    Bind(wxEVT_RIBBONBAR_HELP_CLICK, &VelunarFrame::OnRibbonHelp, this);
    Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &VelunarFrame::OnClusterDropdown, this, ID_CLUSTER);
    Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &VelunarFrame::OnPictureDropdown, this, ID_SAVEASPICTURE);
    Bind(wxEVT_RIBBONBUTTONBAR_DROPDOWN_CLICKED, &VelunarFrame::OnLineDropdown, this, ID_LINE);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &VelunarFrame::OnPageChanged, this);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &VelunarFrame::OnPageClose, this);
    // A page selected before the window is shown cannot take the focus then: give it once the window is up.
    Bind(wxEVT_SHOW,
         [this](wxShowEvent& event)
         {
             if (event.IsShown())
                 CallAfter(
                     [this]
                     {
                         if (VelunarCanvas* canvas = GetCurrentCanvas())
                             canvas->SetFocus();
                     });
             event.Skip();
         });
    Bind(wxEVT_CLOSE_WINDOW, &VelunarFrame::OnCloseWindow, this);
    for (int alignId = ID_ALIGN_LEFT; alignId <= ID_ALIGN_BOTTOM; ++alignId)
        Bind(wxEVT_UPDATE_UI, &VelunarFrame::OnUpdateAlignButtons, this, alignId);

    const wxString title = wxTheApp ? wxTheApp->GetAppName() : wxString("Velunar");
    if (!Create(parent, id, title, wxDefaultPosition, wxSize(1200, 900), wxDEFAULT_FRAME_STYLE, "id"))
        return;

    BindCommands();
    LoadPreferences();
    // Without its ribbon or status bar the frame stays empty: no menus, notebook or page. Every handler bound
    // above copes with the null pointers this leaves.
    // BuildRibbon realizes the ribbon itself; the status bar does not change its layout.
    if (!BuildRibbon(pages) || !BuildStatusBar())
        return;
    BuildMenuBar();

    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxSize(1200, 1000),
                                   wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_CLOSE_ON_ACTIVE_TAB);

    VelunarCanvas* canvas = static_cast<VelunarCanvas*>(CreateCanvas());
    m_notebook->Freeze();
    const wxString pageTitle = wxString::Format("Velunar Model % d", m_modelCounter);
    ++m_modelCounter;
    m_notebook->AddPage(canvas, pageTitle, false, PagePicture());
    m_notebook->SetPageToolTip(0, "New Velunar Model");
    m_notebook->Thaw();

    m_sizer = new wxBoxSizer(wxVERTICAL);
    if (m_ribbon)
        m_sizer->Add(m_ribbon, 0, wxEXPAND, 0);
    m_sizer->Add(m_notebook, 1, wxEXPAND, 0);
    SetSizer(m_sizer);
    FitToDisplay();

    m_activeCanvas = canvas;
    m_notebook->SetSelection(0);
    canvas->SetTool(ID_SELECTION);
}

VelunarFrame::~VelunarFrame()
{
    // A frame whose creation failed never loaded the defaults: saving its construction values would replace
    // the user's.
    if (m_settings)
        SavePreferences(true);
    delete m_settings;
    m_settings = nullptr;
}

void VelunarFrame::FitToDisplay()
{
    if (!m_sizer)
        return;
    // What the sizer asks for around the ribbon and the 1200 x 1000 notebook, before any display limits it.
    const wxSize fittedClient = m_sizer->GetMinSize();

    // The notebook's size at creation would also be the smallest it lets itself be, and the ribbon asks for
    // its full width: fitted to them, the window could never be smaller than about 1490 x 1200, taller than
    // many screens. Its smallest size is the ribbon's height over a small page; the ribbon scrolls its
    // panels when it is narrower than they are.
    if (m_notebook)
        m_notebook->SetMinSize(kSmallestPage);
    KeepRibbonNarrowable();
    SetMinClientSize(m_sizer->GetMinSize());

    // The first size is the fitted one, but no larger than the work area of the window's display (the primary
    // one before the window is shown) less room for a window manager's title bar and borders, whose sizes are
    // not known before the window is first shown: the caption and the status bar are both on screen.
    const wxRect area = wxDisplay(this).GetClientArea();
    wxSize size = ClientToWindowSize(fittedClient);
    size.DecTo(area.GetSize() - kFrameAllowance);
    SetClientSize(WindowToClientSize(size));
}

bool VelunarFrame::Show(bool show)
{
    const bool changed = wxFrame::Show(show);
    // A client size set before the window is first shown is held by the toolkit as a size request on the
    // client area until an idle pass after the first picture; dropping it then lays the window out and paints
    // it whole a second time. Once shown, the window has taken its size: dropped now, it is laid out once.
    if (changed && show && m_wxwindow)
        gtk_widget_set_size_request(m_wxwindow, -1, -1);
    return changed;
}

void VelunarFrame::KeepRibbonNarrowable()
{
    if (m_ribbon)
        m_ribbon->SetMinSize(wxSize(0, m_ribbon->GetBestSize().y));
}

wxBitmapBundle VelunarFrame::PagePicture()
{
    // Looked up in the icon theme once: each lookup reads the theme and renders the picture again. The
    // start-up worker has looked it up while the first window was being built. Kept for the whole process
    // (never destroyed, so never after the toolkit is gone).
    static const wxBitmapBundle* picture =
        new wxBitmapBundle(MakePagePicture(toolkit_warm_up::TakePageIcon()));
    return *picture;
}

bool VelunarFrame::BuildStatusBar()
{
    m_statusBar =
        new wxStatusBar(this, static_cast<wxWindowID>(ID_STATUSBAR), wxSTB_DEFAULT_STYLE, "ID_STATUSBAR");
    const int widths[] = {-1, 200, 200};
    m_statusBar->SetFieldsCount(3, widths);
    m_statusBar->SetStatusText("Ready", 0);
    m_statusBar->SetStatusText("State : OK", 1);
    m_statusBar->SetStatusText("Zoom level : 100%", 2);
    SetStatusBar(m_statusBar);
    return true;
}

void VelunarFrame::OnSize(wxSizeEvent& event)
{
    if (m_ribbon)
        m_ribbon->Show(event.GetSize().GetWidth() > 199);
    event.Skip();
}

void VelunarFrame::OnPageChanged(wxAuiNotebookEvent& event)
{
    const int index = event.GetSelection();
    wxRibbonPage* shapesPage = (m_ribbon && m_ribbon->GetPageCount() > 0) ? m_ribbon->GetPage(0) : nullptr;
    if (index < 0)
    {
        if (shapesPage)
            shapesPage->Disable();
        return;
    }
    if (shapesPage)
        shapesPage->Enable();
    if (m_notebook && static_cast<size_t>(index) < m_notebook->GetPageCount())
        m_notebook->SetSelection(index);
    if (VelunarCanvas* canvas = GetCurrentCanvas())
    {
        canvas->UpdateZoomStatus();
        SetFillStyle(canvas->m_solidColor);
        // The keys of the model in front go to its canvas, not to the page tabs, which would take the arrow
        // keys and Delete for themselves until the user clicks the canvas.
        canvas->SetFocus();
    }
}

void VelunarFrame::OnPageClose(wxAuiNotebookEvent& event)
{
    const int index = event.GetSelection();
    wxWindow* page = (m_notebook && index >= 0 && static_cast<size_t>(index) < m_notebook->GetPageCount())
                         ? m_notebook->GetPage(index)
                         : nullptr;
    // A Yes that did not end in a saved model keeps the page and its changes.
    if (auto* canvas = dynamic_cast<VelunarCanvas*>(page); canvas && !canvas->AskSaveChanges())
    {
        event.Veto();
        return;
    }
    // The ribbon's button bars draw their buttons themselves, so this touches only real button children.
    if (index == 0)
    {
        DisableButtons(m_shapesBar);
        DisableButtons(m_actionsBar);
    }
    event.Skip();
}

bool VelunarFrame::AskSaveAllPages()
{
    if (!m_notebook)
        return true;
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i)
    {
        auto* canvas = dynamic_cast<VelunarCanvas*>(m_notebook->GetPage(i));
        if (!canvas)
            continue;
        canvas->EndTextEdit();
        if (!canvas->m_isModified)
            continue;
        // The question names no model: the page asked about is the one in front.
        m_notebook->SetSelection(i);
        if (!canvas->AskSaveChanges())
            return false;
    }
    return true;
}

void VelunarFrame::OnCloseWindow(wxCloseEvent& event)
{
    if (event.CanVeto() && !AskSaveAllPages())
    {
        event.Veto();
        return;
    }
    event.Skip();
}

VelunarCanvas* VelunarFrame::GetCurrentCanvas() const
{
    // Idle-time handlers call this even when the frame was left without a notebook.
    if (!m_notebook)
        return nullptr;
    const int index = m_notebook->GetSelection();
    if (index < 0 || static_cast<size_t>(index) >= m_notebook->GetPageCount())
        return nullptr;
    return dynamic_cast<VelunarCanvas*>(m_notebook->GetPage(index));
}

wxWindow* VelunarFrame::CreateCanvas()
{
    if (!m_notebook)
        return nullptr;
    VelunarCanvas* canvas = new VelunarCanvas(m_notebook);
    canvas->m_frame = this;
    canvas->ApplyPreferences();
    return canvas;
}

void VelunarFrame::SetFillStyle(bool solid)
{
    m_solidColor = solid;
    if (m_solidRadio)
        m_solidRadio->SetValue(solid);
    if (m_gradientRadio)
        m_gradientRadio->SetValue(!solid);
    if (m_ribbon)
        m_ribbon->Refresh();
}

void VelunarFrame::DisableButtons(wxWindow* window)
{
    if (!window)
        return;
    for (wxWindow* child : window->GetChildren())
    {
        if (dynamic_cast<wxAnyButton*>(child))
            child->Disable();
    }
}
