// Printing to a PDF file through GTK's file printer. That printer is virtual, so GTK never picks it without
// its print dialog: the dialog is shown for real and answered once it has selected the printer.
#pragma once

#include "support/RealDialog.h"

#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/time.h>
#include <wx/timer.h>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

namespace testing_support
{

// Only GTK's file printer: the other backend installed here waits for a print server that is not running.
inline bool UseOnlyTheFilePrinter()
{
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings)
        return false;
    g_object_set(settings, "gtk-print-backends", "file", nullptr);
    return true;
}

// Makes the print data choose the file printer, writing a PDF to path.
inline bool PrintToFile(wxPrintData& data, const wxString& path)
{
    data.SetPrinterName("Print to File");
    data.ConvertToNative();
    auto* native = static_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    if (!native || !native->GetPrintConfig())
        return false;
    gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_URI,
                           ("file://" + path).utf8_str().data());
    gtk_print_settings_set(native->GetPrintConfig(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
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
    void Poll()
    {
        GList* list = gtk_window_list_toplevels();
        for (GList* node = list; node; node = node->next)
        {
            if (GTK_IS_PRINT_UNIX_DIALOG(node->data) &&
                gtk_print_unix_dialog_get_selected_printer(GTK_PRINT_UNIX_DIALOG(node->data)))
            {
                m_timer.Stop();
                m_answered = true;
                m_answeredAt = wxGetLocalTimeMillis();
                gtk_dialog_response(GTK_DIALOG(node->data), GTK_RESPONSE_OK);
                break;
            }
        }
        g_list_free(list);
    }

    RealDialogsOfClass m_shownForReal{"wxGtkPrintDialog"};
    wxTimer m_timer;
    bool m_answered = false;
    wxLongLong m_answeredAt;
};

} // namespace testing_support
