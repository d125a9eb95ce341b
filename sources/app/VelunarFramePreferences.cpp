/*
 * Keeps the frame's default colours, font sizes, cluster shape and line width in a settings store.
 * LoadPreferences reads each value with a default, and each integer also with its range.
 * SavePreferences writes them back and flushes, reporting a failed flush. EditPreferences copies
 * the values into the preferences dialog, takes them back on OK, saves them and passes some font
 * sizes to the current canvas. Loading and saving each create the settings manager if it does not
 * exist yet, so either may run first.
 */
#include "app/VelunarFrame.h"

#include "app/SettingsManager.h"
#include "canvas/FileReplacement.h"
#include "canvas/VelunarCanvas.h"
#include "dialogs/DialogLayout.h"
#include "dialogs/ParamDlg.h"

#include <wx/msgdlg.h>
#include <wx/spinctrl.h>

#include <cstdio>

namespace
{

// Ranges of the default parameters: a value outside them, from an edited or damaged file, would make
// invisible or huge text, clusters without an outline or lines of no width.
constexpr int MinFontSize = 1;
constexpr int MaxFontSize = 100;
constexpr int MinClusterShape = 2;
constexpr int MaxClusterShape = 4;
constexpr int MinLineWidth = 1;
constexpr int MaxLineWidth = 100;

// These are the values read when the settings hold none for a key; DefaultClusterShape lies inside
// the cluster shape range above.
const wxColour DefaultShapeFillColor(0, 255, 255);
const wxColour DefaultClusterFillColor(147, 112, 219);
const wxColour DefaultTextColor(0, 0, 0);
const wxColour DefaultLineColor(0, 0, 0);
constexpr int DefaultClusterShape = 2;
constexpr int DefaultShapeFontSize = 12;
constexpr int DefaultClusterFontSize = 16;
constexpr int DefaultTitleFontSize = 18;
constexpr int DefaultNumberFontSize = 12;
constexpr int DefaultLineWidth = 2;

} // namespace

void VelunarFrame::LoadPreferences()
{
    // The settings manager is made here only when none exists yet; after that it is kept in
    // m_settings.
    if (!m_settings)
        m_settings = new SettingsManager("Velunar", "VelunarSoft");
    namespace Keys = SettingsKeys;
    m_shapeFillColor = m_settings->ReadColour(Keys::ShapeFillColor, DefaultShapeFillColor);
    m_clusterFillColor = m_settings->ReadColour(Keys::ClusterFillColor, DefaultClusterFillColor);
    m_textColor = m_settings->ReadColour(Keys::TextColor, DefaultTextColor);
    m_lineColor = m_settings->ReadColour(Keys::LineColor, DefaultLineColor);
    // Each integer comes with its default and its range from the constants above, while the
    // colours are read with a default only.
    m_clusterShape =
        m_settings->ReadIntInRange(Keys::ClusterShape, DefaultClusterShape, MinClusterShape, MaxClusterShape);
    m_shapeFontSize =
        m_settings->ReadIntInRange(Keys::ShapeFontSize, DefaultShapeFontSize, MinFontSize, MaxFontSize);
    m_clusterFontSize =
        m_settings->ReadIntInRange(Keys::ClusterFontSize, DefaultClusterFontSize, MinFontSize, MaxFontSize);
    m_titleFontSize =
        m_settings->ReadIntInRange(Keys::TitleFontSize, DefaultTitleFontSize, MinFontSize, MaxFontSize);
    m_numberFontSize =
        m_settings->ReadIntInRange(Keys::NumberFontSize, DefaultNumberFontSize, MinFontSize, MaxFontSize);
    m_lineWidth = m_settings->ReadIntInRange(Keys::LineWidth, DefaultLineWidth, MinLineWidth, MaxLineWidth);
}

void VelunarFrame::SavePreferences(bool atExit)
{
    if (!m_settings)
        m_settings = new SettingsManager("Velunar", "VelunarSoft");
    namespace Keys = SettingsKeys;
    m_settings->WriteColour(Keys::ShapeFillColor, m_shapeFillColor);
    m_settings->WriteColour(Keys::ClusterFillColor, m_clusterFillColor);
    m_settings->WriteColour(Keys::TextColor, m_textColor);
    m_settings->WriteColour(Keys::LineColor, m_lineColor);
    m_settings->WriteInt(Keys::ClusterShape, m_clusterShape);
    m_settings->WriteInt(Keys::ShapeFontSize, m_shapeFontSize);
    m_settings->WriteInt(Keys::ClusterFontSize, m_clusterFontSize);
    m_settings->WriteInt(Keys::TitleFontSize, m_titleFontSize);
    m_settings->WriteInt(Keys::NumberFontSize, m_numberFontSize);
    m_settings->WriteInt(Keys::LineWidth, m_lineWidth);
    // A successful flush returns here; only a failed one builds a message, with the system's
    // reason taken from the flush error code.
    if (m_settings->Flush())
        return;
    const wxString message =
        WithSystemReason("Failed to update user configuration file.", m_settings->FlushErrorCode());
    // Once the window is going there is nobody to answer a box: it would keep the process alive behind a
    // window that has gone.
    if (atExit)
        std::fprintf(stderr, "%s\n", static_cast<const char*>(message.mb_str()));
    else
        wxMessageBox(message, "Error", wxOK | wxICON_ERROR, this);
}

void VelunarFrame::EditPreferences()
{
    // Made for this use only and gone when its modal loop ends.
    ParamDlg dialog(this);
    // Colours and the cluster shape go into dialog fields, and the font sizes into its spin
    // controls. UpdateControls runs only after all of them are set.
    dialog.m_shapeFillColor = m_shapeFillColor;
    dialog.m_clusterFillColor = m_clusterFillColor;
    dialog.m_textColor = m_textColor;
    dialog.m_lineColor = m_lineColor;
    dialog.m_clusterShape = m_clusterShape;
    DialogLayout::SetClamped(*dialog.m_shapeFontSizeCtrl, m_shapeFontSize);
    DialogLayout::SetClamped(*dialog.m_clusterFontSizeCtrl, m_clusterFontSize);
    DialogLayout::SetClamped(*dialog.m_titleFontSizeCtrl, m_titleFontSize);
    DialogLayout::SetClamped(*dialog.m_numberFontSizeCtrl, m_numberFontSize);
    dialog.UpdateControls();
    // A cancelled dialog leaves every preference unchanged and writes nothing.
    if (dialog.ShowModal() != wxID_OK)
        return;

    m_shapeFillColor = dialog.m_shapeFillColor;
    m_clusterFillColor = dialog.m_clusterFillColor;
    m_textColor = dialog.m_textColor;
    m_lineColor = dialog.m_lineColor;
    m_clusterShape = dialog.m_clusterShape;
    // The typed text, which the spin control may not have taken as its value yet.
    m_shapeFontSize = DialogLayout::ReadText(*dialog.m_shapeFontSizeCtrl);
    m_clusterFontSize = DialogLayout::ReadText(*dialog.m_clusterFontSizeCtrl);
    m_titleFontSize = DialogLayout::ReadText(*dialog.m_titleFontSizeCtrl);
    m_numberFontSize = DialogLayout::ReadText(*dialog.m_numberFontSizeCtrl);
    // The dialog never sets the line width, so the line width saved here is the one that was
    // already held.
    SavePreferences();

    // Only the current page takes new values, and only the shape, cluster and title font sizes.
    // Other pages, the number size and the colours stay as they were on the canvas.
    if (VelunarCanvas* canvas = GetCurrentCanvas())
    {
        canvas->m_shapeFontSize = m_shapeFontSize;
        canvas->m_clusterFontSize = m_clusterFontSize;
        canvas->m_titleFontSize = m_titleFontSize;
    }
}
