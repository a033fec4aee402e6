/*
 * Stores a level and pushes each change down through the registered children, depth first, before
 * the element's own hook runs.
 */
#include "UI/LODElement.h"

#include <algorithm>

void LODElement::setLevelOfDetail (int level)
{
    if (level == levelOfDetail)
        return;

    levelOfDetail = level;

    // By index: a child's hook may register further children with this element.
    for (std::size_t i = 0; i < childElements.size(); ++i)
        childElements[i]->setLevelOfDetail (level);

    levelOfDetailChanged();
}

void LODElement::addChildElement (LODElement* child)
{
    jassert (child != nullptr && child != this);
    if (child == nullptr || child == this)
        return;

    // A duplicate is skipped, so no child is visited twice for one change.
    if (std::find (childElements.begin(), childElements.end(), child) == childElements.end())
        childElements.push_back (child);
}
