#pragma once

namespace Snapshot
{
/** Registers the slider subjects: overview faders, level bars, image rotaries and image
    faders at several values. Message thread only; call once before listing subjects. */
void addSliderSubjects();
} // namespace Snapshot
