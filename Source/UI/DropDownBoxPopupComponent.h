#pragma once

#include "UI/ResizableImageComponent.h"
#include "UI/ResizableImageLabel.h"
#include "UI/TableViewComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What a drop-down popup shows: a header with the box's title, the list of options in a
    frame, and a footer. Message thread only. */
class DropDownBoxPopupComponent : public juce::Component
{
public:
    static constexpr int headerHeight = 35;
    static constexpr int footerHeight = 16;
    static constexpr float headerFontHeight = 11.0f;
    static constexpr int pictureInset = 64;

    /** The data source must outlive the component. */
    explicit DropDownBoxPopupComponent (TableViewComponent::DataSource& source);
    ~DropDownBoxPopupComponent() override = default;

    ResizableImageLabel& getHeader() noexcept { return header; }
    ResizableImageLabel& getFooter() noexcept { return footer; }
    ResizableImageComponent& getFrame() noexcept { return frame; }
    TableViewComponent& getTable() noexcept { return table; }

    void resized() override;

private:
    // Children in z-order, later ones above.
    ResizableImageLabel header;
    ResizableImageLabel footer;
    ResizableImageComponent frame;
    TableViewComponent table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropDownBoxPopupComponent)
};
