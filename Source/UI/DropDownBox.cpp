#include "UI/DropDownBox.h"

#include "UI/DropDownBoxPopupComponent.h"

#include <BinaryData.h>

#include <limits>

namespace
{
constexpr int popupChromeHeight = DropDownBoxPopupComponent::headerHeight + DropDownBoxPopupComponent::footerHeight;

TableViewComponent::IndexPath rowOf (int value)
{
    // A negative value names no row, like a value beyond the options.
    return { 0, value >= 0 ? static_cast<std::uint64_t> (value) : std::numeric_limits<std::uint64_t>::max() };
}
} // namespace

template class TextSizingGroup<DropDownBox>;

//==============================================================================
DropDownBox::DropDownBox() : Vesk12ControlComponent<int> (0, 0, 1)
{
    // As every button of ours: a focused button shows nothing, and a later Return would
    // open the popup unseen.
    button.setWantsKeyboardFocus (false);
    button.addListener (this);
    addAndMakeVisible (button);
}

DropDownBox::~DropDownBox()
{
    closePopup();
    button.removeListener (this);
}

void DropDownBox::setTitle (const juce::String& newTitle)
{
    title = newTitle;
    updateTitle();
}

void DropDownBox::setOptions (const juce::StringArray& newOptions)
{
    options = newOptions;
    updateOptions();
}

juce::String DropDownBox::getOptionText (int index) const
{
    return juce::isPositiveAndBelow (index, options.size()) ? options[index] : juce::String();
}

int DropDownBox::popupRowHeight (std::uint64_t optionIndex)
{
    return layoutDelegate != nullptr ? layoutDelegate->popupRowHeight (*this, optionIndex) : defaultRowHeight;
}

void DropDownBox::showPopup()
{
    if (onShowPopup)
        onShowPopup (*this);

    // Only one list at a time, even when asked programmatically while one is open.
    closePopup();

    focusBeforePopup = juce::Component::getCurrentlyFocusedComponent();
    auto* top = getTopLevelComponent();
    popup = std::make_shared<Popup> (*this, options);
    top->addAndMakeVisible (popup->getComponent());
    popup->place();

    // The box's shared pointer owns the popup: JUCE must not delete its component. The
    // list takes the keyboard focus (only a window on the screen can give it).
    auto* component = popup->getComponent();
    component->enterModalState (component->isShowing(), new ModalCallback (*this, popup), false);
    popup->getTable().selectRow (rowOf (getValue()), true, false);
}

void DropDownBox::closePopup()
{
    if (popup == nullptr)
        return;

    {
        const auto closing = std::move (popup);
        popup = nullptr;
        closing->getComponent()->exitModalState (0);
    }
    giveKeyboardBack();
}

void DropDownBox::giveKeyboardBack()
{
    // Only while the keys are nowhere in particular: the closed popup's window has them
    // now, or nobody has.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    if (focused != nullptr && focused != getTopLevelComponent() && focused->isShowing())
        return;

    if (focusBeforePopup != nullptr && focusBeforePopup->isShowing())
        focusBeforePopup->grabKeyboardFocus();
    else if (isShowing())
        grabKeyboardFocus(); // passed on to the nearest component around the box that takes keys
}

void DropDownBox::valueChanged()
{
    if (popup != nullptr)
        popup->getTable().selectRow (rowOf (getValue()), true, false);
}

void DropDownBox::resized()
{
    button.setBounds (getLocalBounds());
}

void DropDownBox::buttonClicked (juce::Button* clicked)
{
    if (clicked == &button && popup == nullptr)
        showPopup();
}

int DropDownBox::preferredPopupWidth (const juce::StringArray& options)
{
    if (options.isEmpty())
        return 0;

    const juce::Font font (optionFontHeight);
    int widest = 0;
    for (const auto& option : options)
        widest = juce::jmax (widest, font.getStringWidth (option));

    return widest + optionWidthPadding;
}

juce::Rectangle<int> DropDownBox::popupBounds (juce::Rectangle<int> boxArea, int topWidth, int topHeight, int preferredWidth,
                                               int contentHeight)
{
    const int width = juce::jmin (juce::jmax (preferredWidth, boxArea.getWidth()), topWidth);
    const int height = juce::jmin (maximumPopupHeight, contentHeight, topHeight);

    juce::Rectangle<int> bounds (boxArea.getX(), boxArea.getY(), width, height);

    if (bounds.getRight() > topWidth)
        bounds.setX (bounds.getX() - (bounds.getRight() - topWidth));
    if (bounds.getBottom() > topHeight)
        bounds.setY (bounds.getY() - (bounds.getBottom() - topHeight));

    return bounds;
}

//==============================================================================
DropDownBox::Row::Row (const ResizableImage& selectedPicture, const ResizableImage& unselectedPicture)
    : selectedImage (selectedPicture), unselectedImage (unselectedPicture)
{
    label.setBackgroundImage (unselectedImage);
    label.setColour (juce::Label::textColourId, juce::Colour (unselectedTextColour));
    addAndMakeVisible (label);
}

void DropDownBox::Row::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;

    selected = shouldBeSelected;
    label.setColour (juce::Label::textColourId, juce::Colour (selected ? selectedTextColour : unselectedTextColour));
    label.setBackgroundImage (selected ? selectedImage : unselectedImage);
}

void DropDownBox::Row::resized()
{
    label.setBounds (getLocalBounds());
}

//==============================================================================
DropDownBox::Popup::Popup (DropDownBox& boxToShow, const juce::StringArray& optionsToShow)
    : juce::ComponentMovementWatcher (&boxToShow),
      box (boxToShow),
      options (optionsToShow),
      selectedRowImage (makeResizableImage (BinaryData::popup_row_selected_png, BinaryData::popup_row_selected_pngSize,
                                            rowPictureInset, rowPictureInset, 0, 0)),
      unselectedRowImage (makeResizableImage (BinaryData::popup_row_unselected_png, BinaryData::popup_row_unselected_pngSize,
                                              rowPictureInset, rowPictureInset, 0, 0))
{
    // Made here rather than as a member initialiser: the table asks this data source for
    // its rows as soon as it exists.
    content = std::make_shared<DropDownBoxPopupComponent> (*this);
    content->getHeader().setText (box.getTitle(), juce::dontSendNotification);
    content->getTable().addListener (this);
    content->getTable().reloadData();
    setContent (content);

    // The table would take the list's keys itself; and while the list is open, keys meant
    // for a component it blocks come to its own component.
    content->getTable().addKeyListener (this);
    getComponent()->addKeyListener (this);

    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

DropDownBox::Popup::~Popup()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    getComponent()->removeKeyListener (this);
    content->getTable().removeKeyListener (this);
    content->getTable().removeListener (this);

    // The table goes before this data source does.
    setContent (nullptr);
    content.reset();
}

TableViewComponent& DropDownBox::Popup::getTable()
{
    return content->getTable();
}

void DropDownBox::Popup::place()
{
    auto* component = getComponent();
    auto* top = component->getParentComponent();
    if (top == nullptr)
        return;

    const auto boxArea = top->getLocalArea (&box, box.getLocalBounds());
    const int contentHeight = getTable().getContentHeight() + popupChromeHeight;
    component->setBounds (popupBounds (boxArea, top->getWidth(), top->getHeight(), preferredPopupWidth (options), contentHeight));
}

void DropDownBox::Popup::dismiss()
{
    getComponent()->exitModalState (0);
}

std::uint64_t DropDownBox::Popup::rowsInSection (TableViewComponent&, std::uint64_t)
{
    return static_cast<std::uint64_t> (options.size());
}

std::shared_ptr<TableViewComponent::Row> DropDownBox::Popup::createRow()
{
    return std::make_shared<Row> (selectedRowImage, unselectedRowImage);
}

void DropDownBox::Popup::configureRow (TableViewComponent&, TableViewComponent::Row& row)
{
    if (auto* optionRow = dynamic_cast<Row*> (&row))
    {
        const auto index = row.getIndexPath().row;
        optionRow->getLabel().setText (index < static_cast<std::uint64_t> (options.size()) ? options[static_cast<int> (index)]
                                                                                             : juce::String(),
                                       juce::dontSendNotification);
    }
}

int DropDownBox::Popup::rowHeight (TableViewComponent&, const TableViewComponent::IndexPath& path)
{
    return box.popupRowHeight (path.row);
}

bool DropDownBox::Popup::isShown (int option)
{
    // A delegate hides an option by giving its row no height.
    return juce::isPositiveAndBelow (option, options.size()) && box.popupRowHeight (static_cast<std::uint64_t> (option)) > 0;
}

int DropDownBox::Popup::getHighlightedOption()
{
    const auto path = getTable().getSelectedIndexPath();
    if (path.isNone() || path.row >= static_cast<std::uint64_t> (options.size()))
        return -1;
    const auto option = static_cast<int> (path.row);
    return isShown (option) ? option : -1;
}

void DropDownBox::Popup::moveHighlight (bool down)
{
    // From no highlight, Down starts at the first option and Up at the last.
    const int from = getHighlightedOption();
    const int step = down ? 1 : -1;
    int option = from >= 0 ? from + step : (down ? 0 : options.size() - 1);

    while (juce::isPositiveAndBelow (option, options.size()) && ! isShown (option))
        option += step;

    if (juce::isPositiveAndBelow (option, options.size()))
        getTable().selectRow (rowOf (option), true, false);
}

void DropDownBox::Popup::choose (int option)
{
    // A listener of the value may close the popup itself: touch nothing of it afterwards
    // unless its component still exists.
    juce::Component::SafePointer<juce::Component> component (getComponent());
    box.setValue (option, juce::sendNotification);

    if (component != nullptr)
        component->exitModalState (0);
}

void DropDownBox::Popup::rowClicked (TableViewComponent*, const TableViewComponent::IndexPath& path, juce::Point<int>)
{
    // A click chooses (it has selected the row already); a selection alone does not.
    if (path.row < static_cast<std::uint64_t> (options.size()))
        choose (static_cast<int> (path.row));
}

void DropDownBox::Popup::rowDoubleClicked (TableViewComponent*, const TableViewComponent::IndexPath&, juce::Point<int>)
{
    dismiss();
}

bool DropDownBox::Popup::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // The arrows only look through the list: a choice is made by Return or a click, so
    // that walking past an option never stores it.
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        moveHighlight (code == juce::KeyPress::downKey);
        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        if (const int option = getHighlightedOption(); option >= 0)
            choose (option);
        return true;
    }

    if (code == juce::KeyPress::escapeKey)
    {
        dismiss();
        return true;
    }

    return false;
}

bool DropDownBox::Popup::isInHeader (juce::Point<float> positionInContent)
{
    return content->getHeader().getBounds().toFloat().contains (positionInContent);
}

void DropDownBox::Popup::mouseDown (const juce::MouseEvent& e)
{
    auto* component = getComponent();
    const auto position = e.getEventRelativeTo (component).position;

    if (! component->getLocalBounds().toFloat().contains (position)
        || isInHeader (content->getLocalPoint (component, position)))
        dismiss();
}

void DropDownBox::Popup::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == content.get() && isInHeader (e.mouseDownPosition) && isInHeader (e.position))
        dismiss();
}

void DropDownBox::Popup::inputAttemptWhenModal()
{
    // A press outside closes the list before it is handled, so that it then goes on to
    // what it hit: one click on "Load Preset" loads, as with JUCE's own menus. A press on
    // the box is kept from it, or its release would open the list again: the global
    // listener closes the list for that one.
    for (const auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        auto* pressed = source.isDragging() ? source.getComponentUnderMouse() : nullptr;
        if (pressed != nullptr && (pressed == &box || box.isParentOf (pressed)))
            return;
    }
    dismiss();
}

void DropDownBox::Popup::componentMovedOrResized (bool, bool)
{
    // The popup lies in the window's coordinates: follow the box by the opening rule.
    place();
}

//==============================================================================
DropDownBox::ModalCallback::ModalCallback (DropDownBox& boxToWatch, std::weak_ptr<Popup> popupToRelease)
    : box (&boxToWatch), popup (std::move (popupToRelease))
{
}

void DropDownBox::ModalCallback::modalStateFinished (int)
{
    if (box == nullptr)
        return;

    // A popup closed at once and replaced by a new one must not take the new one along.
    auto finished = popup.lock();
    if (finished != nullptr && box->popup == finished)
    {
        // Gone from the window first: its going hands the keys to the window.
        box->popup = nullptr;
        finished.reset();
        if (box != nullptr)
            box->giveKeyboardBack();
    }
}
