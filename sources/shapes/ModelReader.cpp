// Streaming reader of model files on expat.
#include "shapes/ModelReader.h"

#include <wx/stream.h>
#include <wx/strconv.h>
#include <wx/xml/xml.h>

#include <expat.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

constexpr size_t kReadBlockSize = 1 << 16;

// Levels below the root kept as nodes: an element, a cluster's member, a member's vertex. Deeper ones are
// never read.
constexpr int kKeptDepth = 3;

wxString FromExpat(const XML_Char* text)
{
    // Nearly every name and value is plain ASCII, which needs no decoding; expat hands out well-formed UTF-8
    // only.
    const char* end = text;
    while (*end && !(static_cast<unsigned char>(*end) & 0x80))
        ++end;
    if (*end)
        return wxString::FromUTF8Unchecked(text);
    // Widened in a kept buffer, then copied once: the toolkit's own ASCII and UTF-8 paths go through its
    // general conversions, which cost more than the parsing.
    thread_local std::wstring wide;
    wide.assign(text, end);
    return wxString(wide.data(), wide.size());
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

struct Level
{
    wxXmlNode* node;
    wxXmlNode* lastChild;
};

struct Context
{
    ModelReader* reader = nullptr;
    XML_Parser parser = nullptr;
    int depth = 0; // of the element being read: 0 is the root
    bool sawRoot = false;
    bool refused = false;
    std::unique_ptr<wxXmlNode> element; // the element below the root being built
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
        return;
    }
    if (depth > kKeptDepth)
        return;
    wxXmlNode* node = NewNode(name, attributes);
    if (depth == 1)
    {
        ctx.element.reset(node);
    }
    else
    {
        Level& parent = ctx.open.back();
        if (parent.lastChild)
            parent.lastChild->SetNext(node);
        else
            parent.node->SetChildren(node);
        node->SetParent(parent.node);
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
    ctx.open.pop_back();
    if (depth == 1)
    {
        if (ctx.reader->onElement)
            ctx.reader->onElement(*ctx.element);
        ctx.element.reset();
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

bool ModelReader::Read(wxInputStream& stream)
{
    if (!stream.IsOk())
        return false;
    const std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                         &XML_ParserFree);
    if (!parser)
        return false;
    Context ctx;
    ctx.reader = this;
    ctx.parser = parser.get();
    XML_SetUserData(parser.get(), &ctx);
    XML_SetElementHandler(parser.get(), &StartElement, &EndElement);
    XML_SetUnknownEncodingHandler(parser.get(), &UnknownEncoding, nullptr);

    bool done = false;
    while (!done)
    {
        void* block = XML_GetBuffer(parser.get(), int(kReadBlockSize));
        if (!block)
            return false;
        const size_t length = stream.Read(block, kReadBlockSize).LastRead();
        done = length < kReadBlockSize;
        if (XML_ParseBuffer(parser.get(), int(length), done) != XML_STATUS_OK)
            return false;
    }
    return ctx.sawRoot && !ctx.refused;
}
