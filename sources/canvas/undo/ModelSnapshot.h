// One moment of a whole model, kept for undo and redo: the free shapes, the clusters with their members and
// the arrows, each arrow attached to elements of the same moment.
//
// A moment holds each element as a compact frozen state, and states equal to those of the moment it was
// compared with are shared, not copied: a moment costs time and memory in proportion to what changed since.
// Elements are never handed out of a moment; restoring builds fresh elements from the states.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Arrow;
class Cluster;
class Shape;
class VelunarCanvas;

namespace undo
{
struct Moment;
class MomentInSteps;
class Prefrozen;
class Takeover;
} // namespace undo

class ModelSnapshot
{
public:
    ModelSnapshot() = default;
    ModelSnapshot(const ModelSnapshot&) = delete;
    ModelSnapshot& operator=(const ModelSnapshot&) = delete;
    ModelSnapshot(ModelSnapshot&& other) noexcept = default;
    ModelSnapshot& operator=(ModelSnapshot&& other) noexcept = default;
    ~ModelSnapshot();

    // How a moment finds what changed since the one before: through the revision numbers the canvas's
    // operations move (an element whose number is the one recorded is not compared), or by comparing every
    // element.
    enum class Comparison
    {
        kMarked,
        kWhole
    };

    // The moment of the lists. Every state equal to one `base` took from the same element is shared with
    // base; a state prefrozen holds for an element that still carries the same revision number is taken
    // from there. An arrow whose ends are not both among the elements given is left out, as it could never
    // be drawn again; an arrow found among the shapes is kept as an arrow, and an arrow listed twice is kept
    // once.
    static ModelSnapshot Take(const std::vector<Shape*>& shapes, const std::vector<Cluster*>& clusters,
                              const std::vector<Arrow*>& arrows, const ModelSnapshot* base,
                              Comparison comparison = Comparison::kMarked,
                              undo::Prefrozen* prefrozen = nullptr);

    // The moment steps has finished taking, with the record of where its states came from; empty while it
    // is not done.
    static ModelSnapshot Finish(undo::MomentInSteps& steps);

    // Another handle on the same states, without the record of where they came from.
    ModelSnapshot Share() const;

    // Fresh elements of canvas built from the states, appended to the caller's lists, every arrow attached to
    // its two ends among them; none has a note window open. Afterwards the snapshot knows the new elements
    // as the ones its states came from, so that the next moment taken against it shares what they keep.
    void Restore(VelunarCanvas* canvas, std::vector<Shape*>& shapes, std::vector<Cluster*>& clusters,
                 std::vector<Arrow*>& arrows);

    // As Restore, but an element of `shown`, a moment just taken of the elements in oldShapes, oldClusters
    // and oldArrows, whose state is one this moment holds is taken over instead of rebuilt, so that undo
    // costs time in proportion to what differs. Every element taken over leaves the old lists, which then
    // hold only what is to be deleted, and is wired to this moment's arrows alone: none of the old elements
    // keeps an arrow or an arrow end.
    //
    // When shown lists the same number of elements in each list as this moment and was taken of exactly the
    // old lists, only the places whose states differ are visited (kChanged): the old elements elsewhere stay
    // where they stand, wired as they are, and only the arrows that end at an element replaced, or whose
    // own place differs, are wired and routed again. kWhole walks every element; both give the same model.
    enum class Walk
    {
        kChanged,
        kWhole
    };
    void RestoreOver(VelunarCanvas* canvas, std::vector<Shape*>& shapes, std::vector<Cluster*>& clusters,
                     std::vector<Arrow*>& arrows, const ModelSnapshot& shown, std::vector<Shape*>& oldShapes,
                     std::vector<Cluster*>& oldClusters, std::vector<Arrow*>& oldArrows,
                     Walk walk = Walk::kChanged);

    // Deletes elements that the canvas no longer lists, without reaching the canvas they name. Each element
    // listed more than once, or an arrow also listed among the shapes, is deleted once; the lists are
    // emptied.
    static void DeleteDetached(std::vector<Shape*>& shapes, std::vector<Cluster*>& clusters,
                               std::vector<Arrow*>& arrows);

    // Whether the two moments hold the same model. Neither the selected marks nor the order in which free
    // shapes and clusters are stacked count: a click changes both and is no step to undo.
    bool SameModel(const ModelSnapshot& other) const;

    // Whether the two moments hold equal states in the same order, the selected marks included, and the
    // arrows at the same places.
    bool SameStates(const ModelSnapshot& other) const;

    bool IsEmpty() const;
    std::size_t ShapeCount() const;
    std::size_t ClusterCount() const;
    std::size_t ArrowCount() const;

    // How many element states (members included) this moment holds, and how many of them other holds too.
    std::size_t StateCount() const;
    std::size_t SharedStateCount(const ModelSnapshot& other) const;

private:
    bool RestoreInPlace(VelunarCanvas* canvas, std::vector<Shape*>& shapes, std::vector<Cluster*>& clusters,
                        std::vector<Arrow*>& arrows, const ModelSnapshot& shown,
                        std::vector<Shape*>& oldShapes, std::vector<Cluster*>& oldClusters,
                        std::vector<Arrow*>& oldArrows);
    void Rebuild(VelunarCanvas* canvas, std::vector<Shape*>& shapes, std::vector<Cluster*>& clusters,
                 std::vector<Arrow*>& arrows, undo::Takeover* takeover);

    // Shared by every handle on the moment: a moment moves between the histories without being copied.
    std::shared_ptr<const undo::Moment> m_moment;
    // The elements the states were taken from, in the order of shapes, clusters and arrows; compared by
    // address only, never followed. Kept only by the newest moment, which the next one is compared with.
    std::vector<const Shape*> m_origins;
    // The revision number of each origin when its state was taken.
    std::vector<std::uint64_t> m_revisions;
    // Whether no element stands twice among the origins.
    bool m_distinct = false;
};
