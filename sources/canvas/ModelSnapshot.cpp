#include "canvas/ModelSnapshot.h"

#include "shapes/Arrow.h"
#include "shapes/Cluster.h"
#include "shapes/Shape.h"

#include <cstdint>
#include <utility>

namespace
{

// Original element to copy, in one flat table: a node per entry would cost as much as the copies themselves.
class CopyTable
{
public:
    explicit CopyTable(std::size_t count)
    {
        std::size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        m_slots.resize(size);
        m_mask = size - 1;
    }

    // Enters original once; returns false when it was there already.
    bool Insert(const Shape* original, Shape* copy)
    {
        Slot& slot = Find(original);
        if (slot.original)
            return false;
        slot = {original, copy};
        return true;
    }

    Shape* Lookup(const Shape* original) { return original ? Find(original).copy : nullptr; }

private:
    struct Slot
    {
        const Shape* original = nullptr;
        Shape* copy = nullptr;
    };

    Slot& Find(const Shape* original)
    {
        std::size_t i = std::size_t((std::uintptr_t(original) >> 4) * 0x9E3779B97F4A7C15ull) & m_mask;
        while (m_slots[i].original && m_slots[i].original != original)
            i = (i + 1) & m_mask;
        return m_slots[i];
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

template <typename T> void DropRepeats(std::vector<T*>& list)
{
    CopyTable seen(list.size());
    std::vector<T*> kept;
    kept.reserve(list.size());
    for (T* each : list)
        if (each && seen.Insert(each, nullptr))
            kept.push_back(each);
    list.swap(kept);
}

void CloseNote(Shape* shape)
{
    shape->m_isNoteShown = false;
    if (Cluster* cluster = dynamic_cast<Cluster*>(shape))
        for (Shape* member : cluster->m_shapes)
            if (member)
                member->m_isNoteShown = false;
}

} // namespace

ModelSnapshot::ModelSnapshot(ModelSnapshot&& other) noexcept
{
    m_shapes.swap(other.m_shapes);
    m_clusters.swap(other.m_clusters);
    m_arrows.swap(other.m_arrows);
}

ModelSnapshot& ModelSnapshot::operator=(ModelSnapshot&& other) noexcept
{
    if (this != &other)
    {
        Destroy();
        m_shapes.swap(other.m_shapes);
        m_clusters.swap(other.m_clusters);
        m_arrows.swap(other.m_arrows);
    }
    return *this;
}

ModelSnapshot::~ModelSnapshot()
{
    Destroy();
}

ModelSnapshot ModelSnapshot::CopyOf(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                                    const std::vector<Arrow*>& arrows)
{
    ModelSnapshot snapshot;
    // Each original next to its copy; looked up only when there are arrows to re-attach.
    std::vector<std::pair<const Shape*, Shape*>> copies;
    std::vector<const Arrow*> arrowsToCopy(arrows.begin(), arrows.end());

    snapshot.m_shapes.reserve(shapes.size());
    copies.reserve(shapes.size());
    for (const Shape* shape : shapes)
    {
        if (!shape)
            continue;
        // An arrow found among the shapes is copied as an arrow: a plain copy would keep only its rectangle.
        if (const Arrow* arrow = dynamic_cast<const Arrow*>(shape))
        {
            arrowsToCopy.push_back(arrow);
            continue;
        }
        Shape* copy = shape->Clone();
        copy->m_isNoteShown = false;
        snapshot.m_shapes.push_back(copy);
        copies.emplace_back(shape, copy);
    }

    snapshot.m_clusters.reserve(clusters.size());
    for (const Cluster* cluster : clusters)
    {
        if (!cluster)
            continue;
        Shape* made = cluster->Clone();
        Cluster* copy = dynamic_cast<Cluster*>(made);
        if (!copy)
        {
            delete made;
            continue;
        }
        copy->m_isNoteShown = false;
        snapshot.m_clusters.push_back(copy);
        copies.emplace_back(cluster, copy);
        // The copy holds a clone of every non-null member, in the members' order.
        auto memberCopy = copy->m_shapes.begin();
        for (const Shape* member : cluster->m_shapes)
        {
            if (!member)
                continue;
            if (memberCopy == copy->m_shapes.end())
                break;
            (*memberCopy)->m_isNoteShown = false;
            copies.emplace_back(member, *memberCopy);
            ++memberCopy;
        }
    }

    if (arrowsToCopy.empty())
        return snapshot;

    CopyTable copyOf(copies.size() + arrowsToCopy.size());
    for (const auto& pair : copies)
        copyOf.Insert(pair.first, pair.second);

    snapshot.m_arrows.reserve(arrowsToCopy.size());
    for (const Arrow* arrow : arrowsToCopy)
    {
        // Entered once, mapped to nothing: an arrow listed twice is copied once, and an arrow is never an
        // end.
        if (!arrow || !copyOf.Insert(arrow, nullptr))
            continue;
        Shape* from = copyOf.Lookup(arrow->m_from);
        Shape* to = copyOf.Lookup(arrow->m_to);
        if (!from || !to)
            continue;
        // Every field of the arrow (label, colours, style, selected mark, head) but its ends, which are
        // re-pointed at the copies.
        Arrow* copy = new Arrow(*arrow);
        copy->m_isNoteShown = false;
        copy->m_from = from;
        copy->m_to = to;
        to->AddArrow(copy);
        from->AddArrow(copy);
        copy->UpdatePath();
        snapshot.m_arrows.push_back(copy);
    }
    return snapshot;
}

ModelSnapshot ModelSnapshot::Adopt(std::vector<Shape*>& shapes, std::vector<Cluster*>& clusters,
                                   std::vector<Arrow*>& arrows)
{
    ModelSnapshot snapshot;
    snapshot.m_shapes.swap(shapes);
    snapshot.m_clusters.swap(clusters);
    snapshot.m_arrows.swap(arrows);
    // Every element is held once, and an arrow only in the arrow list, so that each is deleted once.
    std::vector<Shape*> kept;
    kept.reserve(snapshot.m_shapes.size());
    for (Shape* shape : snapshot.m_shapes)
    {
        if (Arrow* arrow = dynamic_cast<Arrow*>(shape))
            snapshot.m_arrows.push_back(arrow);
        else
            kept.push_back(shape);
    }
    snapshot.m_shapes.swap(kept);
    DropRepeats(snapshot.m_shapes);
    DropRepeats(snapshot.m_clusters);
    DropRepeats(snapshot.m_arrows);
    return snapshot;
}

void ModelSnapshot::Release(std::vector<Shape*>& shapes, std::vector<Cluster*>& clusters,
                            std::vector<Arrow*>& arrows)
{
    for (Shape* shape : m_shapes)
        CloseNote(shape);
    for (Cluster* cluster : m_clusters)
        CloseNote(cluster);
    for (Arrow* arrow : m_arrows)
        arrow->m_isNoteShown = false;
    // Appended, so that nothing already in the caller's lists is lost.
    shapes.insert(shapes.end(), m_shapes.begin(), m_shapes.end());
    clusters.insert(clusters.end(), m_clusters.begin(), m_clusters.end());
    arrows.insert(arrows.end(), m_arrows.begin(), m_arrows.end());
    m_shapes.clear();
    m_clusters.clear();
    m_arrows.clear();
}

void ModelSnapshot::Destroy()
{
    // The elements still name the canvas they were copied from, but the canvas neither lists nor owns them:
    // left as they are, their destructors would have the canvas remove arrows that are not its own. Arrows
    // go first, each detached from both ends, so the ends then die with empty arrow lists; the canvas is
    // forgotten by every element before it is deleted.
    std::vector<Arrow*> arrows;
    arrows.swap(m_arrows);
    for (Arrow* arrow : arrows)
    {
        for (Shape* end : {arrow->m_to, arrow->m_from})
            if (end && end != arrow && !end->m_isDeleted)
                end->RemoveArrow(arrow);
        arrow->m_from = nullptr;
        arrow->m_to = nullptr;
        arrow->m_canvas = nullptr;
        arrow->m_isDeleted = true;
        delete arrow;
    }

    std::vector<Shape*> shapes;
    shapes.swap(m_shapes);
    for (Shape* shape : shapes)
    {
        shape->m_canvas = nullptr;
        delete shape;
    }

    std::vector<Cluster*> clusters;
    clusters.swap(m_clusters);
    for (Cluster* cluster : clusters)
    {
        cluster->m_canvas = nullptr;
        for (Shape* member : cluster->m_shapes)
            if (member)
                member->m_canvas = nullptr;
        delete cluster;
    }
}
