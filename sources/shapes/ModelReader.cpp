// Streaming reader of model files on expat.
#include "shapes/ModelReader.h"

#include "shapes/WorkerPool.h"

#include <wx/stream.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

#include <wx/log.h>

#include <expat.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

constexpr size_t kReadBlockSize = 1 << 16;

// Levels below the root kept as nodes: an element, a cluster's member, a member's vertex. Deeper ones are
// never read.
constexpr int kKeptDepth = 3;

// The text in a kept string: nearly every name and value is plain ASCII, which is widened directly; the
// toolkit's own ASCII and UTF-8 paths go through its general conversions, which cost more than the parsing.
// expat hands out well-formed UTF-8 only.
const wxString& Widened(const XML_Char* text)
{
    thread_local std::wstring wide;
    thread_local wxString kept;
    const char* end = text;
    while (*end && !(static_cast<unsigned char>(*end) & 0x80))
        ++end;
    if (*end)
    {
        kept = wxString::FromUTF8Unchecked(text);
        return kept;
    }
    wide.assign(text, end);
    kept.assign(wide.data(), wide.size());
    return kept;
}

wxString FromExpat(const XML_Char* text)
{
    return Widened(text);
}

// Whether the string holds exactly the ASCII text; false for any other text.
bool SameText(const wxString& string, const XML_Char* text)
{
    const wchar_t* wide = string.wx_str();
    const size_t length = string.length();
    for (size_t i = 0; i < length; ++i)
        if (text[i] == 0 || (static_cast<unsigned char>(text[i]) & 0x80) || wchar_t(text[i]) != wide[i])
            return false;
    return text[length] == 0;
}

// An element node with its attributes in document order.
wxXmlNode* NewNode(const XML_Char* name, const XML_Char** attributes)
{
    size_t count = 0;
    while (attributes[2 * count])
        ++count;
    wxXmlAttribute* list = nullptr;
    for (size_t i = count; i-- > 0;)
        list = new wxXmlAttribute(FromExpat(attributes[2 * i]), FromExpat(attributes[2 * i + 1]), list);
    return new wxXmlNode(nullptr, wxXML_ELEMENT_NODE, FromExpat(name), wxString(), list);
}

// Makes the node of the previous element the node of this one. The elements of a model carry the same
// attributes in the same order: names are kept where they match and values take the storage of the ones
// before, so that reading an element allocates next to nothing. Its children stay to be refilled in turn by
// the element's own children; those left over are dropped when the element ends (DropUnused).
void RefillNode(wxXmlNode& node, const XML_Char* name, const XML_Char** attributes)
{
    if (!SameText(node.GetName(), name))
        node.SetName(FromExpat(name));

    wxXmlAttribute* previous = nullptr;
    wxXmlAttribute* attribute = node.GetAttributes();
    for (size_t i = 0; attributes[2 * i]; ++i)
    {
        const XML_Char* attributeName = attributes[2 * i];
        const XML_Char* value = attributes[2 * i + 1];
        if (!attribute)
        {
            attribute = new wxXmlAttribute(FromExpat(attributeName), FromExpat(value), nullptr);
            if (previous)
                previous->SetNext(attribute);
            else
                node.SetAttributes(attribute);
        }
        else
        {
            if (!SameText(attribute->GetName(), attributeName))
                attribute->SetName(Widened(attributeName));
            if (!SameText(attribute->GetValue(), value))
                attribute->SetValue(Widened(value));
        }
        previous = attribute;
        attribute = attribute->GetNext();
    }
    if (previous)
        previous->SetNext(nullptr);
    else
        node.SetAttributes(nullptr);
    while (attribute)
    {
        wxXmlAttribute* next = attribute->GetNext();
        delete attribute;
        attribute = next;
    }
}

struct Level
{
    wxXmlNode* node;
    wxXmlNode* lastChild;
};

// Elements read on the parsing thread and handed to the calling thread in batches. A batch's nodes are
// refilled when it comes back, so that reading allocates next to nothing; a few batches in flight bound the
// memory whatever the size of the file.
class Pipeline
{
public:
    struct Batch
    {
        std::vector<std::unique_ptr<wxXmlNode>> nodes;
        size_t count = 0; // the first count nodes are elements read
    };

    Pipeline()
    {
        for (auto& batch : m_batches)
        {
            batch = std::make_unique<Batch>();
            m_free.push_back(batch.get());
        }
        m_current = TakeFree();
    }

    // Parsing thread: the node for the next element, made from the previous one in its place when there is
    // one.
    wxXmlNode* NextNode(const XML_Char* name, const XML_Char** attributes)
    {
        if (!m_current)
            return nullptr;
        auto& nodes = m_current->nodes;
        if (m_current->count < nodes.size())
        {
            RefillNode(*nodes[m_current->count], name, attributes);
            return nodes[m_current->count].get();
        }
        nodes.emplace_back(NewNode(name, attributes));
        return nodes.back().get();
    }

    // Parsing thread: the element begun last is whole. False when the reading is to stop.
    bool Ended()
    {
        if (!m_current)
            return false;
        if (++m_current->count < kBatchSize)
            return true;
        Publish();
        m_current = TakeFree();
        return m_current != nullptr;
    }

    // Parsing thread: no more elements come; `ok` says whether the document was read to its end.
    void Finish(bool ok)
    {
        if (m_current && m_current->count > 0)
            Publish();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
        m_ok = ok;
        m_changed.notify_all();
    }

    // Calling thread: the next batch in document order, or null once everything has been handed over.
    Batch* Take()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_ready.empty() || m_finished; });
        if (m_ready.empty())
            return nullptr;
        Batch* batch = m_ready.front();
        m_ready.pop_front();
        return batch;
    }

    // Calling thread: the batch has been handled.
    void Give(Batch* batch)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        batch->count = 0;
        m_free.push_back(batch);
        m_changed.notify_all();
    }

    // Calling thread: no more batches are wanted.
    void Stop()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
        m_changed.notify_all();
    }

    bool Succeeded()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_ok;
    }

private:
    static constexpr size_t kBatchSize = 256;
    static constexpr size_t kBatches = 4;

    void Publish()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_ready.push_back(m_current);
        m_current = nullptr;
        m_changed.notify_all();
    }

    Batch* TakeFree()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_free.empty() || m_stopped; });
        if (m_stopped)
            return nullptr;
        Batch* batch = m_free.back();
        m_free.pop_back();
        return batch;
    }

    std::unique_ptr<Batch> m_batches[kBatches];
    Batch* m_current = nullptr; // the parsing thread's own
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Batch*> m_free;
    std::deque<Batch*> m_ready;
    bool m_finished = false;
    bool m_ok = false;
    bool m_stopped = false;
};

// Drops the children of level's node after the last one this element has, left from an element before.
void DropUnused(const Level& level)
{
    wxXmlNode* child = level.lastChild ? level.lastChild->GetNext() : level.node->GetChildren();
    if (!child)
        return;
    if (level.lastChild)
        level.lastChild->SetNext(nullptr);
    else
        level.node->SetChildren(nullptr);
    while (child)
    {
        wxXmlNode* next = child->GetNext();
        delete child;
        child = next;
    }
}

struct Context
{
    ModelReader* reader = nullptr;
    XML_Parser parser = nullptr;
    int depth = 0; // of the element being read: 0 is the root
    bool sawRoot = false;
    bool refused = false;
    bool pauseAfterRoot = false;        // suspend the parser once the root has been handed over
    Pipeline* pipeline = nullptr;       // elements go here instead of to onElement
    std::unique_ptr<wxXmlNode> element; // the element below the root being built, kept for the next one
    std::vector<Level> open;            // the kept nodes from that element down
};

void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& ctx = *static_cast<Context*>(data);
    const int depth = ctx.depth++;
    if (depth == 0)
    {
        ctx.sawRoot = true;
        const std::unique_ptr<wxXmlNode> root(NewNode(name, attributes));
        if (ctx.reader->onRoot && !ctx.reader->onRoot(*root))
        {
            ctx.refused = true;
            XML_StopParser(ctx.parser, XML_FALSE);
        }
        else if (ctx.pauseAfterRoot)
        {
            XML_StopParser(ctx.parser, XML_TRUE);
        }
        return;
    }
    if (depth > kKeptDepth)
        return;
    wxXmlNode* node = nullptr;
    if (depth == 1 && ctx.pipeline)
    {
        node = ctx.pipeline->NextNode(name, attributes);
        if (!node)
        {
            XML_StopParser(ctx.parser, XML_FALSE);
            return;
        }
    }
    else if (depth == 1)
    {
        if (ctx.element)
            RefillNode(*ctx.element, name, attributes);
        else
            ctx.element.reset(NewNode(name, attributes));
        node = ctx.element.get();
    }
    else
    {
        Level& parent = ctx.open.back();
        node = parent.lastChild ? parent.lastChild->GetNext() : parent.node->GetChildren();
        if (node)
        {
            RefillNode(*node, name, attributes);
        }
        else
        {
            node = NewNode(name, attributes);
            if (parent.lastChild)
                parent.lastChild->SetNext(node);
            else
                parent.node->SetChildren(node);
            node->SetParent(parent.node);
        }
        parent.lastChild = node;
    }
    ctx.open.push_back(Level{node, nullptr});
}

void XMLCALL EndElement(void* data, const XML_Char*)
{
    auto& ctx = *static_cast<Context*>(data);
    const int depth = --ctx.depth;
    if (depth == 0 || depth > kKeptDepth)
        return;
    DropUnused(ctx.open.back());
    ctx.open.pop_back();
    if (depth == 1 && ctx.pipeline)
    {
        if (!ctx.pipeline->Ended())
            XML_StopParser(ctx.parser, XML_FALSE);
    }
    else if (depth == 1)
    {
        if (ctx.reader->onElement)
            ctx.reader->onElement(*ctx.element);
    }
}

// Files in an 8-bit encoding expat does not know itself are read through the toolkit's conversions, as its
// document parser does.
int XMLCALL UnknownEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    wxCSConv conv(FromExpat(name));
    if (!conv.IsOk())
        return XML_STATUS_ERROR;
    info->map[0] = 0;
    for (int i = 1; i < 256; ++i)
    {
        const char bytes[2] = {char(i), 0};
        wchar_t wide[4] = {0, 0, 0, 0};
        if (conv.MB2WC(wide, bytes, 4) == wxCONV_FAILED)
            info->map[i] = -1;
        else
            info->map[i] = int(wide[0]);
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

} // namespace

namespace
{

// The parser's fault where it stopped; lines and columns counted from 1, as editors show them.
wxString ParserFault(XML_Parser parser)
{
    return wxString::Format("%s at line %lu, column %lu", XML_ErrorString(XML_GetErrorCode(parser)),
                            static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
                            static_cast<unsigned long>(XML_GetCurrentColumnNumber(parser)) + 1);
}

// Feeds the rest of the stream to the parser. False on a fault of the document, the stream or the reading.
bool ParseRest(XML_Parser parser, wxInputStream& stream, bool done)
{
    while (!done)
    {
        void* block = XML_GetBuffer(parser, int(kReadBlockSize));
        if (!block)
            return false;
        const size_t length = stream.Read(block, kReadBlockSize).LastRead();
        done = length < kReadBlockSize;
        if (XML_ParseBuffer(parser, int(length), done) != XML_STATUS_OK)
            return false;
    }
    return true;
}

} // namespace

bool ModelReader::Read(wxInputStream& stream)
{
    fault.clear();
    if (!stream.IsOk())
    {
        fault = "the file could not be read";
        return false;
    }
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                         &XML_ParserFree);
    if (!parser)
        return false;
    Context ctx;
    ctx.reader = this;
    ctx.parser = parser.get();
    ctx.pauseAfterRoot = true;
    XML_SetUserData(parser.get(), &ctx);
    XML_SetElementHandler(parser.get(), &StartElement, &EndElement);
    XML_SetUnknownEncodingHandler(parser.get(), &UnknownEncoding, nullptr);

    // Up to the root, here: the encoding and the root are dealt with on this thread.
    bool done = false;
    XML_Status status = XML_STATUS_OK;
    while (!done && status == XML_STATUS_OK)
    {
        void* block = XML_GetBuffer(parser.get(), int(kReadBlockSize));
        if (!block)
            return false;
        const size_t length = stream.Read(block, kReadBlockSize).LastRead();
        done = length < kReadBlockSize;
        status = XML_ParseBuffer(parser.get(), int(length), done);
    }
    ctx.pauseAfterRoot = false;
    // What went wrong, once the parsing has ended: a stream that failed, a fault of the document, or a root
    // that onRoot refused (the caller knows why).
    const auto failed = [&]
    {
        if (stream.GetLastError() == wxSTREAM_READ_ERROR)
            fault = "the file could not be read";
        else if (!ctx.refused)
            fault = ParserFault(parser.get());
        return false;
    };
    if (status == XML_STATUS_ERROR)
        return failed();
    if (status == XML_STATUS_OK)
        return (ctx.sawRoot && !ctx.refused) || failed();

    // A file read in one block is read on here to its end; so is the rest of any file where no other thread
    // can parse it (a child process made by fork).
    WorkerPool* pool = done ? nullptr : &WorkerPool::Shared();
    if (!pool || pool->Size() == 0)
        return (XML_ResumeParser(parser.get()) == XML_STATUS_OK && ParseRest(parser.get(), stream, done) &&
                ctx.sawRoot && !ctx.refused) ||
               failed();

    // The rest is parsed on another thread while the elements are handed over here, in batches and in
    // document order: parsing and building the elements take about as long as each other.
    Pipeline pipeline;
    ctx.pipeline = &pipeline;
    const auto parse = [&]
    {
        bool ok = false;
        try
        {
            wxLogNull quiet; // the caller reports a fault of the stream itself
            ok = XML_ResumeParser(parser.get()) == XML_STATUS_OK && ParseRest(parser.get(), stream, false);
        }
        catch (...)
        {
            ok = false;
        }
        pipeline.Finish(ok);
    };
    const auto handOver = [&]
    {
        // Whatever happens to the handling here, the parsing is stopped, so that the pool's wait for it ends.
        struct Stopper
        {
            Pipeline& pipeline;
            ~Stopper() { pipeline.Stop(); }
        } stopper{pipeline};
        while (Pipeline::Batch* batch = pipeline.Take())
        {
            if (onElement)
                for (size_t i = 0; i < batch->count; ++i)
                    onElement(*batch->nodes[i]);
            pipeline.Give(batch);
        }
    };
    pool->Run(2,
              [&](std::size_t piece)
              {
                  if (piece == 0)
                      handOver();
                  else
                      parse();
              });
    // The parser and the stream are this thread's again once the parsing has ended.
    return (pipeline.Succeeded() && ctx.sawRoot && !ctx.refused) || failed();
}
