// Fuzz target for the model reader: any bytes, read as a model file through the canvas's own loader. Whatever
// the reader accepts must save, and the saved file must read back with the same elements.
#include "shapes/Cluster.h"
#include "canvas/VelunarCanvas.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace
{

// The reader shows "Error reading : %s" whatever it is asked; nobody is there to answer.
class AnswerEveryBox : public wxModalDialogHook
{
protected:
    int Enter(wxDialog*) override { return wxID_OK; }
    void Exit(wxDialog*) override {}
};

void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg)
{
    fprintf(stderr, "toolkit assertion at %s:%d in %s: %s %s\n", static_cast<const char*>(file.utf8_str()),
            line, static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
            static_cast<const char*>(msg.utf8_str()));
    abort();
}

struct Counts
{
    size_t shapes = 0;
    size_t clusters = 0;
    size_t members = 0;
    size_t arrows = 0;

    bool operator==(const Counts& o) const
    {
        return shapes == o.shapes && clusters == o.clusters && members == o.members && arrows == o.arrows;
    }
};

Counts CountOf(const VelunarCanvas& canvas)
{
    Counts counts;
    counts.shapes = canvas.m_shapes.size();
    counts.clusters = canvas.m_clusters.size();
    for (const Cluster* cluster : canvas.m_clusters)
        counts.members += cluster->m_shapes.size();
    counts.arrows = canvas.m_arrows.size();
    return counts;
}

VelunarCanvas* g_canvas = nullptr;
wxString g_input;
wxString g_output;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The toolkit sees only the program name: the fuzzer's own options mean nothing to it.
    int wxArgc = 1;
    char* wxArgv[] = {(*argc > 0) ? (*argv)[0] : const_cast<char*>("ModelReaderFuzz"), nullptr};
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(wxArgc, wxArgv))
    {
        fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        exit(2);
    }
    wxSetAssertHandler(AbortOnAssert);
    wxLog::EnableLogging(false);
    (new AnswerEveryBox)->Register();

    auto* frame = new wxFrame(nullptr, wxID_ANY, "fuzz", wxDefaultPosition, wxSize(800, 600));
    g_canvas = new VelunarCanvas(frame);
    g_canvas->ApplyPreferences();

    char folder[] = "/tmp/velunar-fuzz.XXXXXX";
    if (!mkdtemp(folder))
        exit(2);
    g_input = wxString(folder) + "/input.vlm";
    g_output = wxString(folder) + "/output.vlm";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FILE* file = fopen(g_input.fn_str(), "wb");
    if (!file)
        abort();
    if (size > 0 && fwrite(data, 1, size, file) != size)
        abort();
    fclose(file);

    if (g_canvas->LoadModel(g_input, false))
    {
        const Counts first = CountOf(*g_canvas);
        if (!g_canvas->SaveModel(g_output))
        {
            fprintf(stderr, "a model that was read could not be saved\n");
            abort();
        }
        if (!g_canvas->LoadModel(g_output, false))
        {
            fprintf(stderr, "a saved model could not be read back\n");
            abort();
        }
        if (!(CountOf(*g_canvas) == first))
        {
            fprintf(stderr, "a saved model read back with other elements\n");
            abort();
        }
    }
    g_canvas->ClearModel();
    return 0;
}
