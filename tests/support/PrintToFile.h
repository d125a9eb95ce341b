// Printing to a PDF file through GTK's file printer. That printer is virtual, so GTK never picks it without
// its print dialog: the dialog is shown for real and answered once it has selected the printer. The few GTK
// calls are looked up at run time, the toolkit's headers not being installed.
#pragma once

#include "support/RealDialog.h"

#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/time.h>
#include <wx/timer.h>

#include <cstring>

#include <dlfcn.h>

namespace testing_support
{

template <typename F> F GtkSymbol(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

// Only GTK's file printer: the other backend installed here waits for a print server that is not running.
inline bool UseOnlyTheFilePrinter()
{
    auto settings = GtkSymbol<void* (*)()>("gtk_settings_get_default");
    auto setProperty = GtkSymbol<void (*)(void*, const char*, ...)>("g_object_set");
    if (!settings || !setProperty)
        return false;
    setProperty(settings(), "gtk-print-backends", "file", nullptr);
    return true;
}

// Makes the print data choose the file printer, writing a PDF to path.
inline bool PrintToFile(wxPrintData& data, const wxString& path)
{
    data.SetPrinterName("Print to File");
    data.ConvertToNative();
    auto* native = static_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    auto setOption = GtkSymbol<void (*)(void*, const char*, const char*)>("gtk_print_settings_set");
    if (!native || !setOption)
        return false;
    setOption(native->GetPrintConfig(), "output-uri", ("file://" + path).utf8_str().data());
    setOption(native->GetPrintConfig(), "output-file-format", "pdf");
    return true;
}

// Shows GTK's print dialog for real and answers it with Print as soon as it has a printer selected; records
// when it did.
class PrintDialogAnswer
{
public:
    PrintDialogAnswer()
    {
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        m_timer.Start(20);
    }
    bool Answered() const { return m_answered; }
    wxLongLong AnsweredAt() const { return m_answeredAt; }

private:
    struct GList
    {
        void* data;
        GList* next;
        GList* prev;
    };

    void Poll()
    {
        auto toplevels = GtkSymbol<GList* (*)()>("gtk_window_list_toplevels");
        auto typeName = GtkSymbol<const char* (*)(void*)>("g_type_name_from_instance");
        auto selected = GtkSymbol<void* (*)(void*)>("gtk_print_unix_dialog_get_selected_printer");
        auto respond = GtkSymbol<void (*)(void*, int)>("gtk_dialog_response");
        auto freeList = GtkSymbol<void (*)(GList*)>("g_list_free");
        if (!toplevels || !typeName || !selected || !respond || !freeList)
            return;
        GList* list = toplevels();
        for (GList* node = list; node; node = node->next)
        {
            if (std::strcmp(typeName(node->data), "GtkPrintUnixDialog") == 0 && selected(node->data))
            {
                m_timer.Stop();
                m_answered = true;
                m_answeredAt = wxGetLocalTimeMillis();
                respond(node->data, -5); // GTK_RESPONSE_OK
                break;
            }
        }
        freeList(list);
    }

    RealDialogsOfClass m_shownForReal{"wxGtkPrintDialog"};
    wxTimer m_timer;
    bool m_answered = false;
    wxLongLong m_answeredAt;
};

} // namespace testing_support
