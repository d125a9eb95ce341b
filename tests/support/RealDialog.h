// Dialogs that a test shows for real, to drive them itself: the test main's hook, which fails the test on any
// other modal dialog and ends it at once, lets these through. Header-only, so that the benchmarks can use it.
#pragma once

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/string.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace testing_support
{

inline std::vector<const wxDialog*>& DialogsShownForReal()
{
    static std::vector<const wxDialog*> dialogs;
    return dialogs;
}

inline bool IsShownForReal(const wxDialog* dialog)
{
    const auto& real = DialogsShownForReal();
    return std::find(real.begin(), real.end(), dialog) != real.end();
}

// Lets one dialog be shown for real while it lives.
class RealDialog
{
public:
    explicit RealDialog(const wxDialog* dialog) : m_dialog(dialog)
    {
        DialogsShownForReal().push_back(dialog);
    }
    ~RealDialog()
    {
        auto& real = DialogsShownForReal();
        const auto found = std::find(real.begin(), real.end(), m_dialog);
        if (found != real.end())
            real.erase(found);
    }
    RealDialog(const RealDialog&) = delete;
    RealDialog& operator=(const RealDialog&) = delete;

private:
    const wxDialog* m_dialog;
};

// Lets every dialog of one class (its class information's name, such as "wxGtkPrintDialog") be shown for real
// while it lives.
class RealDialogsOfClass : public wxModalDialogHook
{
public:
    explicit RealDialogsOfClass(const wxString& className) : m_className(className) { Register(); }
    ~RealDialogsOfClass() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dialog->GetClassInfo()->GetClassName() == m_className)
            m_shown.emplace_back(dialog, std::make_unique<RealDialog>(dialog));
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        m_shown.erase(std::remove_if(m_shown.begin(), m_shown.end(),
                                     [dialog](const auto& shown) { return shown.first == dialog; }),
                      m_shown.end());
    }

private:
    wxString m_className;
    std::vector<std::pair<const wxDialog*, std::unique_ptr<RealDialog>>> m_shown;
};

} // namespace testing_support
