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
// before, so that reading an element allocates next to nothing.
void RefillNode(wxXmlNode& node, const XML_Char* name, const XML_Char** attributes)
{
    if (!SameText(node.GetName(), name))
        node.SetName(FromExpat(name));
    for (wxXmlNode* child = node.GetChildren(); child;)
    {
        wxXmlNode* next = child->GetNext();
        delete child;
        child = next;
    }
    node.SetChildren(nullptr);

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

struct Context
{
    ModelReader* reader = nullptr;
    XML_Parser parser = nullptr;
    int depth = 0; // of the element being read: 0 is the root
    bool sawRoot = false;
    bool refused = false;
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
        return;
    }
    if (depth > kKeptDepth)
        return;
    wxXmlNode* node = nullptr;
    if (depth == 1)
    {
        if (ctx.element)
            RefillNode(*ctx.element, name, attributes);
        else
            ctx.element.reset(NewNode(name, attributes));
        node = ctx.element.get();
    }
    else
    {
        node = NewNode(name, attributes);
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
