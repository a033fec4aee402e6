#pragma once

#include "Models/Vesk12ControlComponent.h"
#include "UI/NativeComponentWrapper.h"
#include "UI/ResizableImage.h"
#include "UI/ResizableImageLabel.h"
#include "UI/TableViewComponent.h"
#include "UI/TextSizingGroup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>

class DropDownBoxPopupComponent;

/** A selector of an integer value among named options (option i for value i): the box
    shows a title and the current option and, when clicked, opens a modal list over the
    window; choosing a row sets the value with notification and closes the list. The
    value lives in the box's own control model, so the box binds like any other control.
    How the title and the value are drawn is left to the concrete box.

    Message thread only. The box owns its popup; the layout delegate is not owned. */
class DropDownBox : public Vesk12ControlComponent<int>,
                    public juce::Button::Listener
{
public:
    /** Sets the height of each row of the popup; 0 hides an option. */
    class LayoutDelegate
    {
    public:
        virtual ~LayoutDelegate() = default;
        virtual int popupRowHeight (DropDownBox& box, std::uint64_t optionIndex) = 0;
    };

    class Row;
    class Popup;
    class ModalCallback;

    static constexpr int defaultRowHeight = 44;
    static constexpr int maximumPopupHeight = 500;
    /** The side bands of the rows' pictures, in picture pixels; they hold the side bars. */
    static constexpr int rowPictureInset = 64;
    /** Options are measured in a plain font of this height, plus the padding: a side band
        on each side, so that the longest text stands clear of the bars. */
    static constexpr float optionFontHeight = 25.0f;
    static constexpr int optionWidthPadding = 2 * (rowPictureInset / ResizableImage::defaultScale);

    DropDownBox();
    ~DropDownBox() override;

    /** Called with the box just before its popup opens; the owner may change the options. */
    std::function<void (DropDownBox&)> onShowPopup;

    /** Stores the title and shows it. Text sizing groups set the title through it. */
    void setTitle (const juce::String& newTitle);
    const juce::String& getTitle() const noexcept { return title; }

    /** Stores the options and adapts the range and the shown value to them. */
    void setOptions (const juce::StringArray& newOptions);
    const juce::StringArray& getOptions() const noexcept { return options; }

    /** The option text at the index, or an empty text when there is no such option. */
    juce::String getOptionText (int index) const;

    void setLayoutDelegate (LayoutDelegate* delegate) noexcept { layoutDelegate = delegate; }
    LayoutDelegate* getLayoutDelegate() const noexcept { return layoutDelegate; }

    /** The height of an option's row in the popup: the delegate's answer, else 44. */
    int popupRowHeight (std::uint64_t optionIndex);

    /** Opens the popup over the top-level component, covering the box from its top edge
        downwards, with the current value's row selected. What a click on the box does. */
    void showPopup();

    /** Ends the popup's modal state and releases it at once; nothing when it is closed. */
    void closePopup();

    bool isPopupOpen() const noexcept { return popup != nullptr; }
    std::shared_ptr<Popup> getPopup() const { return popup; }

    /** The concrete box's title drawing: its font, the area its text is laid out in (the
        title label's coordinates), showing the stored title, and adapting the range and
        the shown value to the stored options. */
    virtual void setTitleFont (const juce::Font& font) = 0;
    virtual juce::Rectangle<int> getTitleTextArea() const = 0;
    virtual void updateTitle() = 0;
    virtual void updateOptions() = 0;

    /** Keeps an open popup's selection on the value's row, telling nobody. */
    void valueChanged() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    /** The width of the widest option in the measuring font plus the padding; 0 without
        options. */
    static int preferredPopupWidth (const juce::StringArray& options);

    /** Where the popup goes in the top-level component (of the given size), for a box at
        boxArea in its coordinates: from the box's top-left, as wide as the box or the
        preferred width, as high as the content or 500, neither beyond the top-level
        component, then moved left and up to lie inside it. */
    static juce::Rectangle<int> popupBounds (juce::Rectangle<int> boxArea, int topWidth, int topHeight,
                                             int preferredWidth, int contentHeight);

private:
    /** The popup took the keyboard while it was open; the keys go back to where they were
        before it opened (or, when that is gone, to what around the box takes keys), so
        that a page's keys (Escape in a zoomed section) work again at once. */
    void giveKeyboardBack();

    juce::String title;
    juce::StringArray options;
    LayoutDelegate* layoutDelegate = nullptr;
    std::shared_ptr<Popup> popup;
    juce::ImageButton button;
    juce::Component::SafePointer<juce::Component> focusBeforePopup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropDownBox)
};

//==============================================================================
/** One option of the popup list: its text on a middle piece with side bars; selected,
    dark text on a light piece. Message thread only. */
class DropDownBox::Row : public TableViewComponent::Row
{
public:
    // White on light grey is hard to read: the selected row turns its text dark, as the
    // box's own value label is.
    static constexpr juce::uint32 selectedTextColour = 0xff000000;
    static constexpr juce::uint32 unselectedTextColour = 0xffffffff;

    Row (const ResizableImage& selectedPicture, const ResizableImage& unselectedPicture);
    ~Row() override = default;

    /** Changes the picture and repaints only when the flag changes. */
    void setSelected (bool shouldBeSelected) override;
    bool isSelected() const noexcept { return selected; }

    ResizableImageLabel& getLabel() noexcept { return label; }

    void resized() override;

private:
    ResizableImageLabel label;
    ResizableImage selectedImage, unselectedImage;
    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Row)
};

//==============================================================================
/** The open list of a drop-down box: a private component in the window, modal, showing a
    table of the options. The arrow keys move its highlight over the shown options and
    choose nothing; a click on a row or Return chooses the highlighted option, setting the
    box's value, and closes the list. Escape, a double click, a press on its header or
    outside it close it without a choice; a press outside goes on to what it hit, unless
    that is the box (which would open the list again). It follows the box when the box
    moves or changes size. While it exists it hears every press in the application (a
    global mouse listener), also on components that its modal state blocks.

    Message thread only. Owned by its box. */
class DropDownBox::Popup : public NativeComponentWrapper,
                           public TableViewComponent::DataSource,
                           public TableViewComponent::Listener,
                           public juce::ComponentMovementWatcher,
                           public juce::MouseListener,
                           public juce::KeyListener
{
public:
    Popup (DropDownBox& box, const juce::StringArray& options);
    ~Popup() override;

    /** The popup's own component (not the watched box). */
    using NativeComponentWrapper::getComponent;

    DropDownBoxPopupComponent& getPopupContent() noexcept { return *content; }
    TableViewComponent& getTable();
    const juce::StringArray& getOptions() const noexcept { return options; }

    /** Places the popup by the opening rule for the box as it stands now. */
    void place();

    /** Ends the modal state; the modal callback then releases the popup. */
    void dismiss();

    // The list's data: one section of the options, no header.
    std::uint64_t rowsInSection (TableViewComponent&, std::uint64_t section) override;
    std::shared_ptr<TableViewComponent::Row> createRow() override;
    void configureRow (TableViewComponent&, TableViewComponent::Row& row) override;
    int rowHeight (TableViewComponent&, const TableViewComponent::IndexPath& path) override;

    /** The highlighted option, or -1 when the highlight is on no option the list shows. */
    int getHighlightedOption();

    void rowClicked (TableViewComponent*, const TableViewComponent::IndexPath& path, juce::Point<int>) override;
    void rowDoubleClicked (TableViewComponent*, const TableViewComponent::IndexPath&, juce::Point<int>) override;

    /** Up, Down, Return and Escape, heard before the table (which would take them) and
        wherever the keys go while the list is open. */
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void inputAttemptWhenModal() override;

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentMovedOrResized (bool wasMoved, bool wasResized) override;
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override {}

private:
    bool isInHeader (juce::Point<float> positionInContent);
    bool isShown (int option);
    /** Moves the highlight to the next shown option down (or up), telling nobody. */
    void moveHighlight (bool down);
    /** Sets the box's value to the option, with notification, and closes the list. */
    void choose (int option);

    DropDownBox& box;
    juce::StringArray options;
    ResizableImage selectedRowImage, unselectedRowImage;   // decoded once, shared by the rows
    std::shared_ptr<DropDownBoxPopupComponent> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Popup)
};

//==============================================================================
/** Told by JUCE when a popup's modal state has ended: releases the box's popup, if it is
    still the one this callback was made for and the box still exists.
    Message thread only. */
class DropDownBox::ModalCallback : public juce::ModalComponentManager::Callback
{
public:
    ModalCallback (DropDownBox& box, std::weak_ptr<Popup> popup);

    void modalStateFinished (int returnValue) override;

private:
    juce::Component::SafePointer<DropDownBox> box;
    std::weak_ptr<Popup> popup;
};

//==============================================================================
/** Text sizing groups set a drop-down box's title and title font. */
template <>
struct TextSizingMember<DropDownBox>
{
    static juce::Rectangle<int> textArea (const DropDownBox& box) { return box.getTitleTextArea(); }
    static void setText (DropDownBox& box, const juce::String& text) { box.setTitle (text); }
    static void setFont (DropDownBox& box, const juce::Font& font) { box.setTitleFont (font); }
};

extern template class TextSizingGroup<DropDownBox>;
