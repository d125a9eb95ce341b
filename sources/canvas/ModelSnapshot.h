// One moment of a whole model, kept for undo and redo: the free shapes, the clusters with their members and
// the arrows, each arrow attached to elements of the same moment.
#pragma once

#include <vector>

class Arrow;
class Cluster;
class Shape;

class ModelSnapshot
{
public:
    ModelSnapshot() = default;
    ModelSnapshot(const ModelSnapshot&) = delete;
    ModelSnapshot& operator=(const ModelSnapshot&) = delete;
    ModelSnapshot(ModelSnapshot&& other) noexcept;
    ModelSnapshot& operator=(ModelSnapshot&& other) noexcept;
    ~ModelSnapshot();

    // Deep copies of the lists. Every arrow copy is attached to the copies of its two ends; an arrow whose
    // ends are not both among the elements given is left out, as it could never be drawn again.
    static ModelSnapshot CopyOf(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                                const std::vector<Arrow*>& arrows);

    // Takes the elements themselves, emptying the lists; repeated entries are kept once.
    static ModelSnapshot Adopt(std::vector<Shape*>& shapes, std::vector<Cluster*>& clusters,
                               std::vector<Arrow*>& arrows);

    // Hands every element over, appended to the caller's lists, and leaves the snapshot empty. No element
    // handed over has a note window open.
    void Release(std::vector<Shape*>& shapes, std::vector<Cluster*>& clusters, std::vector<Arrow*>& arrows);

    bool IsEmpty() const { return m_shapes.empty() && m_clusters.empty() && m_arrows.empty(); }
    const std::vector<Shape*>& Shapes() const { return m_shapes; }
    const std::vector<Cluster*>& Clusters() const { return m_clusters; }
    const std::vector<Arrow*>& Arrows() const { return m_arrows; }

private:
    // Deletes every element without reaching the canvas the elements name: they are not the canvas's.
    void Destroy();

    std::vector<Shape*> m_shapes;
    std::vector<Cluster*> m_clusters;
    std::vector<Arrow*> m_arrows;
};
