// The streaming model reader against the toolkit's document parser: the same elements with the same
// attributes and children, in document order, for documents read in one block and in many (those are parsed
// on a thread of their own), and the same outcome for faults, refusals and a handler that throws.
#include "shapes/ModelReader.h"

#include <gtest/gtest.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace
{

// A node as the reader keeps it: name, attributes in order, element children down to the kept depth.
std::string Describe(const wxXmlNode& node, int depth = 1)
{
    std::string out = "<" + node.GetName().utf8_string();
    for (const wxXmlAttribute* a = node.GetAttributes(); a; a = a->GetNext())
        out += " " + a->GetName().utf8_string() + "=[" + a->GetValue().utf8_string() + "]";
    out += ">";
    if (depth < 3)
        for (const wxXmlNode* child = node.GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                out += Describe(*child, depth + 1);
    return out + "</>";
}

struct Outcome
{
    bool read = false;
    std::string root;
    std::vector<std::string> elements;
};

Outcome ReadWithReader(const std::string& bytes)
{
    Outcome outcome;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    ModelReader reader;
    reader.onRoot = [&](const wxXmlNode& root)
    {
        outcome.root = Describe(root);
        return true;
    };
    reader.onElement = [&](const wxXmlNode& element) { outcome.elements.push_back(Describe(element)); };
    outcome.read = reader.Read(stream);
    return outcome;
}

Outcome ReadWithDocument(const std::string& bytes)
{
    Outcome outcome;
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxXmlDocument document;
    outcome.read = document.Load(stream);
    if (!outcome.read)
        return outcome;
    const wxXmlNode* root = document.GetRoot();
    wxXmlNode bare(nullptr, wxXML_ELEMENT_NODE, root->GetName());
    for (const wxXmlAttribute* a = root->GetAttributes(); a; a = a->GetNext())
        bare.AddAttribute(a->GetName(), a->GetValue());
    outcome.root = Describe(bare);
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            outcome.elements.push_back(Describe(*child));
    return outcome;
}

// A model of `count` elements of every shape the file takes: plain shapes with escaped and non-ASCII texts,
// hexagons with vertices, clusters with members, arrows, and comments and text between them.
std::string Model(int count)
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VelunarModel version=\"1.6.10\" zoom=\"1.0\">\n";
    for (int i = 0; i < count; ++i)
    {
        const std::string n = std::to_string(i);
        switch (i % 5)
        {
        case 0:
            out += "  <Shape ObjName=\"RECTANGLE\" x=\"" + n + "\" y=\"-" + n + "\" text=\"Idea " + n +
                   "&#xA;&amp; \xC3\xA9t\xC3\xA9 \xE2\x9C\x93\" note=\"\"/>\n";
            break;
        case 1:
            // One to three vertices: an element with fewer children than the one before.
            out += "  <Shape ObjName=\"HEX\" x=\"" + n + "\" text=\"h\"><Point x=\"1\" y=\"" + n + "\"/>";
            for (int k = 0; k < (i / 5) % 3; ++k)
                out += "<Point x=\"2\" y=\"" + std::to_string(k) + "\"/>";
            out += "</Shape>\n";
            break;
        case 2:
            out += "  <Cluster ObjName=\"CLUSTER\" x=\"" + n +
                   "\" IsExpanded=\"1\"><Shape ObjName=\"HEX\" x=\"" + n + "\"><Point x=\"" + n +
                   "\" y=\"0\"><Deeper a=\"1\"/></Point></Shape>text<Shape "
                   "ObjName=\"CIRCLE\" x=\"1\"/></Cluster>\n";
            break;
        case 3:
            out += "  <!-- a comment " + n + " --><Arrow ObjName=\"ARROW\" style=\"1\" headX=\"" + n +
                   "\" headY=\"0\" tailX=\"0\" tailY=\"" + n + "\" text=\"a&lt;b\"/>\n";
            break;
        default:
            // Attributes in another order and number than the element before.
            out += "  <Shape text=\"" + n + "\" ObjName=\"TITLE\"/>\n";
            break;
        }
    }
    return out + "</VelunarModel>\n";
}

TEST(ModelReader, HandsOverWhatTheDocumentParserReadsForSmallAndLargeModels)
{
    // One block, the root and a few elements in the first of many, and many blocks.
    for (int count : {0, 1, 7, 300, 2000, 20000})
    {
        SCOPED_TRACE(count);
        const std::string bytes = Model(count);
        const Outcome streamed = ReadWithReader(bytes);
        const Outcome whole = ReadWithDocument(bytes);
        ASSERT_TRUE(whole.read);
        EXPECT_TRUE(streamed.read);
        EXPECT_EQ(streamed.root, whole.root);
        ASSERT_EQ(streamed.elements.size(), whole.elements.size());
        for (size_t i = 0; i < whole.elements.size(); ++i)
            ASSERT_EQ(streamed.elements[i], whole.elements[i]) << "element " << i;
    }
}

TEST(ModelReader, AFaultAnywhereFailsTheReadingAfterTheElementsBeforeIt)
{
    const std::string model = Model(20000);
    // Cut inside the first block, inside a later one, and just before the root's end tag; and a broken tag.
    const std::string endTag = "</VelunarModel>";
    const size_t late = model.rfind(endTag);
    for (size_t cut : {size_t(1000), size_t(70000), model.size() / 2, late})
    {
        SCOPED_TRACE(cut);
        const std::string bytes = model.substr(0, cut);
        const Outcome streamed = ReadWithReader(bytes);
        EXPECT_FALSE(streamed.read);
        // Whatever was handed over is the document's elements from the start, each whole.
        const Outcome whole = ReadWithDocument(model);
        ASSERT_LE(streamed.elements.size(), whole.elements.size());
        for (size_t i = 0; i < streamed.elements.size(); ++i)
            ASSERT_EQ(streamed.elements[i], whole.elements[i]) << "element " << i;
        if (cut == late)
        {
            EXPECT_EQ(streamed.elements.size(), whole.elements.size());
        }
    }
    std::string broken = model;
    broken.insert(broken.size() / 2, "<Shape a=\"1\" a=\"2\"/>");
    EXPECT_FALSE(ReadWithReader(broken).read);
}

TEST(ModelReader, ARefusedRootHandsOverNoElement)
{
    for (int count : {5, 20000})
    {
        const std::string bytes = Model(count);
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        ModelReader reader;
        int elements = 0;
        reader.onRoot = [](const wxXmlNode&) { return false; };
        reader.onElement = [&](const wxXmlNode&) { ++elements; };
        EXPECT_FALSE(reader.Read(stream));
        EXPECT_EQ(elements, 0);
    }
}

// Past the first block the parsing runs on a thread of its own, which must be stopped and waited for.
TEST(ModelReader, AnExceptionFromTheHandlerLeavesTheReading)
{
    {
        const std::string bytes = Model(20000);
        wxMemoryInputStream stream(bytes.data(), bytes.size());
        ModelReader reader;
        int elements = 0;
        reader.onElement = [&](const wxXmlNode&)
        {
            if (++elements == 3)
                throw std::runtime_error("stop");
        };
        EXPECT_THROW(reader.Read(stream), std::runtime_error);
        EXPECT_EQ(elements, 3);
    }
}

} // namespace
