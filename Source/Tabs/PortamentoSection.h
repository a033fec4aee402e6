#pragma once

#include "Models/Binding.h"
#include "Tabs/SectionComponent.h"
#include "UI/DropDownBox.h"
#include "UI/OverviewFader.h"
#include "UI/StandardDropDownBox.h"

#include <array>
#include <memory>
#include <vector>

/** The "PORTAMENTO" section: portamento, voice allocation and tuning: ten faders and four
    drop-downs. The poly-mode list offers only the modes the connected instrument can play
    (every mode while the model is not known yet). Binds whenever its chain of parents
    changes, replacing the whole set. Message thread only. */
class PortamentoSection : public SectionComponent,
                          public DropDownBox::LayoutDelegate,
                          public juce::ActionListener
{
public:
    /** The faders in the table's order (1-4, then 9-14 by their numbers). */
    enum Fader : int
    {
        timeFader = 0,
        globalTuneFader,
        unisonDetuneFader,
        transposeFader,
        bendUpFader,
        bendDownFader,
        balanceFader,
        oscDriftFader,
        paramDriftFader,
        driftRateFader,
        faderCount
    };

    enum Box : int
    {
        portaModeBox = 0,
        polyModeBox,
        notePriorityBox,
        triggerModeBox,
        boxCount
    };

    static constexpr int rowHeight = DropDownBox::defaultRowHeight;

    PortamentoSection();
    ~PortamentoSection() override;

    OverviewFader& getFader (int index) noexcept { return faders[static_cast<std::size_t> (index)]; }
    StandardDropDownBox& getBox (int index) noexcept { return boxes[static_cast<std::size_t> (index)]; }
    static int faderParameter (int index) noexcept;
    static int boxParameter (int index) noexcept;
    std::size_t getBindingCount() const noexcept { return bindings.size(); }

    /** Sets the four boxes' titles, then groups them with their alternative titles. */
    TextSizingGroup<DropDownBox> getDropDownSizingGroup();
    TextSizingGroup<juce::Label> getCaptionSizingGroup() override;

    GridLayout::Size getSizeForLevelOfDetail (int level) const override;
    GridLayout getGridLayoutForLevelOfDetail (int level) override;
    void parentHierarchyChanged() override;

    /** Hides the poly modes the connected model cannot play; other boxes show every row. */
    int popupRowHeight (DropDownBox& box, std::uint64_t optionIndex) override;
    /** A change of connected instrument closes an open poly-mode popup, so that its next
        opening filters for the new model. */
    void actionListenerCallback (const juce::String& message) override;

private:
    std::array<OverviewFader, faderCount> faders;
    std::array<StandardDropDownBox, boxCount> boxes;
    std::vector<std::shared_ptr<Binding>> bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PortamentoSection)
};
