// Reading and writing the model file: the document, its root attributes, the elements by kind, and arrows
// re-attached to the elements they joined.
#include "canvas/VelunarCanvas.h"

#include "canvas/FileReplacement.h"

#include "shapes/Arrow.h"
#include "shapes/Circle.h"
#include "shapes/Cluster.h"
#include "shapes/Hex.h"
#include "shapes/Line.h"
#include "shapes/ModelReader.h"
#include "shapes/ModelXml.h"
#include "shapes/Shape.h"
#include "shapes/Title.h"
#include "app/VelunarFrame.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/stream.h>
#include <wx/wfstream.h>
#include <wx/xml/xml.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ModelXml;

namespace
{

// Without a main window new clusters are rounded rectangles.
constexpr int kFallbackClusterShape = CLUSTER_ROUNDEDRECT;

// ---- Writing ----------------------------------------------------------------------------------------------

wxXmlNode* NewElementNode(const wxString& name)
{
    return new wxXmlNode(wxXML_ELEMENT_NODE, name);
}

// ---- Reading ----------------------------------------------------------------------------------------------

// The centre stored for an arrow's end: the middle of the element's rectangle, as the arrow writes it.
std::uint64_t CentreKey(const wxPoint& centre)
{
    return (std::uint64_t(std::uint32_t(centre.x)) << 32) | std::uint32_t(centre.y);
}

// Elements by the exact centre of their rectangle, for finding an arrow's ends again. Where several share a
// centre, a cluster comes before a free shape and a free shape before a cluster member: a cluster laid
// exactly around one member shares its centre, and an arrow aimed at the cluster must come back to it.
// Within one rank the first built wins.
//
// Entries are appended as elements are built and sorted when an arrow first looks for its ends (a model file
// holds its arrows last): a hash table would cost a node and a scattered write for every element.
class CentreIndex
{
public:
    enum Rank
    {
        CLUSTER = 0,
        FREE_SHAPE = 1,
        MEMBER = 2,
    };

    void Add(Shape* shape, Rank rank)
    {
        if (!shape)
            return;
        m_entries.push_back(Entry{CentreKey(shape->Shape::GetCenter()), rank, m_entries.size(), shape});
    }

    Shape* Find(const wxPoint& centre)
    {
        // Elements added after the last look are sorted and merged in; a file that mixes arrows among its
        // elements merges at most once for every so many of them, and looks through the few in between.
        if (m_entries.size() - m_sorted > kUnsortedLimit)
            Merge();
        const std::uint64_t key = CentreKey(centre);
        const Entry* best = nullptr;
        const auto sortedEnd = m_entries.begin() + std::ptrdiff_t(m_sorted);
        const auto found =
            std::lower_bound(m_entries.begin(), sortedEnd, key,
                             [](const Entry& entry, std::uint64_t k) { return entry.key < k; });
        if (found != sortedEnd && found->key == key)
            best = &*found;
        for (auto it = sortedEnd; it != m_entries.end(); ++it)
            if (it->key == key && (!best || Before(*it, *best)))
                best = &*it;
        return best ? best->shape : nullptr;
    }

private:
    static constexpr size_t kUnsortedLimit = 256;

    struct Entry
    {
        std::uint64_t key;
        Rank rank;
        size_t order;
        Shape* shape;
    };

    static bool Before(const Entry& a, const Entry& b)
    {
        if (a.key != b.key)
            return a.key < b.key;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.order < b.order;
    }

    void Merge()
    {
        const auto middle = m_entries.begin() + std::ptrdiff_t(m_sorted);
        std::sort(middle, m_entries.end(), &Before);
        std::inplace_merge(m_entries.begin(), middle, m_entries.end(), &Before);
        m_sorted = m_entries.size();
    }

    std::vector<Entry> m_entries; // the first m_sorted of them in the order of Before
    size_t m_sorted = 0;
};

} // namespace

bool VelunarCanvas::SaveModel(const wxString& path)
{
    const wxString target = path.empty() ? m_fileName : path;

    auto* root = NewElementNode(kRootElement);
    root->AddAttribute(kAttrVersion, kFormatVersion);
    root->AddAttribute(kAttrZoom, FormatZoom(m_zoom));
    AddInt(root, kAttrScrollPosV, GetScrollPos(wxVERTICAL));
    AddInt(root, kAttrScrollPosH, GetScrollPos(wxHORIZONTAL));
    AddFlag(root, kAttrSolidColor, m_solidColor);
    AddInt(root, kAttrDefaultClusterShape, m_frame ? m_frame->m_clusterShape : kFallbackClusterShape);
    AddInt(root, kAttrLastNumber, m_lastNumber);

    // An element being edited holds no text while its editor is open; the file must keep what is typed.
    PutBackEditedText(true);
    wxXmlNode* last = nullptr;
    const auto append = [&](Shape* element, const wxString& name)
    {
        auto* node = NewElementNode(name);
        element->SaveXml(node);
        AppendChild(root, node, last);
    };
    for (Cluster* cluster : m_clusters)
        if (cluster)
            append(cluster, kClusterElement);
    for (Shape* shape : m_shapes)
        if (shape)
            append(shape, kShapeElement);
    for (Arrow* arrow : m_arrows)
        if (arrow && arrow->m_from && arrow->m_to)
            append(arrow, kArrowElement);
    PutBackEditedText(false);

    wxXmlDocument document;
    document.SetRoot(root);

    bool written = false;
    int errorCode = 0;
    {
        wxLogNull quiet; // the one message the user sees is ours
        written = ReplaceFileContents(
                      target, [&document](wxOutputStream& out) { return document.Save(out, 2); },
                      &errorCode) == FileReplacement::Written;
    }
    if (!written)
    {
        wxMessageBox(WithSystemReason(wxString::Format("Error writing : %s", target), errorCode), "Error",
                     wxOK | wxICON_ERROR, this);
        return false;
    }

    m_fileName = target;
    m_isModified = false;
    // Saved under a new name, the page is that file's page now.
    if (m_frame)
        m_frame->NamePageAfterFile(this);
    return true;
}

bool VelunarCanvas::LoadModel(const wxString& path, bool reportOpenFailure)
{
    // Only a regular file is a model: opening a FIFO would wait for a writer, and a folder or a device holds
    // none.
    wxFile file;
    bool opened = false;
    {
        wxLogNull quiet;
        opened = wxFileName::Exists(path, wxFILE_EXISTS_REGULAR) && file.Open(path, wxFile::read);
    }
    if (!opened)
    {
        if (reportOpenFailure)
            wxMessageBox(wxString::Format("Error opening : %s", path), "Error", wxOK | wxICON_ERROR, this);
        return false;
    }

    ClearModel();
    // Until the file has been read as a model, the page has no file: saving it must never overwrite what
    // could not be read.
    m_fileName.clear();

    // What the root's attributes set, put back when the file turns out not to be a model after all.
    const bool oldSolidColor = m_solidColor;
    const int oldLastNumber = m_lastNumber;
    const int oldClusterShape = m_frame ? m_frame->m_clusterShape : kFallbackClusterShape;
    const int oldScrollV = GetScrollPos(wxVERTICAL);
    const int oldScrollH = GetScrollPos(wxHORIZONTAL);
    bool rootRead = false;
    wxString refusal;

    const auto readRoot = [&](const wxXmlNode& root) -> bool
    {
        if (root.GetName() != kRootElement)
        {
            refusal = wxString::Format("the root element is %s, not %s", root.GetName(), kRootElement);
            return false;
        }
        rootRead = true;
        SetZoom(ReadZoom(&root, kAttrZoom));
        // Scroll units; -1 would mean "leave as it is" to Scroll.
        const int scrollV = std::max(0, ReadTruncatedCoordinate(&root, kAttrScrollPosV, 0));
        const int scrollH = std::max(0, ReadTruncatedCoordinate(&root, kAttrScrollPosH, 0));
        SetScrollPos(wxVERTICAL, scrollV, true);
        SetScrollPos(wxHORIZONTAL, scrollH, true);
        Scroll(scrollH, scrollV);
        m_solidColor = ReadFlag(&root, kAttrSolidColor, false);
        if (m_frame)
        {
            m_frame->SetFillStyle(m_solidColor);
            m_frame->m_clusterShape =
                ReadIntInRange(&root, kAttrDefaultClusterShape, kFallbackClusterShape, 1, 4);
        }
        // Numbers are handed out by incrementing: the last one must leave room for the next.
        m_lastNumber = std::min(ReadInt(&root, kAttrLastNumber, 0), INT_MAX - 1);
        return true;
    };

    CentreIndex centres;
    const auto findEnd = [&](const wxPoint& centre) -> Shape*
    {
        if (Shape* exact = centres.Find(centre))
            return exact;
        for (Cluster* cluster : m_clusters)
            if (cluster->HitTest(centre))
                return cluster;
        for (Shape* shape : m_shapes)
            if (shape->HitTest(centre))
                return shape;
        return nullptr;
    };

    // Made once: compared and looked up for every element of the file.
    static const wxString shapeElement(kShapeElement), clusterElement(kClusterElement),
        arrowElement(kArrowElement), objName(kAttrObjName), attrX(kAttrX), attrY(kAttrY),
        rectangle(kKindRectangle), circle(kKindCircle), title(kKindTitle), line(kKindLine), hex(kKindHex),
        flatHex(kKindFlatHex), clusterKind(kKindCluster), arrowKind(kKindArrow);

    const auto readElement = [&](const wxXmlNode& element)
    {
        const wxXmlNode* node = &element;
        const wxString& name = node->GetName();
        const wxString kind = ReadText(node, objName);
        const wxPoint pos(ReadCoordinate(node, attrX, 0), ReadCoordinate(node, attrY, 0));
        // LoadXml takes a non-const node although it only reads it.
        wxXmlNode* source = const_cast<wxXmlNode*>(node);

        if (name == shapeElement)
        {
            Shape* shape = nullptr;
            if (kind == rectangle)
            {
                shape = new Shape(pos, 0, nullptr);
                shape->LoadXml(source);
            }
            else if (kind == circle)
            {
                shape = new Circle(pos, this);
                shape->LoadXml(source);
            }
            else if (kind == title)
            {
                shape = new Title(wxString(), pos, this);
                shape->LoadXml(source);
            }
            else if (kind == line)
            {
                shape = NewLineFromXml(node, this);
            }
            else if (kind == hex || kind == flatHex)
            {
                shape = new Hex(pos, HEX_POINTY, this);
                shape->LoadXml(source);
            }
            if (!shape)
                return;
            shape->m_canvas = this;
            // An element of the shape list belongs to no cluster, whatever the file says: marked as a member
            // it would be hit but never drawn.
            shape->m_isClustered = false;
            shape->m_parentCluster = nullptr;
            m_shapes.push_back(shape);
            centres.Add(shape, CentreIndex::FREE_SHAPE);
        }
        else if (name == clusterElement && kind == clusterKind)
        {
            Cluster* cluster = new Cluster(pos, 0, nullptr);
            cluster->m_canvas = this;
            cluster->Init();
            cluster->LoadXml(source);
            cluster->m_isClustered = false;
            cluster->m_parentCluster = nullptr;
            m_clusters.push_back(cluster);
            for (Shape* member : cluster->m_shapes)
                centres.Add(member, CentreIndex::MEMBER);
            centres.Add(cluster, CentreIndex::CLUSTER);
        }
        else if (name == arrowElement && kind == arrowKind)
        {
            const int style = ReadInt(node, kAttrStyle, 0);
            const wxPoint head(ReadCoordinate(node, kAttrHeadX, 0), ReadCoordinate(node, kAttrHeadY, 0));
            const wxPoint tail(ReadCoordinate(node, kAttrTailX, 0), ReadCoordinate(node, kAttrTailY, 0));
            Shape* to = findEnd(head);
            Shape* from = findEnd(tail);
            if (!to || !from)
                return; // an arrow needs both of its ends
            Arrow* arrow = new Arrow(from, to, style);
            arrow->m_text = ReadText(node, kAttrText);
            arrow->m_canvas = this;
            m_arrows.push_back(arrow);
        }
    };

    // Each element is built as soon as it has been read and its part of the document freed at once: a large
    // model never exists twice in memory.
    ModelReader reader;
    reader.onRoot = readRoot;
    reader.onElement = readElement;
    bool read = false;
    {
        wxLogNull quiet;
        wxFileInputStream stream(file);
        read = reader.Read(stream);
    }
    if (!read)
    {
        // Elements read before the fault are not a model either.
        ClearModel();
        if (rootRead)
        {
            m_solidColor = oldSolidColor;
            m_lastNumber = oldLastNumber;
            if (m_frame)
            {
                m_frame->SetFillStyle(oldSolidColor);
                m_frame->m_clusterShape = oldClusterShape;
            }
            SetScrollPos(wxVERTICAL, oldScrollV, true);
            SetScrollPos(wxHORIZONTAL, oldScrollH, true);
            Scroll(oldScrollH, oldScrollV);
        }
        // The system's reason when the file itself could not be read, else the reader's.
        const wxString message = wxString::Format("Error reading : %s", path);
        wxString reason = refusal.empty() ? reader.fault : refusal;
        if (file.GetLastError() != 0)
            reason = wxSysErrorMsgStr(static_cast<unsigned long>(file.GetLastError()));
        wxMessageBox(reason.empty() ? message : message + "\n" + reason, "Error", wxOK | wxICON_ERROR, this);
        ShowZoomText();
        Refresh();
        return false;
    }

    SetZoom(m_zoom);
    m_fileName = path;
    ShowZoomText();
    Refresh();
    return true;
}
