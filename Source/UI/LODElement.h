#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A level-of-detail node: 0 is the most compact, 2 the most detailed. An owner sets the
    level; it passes down to the registered child elements before this element's own
    levelOfDetailChanged() hook runs. Message thread only.

    Children are not owned; they are normally members of the same owner, so they live as
    long as this element. */
class LODElement
{
public:
    LODElement() = default;
    virtual ~LODElement() = default;

    /** Does nothing when the level is unchanged (children are not visited either).
        Otherwise stores it, sets it on every child in order, then calls the hook. */
    void setLevelOfDetail (int level);

    int getLevelOfDetail() const noexcept { return levelOfDetail; }

    /** Appends a child unless it is already listed. The child keeps its own level until
        this element's level next changes. */
    void addChildElement (LODElement* child);

    /** Called after a change of level, once the children have been updated. */
    virtual void levelOfDetailChanged() {}

private:
    int levelOfDetail = 0;
    std::vector<LODElement*> childElements;

    JUCE_DECLARE_NON_COPYABLE (LODElement)
};
